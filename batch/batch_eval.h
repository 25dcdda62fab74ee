// Batch evaluation, record by record: a case's fields in, its output lines and
// messages out. The command line and the web page evaluate every case with it,
// so that both write the same bytes. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_schema.h"
#include "batch/csv_reader.h"
#include "core/types.h"

namespace normvals {

struct TBatchOptions {
    TBatchFormat Format = TBatchFormat::Csv;
    char DecimalSeparator = '.';
    std::string InputName = "-";       // for messages
    bool ClearLineForMessages = false; // the messages go where a progress line is overwritten
    std::size_t ReadBufferBytes = TCsvReader::DefaultBufferBytes;
    // Threads that evaluate and format (the command line). 1 does everything
    // on the calling thread; more read on the calling thread, evaluate chunks
    // of records on the others and write the chunks in input order: the same
    // bytes on both outputs for any count.
    int Jobs = 1;
};

struct TBatchCounts {
    std::int64_t Cases = 0;  // input records after the header
    std::int64_t Ok = 0;     // cases with at least one norm row
    std::int64_t NoNorm = 0; // cases that parsed but have no norm
    std::int64_t Failed = 0; // cases with an error
    std::int64_t OutputLines = 0;

    TBatchCounts& operator+=(const TBatchCounts& o) {
        Cases += o.Cases;
        Ok += o.Ok;
        NoNorm += o.NoNorm;
        Failed += o.Failed;
        OutputLines += o.OutputLines;
        return *this;
    }
};

// What the cases of a stretch of input gave: output lines, the messages for
// standard error (in input order) and the counts.
struct TBatchPiece {
    std::string Lines;
    std::string Messages;
    TBatchCounts Counts;

    void Clear() {
        Lines.clear();
        Messages.clear();
        Counts = {};
    }
};

// Appends one message line: "normvals batch: line N: Text" (no line part for
// Line 0).
void AppendBatchMessage(std::string& Out, bool ClearLine, std::int64_t Line, std::string_view Text);

// The end of a batch's summary line: "2.5 s: 10 ok, 1 no norm, 2 failed".
std::string BatchOutcomeText(double Seconds, const TBatchCounts& Counts);

// The field index of each input column, -1 where the header lacks it.
using TBatchColumnFields = std::array<int, bcColumnCount>;

// Matches the header record's fields to the input columns. Appends its
// messages (unused columns, extra byte order marks, the problems) to
// Messages; false when the header cannot be used.
bool ReadBatchHeader(const TCsvRecord& Header, const TBatchOptions& Options,
                     TBatchColumnFields& Fields, std::string& Messages);

// What one case gave: what its output lines say about it, its status and its
// rows (none unless the outcome is ok).
enum class TCaseResult { Ok, NoNorm, Failed };
struct TCaseOutcome {
    TCaseResult Result = TCaseResult::Failed;
    TBatchCase Case;
    std::string_view Status; // "ok", "no norm" or "error: ..."
    std::string_view Reason; // of a failed case: Status after "error: "
    std::span<const TResRec> Rows;
    std::vector<std::string> Warnings; // the warning messages' texts
};

// Evaluates one case at a time into a piece. One per thread: it keeps the
// buffers it reuses from case to case.
class TCaseEvaluator {
public:
    using TColumnFields = TBatchColumnFields;

    TCaseEvaluator(const TBatchOptions& Options, const TColumnFields& ColumnFields)
        : options_(Options), columns_(ColumnFields) {}

    // One record: its fields, or the reader's reason to reject it.
    void Process(std::int64_t Line, std::span<const std::string_view> Fields,
                 std::string_view Error, TBatchPiece& Out);

    // The same record evaluated without writing its lines: its messages are
    // appended to Messages, the outcome holds until the next call.
    const TCaseOutcome& Evaluate(std::int64_t Line, std::span<const std::string_view> Fields,
                                 std::string_view Error, std::string& Messages);

private:
    bool ParseCase(std::span<const std::string_view> Fields, TBatchCase& Case);
    void Fail(std::string_view Why);
    void Message(std::int64_t Line, std::string_view Text);

    const TBatchOptions& options_;
    const TColumnFields& columns_;
    std::string* messages_ = nullptr;
    TCaseOutcome outcome_;
    TResRecs rows_{};
    TPatientInput input_;
    bool ageGiven_ = false; // the case has years, months or days
    std::string reasons_;
    std::string status_;
    std::string message_;
};

// A whole batch fed with its input as it arrives, for a caller that must not
// wait for a read (the web page's worker): the header, then every case, as
// the command line's batch on one thread writes them.
class TBatchFeed {
public:
    explicit TBatchFeed(const TBatchOptions& Options);

    // More input; call only when Run asked for it.
    void Add(std::string_view Bytes) { source_.Add(Bytes); }
    // No more input comes.
    void End() { source_.End(); }

    // Evaluates only a share of the cases, for one of Count feeds over the
    // same input that run side by side (the page's workers): the cases come in
    // chunks of ShareChunkCases, and this feed takes chunk Index, Index +
    // Count, Index + 2 Count and so on; the header's lines and messages are
    // share 0's. The chunks' outputs in chunk order are the whole feed's
    // output. Call before the first Run.
    static constexpr std::int64_t ShareChunkCases = 1000;
    void SetShare(int Index, int Count) {
        shared_ = true;
        shareIndex_ = Index;
        shareCount_ = Count < 1 ? 1 : Count;
        chunk_ = Index == 0 ? 0 : -1;
    }
    // The chunk that the output of the last Run belongs to (every Run stops
    // at the end of a chunk of its share; the header's lines belong to chunk
    // 0; -1 before a share other than 0 has a case), and the cases read so
    // far, this share's or not.
    std::int64_t Chunk() const { return chunk_; }
    std::int64_t CasesRead() const { return casesRead_; }

    // More: MaxCases cases were evaluated and the input holds more; call Run
    // again. ChunkDone (once a share was set, even the only one): the last
    // case of a chunk was evaluated; call Run again.
    enum class TState { NeedInput, Done, HeaderFailed, More, ChunkDone };
    // Evaluates the cases the input given so far holds, at most MaxCases of
    // them (no limit when negative), appending their lines, messages and
    // counts to Out.
    TState Run(TBatchPiece& Out, std::int64_t MaxCases = -1);

    std::int64_t CurrentLine() const { return reader_.CurrentLine(); }
    std::uint64_t BytesRead() const { return reader_.BytesRead(); }

private:
    class TFeedSource final : public TByteSource {
    public:
        void Add(std::string_view Bytes);
        void End() { ended_ = true; }
        std::ptrdiff_t Read(char* Buffer, std::size_t Size) override;
        bool WouldWait() const override { return pos_ >= text_.size() && !ended_; }
        // Whether the reader's first read may start: it takes a byte order
        // mark whole and then needs a byte after it (a read that finds none
        // means the end), or the input is complete.
        bool ReadyToStart() const { return ended_ || text_.size() - pos_ > 3; }

    private:
        std::string text_;
        std::size_t pos_ = 0;
        bool ended_ = false;
    };

    TBatchOptions options_;
    TFeedSource source_;
    TCsvReader reader_;
    TCsvRecord record_;
    TBatchColumnFields columns_{};
    TCaseEvaluator evaluator_;
    bool headerRead_ = false;
    bool done_ = false;
    bool shared_ = false;
    int shareIndex_ = 0;
    int shareCount_ = 1;
    std::int64_t chunk_ = 0;
    std::int64_t casesRead_ = 0;
};

} // namespace normvals

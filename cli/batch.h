// Batch evaluation: a CSV file of cases in, one output line per norm row out.
// Every case is accounted for: a case without norms or with a bad field still
// gets one output line that says so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "cli/csv_reader.h"
#include "core/types.h"
#include "present/batch_schema.h"

namespace normvals {

struct TBatchOptions {
    TBatchFormat Format = TBatchFormat::Csv;
    char DecimalSeparator = '.';
    std::string InputName = "-";       // for messages
    bool ClearLineForMessages = false; // stderr shows a progress line to overwrite
    std::size_t ReadBufferBytes = TCsvReader::DefaultBufferBytes;
    // Threads that evaluate and format. 1 does everything on the calling
    // thread; more read on the calling thread, evaluate chunks of records on
    // the others and write the chunks in input order: the same bytes on both
    // outputs for any count.
    int Jobs = 1;
};

// The largest --jobs: every job keeps up to two chunks of records in memory.
inline constexpr int MaxBatchJobs = 64;

// Where the results go.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    virtual bool Write(std::string_view Bytes) = 0;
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

// Evaluates one case at a time into a piece. One per thread: it keeps the
// buffers it reuses from case to case.
class TCaseEvaluator {
public:
    using TColumnFields = std::array<int, bcColumnCount>; // field index per column, -1 absent

    TCaseEvaluator(const TBatchOptions& Options, const TColumnFields& ColumnFields)
        : options_(Options), columns_(ColumnFields) {}

    // One record: its fields, or the reader's reason to reject it.
    void Process(std::int64_t Line, std::span<const std::string_view> Fields,
                 std::string_view Error, TBatchPiece& Out);

private:
    bool ParseCase(std::span<const std::string_view> Fields, TBatchCase& Case);
    void WriteLine(const TBatchCase& Case, std::string_view Status, const TResRec* Row);
    void Fail(const TBatchCase& Case, std::string_view Why);
    void Message(std::int64_t Line, std::string_view Text);

    const TBatchOptions& options_;
    const TColumnFields& columns_;
    TBatchPiece* out_ = nullptr;
    TResRecs rows_{};
    TPatientInput input_;
    bool ageGiven_ = false; // the case has years, months or days
    std::string reasons_;
    std::string status_;
    std::string message_;
};

class TBatch {
public:
    TBatch(TByteSource& Input, const TBatchOptions& Options, std::ostream& Err);

    // Reads the header row. False, with a message on Err, when the input cannot
    // be read, has no header row, or lacks a required column.
    bool ReadHeader();

    // Evaluates every case and writes the results to Output. Tick is called
    // every few thousand cases and stops the run when it returns false. False,
    // with a message on Err, on a read or write failure or when stopped.
    bool Run(TByteSink& Output, const std::function<bool()>& Tick = {});

    // Counts of the cases whose lines have been written.
    const TBatchCounts& Counts() const { return counts_; }
    std::int64_t CurrentLine() const { return reader_.CurrentLine(); }
    std::uint64_t BytesRead() const { return reader_.BytesRead(); }

private:
    bool RunHere(TByteSink& Output, const std::function<bool()>& Tick);
    bool RunParallel(TByteSink& Output, const std::function<bool()>& Tick);
    void Message(std::int64_t Line, std::string_view Text);
    void ReadFailed();
    // Writes a piece's lines to Output and its messages to Err, and counts it.
    bool Emit(TBatchPiece& Piece, TByteSink& Output);

    TByteSource& source_;
    TCsvReader reader_;
    TBatchOptions options_;
    std::ostream& err_;
    TCaseEvaluator::TColumnFields columns_{};
    TCsvRecord record_;
    TBatchCounts counts_;
};

} // namespace normvals

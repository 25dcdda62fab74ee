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

#include "batch/batch_eval.h"
#include "batch/csv_reader.h"

namespace normvals {

// The largest --jobs: every job keeps up to two chunks of records in memory.
inline constexpr int MaxBatchJobs = 64;

// Where the results go.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    virtual bool Write(std::string_view Bytes) = 0;
};

// A sink that keeps everything written to it, for callers that compare outputs.
class TStringSink final : public TByteSink {
public:
    bool Write(std::string_view Bytes) override {
        Text.append(Bytes);
        return true;
    }
    std::string Text;
};

class TBatch {
public:
    TBatch(TByteSource& Input, const TBatchOptions& Options, std::ostream& Err);

    // Reads the header row. False, with a message on Err, when the input cannot
    // be read, has no header row, or lacks a required column.
    bool ReadHeader();

    // Evaluates every case and writes the results to Output. Tick is called
    // every few thousand cases and stops the run when it returns false. False
    // on a read or write failure or when stopped: a read failure is said on
    // Err (ending with the note of SetNotWrittenNote), a write failure or a
    // stop is left to the caller to say. Memory exhaustion, also on a worker
    // thread, comes out as std::bad_alloc.
    bool Run(TByteSink& Output, const std::function<bool()>& Tick = {});

    // Appended to a read failure's message once the output is open
    // ("; out.csv not written"), so that one line says all.
    void SetNotWrittenNote(std::string Note) { notWritten_ = std::move(Note); }
    // A failure's message has been written to Err.
    bool FailureSaid() const { return failureSaid_; }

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
    std::string notWritten_;
    bool failureSaid_ = false;
};

} // namespace normvals

// Batch evaluation: a CSV file of cases in, one output line per norm row out.
// Every case is accounted for: a case without norms or with a bad field still
// gets one output line that says so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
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
};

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

    const TBatchCounts& Counts() const { return counts_; }
    std::int64_t CurrentLine() const { return reader_.CurrentLine(); }
    std::uint64_t BytesRead() const { return reader_.BytesRead(); }

private:
    void ProcessRecord(const TCsvRecord& Record);
    bool ParseCase(const TCsvRecord& Record, TBatchCase& Case);
    void WriteLine(const TBatchCase& Case, std::string_view Status, const TResRec* Row);
    void Fail(const TBatchCase& Case, std::string_view Why);
    void Message(std::int64_t Line, std::string_view Text);
    void ReadFailed();
    bool Flush(TByteSink& Output);

    TByteSource& source_;
    TCsvReader reader_;
    TBatchOptions options_;
    std::ostream& err_;
    std::array<int, bcColumnCount> columns_{}; // field index of each column, -1 when absent
    TCsvRecord record_;
    TResRecs rows_{};
    TPatientInput input_;
    bool ageGiven_ = false; // the case has years, months or days
    std::string reasons_;
    std::string status_;
    std::string out_;
    TBatchCounts counts_;
};

} // namespace normvals

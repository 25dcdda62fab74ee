// Streaming CSV records (RFC 4180, UTF-8, optional byte order mark) with the
// physical line each record starts on. Fields are split strictly: a quote
// inside an unquoted field, text after a closing quote and a quoted field
// still open at the end are errors; blanks and tabs around a field are
// dropped, those inside quotes kept. This layer also counts lines, checks the
// field count against the header and recovers from broken records so that one
// bad line never swallows the lines after it. Standard library only: the
// command line and the web page read with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace normvals {

// Where the bytes come from: a file, standard input, a string.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Reads up to Size bytes; returns the count, 0 at the end, -1 on an error.
    virtual std::ptrdiff_t Read(char* Buffer, std::size_t Size) = 0;
    // Why the last Read failed, for messages; may be empty.
    virtual std::string ErrorText() const { return {}; }
    // Whether a Read now would wait for input (a pipe or terminal with nothing
    // ready yet); false when it returns at once, also at the end or on an error.
    virtual bool WouldWait() const { return false; }
};

class TStringSource final : public TByteSource {
public:
    explicit TStringSource(std::string_view Text) : text_(Text) {}
    std::ptrdiff_t Read(char* Buffer, std::size_t Size) override;

private:
    std::string_view text_;
};

struct TCsvRecord {
    std::int64_t Line = 0;    // physical line (1-based) on which the record starts
    std::int64_t EndLine = 0; // physical line on which it ends
    std::vector<std::string_view> Fields;
    // Empty for a well-formed record; otherwise why the record was rejected
    // (broken quoting, too long, wrong number of fields). Fields is then empty.
    std::string Error;
};

// Reads records one at a time. The first record is the header: every later
// record must have as many fields, or it comes back with an Error.
//
// Physical lines end at LF, CR LF or a lone CR, also inside quoted fields, so
// line numbers match what an editor shows. Lines holding only blanks and tabs
// between records carry no record and are skipped. A broken record is reported
// at the line it starts on and reading resumes at the line after it: a quote
// that is never closed costs one line, not the rest of the file. A record over
// the length limit is one rejection for the whole record: the reader skips to
// its real end, honouring its quotes, so that the lines of a long quoted field
// never pass for records of their own.
// The longest record, in KiB, and as the texts about it say it ("64 KiB").
inline constexpr unsigned MaxRecordKiB = 64;
inline constexpr std::string_view KiBUnit = " KiB";
inline constexpr std::string_view MaxRecordText =
    JoinedText<TDecimalText<MaxRecordKiB>::Text, KiBUnit>;

class TCsvReader {
public:
    // A record longer than this (from its first byte that is not a blank to
    // the line end that ends it) is rejected, in practice a quote never closed.
    static constexpr std::size_t MaxRecordBytes = std::size_t{MaxRecordKiB} * 1024;
    // While skipping an overlong record, the bytes after its first line are
    // kept up to this much: when the input ends inside its quotes, the quote
    // was never closed, and those lines are read again on their own.
    static constexpr std::size_t MaxSkippedKeptBytes = 16 << 20;

    static constexpr std::size_t DefaultBufferBytes = 1 << 20;

    // Lines up to this long without a quote are split without the splitter (far
    // below the record limit and the field limit).
    static constexpr std::size_t MaxPlainLineBytes = 4096;

    explicit TCsvReader(TByteSource& Source, std::size_t BufferBytes = DefaultBufferBytes);
    TCsvReader(const TCsvReader&) = delete;
    TCsvReader& operator=(const TCsvReader&) = delete;

    // Paused and Waiting only come when asked for: the reader stops before a
    // read rather than hold its caller up, and a later call goes on where it
    // stopped. Paused: this call has read once and found no record yet.
    // Waiting: the source has nothing ready, a read would wait for input.
    enum class TStatus { Record, End, ReadError, Paused, Waiting };
    // The next record. The record's views stay valid until the next call.
    TStatus Next(TCsvRecord& Record, bool MayPause = false);

    std::uint64_t BytesRead() const { return bytesRead_; }
    std::int64_t CurrentLine() const { return line_; }

private:
    // The field splitter's state between pieces of a record.
    enum class TSplit { RowNotBegun, FieldNotBegun, FieldBegun, FieldMightHaveEnded };

    // Splits Piece into fields; returns how much of it was taken, less than
    // all of it at a quote where none may be.
    std::size_t Split(std::string_view Piece);
    // The input ended: the last field and record, if any. False when a quoted
    // field is still open.
    bool SplitEnd();
    void SubmitField();
    void SubmitRecord();
    void ResetSplitter();

    bool Refill();
    // How much of Piece may go to the splitter without passing the record limit.
    std::size_t WithinRecordLimit(std::string_view Piece) const;
    // Splits a piece that is a whole record on one line without quotes into
    // the fields; false, with nothing done, for any other piece.
    bool SplitPlainLine(std::string_view Piece);
    // Feeds one piece (at most one line terminator, at its end). True when a
    // record or a rejection is ready in Record.
    bool FeedPiece(std::string_view Piece, TCsvRecord& Record);
    bool Finish(TCsvRecord& Record);
    bool Deliver(TCsvRecord& Record);
    void Reject(TCsvRecord& Record, std::string Reason, std::int64_t EndLine);
    // Rejects the record being read as too long and skips to its end.
    void RejectOverlong(TCsvRecord& Record, std::int64_t EndLine);
    // Consumes one piece of an overlong record; true at the record's end.
    void SkipPiece(std::string_view Piece, bool NewLine);
    // The input ended while skipping: true, with Record set, when lines are lost.
    bool FinishSkipping(TCsvRecord& Record);
    void ClearRecord();

    TByteSource& source_;
    TSplit split_ = TSplit::RowNotBegun;
    bool quoted_ = false;    // the field began with a quote
    std::size_t spaces_ = 0; // blanks at the end of the field so far
    std::string entry_;      // the field so far

    // Input: the read buffer, then bytes to read again after a rejection.
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_;
    std::size_t bufferPos_ = 0;
    std::size_t bufferEnd_ = 0;
    std::string replay_;
    std::size_t replayPos_ = 0;
    bool sourceEnded_ = false;
    bool readError_ = false;
    bool started_ = false;  // the byte order mark check is done
    bool wideText_ = false; // the input starts as UTF-16 or UTF-32 text does
    bool finished_ = false;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t reads_ = 0; // refills of the buffer

    // Lines.
    std::int64_t line_ = 1; // line of the next byte
    bool prevCR_ = false;   // the last byte was a CR (an LF next ends no line)
    bool skipLine_ = false; // discard up to the end of the current line
    // Skipping an overlong record to its end: inside a quoted field or not, and
    // whether bytes after its first line were dropped rather than kept.
    bool skipRecord_ = false;
    bool skipInQuotes_ = false;
    bool skipDropped_ = false;
    bool recordInQuotes_ = false; // an odd number of quotes fed for the record
    bool recordHasNul_ = false;   // a NUL byte fed for the record: refused when whole

    // The record being read.
    bool inRecord_ = false;
    bool recordEnded_ = false;
    bool tooManyFields_ = false;
    std::int64_t recordLine_ = 0;
    std::int64_t recordEndLine_ = 0;
    std::size_t recordBytes_ = 0;
    std::string tail_; // the record's bytes after its first line
    bool tailAfterCR_ = false;
    std::string fieldText_;
    std::vector<std::size_t> fieldEnds_;
    bool clearTextOnNext_ = false; // the last record's views point into fieldText_

    std::size_t expectedFields_ = 0; // 0 until the header is read
};

} // namespace normvals

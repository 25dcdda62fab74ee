#include "batch/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace normvals {
namespace {

// Longest piece handed to the splitter at once, so that a line without an end
// cannot grow the field list far past the record limit before it is checked.
constexpr std::size_t MaxPieceBytes = 64 * 1024;
constexpr const char* NulText = "the record holds a NUL byte (\\0), which no text field may";
constexpr const char* WideText = "the input is UTF-16 or UTF-32 text, not UTF-8 (save it as UTF-8)";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsBlankOrEnd(char c) {
    return IsBlank(c) || c == '\r' || c == '\n';
}

std::size_t LeadingBlanks(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && IsBlank(s[n]))
        ++n;
    return n;
}

// Up to and including the first CR or LF, at most MaxPieceBytes.
std::size_t PieceLength(const char* p, std::size_t n) {
    const std::size_t limit = std::min(n, MaxPieceBytes);
    const void* lf = std::memchr(p, '\n', limit);
    const std::size_t end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1 : limit;
    const void* cr = std::memchr(p, '\r', end);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) + 1 : end;
}

} // namespace

std::ptrdiff_t TStringSource::Read(char* Buffer, std::size_t Size) {
    const std::size_t n = std::min(Size, text_.size());
    std::memcpy(Buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
}

TCsvReader::TCsvReader(TByteSource& Source, std::size_t BufferBytes)
    : source_(Source), buffer_(new char[std::max<std::size_t>(BufferBytes, 16)]),
      bufferSize_(std::max<std::size_t>(BufferBytes, 16)) {}

void TCsvReader::SubmitField() {
    if (!quoted_)
        entry_.resize(entry_.size() - spaces_);
    if (fieldEnds_.size() >= MaxRecordBytes) {
        tooManyFields_ = true;
    } else {
        fieldText_.append(entry_);
        fieldEnds_.push_back(fieldText_.size());
    }
    split_ = TSplit::FieldNotBegun;
    entry_.clear();
    quoted_ = false;
    spaces_ = 0;
}

void TCsvReader::SubmitRecord() {
    recordEnded_ = true;
    recordEndLine_ = line_;
    ResetSplitter();
}

void TCsvReader::ResetSplitter() {
    split_ = TSplit::RowNotBegun;
    entry_.clear();
    quoted_ = false;
    spaces_ = 0;
}

std::size_t TCsvReader::Split(std::string_view Piece) {
    for (std::size_t i = 0; i < Piece.size(); ++i) {
        const char c = Piece[i];
        const bool end = c == '\r' || c == '\n';
        switch (split_) {
        case TSplit::RowNotBegun:
        case TSplit::FieldNotBegun:
            if (IsBlank(c))
                break; // blanks before a field
            if (end) {
                // A line end before any field is a blank line: no record.
                if (split_ == TSplit::FieldNotBegun) {
                    SubmitField();
                    SubmitRecord();
                }
            } else if (c == ',') {
                SubmitField();
            } else {
                split_ = TSplit::FieldBegun;
                quoted_ = c == '"';
                if (!quoted_)
                    entry_ += c;
            }
            break;
        case TSplit::FieldBegun:
            if (c == '"') {
                if (!quoted_)
                    return i; // a quote inside an unquoted field
                // Either the closing quote or the first of two: kept until
                // the next byte tells.
                entry_ += c;
                split_ = TSplit::FieldMightHaveEnded;
            } else if (quoted_ || (c != ',' && !end)) {
                entry_ += c;
                spaces_ = !quoted_ && IsBlank(c) ? spaces_ + 1 : 0;
            } else {
                SubmitField();
                if (end)
                    SubmitRecord();
            }
            break;
        case TSplit::FieldMightHaveEnded:
            if (c == ',' || end) {
                entry_.resize(entry_.size() - spaces_ - 1); // the blanks and the closing quote
                SubmitField();
                if (end)
                    SubmitRecord();
            } else if (IsBlank(c)) {
                entry_ += c;
                ++spaces_;
            } else if (c == '"' && spaces_ == 0) {
                split_ = TSplit::FieldBegun; // two quotes: one kept
            } else {
                return i; // text after a closing quote
            }
            break;
        }
    }
    return Piece.size();
}

bool TCsvReader::SplitEnd() {
    if (split_ == TSplit::FieldBegun && quoted_)
        return false;
    switch (split_) {
    case TSplit::FieldMightHaveEnded:
        entry_.resize(entry_.size() - spaces_ - 1);
        [[fallthrough]];
    case TSplit::FieldNotBegun:
    case TSplit::FieldBegun:
        SubmitField();
        SubmitRecord();
        break;
    case TSplit::RowNotBegun:
        break;
    }
    ResetSplitter();
    return true;
}

bool TCsvReader::Refill() {
    ++reads_;
    while (!sourceEnded_) {
        bufferPos_ = 0;
        bufferEnd_ = 0;
        // The first read makes sure three bytes are there to recognise a byte
        // order mark.
        const std::size_t want = started_ ? 1 : 3;
        while (bufferEnd_ < want) {
            const std::ptrdiff_t n =
                source_.Read(buffer_.get() + bufferEnd_, bufferSize_ - bufferEnd_);
            if (n < 0) {
                sourceEnded_ = true;
                readError_ = true;
                return false;
            }
            if (n == 0) {
                sourceEnded_ = true;
                break;
            }
            bufferEnd_ += static_cast<std::size_t>(n);
            bytesRead_ += static_cast<std::uint64_t>(n);
        }
        if (!started_) {
            started_ = true;
            // A byte order mark of UTF-16 or UTF-32, or an ASCII character
            // next to a NUL: the NULs of its records are the encoding's.
            const auto* b = reinterpret_cast<const unsigned char*>(buffer_.get());
            wideText_ = bufferEnd_ >= 2 &&
                        ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                         ((b[0] == 0) != (b[1] == 0) && (b[0] | b[1]) < 0x80));
            if (bufferEnd_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0)
                bufferPos_ = 3;
        }
        if (bufferPos_ < bufferEnd_)
            return true;
    }
    return false;
}

void TCsvReader::ClearRecord() {
    inRecord_ = false;
    recordHasNul_ = false;
    recordEnded_ = false;
    tooManyFields_ = false;
    recordBytes_ = 0;
    fieldText_.clear();
    fieldEnds_.clear();
}

void TCsvReader::Reject(TCsvRecord& Record, std::string Reason, std::int64_t EndLine) {
    Record.Line = recordLine_;
    Record.EndLine = EndLine;
    Record.Fields.clear();
    Record.Error = std::move(Reason);
    ResetSplitter();
    ClearRecord();
    if (line_ == recordLine_) {
        // Still on the record's first line: drop the rest of it.
        skipLine_ = true;
    } else if (!tail_.empty()) {
        // Read again from the line after the record's first line: the bytes
        // still to come are the tail, then whatever had not been read yet.
        std::string next;
        next.reserve(tail_.size() + (replay_.size() - replayPos_) + (bufferEnd_ - bufferPos_));
        next.append(tail_);
        next.append(replay_, replayPos_);
        next.append(buffer_.get() + bufferPos_, bufferEnd_ - bufferPos_);
        bufferPos_ = bufferEnd_;
        replay_ = std::move(next);
        replayPos_ = 0;
        line_ = recordLine_ + 1;
        prevCR_ = tailAfterCR_;
    }
    tail_.clear();
}

void TCsvReader::RejectOverlong(TCsvRecord& Record, std::int64_t EndLine) {
    Record.Line = recordLine_;
    Record.EndLine = EndLine;
    Record.Fields.clear();
    // Inside an open quote the record may run on because a quote is missing;
    // outside, on its first line, it is one line too long.
    const std::string longer = "the record is longer than " + std::string(MaxRecordText);
    Record.Error = recordInQuotes_          ? longer + " (is a quote not closed?)"
                   : EndLine == recordLine_ ? longer + " (line too long)"
                                            : longer;
    skipInQuotes_ = recordInQuotes_;
    ResetSplitter();
    ClearRecord();
    // The bytes after its first line stay in tail_, in case its quote turns
    // out never to close.
    skipRecord_ = true;
    skipDropped_ = false;
}

void TCsvReader::SkipPiece(std::string_view Piece, bool NewLine) {
    const auto quotes = static_cast<std::size_t>(std::count(Piece.begin(), Piece.end(), '"'));
    if (quotes % 2)
        skipInQuotes_ = !skipInQuotes_;
    if (line_ > recordLine_) {
        if (!skipDropped_ && tail_.size() + Piece.size() <= MaxSkippedKeptBytes)
            tail_.append(Piece);
        else
            skipDropped_ = true;
    } else if (NewLine) {
        tailAfterCR_ = Piece.back() == '\r';
    }
    if (NewLine && !skipInQuotes_) {
        skipRecord_ = false;
        tail_.clear();
    }
}

bool TCsvReader::FinishSkipping(TCsvRecord& Record) {
    skipRecord_ = false;
    if (!skipInQuotes_ || tail_.empty()) {
        tail_.clear();
        return false;
    }
    if (!skipDropped_) {
        // The quote never closed: the lines after the record's first line are
        // read again on their own.
        replay_ = std::move(tail_);
        replayPos_ = 0;
        line_ = recordLine_ + 1;
        prevCR_ = tailAfterCR_;
        tail_.clear();
        return false;
    }
    tail_.clear();
    Record.Line = recordLine_ + 1;
    Record.EndLine = line_;
    Record.Fields.clear();
    Record.Error = "not read: the quote opened on line " + std::to_string(recordLine_) +
                   " is never closed, and the lines after it are over 16 MiB";
    return true;
}

bool TCsvReader::Deliver(TCsvRecord& Record) {
    if (recordHasNul_) {
        Reject(Record, wideText_ ? WideText : NulText, recordEndLine_);
        return true;
    }
    const std::size_t n = fieldEnds_.size();
    if (expectedFields_ != 0 && (n != expectedFields_ || tooManyFields_)) {
        std::string reason = std::to_string(n) + (tooManyFields_ ? " or more" : "") +
                             (n == 1 ? " field" : " fields") + " where the header has " +
                             std::to_string(expectedFields_);
        if (recordEndLine_ > recordLine_)
            reason += " (the record runs over lines " + std::to_string(recordLine_) + " to " +
                      std::to_string(recordEndLine_) + ")";
        // A record over several lines may hold a quote that should not be there:
        // the lines after its first are read again on their own.
        Reject(Record, std::move(reason), recordEndLine_);
        return true;
    }
    if (expectedFields_ == 0)
        expectedFields_ = n;
    Record.Line = recordLine_;
    Record.EndLine = recordEndLine_;
    Record.Error.clear();
    Record.Fields.clear();
    std::size_t begin = 0;
    for (std::size_t end : fieldEnds_) {
        Record.Fields.emplace_back(fieldText_.data() + begin, end - begin);
        begin = end;
    }
    // The views point into fieldText_, which the next record clears: keep the
    // text, reset the rest.
    inRecord_ = false;
    recordEnded_ = false;
    tooManyFields_ = false;
    recordBytes_ = 0;
    fieldEnds_.clear();
    clearTextOnNext_ = true;
    tail_.clear();
    return true;
}

std::size_t TCsvReader::WithinRecordLimit(std::string_view Piece) const {
    // A record counts from its first byte that is not a blank up to the line
    // end that ends it. The parser is never fed a byte past the limit, so that
    // the verdict is the same wherever the read buffer happens to split the
    // record (a file and a pipe deliver different pieces).
    if (skipLine_ || skipRecord_)
        return Piece.size();
    std::size_t allowed = 0;
    if (inRecord_) {
        allowed = MaxRecordBytes + 1 - recordBytes_; // the +1: its line end
    } else {
        if (std::all_of(Piece.begin(), Piece.end(), IsBlankOrEnd))
            return Piece.size();
        allowed = LeadingBlanks(Piece) + MaxRecordBytes + 1;
    }
    return std::min(Piece.size(), allowed);
}

bool TCsvReader::SplitPlainLine(std::string_view Piece) {
    // A whole line without quotes is split at its commas as the splitter would
    // split it: blanks and tabs around each field dropped. Anything else (a
    // quote, a CR, a line that does not end in the piece) goes to the splitter.
    if (Piece.size() > MaxPlainLineBytes || Piece.back() != '\n' ||
        std::memchr(Piece.data(), '"', Piece.size()) != nullptr)
        return false;
    Piece.remove_suffix(1);
    for (;;) {
        const std::size_t comma = Piece.find(',');
        std::string_view field = Piece.substr(0, comma);
        field.remove_prefix(LeadingBlanks(field));
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        fieldText_.append(field);
        fieldEnds_.push_back(fieldText_.size());
        if (comma == std::string_view::npos)
            return true;
        Piece.remove_prefix(comma + 1);
    }
}

bool TCsvReader::FeedPiece(std::string_view Piece, TCsvRecord& Record) {
    const char last = Piece.back();
    const bool ends = last == '\n' || last == '\r';
    // An LF right after a CR completes that line ending.
    const bool newLine = ends && !(Piece.size() == 1 && last == '\n' && prevCR_);
    auto endPiece = [&] {
        if (newLine) {
            if (inRecord_ && line_ == recordLine_)
                tailAfterCR_ = last == '\r';
            ++line_;
        }
        prevCR_ = last == '\r';
    };

    if (skipLine_) {
        if (ends)
            skipLine_ = false;
        endPiece();
        return false;
    }
    if (skipRecord_) {
        SkipPiece(Piece, newLine);
        endPiece();
        return false;
    }
    if (!inRecord_) {
        if (std::all_of(Piece.begin(), Piece.end(), IsBlankOrEnd)) {
            endPiece(); // a blank line, or blanks before a record: the splitter skips them
            return false;
        }
        if (clearTextOnNext_) {
            fieldText_.clear();
            clearTextOnNext_ = false;
        }
        // A record holding a NUL goes through the splitter like any other and is
        // refused once it is whole, so that an error the splitter finds before
        // the NUL wins wherever the read buffer splits the record.
        const bool nul = std::memchr(Piece.data(), '\0', Piece.size()) != nullptr;
        if (!nul && SplitPlainLine(Piece)) {
            recordLine_ = line_;
            recordEndLine_ = line_;
            endPiece();
            return Deliver(Record);
        }
        inRecord_ = true;
        recordLine_ = line_;
        tail_.clear();
        recordBytes_ = Piece.size() - LeadingBlanks(Piece);
        recordInQuotes_ = false;
        recordHasNul_ = nul;
    } else {
        if (line_ > recordLine_)
            tail_.append(Piece);
        recordBytes_ += Piece.size();
        if (std::memchr(Piece.data(), '\0', Piece.size()) != nullptr)
            recordHasNul_ = true;
    }
    if (std::count(Piece.begin(), Piece.end(), '"') % 2)
        recordInQuotes_ = !recordInQuotes_;

    const std::int64_t pieceLine = line_;
    const std::size_t done = Split(Piece);
    endPiece();
    if (done < Piece.size()) {
        Reject(Record, "a quote inside an unquoted field, or text after a closing quote",
               pieceLine);
        return true;
    }
    if (recordEnded_)
        return Deliver(Record);
    if (recordBytes_ > MaxRecordBytes || tooManyFields_) {
        RejectOverlong(Record, pieceLine);
        return true;
    }
    return false;
}

bool TCsvReader::Finish(TCsvRecord& Record) {
    skipLine_ = false;
    if (skipRecord_)
        return FinishSkipping(Record);
    if (!inRecord_) {
        finished_ = true;
        return false;
    }
    if (!SplitEnd()) {
        Reject(Record, "a quoted field is not closed before the end of the input", line_);
        return true;
    }
    if (recordEnded_)
        return Deliver(Record);
    ClearRecord();
    return false;
}

TCsvReader::TStatus TCsvReader::Next(TCsvRecord& Record, bool MayPause) {
    const std::uint64_t readsBefore = reads_;
    for (;;) {
        std::string_view piece;
        if (replayPos_ < replay_.size()) {
            const std::size_t n =
                PieceLength(replay_.data() + replayPos_, replay_.size() - replayPos_);
            piece = std::string_view(replay_.data() + replayPos_, n);
            piece = piece.substr(0, WithinRecordLimit(piece));
            replayPos_ += piece.size();
        } else if (MayPause && bufferPos_ >= bufferEnd_ && !sourceEnded_ &&
                   (reads_ != readsBefore || source_.WouldWait())) {
            return reads_ != readsBefore ? TStatus::Paused : TStatus::Waiting;
        } else if (bufferPos_ < bufferEnd_ || Refill()) {
            const std::size_t n = PieceLength(buffer_.get() + bufferPos_, bufferEnd_ - bufferPos_);
            piece = std::string_view(buffer_.get() + bufferPos_, n);
            piece = piece.substr(0, WithinRecordLimit(piece));
            bufferPos_ += piece.size();
        } else if (readError_) {
            return TStatus::ReadError;
        } else if (finished_) {
            return TStatus::End;
        } else {
            if (Finish(Record))
                return TStatus::Record;
            continue;
        }
        if (FeedPiece(piece, Record))
            return TStatus::Record;
    }
}

} // namespace normvals

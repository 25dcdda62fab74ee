/*
 * Parses and evaluates batch input one record at a time and turns each outcome into output lines,
 * messages and counts. ReadBatchHeader maps header names to field indices, and TCaseEvaluator
 * reads a record through that map, collects every field problem, evaluates the norms and records
 * the outcome in buffers it reuses from case to case. The outcome's Status, Reason and Rows point
 * into the evaluator's own strings and row array, so they hold only until the next Evaluate.
 * TBatchFeed runs a CSV reader over bytes added in memory: it reads the header once, then passes
 * each record, or only its share's chunks, to the evaluator.
 */
#include "batch/batch_eval.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/fhir.h"
#include "present/fields.h"
#include "present/rows.h"
#include "text/label_text.h"

namespace normvals {
namespace {

// A parameter field that names no parameter: " is not a parameter (index 0 to
// 8 or a name such as ...)".
constexpr std::string_view NotAParameterHead = " is not a parameter (";
// The field's quoted text and column name go in front of this, as reason in ParseCase writes them.
constexpr std::string_view NotAParameterTail =
    " or a name such as aortic-valve; see normvals eval --help)";
constexpr std::string_view NotAParameter =
    JoinedText<NotAParameterHead, ParameterIndexRange, NotAParameterTail>;

// Twenty-four bytes hold any 64-bit integer with its sign (at most 20 characters), so the
// conversion always succeeds and r.ptr marks the end of the digits.
void AppendLineNumber(std::string& Out, std::int64_t Line) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, Line);
    Out.append(buf, r.ptr);
}

} // namespace

// ---- One case ---------------------------------------------------------------

std::string BatchOutcomeText(double Seconds, const TBatchCounts& Counts) {
    // to_chars knows no locale: "2.5 s" under any LC_NUMERIC.
    char secs[32];
    // Fixed notation with one decimal: 2.46 seconds gives "2.5".
    const auto r = std::to_chars(secs, secs + sizeof secs, Seconds, std::chars_format::fixed, 1);
    // When the number does not fit the 32 bytes, as a huge Seconds would not in fixed notation,
    // the seconds part is left empty instead of taking unwritten bytes.
    return std::string(secs, r.ec == std::errc() ? r.ptr : secs) +
           " s: " + std::to_string(Counts.Ok) + " ok, " + std::to_string(Counts.NoNorm) +
           " no norm, " + std::to_string(Counts.Failed) + " failed";
}

void AppendBatchMessage(std::string& Out, bool ClearLine, std::int64_t Line,
                        std::string_view Text) {
    // A carriage return and the terminal's erase-to-end-of-line sequence remove the progress line
    // before the message is written over it.
    if (ClearLine)
        Out += "\r\x1b[K";
    Out += "normvals batch: ";
    if (Line > 0) {
        Out += "line ";
        AppendLineNumber(Out, Line);
        Out += ": ";
    }
    Out += Text;
    Out += '\n';
}

// messages_ is set only by Evaluate, so messages can be written only during a call to it.
void TCaseEvaluator::Message(std::int64_t Line, std::string_view Text) {
    AppendBatchMessage(*messages_, options_.ClearLineForMessages, Line, Text);
}

// Reads every field before deciding, so all of a record's problems are reported together, joined
// by "; "; true only when none was found.
bool TCaseEvaluator::ParseCase(std::span<const std::string_view> Fields, TBatchCase& Case) {
    const char sep = options_.DecimalSeparator;
    reasons_.clear();
    // A column the header lacks has index -1 and reads as an empty field, the same as a blank one.
    auto field = [&](TBatchColumn c) -> std::string_view {
        const int i = columns_[static_cast<std::size_t>(c)];
        return i < 0 ? std::string_view() : Fields[static_cast<std::size_t>(i)];
    };
    auto startReason = [&]() -> std::string& {
        if (!reasons_.empty())
            reasons_ += "; ";
        return reasons_;
    };
    // Gives "<column> <quoted field><what>", for example the sex column's name, the quoted field,
    // then " is not M or F".
    auto reason = [&](TBatchColumn c, std::string_view what) {
        startReason() += BatchColumnName(c);
        reasons_ += ' ';
        AppendQuotedForMessage(reasons_, field(c));
        reasons_ += what;
    };
    auto problem = [&](TBatchColumn c, TFieldProblem p) {
        if (p == TFieldProblem::None)
            return;
        std::string what;
        AppendFieldProblem(what, p, sep);
        reason(c, what);
    };
    // The value is returned even when the field has a problem; the case still fails, because the
    // problem is now in reasons_.
    auto integer = [&](TBatchColumn c) -> std::int32_t {
        const TWholeField f = ReadWholeStrictly(field(c));
        problem(c, f.Problem);
        return f.Value;
    };
    auto real = [&](TBatchColumn c) -> double {
        const TRealField f = ReadRealStrictly(field(c), sep);
        problem(c, f.Problem);
        return f.Value;
    };

    // The id column is optional; a blank id leaves Case.Id empty, and a bad one is a problem of
    // the case.
    if (columns_[bcId] >= 0) {
        // Blank means absent.
        const TLabelCheck id = CheckLabel(field(bcId), TLabelKind::CaseId);
        if (id.Problem != TLabelProblem::None)
            startReason() += LabelProblemText(id, TLabelKind::CaseId);
        else if (!id.Text.empty())
            Case.Id = id.Text;
    }
    // An unknown parameter leaves Case.Parameter empty, which makes ParamIndex -1 below.
    if (const auto p = ParameterFromText(field(bcParameter)))
        Case.Parameter = *p;
    else
        reason(bcParameter, NotAParameter);
    const std::int32_t years = integer(bcYears);
    const std::int32_t months = integer(bcMonths);
    const std::int32_t days = integer(bcDays);
    // input_ is reused across cases: a sex or fixed field that fails to read keeps the previous
    // case's value.
    if (const std::optional<std::string_view> sex = SexCodeFromText(field(bcSex)))
        input_.Sex = *sex;
    else
        reason(bcSex, " is not M or F");
    input_.Height = real(bcHeight);
    input_.Weight = real(bcWeight);
    input_.Value = real(bcValue);
    if (const auto fixed = FixedFromText(field(bcFixed)))
        input_.Fixed = *fixed;
    else
        reason(bcFixed, " is not 1/0, yes/no or true/false");
    // The age is built only after all three parts are read, each of which may have added a
    // problem.
    input_.Age = AgeFromParts(years, months, days);
    input_.ParamIndex = Case.Parameter.value_or(-1);
    Case.Input = input_;
    // True when any of years, months or days is non-blank; PlausibilityWarnings in Evaluate
    // receives this.
    ageGiven_ = !(TrimText(field(bcYears)).empty() && TrimText(field(bcMonths)).empty() &&
                  TrimText(field(bcDays)).empty());
    return reasons_.empty();
}

// A reader error takes precedence: when Error is set, ParseCase does not run and the case fails
// with the reader's text.
const TCaseOutcome& TCaseEvaluator::Evaluate(std::int64_t Line,
                                             std::span<const std::string_view> Fields,
                                             std::string_view Error, std::string& Messages) {
    messages_ = &Messages;
    // Reason is not reset here; it carries meaning only when Result is Failed, which sets it
    // again.
    outcome_.Case = TBatchCase{};
    outcome_.Rows = {};
    outcome_.Warnings.clear();
    TBatchCase& c = outcome_.Case;
    c.Line = Line;
    if (!Error.empty() || !ParseCase(Fields, c)) {
        Fail(Error.empty() ? std::string_view(reasons_) : Error);
        return outcome_;
    }
    // Only cases that parsed get plausibility warnings; each goes to the messages as "warning:
    // ..." with the case's line, and the case still goes on to be evaluated.
    outcome_.Warnings = PlausibilityWarnings(input_, ageGiven_, options_.DecimalSeparator);
    for (const std::string& w : outcome_.Warnings) {
        message_.assign("warning: ");
        message_ += w;
        Message(c.Line, message_);
    }
    // The body surface is computed before the norms, so a non-finite surface can be caught
    // together with the rows.
    c.Surface = BodySurfaceOf(input_.Weight, input_.Height);
    const std::int32_t n = EvaluateNorms(input_, rows_);
    const std::span<const TResRec> rows(rows_.data(), static_cast<std::size_t>(n));
    // A non-finite input, surface or row fails the case; the surface is dropped so that its output
    // carries none.
    const std::string problem = NonFiniteProblem(input_, c.Surface, rows);
    if (!problem.empty()) {
        c.Surface.reset();
        Fail(problem);
        return outcome_;
    }
    // A case that parsed but matched no norm is counted apart from failures and gets one line
    // without a row.
    if (n == 0) {
        outcome_.Result = TCaseResult::NoNorm;
        outcome_.Status = "no norm";
        return outcome_;
    }
    outcome_.Result = TCaseResult::Ok;
    outcome_.Status = "ok";
    // The span views rows_ and is valid until the next Evaluate overwrites it.
    outcome_.Rows = rows;
    return outcome_;
}

// Why may view reasons_ or the reader's error, so it is copied into status_ and Reason views that
// copy: Why "x is bad" (8 bytes) gives Status "error: x is bad" (15 bytes) and Reason its last 8.
void TCaseEvaluator::Fail(std::string_view Why) {
    Message(outcome_.Case.Line, Why);
    status_.assign("error: ");
    status_ += Why;
    outcome_.Result = TCaseResult::Failed;
    outcome_.Status = status_;
    outcome_.Reason = std::string_view(status_).substr(status_.size() - Why.size());
}

// Cases always goes up by one, and exactly one of Ok, NoNorm or Failed goes up with it.
void TCaseEvaluator::Process(std::int64_t Line, std::span<const std::string_view> Fields,
                             std::string_view Error, TBatchPiece& Out) {
    ++Out.Counts.Cases;
    const TCaseOutcome& o = Evaluate(Line, Fields, Error, Out.Messages);
    switch (o.Result) {
    case TCaseResult::Failed:
        ++Out.Counts.Failed;
        break;
    case TCaseResult::NoNorm:
        ++Out.Counts.NoNorm;
        break;
    case TCaseResult::Ok:
        ++Out.Counts.Ok;
        break;
    }
    // FHIR output has exactly one line per case whatever the outcome, so OutputLines goes up by
    // one.
    if (options_.Format == TBatchFormat::FhirNdjson) {
        // One Bundle per case, with or without rows; an OperationOutcome for a
        // case that failed.
        ++Out.Counts.OutputLines;
        if (o.Result == TCaseResult::Failed)
            AppendFhirBatchOutcome(Out.Lines, o.Case.Line, o.Case.Id, o.Reason);
        else
            AppendFhirBatchBundle(Out.Lines, o.Case.Line, o.Case.Id, o.Case.Input, o.Case.Surface,
                                  o.Rows, options_.DecimalSeparator);
        return;
    }
    // An ok case writes one line per row, each repeating the case's fields.
    if (o.Result == TCaseResult::Ok) {
        Out.Counts.OutputLines += static_cast<std::int64_t>(o.Rows.size());
        AppendBatchLines(Out.Lines, options_.Format, o.Case, o.Status, o.Rows,
                         options_.DecimalSeparator);
        return;
    }
    // In CSV and JSON lines, a case with no norm or an error still writes one line, with no row.
    ++Out.Counts.OutputLines;
    AppendBatchLine(Out.Lines, options_.Format, o.Case, o.Status, nullptr,
                    options_.DecimalSeparator);
}

// ---- The header ------------------------------------------------------------

bool ReadBatchHeader(const TCsvRecord& Header, const TBatchOptions& Options,
                     TBatchColumnFields& Fields, std::string& Messages) {
    // Messages go to the caller's string, not to an evaluator, since no case is being evaluated
    // yet.
    auto message = [&](std::int64_t Line, std::string_view Text) {
        AppendBatchMessage(Messages, Options.ClearLineForMessages, Line, Text);
    };
    // Every column starts as absent, so one the header lacks reads as a blank field in ParseCase.
    Fields.fill(-1);
    std::string problems;
    for (std::size_t f = 0; f < Header.Fields.size(); ++f) {
        std::string_view name = TrimText(Header.Fields[f]);
        // The reader takes one byte order mark; a file saved twice over may
        // carry more, which would hide the first column's name.
        constexpr std::string_view Bom = "\xEF\xBB\xBF";
        // Only the first field can start with byte order marks; all leading marks are stripped and
        // one warning is written.
        if (f == 0 && name.substr(0, Bom.size()) == Bom) {
            while (name.substr(0, Bom.size()) == Bom)
                name.remove_prefix(Bom.size());
            name = TrimText(name);
            message(Header.Line, "warning: the file starts with more than one byte order mark "
                                 "(U+FEFF); the extra ones are ignored");
        }
        const std::optional<TBatchColumn> column = BatchColumnFromName(name);
        // An unknown column only earns a message; the header stays usable, and that field is never
        // read.
        if (!column) {
            std::string text = "column ";
            AppendQuotedForMessage(text, name);
            text += " is not used";
            message(Header.Line, text);
        } else if (Fields[static_cast<std::size_t>(*column)] >= 0) {
            problems += problems.empty() ? "" : "; ";
            problems += "column \"" + std::string(BatchColumnName(*column)) + "\" appears twice";
        } else {
            Fields[static_cast<std::size_t>(*column)] = static_cast<int>(f);
        }
    }
    std::string missing;
    // Every required column the header lacks is gathered, so that one message names them all,
    // comma-separated.
    for (const TBatchInputColumn& c : BatchInputColumns)
        if (c.Required && Fields[static_cast<std::size_t>(c.Column)] < 0)
            missing += (missing.empty() ? "" : ", ") + std::string(c.Name);
    if (!missing.empty()) {
        problems += problems.empty() ? "" : "; ";
        problems += MissingColumnsText(missing);
    }
    // All the header's problems go out in one message on the header's line.
    if (!problems.empty()) {
        message(Header.Line, problems);
        return false;
    }
    return true;
}

// ---- Fed input --------------------------------------------------------------

void TBatchFeed::TFeedSource::Add(std::string_view Bytes) {
    // Once every byte has been read, the consumed text is dropped so that text_ does not grow with
    // the whole input; otherwise new bytes go after the unread ones.
    if (pos_ >= text_.size()) {
        text_.clear();
        pos_ = 0;
    }
    text_.append(Bytes);
}

std::ptrdiff_t TBatchFeed::TFeedSource::Read(char* Buffer, std::size_t Size) {
    // Returns 0 when nothing is unread; WouldWait then tells the reader whether that means wait or
    // end.
    const std::size_t n = std::min(Size, text_.size() - pos_);
    std::memcpy(Buffer, text_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
}

// The evaluator is bound to the feed's own options_ and columns_ members, so it sees the column
// map that ReadBatchHeader fills later.
TBatchFeed::TBatchFeed(const TBatchOptions& Options)
    : options_(Options), reader_(source_, Options.ReadBufferBytes), evaluator_(options_, columns_) {
    columns_.fill(-1);
}

TBatchFeed::TState TBatchFeed::Run(TBatchPiece& Out, std::int64_t MaxCases) {
    // After a failed header every later call returns HeaderFailed again; after the input's end,
    // Done.
    if (done_)
        return headerRead_ ? TState::Done : TState::HeaderFailed;
    if (!headerRead_) {
        // The header's lines and messages once, in share 0's output.
        TBatchPiece others;
        // Shares other than 0 read the header too but put its output into a piece that is thrown
        // away.
        TBatchPiece& head = shareIndex_ == 0 ? Out : others;
        // Waits for more than three unread bytes or the input's end, so a byte order mark split
        // across two Add calls is not taken as the end.
        if (!source_.ReadyToStart())
            return TState::NeedInput;
        TCsvReader::TStatus s;
        // Paused records are read past until the reader has a record, needs input or ends.
        do
            s = reader_.Next(record_, true);
        while (s == TCsvReader::TStatus::Paused);
        if (s == TCsvReader::TStatus::Waiting)
            return TState::NeedInput;
        // Set first so that each failing return below leaves the feed finished; cleared again once
        // the header is read.
        done_ = true;
        // Any status other than Record here means the input ended before a header row.
        if (s != TCsvReader::TStatus::Record) { // the end: a source in memory cannot fail
            AppendBatchMessage(head.Messages, options_.ClearLineForMessages, 0,
                               options_.InputName + " has no header row");
            return TState::HeaderFailed;
        }
        if (!record_.Error.empty()) {
            AppendBatchMessage(head.Messages, options_.ClearLineForMessages, record_.Line,
                               "cannot read the header row: " + record_.Error);
            return TState::HeaderFailed;
        }
        if (!ReadBatchHeader(record_, options_, columns_, head.Messages))
            return TState::HeaderFailed;
        done_ = false;
        headerRead_ = true;
        // Only CSV output starts with a header line, and only share 0 writes it.
        if (options_.Format == TBatchFormat::Csv)
            head.Lines += BatchCsvHeader();
    }
    // cases counts only this share's evaluated records, against MaxCases.
    for (std::int64_t cases = 0;;) {
        if (MaxCases >= 0 && cases >= MaxCases)
            return TState::More;
        switch (reader_.Next(record_, true)) {
        case TCsvReader::TStatus::Record: {
            // casesRead_ counts every record, whichever share takes it: with 1000 cases per chunk
            // and 3 shares, records 0 to 999 are chunk 0 (share 0), 1000 to 1999 chunk 1 (share
            // 1), and 3000 to 3999 chunk 3 (share 0 again).
            const std::int64_t chunk = casesRead_++ / ShareChunkCases;
            if (chunk % shareCount_ != shareIndex_)
                break; // another share's
            chunk_ = chunk;
            evaluator_.Process(record_.Line, record_.Fields, record_.Error, Out);
            ++cases;
            // After the increment, a multiple of ShareChunkCases means this record closed its
            // chunk, so the caller can collect that chunk's output on its own.
            if (shared_ && casesRead_ % ShareChunkCases == 0)
                return TState::ChunkDone;
            break;
        }
        case TCsvReader::TStatus::Paused:
            break;
        case TCsvReader::TStatus::Waiting:
            return TState::NeedInput;
        // A read error ends the feed like the end of input, with no message.
        case TCsvReader::TStatus::End:
        case TCsvReader::TStatus::ReadError:
            done_ = true;
            return TState::Done;
        }
    }
}

} // namespace normvals

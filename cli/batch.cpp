#include "cli/batch.h"
#include "cli/batch_workers.h"

#include <atomic>
#include <charconv>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "core/text.h"
#include "files/stop_signals.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/fields.h"
#include "present/rows.h"

namespace normvals {
namespace {

// Output collected before it is written, on one thread.
constexpr std::size_t FlushBytes = 1 << 20;

// A parameter field that names no parameter: " is not a parameter (index 0 to
// 8 or a name such as ...)".
constexpr std::string_view NotAParameterHead = " is not a parameter (";
constexpr std::string_view NotAParameterTail =
    " or a name such as aortic-valve; see normvals eval --help)";
constexpr std::string_view NotAParameter =
    JoinedText<NotAParameterHead, ParameterIndexRange, NotAParameterTail>;

void AppendLineNumber(std::string& Out, std::int64_t Line) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, Line);
    Out.append(buf, r.ptr);
}

} // namespace

// ---- One case ---------------------------------------------------------------

void TCaseEvaluator::Message(std::int64_t Line, std::string_view Text) {
    std::string& m = out_->Messages;
    if (options_.ClearLineForMessages)
        m += "\r\x1b[K";
    m += "normvals batch: ";
    if (Line > 0) {
        m += "line ";
        AppendLineNumber(m, Line);
        m += ": ";
    }
    m += Text;
    m += '\n';
}

bool TCaseEvaluator::ParseCase(std::span<const std::string_view> Fields, TBatchCase& Case) {
    const char sep = options_.DecimalSeparator;
    reasons_.clear();
    auto field = [&](TBatchColumn c) -> std::string_view {
        const int i = columns_[static_cast<std::size_t>(c)];
        return i < 0 ? std::string_view() : Fields[static_cast<std::size_t>(i)];
    };
    auto startReason = [&]() -> std::string& {
        if (!reasons_.empty())
            reasons_ += "; ";
        return reasons_;
    };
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

    if (columns_[bcId] >= 0) {
        const std::string_view id = field(bcId);
        if (IsValidUtf8(id))
            Case.Id = id;
        else
            startReason() += "id is not valid UTF-8";
    }
    if (const auto p = ParameterFromText(field(bcParameter)))
        Case.Parameter = *p;
    else
        reason(bcParameter, NotAParameter);
    const std::int32_t years = integer(bcYears);
    const std::int32_t months = integer(bcMonths);
    const std::int32_t days = integer(bcDays);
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
    input_.Age = AgeFromParts(years, months, days);
    input_.ParamIndex = Case.Parameter.value_or(-1);
    Case.Input = input_;
    ageGiven_ = !(TrimText(field(bcYears)).empty() && TrimText(field(bcMonths)).empty() &&
                  TrimText(field(bcDays)).empty());
    return reasons_.empty();
}

void TCaseEvaluator::Process(std::int64_t Line, std::span<const std::string_view> Fields,
                             std::string_view Error, TBatchPiece& Out) {
    out_ = &Out;
    ++Out.Counts.Cases;
    TBatchCase c;
    c.Line = Line;
    if (!Error.empty() || !ParseCase(Fields, c)) {
        Fail(c, Error.empty() ? std::string_view(reasons_) : Error);
        return;
    }
    for (const std::string& w :
         PlausibilityWarnings(input_, ageGiven_, options_.DecimalSeparator)) {
        message_.assign("warning: ");
        message_ += w;
        Message(c.Line, message_);
    }
    c.Surface = BodySurfaceOf(input_.Weight, input_.Height);
    const std::int32_t n = EvaluateNorms(input_, rows_);
    const std::string problem = NonFiniteProblem(
        input_, c.Surface, std::span<const TResRec>(rows_.data(), static_cast<std::size_t>(n)));
    if (!problem.empty()) {
        c.Surface.reset();
        Fail(c, problem);
        return;
    }
    if (n == 0) {
        ++Out.Counts.NoNorm;
        WriteLine(c, "no norm", nullptr);
        return;
    }
    ++Out.Counts.Ok;
    Out.Counts.OutputLines += n;
    AppendBatchLines(Out.Lines, options_.Format, c, "ok",
                     std::span<const TResRec>(rows_.data(), static_cast<std::size_t>(n)),
                     options_.DecimalSeparator);
}

void TCaseEvaluator::Fail(const TBatchCase& Case, std::string_view Why) {
    Message(Case.Line, Why);
    status_.assign("error: ");
    status_ += Why;
    ++out_->Counts.Failed;
    WriteLine(Case, status_, nullptr);
}

void TCaseEvaluator::WriteLine(const TBatchCase& Case, std::string_view Status,
                               const TResRec* Row) {
    ++out_->Counts.OutputLines;
    AppendBatchLine(out_->Lines, options_.Format, Case, Status, Row, options_.DecimalSeparator);
}

// ---- The batch --------------------------------------------------------------

TBatch::TBatch(TByteSource& Input, const TBatchOptions& Options, std::ostream& Err)
    : source_(Input), reader_(Input, Options.ReadBufferBytes), options_(Options), err_(Err) {
    columns_.fill(-1);
}

void TBatch::ReadFailed() {
    std::string text =
        "cannot read " + (options_.InputName == "-" ? "standard input" : options_.InputName);
    if (const std::string why = source_.ErrorText(); !why.empty())
        text += ": " + why;
    Message(0, text);
}

void TBatch::Message(std::int64_t Line, std::string_view Text) {
    if (options_.ClearLineForMessages)
        err_ << "\r\x1b[K";
    err_ << "normvals batch: ";
    if (Line > 0)
        err_ << "line " << Line << ": ";
    err_ << Text << "\n";
}

bool TBatch::ReadHeader() {
    switch (reader_.Next(record_)) {
    case TCsvReader::TStatus::Paused: // only when asked for
    case TCsvReader::TStatus::Waiting:
    case TCsvReader::TStatus::ReadError:
        ReadFailed();
        return false;
    case TCsvReader::TStatus::End:
        Message(0, options_.InputName + " has no header row");
        return false;
    case TCsvReader::TStatus::Record:
        break;
    }
    if (!record_.Error.empty()) {
        Message(record_.Line, "cannot read the header row: " + record_.Error);
        return false;
    }
    std::string problems;
    for (std::size_t f = 0; f < record_.Fields.size(); ++f) {
        std::string_view name = TrimText(record_.Fields[f]);
        // The reader takes one byte order mark; a file saved twice over may
        // carry more, which would hide the first column's name.
        constexpr std::string_view Bom = "\xEF\xBB\xBF";
        if (f == 0 && name.substr(0, Bom.size()) == Bom) {
            while (name.substr(0, Bom.size()) == Bom)
                name.remove_prefix(Bom.size());
            name = TrimText(name);
            Message(record_.Line, "warning: the file starts with more than one byte order mark "
                                  "(U+FEFF); the extra ones are ignored");
        }
        const std::optional<TBatchColumn> column = BatchColumnFromName(name);
        if (!column) {
            std::string text = "column ";
            AppendQuotedForMessage(text, name);
            text += " is not used";
            Message(record_.Line, text);
        } else if (columns_[static_cast<std::size_t>(*column)] >= 0) {
            problems += problems.empty() ? "" : "; ";
            problems += "column \"" + std::string(BatchColumnName(*column)) + "\" appears twice";
        } else {
            columns_[static_cast<std::size_t>(*column)] = static_cast<int>(f);
        }
    }
    std::string missing;
    for (const TBatchInputColumn& c : BatchInputColumns)
        if (c.Required && columns_[static_cast<std::size_t>(c.Column)] < 0)
            missing += (missing.empty() ? "" : ", ") + std::string(c.Name);
    if (!missing.empty()) {
        problems += problems.empty() ? "" : "; ";
        problems += MissingColumnsText(missing);
    }
    if (!problems.empty()) {
        Message(record_.Line, problems);
        return false;
    }
    return true;
}

bool TBatch::Emit(TBatchPiece& Piece, TByteSink& Output) {
    if (!Piece.Messages.empty()) {
        err_ << Piece.Messages;
        Piece.Messages.clear();
    }
    counts_ += Piece.Counts;
    Piece.Counts = {};
    if (Piece.Lines.empty())
        return true;
    const bool ok = Output.Write(Piece.Lines);
    Piece.Lines.clear();
    if (!ok && !StopSignalReceived()) // a stop says so itself
        Message(0, "cannot write the output");
    return ok;
}

bool TBatch::Run(TByteSink& Output, const std::function<bool()>& Tick) {
    return options_.Jobs > 1 ? RunParallel(Output, Tick) : RunHere(Output, Tick);
}

bool TBatch::RunHere(TByteSink& Output, const std::function<bool()>& Tick) {
    TCaseEvaluator evaluator(options_, columns_);
    TBatchPiece piece;
    if (options_.Format == TBatchFormat::Csv)
        piece.Lines += BatchCsvHeader();
    for (std::uint32_t n = 1;; ++n) {
        const TCsvReader::TStatus s = reader_.Next(record_);
        if (s == TCsvReader::TStatus::End)
            break;
        if (s == TCsvReader::TStatus::ReadError) {
            ReadFailed();
            return false;
        }
        evaluator.Process(record_.Line, record_.Fields, record_.Error, piece);
        // Messages at once, lines in large writes.
        if (!piece.Messages.empty()) {
            err_ << piece.Messages;
            piece.Messages.clear();
        }
        counts_ += piece.Counts;
        piece.Counts = {};
        if (piece.Lines.size() >= FlushBytes && !Emit(piece, Output))
            return false;
        if (n % 4096 == 0 && Tick && !Tick())
            return false;
    }
    return Emit(piece, Output);
}

bool TBatch::RunParallel(TByteSink& Output, const std::function<bool()>& Tick) {
    // A bounded pool: the reader waits for the oldest chunk when every chunk
    // is in use, so memory stays flat whatever the input's length. The pool
    // outlives the workers, which may still hold a chunk when the run stops.
    std::vector<std::unique_ptr<TChunk>> pool;
    std::vector<TChunk*> free;
    for (int i = 0; i < 2 * options_.Jobs + 1; ++i)
        free.push_back(pool.emplace_back(std::make_unique<TChunk>()).get());
    TWorkers workers(options_.Jobs, options_, columns_);
    if (workers.Count() == 0)
        return RunHere(Output, Tick);
    std::deque<TChunk*> inFlight; // in input order

    auto emitOldest = [&]() -> bool {
        TChunk* c = inFlight.front();
        inFlight.pop_front();
        free.push_back(c);
        return Emit(c->Result, Output);
    };
    auto stop = [&] {
        workers.Abandon();
        return false;
    };

    if (options_.Format == TBatchFormat::Csv) {
        TBatchPiece header;
        header.Lines = BatchCsvHeader();
        if (!Emit(header, Output))
            return stop();
    }
    bool ended = false;
    bool readError = false;
    bool waiting = false; // the input has nothing ready
    for (;;) {
        while (!inFlight.empty() && workers.IsDone(inFlight.front()))
            if (!emitOldest())
                return stop();
        if (ended && inFlight.empty())
            break;
        // Before the reader waits for input (a pipe, a terminal), every case
        // read so far is evaluated and written: results do not lag behind.
        if (ended || free.empty() || (waiting && !inFlight.empty())) {
            workers.WaitFor(inFlight.front());
            continue;
        }
        TChunk* c = free.back();
        free.pop_back();
        c->Clear();
        waiting = false;
        while (!c->Full()) {
            // The reader pauses rather than hold back records it has read, or
            // lines finished by the workers, while it reads on.
            const TCsvReader::TStatus s =
                reader_.Next(record_, !c->Records.empty() || !inFlight.empty());
            if (s == TCsvReader::TStatus::Record) {
                c->Add(record_);
                continue;
            }
            waiting = s == TCsvReader::TStatus::Waiting;
            if (s == TCsvReader::TStatus::Paused || waiting)
                break;
            ended = true;
            readError = s == TCsvReader::TStatus::ReadError;
            break;
        }
        if (c->Records.empty()) {
            free.push_back(c);
        } else {
            inFlight.push_back(c);
            workers.Submit(c);
        }
        if (Tick && !Tick()) {
            if (readError)
                ReadFailed();
            return stop();
        }
    }
    // Every record before a read error has its line; then the error.
    if (readError) {
        ReadFailed();
        return false;
    }
    return true;
}

} // namespace normvals

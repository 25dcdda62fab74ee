#include "cli/batch.h"

#include <optional>
#include <ostream>
#include <span>

#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/fields.h"
#include "present/rows.h"

namespace normvals {
namespace {

constexpr std::size_t FlushBytes = 1 << 20;
} // namespace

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
        const std::string_view name = TrimText(record_.Fields[f]);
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

bool TBatch::ParseCase(const TCsvRecord& Record, TBatchCase& Case) {
    const char sep = options_.DecimalSeparator;
    reasons_.clear();
    auto field = [&](TBatchColumn c) -> std::string_view {
        const int i = columns_[static_cast<std::size_t>(c)];
        return i < 0 ? std::string_view() : Record.Fields[static_cast<std::size_t>(i)];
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
        reason(bcParameter, " is not a parameter (index 0 to 8 or a name such as "
                            "aortic-valve; see normvals eval --help)");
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

void TBatch::ProcessRecord(const TCsvRecord& Record) {
    ++counts_.Cases;
    TBatchCase c;
    c.Line = Record.Line;
    if (!Record.Error.empty() || !ParseCase(Record, c)) {
        Fail(c, Record.Error.empty() ? reasons_ : Record.Error);
        return;
    }
    for (const std::string& w : PlausibilityWarnings(input_, ageGiven_, options_.DecimalSeparator))
        Message(c.Line, "warning: " + w);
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
        ++counts_.NoNorm;
        WriteLine(c, "no norm", nullptr);
        return;
    }
    ++counts_.Ok;
    for (std::int32_t i = 0; i < n; ++i)
        WriteLine(c, "ok", &rows_[static_cast<std::size_t>(i)]);
}

void TBatch::Fail(const TBatchCase& Case, std::string_view Why) {
    Message(Case.Line, Why);
    status_.assign("error: ");
    status_ += Why;
    ++counts_.Failed;
    WriteLine(Case, status_, nullptr);
}

void TBatch::WriteLine(const TBatchCase& Case, std::string_view Status, const TResRec* Row) {
    ++counts_.OutputLines;
    AppendBatchLine(out_, options_.Format, Case, Status, Row, options_.DecimalSeparator);
}

bool TBatch::Flush(TByteSink& Output) {
    if (out_.empty())
        return true;
    const bool ok = Output.Write(out_);
    out_.clear();
    if (!ok)
        Message(0, "cannot write the output");
    return ok;
}

bool TBatch::Run(TByteSink& Output, const std::function<bool()>& Tick) {
    if (options_.Format == TBatchFormat::Csv)
        out_ += BatchCsvHeader();
    for (std::uint32_t n = 1;; ++n) {
        const TCsvReader::TStatus s = reader_.Next(record_);
        if (s == TCsvReader::TStatus::End)
            break;
        if (s == TCsvReader::TStatus::ReadError) {
            ReadFailed();
            return false;
        }
        ProcessRecord(record_);
        if (out_.size() >= FlushBytes && !Flush(Output))
            return false;
        if (n % 4096 == 0 && Tick && !Tick())
            return false;
    }
    return Flush(Output);
}

} // namespace normvals

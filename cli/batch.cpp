#include "cli/batch.h"

#include <charconv>
#include <optional>
#include <ostream>

#include "cli/eval.h"
#include "cli/json_writer.h"
#include "core/bsa.h"
#include "core/cells.h"
#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"

namespace normvals {
namespace {

constexpr std::size_t FlushBytes = 1 << 20;
constexpr std::size_t MessageTextBytes = 40;

constexpr std::array<bool, bcColumnCount> ColumnRequired = {false, true, true, true,  true,
                                                            true,  true, true, false, true};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= n)
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates, beyond U+10FFFF.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// A field's text for a message: quoted, control characters escaped, bytes
// that are not UTF-8 escaped, long texts cut.
void AppendQuoted(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const bool utf8 = IsValidUtf8(s);
    bool cut = false;
    if (s.size() > MessageTextBytes) {
        std::size_t n = MessageTextBytes;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n; // not inside a UTF-8 sequence
        s = s.substr(0, n);
        cut = true;
    }
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
    if (cut)
        out += "...";
}

void AppendInteger(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::optional<bool> ParseFixed(std::string_view s) {
    s = TrimText(s);
    for (std::string_view t : {"", "0", "no", "false"})
        if (EqualsNoCase(s, t))
            return false;
    for (std::string_view t : {"1", "yes", "true"})
        if (EqualsNoCase(s, t))
            return true;
    return std::nullopt;
}

} // namespace

bool IsDecimalSeparator(char c) {
    return !((c >= '0' && c <= '9') || c == '-' || c == '+' ||
             static_cast<unsigned char>(c) <= 32 || c == 'e' || c == 'E');
}

struct TBatch::TCase {
    std::int64_t Line = 0;
    std::string_view Id;
    bool IdShown = false; // the input has an id column and this id can be echoed
    int Parameter = -1;   // -1 when not known
    bool HasBsa = false;
    double DuBois = 0;
    double Haycock = 0;
};

TBatch::TBatch(TByteSource& Input, const TBatchOptions& Options, std::ostream& Err)
    : source_(Input), reader_(Input, Options.ReadBufferBytes), options_(Options), err_(Err) {
    columns_.fill(-1);
}

void TBatch::ReadFailed() {
    std::string text = "cannot read " + options_.InputName;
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
        int column = -1;
        for (int c = 0; c < bcColumnCount; ++c)
            if (EqualsNoCase(name, BatchColumnNames[static_cast<std::size_t>(c)]))
                column = c;
        if (column < 0) {
            std::string text = "column ";
            AppendQuoted(text, name);
            text += " is not used";
            Message(record_.Line, text);
        } else if (columns_[static_cast<std::size_t>(column)] >= 0) {
            problems += problems.empty() ? "" : "; ";
            problems += "column \"" +
                        std::string(BatchColumnNames[static_cast<std::size_t>(column)]) +
                        "\" appears twice";
        } else {
            columns_[static_cast<std::size_t>(column)] = static_cast<int>(f);
        }
    }
    std::string missing;
    for (int c = 0; c < bcColumnCount; ++c)
        if (ColumnRequired[static_cast<std::size_t>(c)] &&
            columns_[static_cast<std::size_t>(c)] < 0)
            missing += (missing.empty() ? "" : ", ") +
                       std::string(BatchColumnNames[static_cast<std::size_t>(c)]);
    if (!missing.empty()) {
        problems += problems.empty() ? "" : "; ";
        problems += "the header row lacks the column(s) " + missing +
                    " (needed: years, months, days, sex, height, weight, parameter, fixed; "
                    "optional: id, value)";
    }
    if (!problems.empty()) {
        Message(record_.Line, problems);
        return false;
    }
    return true;
}

bool TBatch::ParseCase(const TCsvRecord& Record, TCase& Case) {
    const char sep = options_.DecimalSeparator;
    reasons_.clear();
    auto field = [&](TBatchColumn c) -> std::string_view {
        const int i = columns_[static_cast<std::size_t>(c)];
        return i < 0 ? std::string_view() : Record.Fields[static_cast<std::size_t>(i)];
    };
    auto reason = [&](TBatchColumn c, std::string_view text, std::string_view what) {
        if (!reasons_.empty())
            reasons_ += "; ";
        reasons_ += BatchColumnNames[static_cast<std::size_t>(c)];
        reasons_ += ' ';
        AppendQuoted(reasons_, text);
        reasons_ += what;
    };
    // An empty field counts as 0 (as in eval); text that does not parse is an error.
    auto integer = [&](TBatchColumn c) -> std::int32_t {
        const std::string_view text = field(c);
        if (TrimText(text).empty())
            return 0;
        const auto v = TryParseInt(text);
        if (!v)
            reason(c, text, " is not a whole number");
        return v.value_or(0);
    };
    auto real = [&](TBatchColumn c) -> double {
        const std::string_view text = field(c);
        if (TrimText(text).empty())
            return 0;
        const auto v = TryParseReal(text, sep);
        if (!v) {
            reason(c, text, " is not a number (decimal separator \"");
            reasons_ += sep;
            reasons_ += "\")";
        }
        return v.value_or(0);
    };

    if (columns_[bcId] >= 0) {
        Case.Id = field(bcId);
        Case.IdShown = IsValidUtf8(Case.Id);
        if (!Case.IdShown) {
            if (!reasons_.empty())
                reasons_ += "; ";
            reasons_ += "id is not valid UTF-8";
        }
    }
    const std::string_view param = field(bcParameter);
    if (const auto p = ParameterFromText(param)) {
        Case.Parameter = *p;
    } else {
        reason(bcParameter, param,
               " is not a parameter (index 0 to 8 or a name such as "
               "aortic-valve; see normvals eval --help)");
    }
    const std::int32_t years = integer(bcYears);
    const std::int32_t months = integer(bcMonths);
    const std::int32_t days = integer(bcDays);
    if (const std::optional<std::string_view> sex = SexCodeFromText(field(bcSex)))
        input_.Sex = *sex;
    else
        reason(bcSex, field(bcSex), " is not M or F");
    input_.Height = real(bcHeight);
    input_.Weight = real(bcWeight);
    input_.Value = real(bcValue);
    if (const auto fixed = ParseFixed(field(bcFixed)))
        input_.Fixed = *fixed;
    else
        reason(bcFixed, field(bcFixed), " is not 1/0, yes/no or true/false");
    input_.Age = AgeFromParts(years, months, days);
    input_.ParamIndex = Case.Parameter;
    return reasons_.empty();
}

void TBatch::ProcessRecord(const TCsvRecord& Record) {
    ++counts_.Cases;
    TCase c;
    c.Line = Record.Line;
    if (!Record.Error.empty() || !ParseCase(Record, c)) {
        const std::string_view why = Record.Error.empty() ? reasons_ : Record.Error;
        Message(Record.Line, why);
        status_.assign("error: ");
        status_ += why;
        ++counts_.Failed;
        WriteLine(c, status_, nullptr);
        return;
    }
    if (input_.Weight > 0 && input_.Height > 0) {
        c.HasBsa = true;
        c.DuBois = BsaDuBois(input_.Weight, input_.Height);
        c.Haycock = BsaHaycock(input_.Weight, input_.Height);
    }
    const std::int32_t n = EvaluateNorms(input_, rows_);
    if (n == 0) {
        ++counts_.NoNorm;
        WriteLine(c, "no norm", nullptr);
        return;
    }
    ++counts_.Ok;
    for (std::int32_t i = 0; i < n; ++i)
        WriteLine(c, "ok", &rows_[static_cast<std::size_t>(i)]);
}

void TBatch::WriteLine(const TCase& Case, std::string_view Status, const TResRec* Row) {
    ++counts_.OutputLines;
    const char sep = options_.DecimalSeparator;
    if (options_.Format == TBatchFormat::Jsonl) {
        JsonWriter w(out_);
        w.BeginObject();
        w.Key("line").Integer(Case.Line);
        if (Case.IdShown)
            w.Key("id").String(Case.Id);
        else
            w.Key("id").Null();
        if (Case.Parameter >= 0)
            w.Key("parameter").Integer(Case.Parameter);
        else
            w.Key("parameter").Null();
        if (Case.HasBsa) {
            w.Key("bsa_du_bois").Number(Case.DuBois);
            w.Key("bsa_haycock").Number(Case.Haycock);
        } else {
            w.Key("bsa_du_bois").Null();
            w.Key("bsa_haycock").Null();
        }
        w.Key("status").String(Status);
        if (Row) {
            w.Key("database").String(Row->DbName);
            w.Key("commentary").String(Row->Comment);
            w.Key("kind").Integer(Row->Kind);
            w.Key("m").Number(Row->M);
            w.Key("sd").Number(Row->SD);
            w.Key("z").Number(Row->ZScore);
            w.Key("pct").Number(Row->PctOfNorm);
            for (int col = 1; col <= 3; ++col) {
                text_.clear();
                AppendCellText(text_, *Row, col, sep);
                w.Key(BatchOutputColumns[static_cast<std::size_t>(12 + col)]).String(text_);
            }
        } else {
            for (std::size_t k = 6; k < BatchOutputColumns.size(); ++k)
                w.Key(BatchOutputColumns[k]).Null();
        }
        w.EndObject();
        out_ += '\n';
        return;
    }
    AppendInteger(out_, Case.Line);
    out_ += ',';
    if (Case.IdShown)
        AppendCsvField(out_, Case.Id);
    out_ += ',';
    if (Case.Parameter >= 0)
        AppendInteger(out_, Case.Parameter);
    out_ += ',';
    if (Case.HasBsa) {
        AppendRoundTrip(out_, Case.DuBois);
        out_ += ',';
        AppendRoundTrip(out_, Case.Haycock);
    } else {
        out_ += ',';
    }
    out_ += ',';
    AppendCsvField(out_, Status);
    if (Row) {
        out_ += ',';
        AppendCsvField(out_, Row->DbName);
        out_ += ',';
        AppendCsvField(out_, Row->Comment);
        out_ += ',';
        AppendInteger(out_, Row->Kind);
        for (double d : {Row->M, Row->SD, Row->ZScore, Row->PctOfNorm}) {
            out_ += ',';
            AppendRoundTrip(out_, d);
        }
        for (int col = 1; col <= 3; ++col) {
            out_ += ',';
            text_.clear();
            AppendCellText(text_, *Row, col, sep);
            AppendCsvField(out_, text_);
        }
    } else {
        out_.append(10, ',');
    }
    out_ += "\r\n";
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
    if (options_.Format == TBatchFormat::Csv) {
        for (std::size_t k = 0; k < BatchOutputColumns.size(); ++k) {
            if (k)
                out_ += ',';
            out_ += BatchOutputColumns[k];
        }
        out_ += "\r\n";
    }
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

#include "present/rows.h"

#include <algorithm>
#include <cmath>

#include "core/evaluate.h"
#include "core/text.h"
#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/batch_schema.h"

namespace normvals {
namespace {

std::string Number(double d, char Sep) {
    std::string s;
    AppendNumber(s, d, Sep);
    return s;
}

// A CSV number: round-trip with ".", empty when not finite.
void AppendCsvNumber(std::string& Out, double d) {
    if (std::isfinite(d))
        AppendRoundTrip(Out, d);
}

// Display width of a UTF-8 text: one column per code point.
std::size_t DisplayWidth(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

const TParameter* ParameterOf(std::int32_t Index) {
    return Index >= 0 && Index < ParameterCount ? &Parameters[static_cast<std::size_t>(Index)]
                                                : nullptr;
}

// The basis paragraph under a row of the terminal table.
constexpr std::size_t BasisIndent = 4;
constexpr std::size_t BasisTextWidth = 78;

} // namespace

TEvaluation EvaluatePatient(const TPatientInput& Input) {
    TEvaluation e;
    e.Input = Input;
    e.Surface = BodySurfaceOf(Input.Weight, Input.Height);
    TResRecs recs;
    const std::int32_t n = EvaluateNorms(Input, recs);
    e.Rows.assign(recs.begin(), recs.begin() + n);
    return e;
}

std::string NonFiniteProblem(const TPatientInput& Input, const std::optional<TBodySurface>& Surface,
                             std::span<const TResRec> Rows) {
    if (!std::isfinite(Input.Age))
        return "the age is not a finite number";
    if (!std::isfinite(Input.Height) || !std::isfinite(Input.Weight))
        return "the height or the body mass is not a finite number";
    if (Surface && !(std::isfinite(Surface->DuBois) && std::isfinite(Surface->Haycock)))
        return "the body surface area is not a finite number for this height and body mass";
    for (const TResRec& r : Rows)
        if (!(std::isfinite(r.M) && std::isfinite(r.SD) && std::isfinite(r.ZScore) &&
              std::isfinite(r.PctOfNorm))) {
            std::string s = "the norm \"";
            s += r.DbName;
            s += "\" is not a finite number for this patient";
            return s;
        }
    return {};
}

void AppendCsvField(std::string& Out, std::string_view s) {
    if (std::none_of(s.begin(), s.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
        Out += s;
        return;
    }
    Out += '"';
    for (char c : s) {
        if (c == '"')
            Out += '"';
        Out += c;
    }
    Out += '"';
}

void AppendRowCsv(std::string& Out, const TResRec* Row, double Value, char Sep) {
    if (!Row) {
        Out.append(RowKeyCount - 1, ',');
        return;
    }
    AppendCsvField(Out, Row->DbName);
    Out += ',';
    AppendCsvField(Out, Row->Comment);
    Out += ',';
    Out += std::to_string(Row->Kind);
    Out += ',';
    AppendCsvNumber(Out, Row->M);
    Out += ',';
    AppendCsvNumber(Out, Row->SD);
    Out += ',';
    if (ZScoreComputed(*Row, Value))
        AppendCsvNumber(Out, Row->ZScore);
    Out += ',';
    if (PctOfNormComputed(Value))
        AppendCsvNumber(Out, Row->PctOfNorm);
    std::string text;
    for (const TColumn& c : Columns) {
        if (c.TextKey.empty())
            continue;
        Out += ',';
        text.clear();
        AppendCellText(text, *Row, c.Role, Sep);
        AppendCsvField(Out, text);
    }
}

void WriteRowJson(JsonWriter& W, const TResRec* Row, double Value, char Sep, TRowJsonParts Parts) {
    if (!Row) {
        for (std::string_view k : RowValueKeys)
            W.Key(k).Null();
        if (Parts.TextKeys)
            for (const TColumn& c : Columns)
                if (!c.TextKey.empty())
                    W.Key(c.TextKey).Null();
        if (Parts.Cells)
            W.Key(CellsKey).Null();
        return;
    }
    W.Key("database").String(Row->DbName);
    W.Key("commentary").String(Row->Comment);
    W.Key("kind").Integer(Row->Kind);
    W.Key("m").Number(Row->M);
    W.Key("sd").Number(Row->SD);
    if (ZScoreComputed(*Row, Value))
        W.Key("z").Number(Row->ZScore);
    else
        W.Key("z").Null();
    if (PctOfNormComputed(Value))
        W.Key("pct").Number(Row->PctOfNorm);
    else
        W.Key("pct").Null();
    std::string text;
    if (Parts.TextKeys)
        for (const TColumn& c : Columns) {
            if (c.TextKey.empty())
                continue;
            text.clear();
            AppendCellText(text, *Row, c.Role, Sep);
            W.Key(c.TextKey).String(text);
        }
    if (Parts.Cells) {
        W.Key(CellsKey).BeginArray();
        for (const TColumn& c : Columns) {
            text.clear();
            AppendCellText(text, *Row, c.Role, Sep);
            W.String(text);
        }
        W.EndArray();
    }
}

void AppendRowBasisCsv(std::string& Out, const TResRec* Row, const TPatientInput& Input) {
    if (!Row) {
        Out.append(RowBasisCsvKeys.size(), ',');
        return;
    }
    auto number = [&Out](std::optional<double> v) {
        Out += ',';
        if (v)
            AppendCsvNumber(Out, *v);
    };
    number(RowPercentile(*Row, Input.Value));
    const std::optional<TNormalLimits> limits = RowLimits(*Row);
    number(limits ? std::optional(limits->Lower) : std::nullopt);
    number(limits ? std::optional(limits->Upper) : std::nullopt);
    const std::optional<TRowBasis> b = RowBasis(*Row, Input);
    Out += ',';
    if (b)
        Out += BasisVarName(b->Var);
    number(b ? std::optional(b->Value) : std::nullopt);
    number(b && b->Interval ? std::optional(b->Interval->Lower) : std::nullopt);
    number(b && b->Interval ? std::optional(b->Interval->Upper) : std::nullopt);
}

void WriteRowBasisJson(JsonWriter& W, const TResRec* Row, const TPatientInput& Input) {
    if (!Row) {
        for (std::string_view k : RowBasisJsonKeys)
            W.Key(k).Null();
        return;
    }
    // A bound that is not finite (an open end) is written as null.
    auto pair = [&W](double Lo, double Hi) {
        W.BeginArray();
        W.Number(Lo);
        W.Number(Hi);
        W.EndArray();
    };
    W.Key("percentile");
    if (const std::optional<double> p = RowPercentile(*Row, Input.Value))
        W.Number(*p);
    else
        W.Null();
    W.Key("limits");
    if (const std::optional<TNormalLimits> l = RowLimits(*Row))
        pair(l->Lower, l->Upper);
    else
        W.Null();
    W.Key("basis");
    const std::optional<TRowBasis> b = RowBasis(*Row, Input);
    if (!b) {
        W.Null();
        return;
    }
    auto name = [&W](TBasisVar V) {
        if (V == TBasisVar::None)
            W.Null();
        else
            W.String(BasisVarName(V));
    };
    W.BeginObject();
    W.Key("variable");
    name(b->Var);
    W.Key("value").Number(b->Value);
    W.Key("interval");
    if (b->Interval)
        pair(b->Interval->Lower, b->Interval->Upper);
    else
        W.Null();
    W.Key("range");
    if (b->Range.LowerOpen() && b->Range.UpperOpen())
        W.Null();
    else
        pair(b->Range.Lower, b->Range.Upper);
    W.Key("rule").String(RuleKindName(b->Kind));
    W.Key("range_variable");
    name(b->RangeVar);
    W.EndObject();
}

std::string FormatEvaluationJson(const TEvaluation& E, char Sep) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    w.Key("input").BeginObject();
    w.Key("age").Number(E.Input.Age);
    w.Key("sex").String(E.Input.Sex);
    w.Key("height").Number(E.Input.Height);
    w.Key("weight").Number(E.Input.Weight);
    w.Key("value").Number(E.Input.Value);
    w.Key("parameter").Integer(E.Input.ParamIndex);
    w.Key("fixed").Bool(E.Input.Fixed);
    w.EndObject();
    w.Key("bsa").BeginObject();
    if (E.Surface) {
        w.Key("du_bois").Number(E.Surface->DuBois);
        w.Key("haycock").Number(E.Surface->Haycock);
    } else {
        w.Key("du_bois").Null();
        w.Key("haycock").Null();
    }
    w.Key("du_bois_text").String(E.Surface ? FormatFixed2(E.Surface->DuBois, Sep) : "");
    w.Key("haycock_text").String(E.Surface ? FormatFixed2(E.Surface->Haycock, Sep) : "");
    w.EndObject();
    w.Key("rows").BeginArray();
    for (const TResRec& r : E.Rows) {
        w.BeginObject();
        WriteRowJson(w, &r, E.Input.Value, Sep, {.TextKeys = false, .Cells = true});
        WriteRowBasisJson(w, &r, E.Input);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out += '\n';
    return out;
}

std::string FormatEvaluationCsv(const TEvaluation& E, char Sep) {
    std::string out;
    for (std::size_t k = 0; k < RowKeys.size(); ++k) {
        if (k)
            out += ',';
        out += RowKeys[k];
    }
    for (std::string_view k : RowBasisCsvKeys) {
        out += ',';
        out += k;
    }
    out += "\r\n";
    for (const TResRec& r : E.Rows) {
        AppendRowCsv(out, &r, E.Input.Value, Sep);
        AppendRowBasisCsv(out, &r, E.Input);
        out += "\r\n";
    }
    return out;
}

std::string FormatEvaluationTable(const TEvaluation& E, char Sep) {
    const TPatientInput& in = E.Input;
    std::string out;
    out += "Patient: age " + Number(in.Age, Sep) + " years, sex " + in.Sex + ", height " +
           Number(in.Height, Sep) + " cm, weight " + Number(in.Weight, Sep) +
           " kg, measured value " + Number(in.Value, Sep) + "\n";
    out += "Parameter: ";
    const TParameter* par = ParameterOf(in.ParamIndex);
    out += par ? std::string(par->Text) : std::to_string(in.ParamIndex);
    out += in.Fixed ? ", fixed preparation\n" : ", not fixed\n";
    out += "Body surface area (m\u00b2): Du Bois ";
    out += E.Surface ? FormatFixed2(E.Surface->DuBois, Sep) : "-";
    out += ", Haycock ";
    out += E.Surface ? FormatFixed2(E.Surface->Haycock, Sep) : "-";
    out += "\n\n";
    if (E.Rows.empty()) {
        out += "No normative data for this patient.\n";
        return out;
    }

    // The grid's columns plus the kind, which the window shows as the row colour.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header;
    for (const TColumn& c : Columns)
        header.emplace_back(c.Caption);
    header.emplace_back("Kind");
    cells.push_back(header);
    for (const TResRec& r : E.Rows) {
        std::vector<std::string> line;
        for (const TColumn& c : Columns)
            line.push_back(CellText(r, c.Role, Sep));
        line.emplace_back(KindLegend(r.Kind));
        cells.push_back(std::move(line));
    }
    std::vector<std::size_t> width(header.size(), 0);
    for (const auto& line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            width[c] = std::max(width[c], DisplayWidth(line[c]));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::vector<std::string>& line = cells[i];
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            text += line[c];
            if (c + 1 < line.size())
                text.append(width[c] - DisplayWidth(line[c]) + 2, ' ');
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + "\n";
        // The row's basis below it.
        if (i > 0) {
            const std::string filled =
                FillText(BasisParagraph(E.Rows[i - 1], in, Sep), BasisTextWidth - BasisIndent);
            std::size_t at = 0;
            while (at < filled.size()) {
                std::size_t end = filled.find('\n', at);
                if (end == std::string::npos)
                    end = filled.size();
                out.append(BasisIndent, ' ');
                out.append(filled, at, end - at);
                out += '\n';
                at = end + 1;
            }
        }
    }
    return out;
}

std::string FormatCatalogueJson() {
    std::string out;
    JsonWriter w(out);
    w.BeginArray();
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        w.BeginObject();
        w.Key("position").Integer(static_cast<long long>(i));
        w.Key("parameter").Integer(e.ParamIndex);
        const TParameter* par = ParameterOf(e.ParamIndex);
        w.Key("parameter_name").String(par ? par->Name : "");
        w.Key("parameter_text").String(par ? par->Text : "");
        w.Key("database").String(e.DbName);
        w.Key("commentary").String(e.Comment);
        w.Key("fixed").Bool(e.Fixed);
        w.Key("kind").Integer(e.Kind);
        if (const std::optional<TEntryBasis> b = EntryBasis(e)) {
            auto name = [&w](TBasisVar V) {
                if (V == TBasisVar::None)
                    w.Null();
                else
                    w.String(BasisVarName(V));
            };
            auto range = [&w](const TRange& r) {
                w.BeginArray();
                w.Number(r.Lower);
                w.Number(r.Upper);
                w.EndArray();
            };
            w.Key("variable");
            name(b->Var);
            w.Key("rule").String(RuleKindName(b->Kind));
            w.Key("range_variable");
            name(b->RangeVar);
            w.Key("range").BeginObject();
            w.Key("male");
            range(b->Male);
            w.Key("female");
            range(b->Female);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    out += '\n';
    return out;
}

std::string FormatCatalogueTable() {
    std::string out;
    std::int32_t last = -1;
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        if (e.ParamIndex != last) {
            last = e.ParamIndex;
            const TParameter* par = ParameterOf(last);
            out += (i ? "\n" : "") + std::to_string(last) + " " +
                   std::string(par ? par->Name : "") + ": " + std::string(par ? par->Text : "") +
                   "\n";
        }
        out += "  " + std::to_string(i) + (i < 10 ? "   " : "  ");
        out += e.Fixed ? "fixed      " : "not fixed  ";
        out += e.Kind == nkEquation ? "equation      " : "morphometric  ";
        out += e.DbName;
        if (!e.Comment.empty())
            out += " \u2014 " + std::string(e.Comment);
        out += "\n";
    }
    return out;
}

} // namespace normvals

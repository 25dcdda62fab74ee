#include "present/rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"

namespace normvals {
namespace {

std::string Number(double d, char Sep) {
    std::string s;
    AppendNumber(s, d, Sep);
    return s;
}

void AppendInteger(std::string& Out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    Out.append(buf, r.ptr);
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

namespace {

// Whether a CSV field must be quoted: it holds a comma, quote, CR or LF.
bool CsvFieldNeedsQuotes(std::string_view s) {
    for (char c : s)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

// Appends the field quoted, its quotes doubled.
void AppendQuotedCsvField(std::string& Out, std::string_view s) {
    Out += '"';
    for (std::size_t q = s.find('"'); q != std::string_view::npos; q = s.find('"')) {
        Out.append(s.data(), q + 1);
        Out += '"';
        s.remove_prefix(q + 1);
    }
    Out += s;
    Out += '"';
}

// Appends a cell's text as a CSV field, without a copy when it needs no quotes.
void AppendCellCsv(std::string& Out, const TResRec& Row, TColumnRole Role, char Sep) {
    const std::size_t begin = Out.size();
    AppendCellText(Out, Row, Role, Sep);
    if (CsvFieldNeedsQuotes(std::string_view(Out).substr(begin))) {
        const std::string text = Out.substr(begin);
        Out.resize(begin);
        AppendQuotedCsvField(Out, text);
    }
}

} // namespace

void AppendCsvField(std::string& Out, std::string_view s) {
    if (CsvFieldNeedsQuotes(s))
        AppendQuotedCsvField(Out, s);
    else
        Out += s;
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
    AppendInteger(Out, Row->Kind);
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
    for (const TColumn& c : Columns) {
        if (c.TextKey.empty())
            continue;
        Out += ',';
        AppendCellCsv(Out, *Row, c.Role, Sep);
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
    if (!Parts.TextKeys && !Parts.Cells)
        return;
    // Every cell's text once, back to back, for both parts.
    thread_local std::string texts;
    std::array<std::size_t, Columns.size() + 1> ends{};
    texts.clear();
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        AppendCellText(texts, *Row, Columns[i].Role, Sep);
        ends[i + 1] = texts.size();
    }
    auto text = [&](std::size_t i) {
        return std::string_view(texts).substr(ends[i], ends[i + 1] - ends[i]);
    };
    if (Parts.TextKeys)
        for (std::size_t i = 0; i < Columns.size(); ++i)
            if (!Columns[i].TextKey.empty())
                W.Key(Columns[i].TextKey).String(text(i));
    if (Parts.Cells) {
        W.Key(CellsKey).BeginArray();
        for (std::size_t i = 0; i < Columns.size(); ++i)
            W.String(text(i));
        W.EndArray();
    }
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
    out += "\r\n";
    for (const TResRec& r : E.Rows) {
        AppendRowCsv(out, &r, E.Input.Value, Sep);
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
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            text += line[c];
            if (c + 1 < line.size())
                text.append(width[c] - DisplayWidth(line[c]) + 2, ' ');
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + "\n";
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

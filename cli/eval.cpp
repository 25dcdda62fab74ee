#include "cli/eval.h"

#include <algorithm>

#include "cli/json_writer.h"
#include "core/bsa.h"
#include "core/cells.h"
#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"

namespace normvals {
namespace {

std::string RoundTrip(double d) {
    std::string s;
    AppendRoundTrip(s, d);
    return s;
}

// Display width of a UTF-8 text: one column per code point.
std::size_t DisplayWidth(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

TEvaluation EvaluatePatient(const TPatientInput& Input) {
    TEvaluation e;
    e.Input = Input;
    if (Input.Weight > 0 && Input.Height > 0) {
        e.DuBois = BsaDuBois(Input.Weight, Input.Height);
        e.Haycock = BsaHaycock(Input.Weight, Input.Height);
    }
    TResRecs recs;
    const std::int32_t n = EvaluateNorms(Input, recs);
    e.Rows.assign(recs.begin(), recs.begin() + n);
    return e;
}

std::optional<std::string_view> SexCodeFromText(std::string_view Text) {
    const std::string_view t = TrimText(Text);
    if (t.empty() || t == "M" || t == "m")
        return "M";
    if (t == "F" || t == "f")
        return "F";
    return std::nullopt;
}

void AppendCsvField(std::string& out, std::string_view s) {
    if (std::none_of(s.begin(), s.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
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
    if (E.DuBois)
        w.Key("du_bois").Number(*E.DuBois);
    else
        w.Key("du_bois").Null();
    if (E.Haycock)
        w.Key("haycock").Number(*E.Haycock);
    else
        w.Key("haycock").Null();
    w.Key("du_bois_text").String(E.DuBois ? FormatFixed2(*E.DuBois, Sep) : "");
    w.Key("haycock_text").String(E.Haycock ? FormatFixed2(*E.Haycock, Sep) : "");
    w.EndObject();
    w.Key("rows").BeginArray();
    for (const TResRec& r : E.Rows) {
        w.BeginObject();
        w.Key("database").String(r.DbName);
        w.Key("commentary").String(r.Comment);
        w.Key("kind").Integer(r.Kind);
        w.Key("m").Number(r.M);
        w.Key("sd").Number(r.SD);
        w.Key("z").Number(r.ZScore);
        w.Key("pct").Number(r.PctOfNorm);
        w.Key("cells").BeginArray();
        for (int c = 0; c < GridColumnCount; ++c)
            w.String(CellText(r, c, Sep));
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out += '\n';
    return out;
}

std::string FormatEvaluationTable(const TEvaluation& E, char Sep) {
    const TPatientInput& in = E.Input;
    std::string out;
    out += "Patient: age " + RoundTrip(in.Age) + " years, sex " + in.Sex + ", height " +
           RoundTrip(in.Height) + " cm, weight " + RoundTrip(in.Weight) + " kg, measured value " +
           RoundTrip(in.Value) + "\n";
    const bool known = in.ParamIndex >= 0 && in.ParamIndex < ParameterCount;
    out += "Parameter: ";
    out += known ? std::string(Parameters[static_cast<std::size_t>(in.ParamIndex)].Text)
                 : std::to_string(in.ParamIndex);
    out += in.Fixed ? ", fixed preparation\n" : ", not fixed\n";
    out += "Body surface area (m\u00b2): Du Bois ";
    out += E.DuBois ? FormatFixed2(*E.DuBois, Sep) : "-";
    out += ", Haycock ";
    out += E.Haycock ? FormatFixed2(*E.Haycock, Sep) : "-";
    out += "\n\n";
    if (E.Rows.empty()) {
        out += "No normative data for this patient.\n";
        return out;
    }

    // Grid columns plus the kind, which the window shows as the row colour.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header(GridCaptions.begin(), GridCaptions.end());
    header.emplace_back("Kind");
    cells.push_back(header);
    for (const TResRec& r : E.Rows) {
        std::vector<std::string> line;
        for (int c = 0; c < GridColumnCount; ++c)
            line.push_back(CellText(r, c, Sep));
        line.emplace_back(r.Kind == nkEquation       ? EquationLegend
                          : r.Kind == nkMorphometric ? MorphometricLegend
                                                     : std::string_view());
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

std::string FormatEvaluationCsv(const TEvaluation& E, char Sep) {
    std::string out = "database,commentary,kind,m,sd,z,pct,m_sd_text,z_text,pct_text\r\n";
    for (const TResRec& r : E.Rows) {
        AppendCsvField(out, r.DbName);
        out += ',';
        AppendCsvField(out, r.Comment);
        out += ',' + std::to_string(r.Kind);
        for (double d : {r.M, r.SD, r.ZScore, r.PctOfNorm}) {
            out += ',';
            AppendRoundTrip(out, d);
        }
        for (int c = 1; c <= 3; ++c) {
            out += ',';
            AppendCsvField(out, CellText(r, c, Sep));
        }
        out += "\r\n";
    }
    return out;
}

} // namespace normvals

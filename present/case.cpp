#include "present/case.h"

#include <cmath>

#include "core/text.h"
#include "text/json_writer.h"

namespace normvals {
namespace {

const TParameter& ParameterAt(std::int32_t Index) {
    return Parameters[static_cast<std::size_t>(Index)];
}

} // namespace

TCaseEvaluation EvaluateCase(const TCase& Case) {
    TCaseEvaluation e;
    e.Patient = Case.Patient;
    e.Patient.Value = 0;
    e.Patient.ParamIndex = 0;
    e.Surface = BodySurfaceOf(Case.Patient.Weight, Case.Patient.Height);
    for (int p = 0; p < ParameterCount; ++p) {
        const std::optional<double>& value = Case.Values[static_cast<std::size_t>(p)];
        if (!value)
            continue;
        TPatientInput in = Case.Patient;
        in.ParamIndex = p;
        in.Value = *value;
        TCaseParameter& par = e.Parameters.emplace_back();
        par.ParamIndex = p;
        par.Evaluation = EvaluatePatient(in);
        par.Limits = CountOutsideLimits(par.Evaluation.Rows);
    }
    return e;
}

std::string CaseNonFiniteProblem(const TCaseEvaluation& E) {
    if (std::string s = NonFiniteProblem(E.Patient, E.Surface, {}); !s.empty())
        return s;
    for (const TCaseParameter& p : E.Parameters) {
        const TEvaluation& ev = p.Evaluation;
        if (std::string s = NonFiniteProblem(ev.Input, ev.Surface, ev.Rows); !s.empty())
            return s;
    }
    return {};
}

TMeasureField ReadMeasureStrictly(std::string_view Text, char Sep) {
    TMeasureField f;
    const std::size_t eq = Text.find('=');
    if (eq == std::string_view::npos) {
        f.Problem = TMeasureProblem::NoEquals;
        return f;
    }
    f.ParamText = Text.substr(0, eq);
    f.ValueText = Text.substr(eq + 1);
    const std::optional<int> p = ParameterFromText(f.ParamText);
    if (!p) {
        f.Problem = TMeasureProblem::UnknownParameter;
        return f;
    }
    f.ParamIndex = *p;
    const TRealField v = ReadRealStrictly(f.ValueText, Sep);
    if (v.Problem != TFieldProblem::None) {
        f.Problem = TMeasureProblem::BadValue;
        f.ValueProblem = v.Problem;
        return f;
    }
    f.Value = v.Value;
    return f;
}

std::string MeasureProblemText(const TMeasureField& F, std::string_view Text, char Sep) {
    std::string s;
    switch (F.Problem) {
    case TMeasureProblem::None:
        break;
    case TMeasureProblem::NoEquals:
        AppendQuotedForMessage(s, Text);
        s += " is not ";
        s += MeasureOption.ValueName;
        break;
    case TMeasureProblem::UnknownParameter:
        s += "unknown parameter ";
        AppendQuotedForMessage(s, F.ParamText);
        s += " (";
        s += ParameterChoices;
        s += ')';
        break;
    case TMeasureProblem::BadValue:
        s += "value ";
        AppendQuotedForMessage(s, F.ValueText);
        AppendFieldProblem(s, F.ValueProblem, Sep);
        break;
    }
    return s;
}

std::string FormatCaseJson(const TCaseEvaluation& E, char Sep) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    w.Key("input").BeginObject();
    WritePatientJson(w, E.Patient, false);
    w.EndObject();
    w.Key("bsa").BeginObject();
    WriteBodySurfaceJson(w, E.Surface, Sep);
    w.EndObject();
    w.Key("parameters").BeginArray();
    for (const TCaseParameter& p : E.Parameters) {
        w.BeginObject();
        w.Key("parameter").Integer(p.ParamIndex);
        w.Key("parameter_text").String(ParameterAt(p.ParamIndex).Text);
        w.Key("value").Number(p.Evaluation.Input.Value);
        w.Key("outside_limits").Integer(p.Limits.Outside);
        w.Key("with_z").Integer(p.Limits.WithZ);
        w.Key("rows");
        WriteRowsJson(w, p.Evaluation, Sep);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out += '\n';
    return out;
}

std::string FormatCaseCsv(const TCaseEvaluation& E, char Sep) {
    std::string out = "parameter,value,";
    AppendEvaluationCsvHeader(out);
    out += "\r\n";
    for (const TCaseParameter& p : E.Parameters) {
        const double value = p.Evaluation.Input.Value;
        std::string lead = std::to_string(p.ParamIndex) + ",";
        AppendRoundTrip(lead, value);
        lead += ',';
        if (p.Evaluation.Rows.empty()) {
            out += lead;
            AppendEvaluationCsvRow(out, nullptr, p.Evaluation.Input, Sep);
            out += "\r\n";
            continue;
        }
        for (const TResRec& r : p.Evaluation.Rows) {
            out += lead;
            AppendEvaluationCsvRow(out, &r, p.Evaluation.Input, Sep);
            out += "\r\n";
        }
    }
    return out;
}

std::string FormatCaseTable(const TCaseEvaluation& E, char Sep) {
    const TPatientInput& in = E.Patient;
    std::string out;
    AppendPatientLine(out, in, Sep);
    out += in.Fixed ? ", fixed preparation\n" : ", not fixed\n";
    AppendBodySurfaceLine(out, E.Surface, Sep);
    for (const TCaseParameter& p : E.Parameters) {
        out += "\n";
        out += ParameterAt(p.ParamIndex).Text;
        out += ": " + NumberText(p.Evaluation.Input.Value, Sep);
        if (const std::string mark = OutsideLimitsText(p.Limits); !mark.empty())
            out += "  (!) " + mark;
        out += "\n";
        AppendRowsTable(out, p.Evaluation.Rows, p.Evaluation.Input, Sep);
    }
    return out;
}

TCaseSection CaseSection(const TPass& Pass) {
    const TReport single = MakeReport(Pass);
    TCaseSection s;
    s.ParamIndex = Pass.Input().ParamIndex;
    s.Line = ReportParameterLine(single.Parameter, single.Fields.Value, single.Fields.Fixed);
    s.Cells = single.Cells;
    s.Notes = single.Notes;
    s.Findings = single.Findings;
    return s;
}

TCaseReport MakeCaseReport(const TTypedFields& Typed,
                           const std::array<std::string, ParameterCount>& ValueTexts,
                           const TCaseEvaluation& E, char Sep) {
    TCaseReport r;
    r.Fields = Typed;
    r.Fields.Sex = E.Patient.Sex;
    r.Fields.Value.clear();
    r.Readouts = ReadoutsOf(E.Surface, Sep);
    for (const TPass& p : CasePasses(Typed, ValueTexts, E, Sep))
        r.Sections.push_back(CaseSection(p));
    return r;
}

std::vector<TPass> CasePasses(const TTypedFields& Typed,
                              const std::array<std::string, ParameterCount>& ValueTexts,
                              const TCaseEvaluation& E, char Sep) {
    std::vector<TPass> passes;
    for (const TCaseParameter& p : E.Parameters) {
        TTypedFields typed = Typed;
        typed.ParamIndex = p.ParamIndex;
        typed.Value = ValueTexts[static_cast<std::size_t>(p.ParamIndex)];
        passes.push_back(PassOf(typed, p.Evaluation, Sep));
    }
    return passes;
}

TCaseReport CaseReportOfPasses(std::span<const TPass> Passes) {
    TCaseReport r;
    if (Passes.empty())
        return r;
    const TReport head = MakeReport(Passes.front());
    r.Fields = head.Fields;
    r.Fields.Value.clear();
    r.Readouts = head.Readouts;
    for (const TPass& p : Passes)
        if (!TrimText(p.Fields.Value).empty())
            r.Sections.push_back(CaseSection(p));
    return r;
}

} // namespace normvals

/*
 * Evaluates and presents a case: one patient with measured values for several parameters and their
 * levels. CaseMeasures builds once, in parameter order, the list of measures: each parameter's
 * levels, or the parameter alone when it has none. EvaluateCase runs EvaluatePatient once per
 * given value, keeps the rows of that value's level and counts the findings. The result feeds
 * JSON, CSV, the plain table, or the report sections built through CasePasses, CaseSection and
 * MakeCaseReport. ReadMeasureStrictly parses one "parameter[@level]=value" text, and
 * MeasureProblemText words its failure.
 */
#include "present/case.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "norms/catalogue.h"
#include "present/provenance.h"
#include "text/json_writer.h"

namespace normvals {
namespace {

const TParameter& ParameterAt(std::int32_t Index) {
    // Index is not checked, so callers must pass 0 to ParameterCount - 1.
    return Parameters[static_cast<std::size_t>(Index)];
}

} // namespace

std::int32_t ParameterOfLevel(TLevel Level) {
    if (Level == TLevel::None)
        return -1;
    // The first catalogue entry carrying the level gives its parameter. A level with no entry
    // yields -1, like None.
    for (const TCalcRec& e : CalcRecs)
        if (e.Level == Level)
            return e.ParamIndex;
    return -1;
}

namespace {

// Produces "parameter text, level name", or the parameter text alone for None.
std::string ParameterTextAt(std::int32_t ParamIndex, TLevel Level) {
    std::string s(ParameterAt(ParamIndex).Text);
    if (Level != TLevel::None) {
        s += ", ";
        s += LevelName(Level);
    }
    return s;
}

} // namespace

std::span<const TCaseMeasure> CaseMeasures() {
    // Built once on first call; the static vector lives for the whole program, so the returned
    // span stays valid.
    static const std::vector<TCaseMeasure> measures = [] {
        std::vector<TCaseMeasure> m;
        for (std::int32_t p = 0; p < ParameterCount; ++p) {
            bool levels = false;
            for (const TLevelRec& l : Levels)
                if (l.Level != TLevel::None && ParameterOfLevel(l.Level) == p) {
                    m.push_back({p, l.Level});
                    levels = true;
                }
            // A parameter with levels gets no measure of its own without a level.
            if (!levels)
                m.push_back({p, TLevel::None});
        }
        return m;
    }();
    return measures;
}

int CaseMeasureIndex(std::int32_t ParamIndex, TLevel Level) {
    const std::span<const TCaseMeasure> m = CaseMeasures();
    for (std::size_t i = 0; i < m.size(); ++i)
        if (m[i].ParamIndex == ParamIndex && m[i].Level == Level)
            return static_cast<int>(i);
    // A pair absent from the list gives -1.
    return -1;
}

std::string CaseMeasureLabel(const TCaseMeasure& M) {
    // A level's label is the capitalised level name alone, without the parameter.
    if (M.Level == TLevel::None)
        return std::string(ParameterAt(M.ParamIndex).Text);
    std::string s(LevelName(M.Level));
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

std::string CaseMeasureText(const TCaseMeasure& M) {
    return ParameterTextAt(M.ParamIndex, M.Level);
}

std::string CaseMeasureHeading(const TCaseMeasure& M) {
    if (M.Level == TLevel::None)
        return {};
    const int at = CaseMeasureIndex(M.ParamIndex, M.Level);
    // Only the first level measure of a parameter gets the parameter name as its heading, so a
    // list shows the name once above its levels. An index of 0 or -1 also yields the heading.
    if (at > 0 && CaseMeasures()[static_cast<std::size_t>(at) - 1].ParamIndex == M.ParamIndex)
        return {};
    return std::string(ParameterAt(M.ParamIndex).Text);
}

std::string CaseParameterText(const TCaseParameter& P) {
    return ParameterTextAt(P.ParamIndex, P.Level);
}

std::string LevelChoices(std::int32_t ParamIndex) {
    std::string s;
    for (const TLevelRec& l : Levels)
        if (l.Level != TLevel::None && ParameterOfLevel(l.Level) == ParamIndex)
            s += (s.empty() ? "" : ", ") + std::string(l.Slug);
    return s;
}

TCaseEvaluation EvaluateCase(const TCase& Case) {
    TCaseEvaluation e;
    e.Patient = Case.Patient;
    // The shared patient carries no measured value; each evaluation sets its own.
    e.Patient.Value = 0;
    e.Patient.ParamIndex = 0;
    // The body surface is computed once for the whole case.
    e.Surface = BodySurfaceOf(Case.Patient.Weight, Case.Patient.Height);
    for (int p = 0; p < ParameterCount; ++p) {
        auto add = [&](double Value, TLevel Level) {
            TPatientInput in = Case.Patient;
            in.ParamIndex = p;
            in.Value = Value;
            TCaseParameter& par = e.Parameters.emplace_back();
            par.ParamIndex = p;
            par.Level = Level;
            par.Evaluation = EvaluatePatient(in);
            // Each evaluation sees all rows of the parameter, then drops those not of the value's
            // level before the findings are counted.
            KeepLevelRows(par.Evaluation.Rows, Level);
            par.Limits = CountOutsideLimits(par.Evaluation.Rows);
        };
        // The plain value comes first, then the level values in Levels order. A level value is
        // used only for the parameter its level belongs to.
        if (const std::optional<double>& value = Case.Values[static_cast<std::size_t>(p)])
            add(*value, TLevel::None);
        for (const TLevelRec& l : Levels)
            if (const std::optional<double>& v =
                    Case.LevelValues[static_cast<std::size_t>(l.Level)];
                v && ParameterOfLevel(l.Level) == p)
                add(*v, l.Level);
    }
    return e;
}

std::string CaseNonFiniteProblem(const TCaseEvaluation& E) {
    // The patient with its surface is checked first, with no rows. Then each evaluation is checked
    // in order, and the first problem found is returned.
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
    // Splits at the first '=', so the value text may itself contain '='. An '@' in the left part
    // separates the level; for example, "X@y=1.5" gives "X", "y" and "1.5".
    const std::size_t eq = Text.find('=');
    if (eq == std::string_view::npos) {
        f.Problem = TMeasureProblem::NoEquals;
        return f;
    }
    f.ParamText = Text.substr(0, eq);
    f.ValueText = Text.substr(eq + 1);
    const std::size_t at = f.ParamText.find('@');
    if (at != std::string_view::npos) {
        f.LevelText = f.ParamText.substr(at + 1);
        f.ParamText = f.ParamText.substr(0, at);
    }
    const std::optional<int> p = ParameterFromText(f.ParamText);
    if (!p) {
        f.Problem = TMeasureProblem::UnknownParameter;
        return f;
    }
    f.ParamIndex = *p;
    if (at != std::string_view::npos) {
        // The level is matched after trimming, and only among levels of the parameter already
        // found. The untrimmed text is kept for the message.
        const std::string_view slug = TrimText(f.LevelText);
        for (const TLevelRec& l : Levels)
            if (l.Level != TLevel::None && l.Slug == slug && ParameterOfLevel(l.Level) == *p)
                f.Level = l.Level;
        // An '@' followed by nothing or by an unknown slug is an error, not a plain value.
        if (f.Level == TLevel::None) {
            f.Problem = TMeasureProblem::UnknownLevel;
            return f;
        }
    }
    // The value is read with the caller's decimal separator; a failure keeps its field problem for
    // the message.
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
    // No problem gives an empty message.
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
    case TMeasureProblem::UnknownLevel: {
        s += "unknown level ";
        AppendQuotedForMessage(s, F.LevelText);
        s += " of ";
        s += ParameterAt(F.ParamIndex).Name;
        const std::string choices = LevelChoices(F.ParamIndex);
        // The message lists the parameter's level slugs, or says it has none.
        s += choices.empty() ? std::string(" (it has no levels)") : " (" + choices + ")";
        break;
    }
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
    // Each parameter object has its own value and rows.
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
        // A value without a level writes JSON null for both level keys.
        if (p.Level == TLevel::None) {
            w.Key("level").Null();
            w.Key("level_text").Null();
        } else {
            w.Key("level").String(LevelSlug(p.Level));
            w.Key("level_text").String(LevelName(p.Level));
        }
        w.Key("value").Number(p.Evaluation.Input.Value);
        w.Key("outside_limits").Integer(p.Limits.Outside);
        w.Key("with_z").Integer(p.Limits.WithZ);
        w.Key("rows");
        WriteRowsJson(w, p.Evaluation, Sep);
        w.EndObject();
    }
    w.EndArray();
    w.Key("program").String(ProgramText());
    w.EndObject();
    // The JSON ends with a newline.
    out += '\n';
    return out;
}

std::string FormatCaseCsv(const TCaseEvaluation& E, char Sep) {
    // Lines end in CRLF. Every line starts with the parameter index, the level slug and the value
    // in round-trip form.
    std::string out = "parameter,level,value,";
    AppendEvaluationCsvHeader(out);
    out += "\r\n";
    for (const TCaseParameter& p : E.Parameters) {
        const double value = p.Evaluation.Input.Value;
        std::string lead =
            std::to_string(p.ParamIndex) + "," + std::string(LevelSlug(p.Level)) + ",";
        AppendRoundTrip(lead, value);
        lead += ',';
        // An evaluation without rows still gets one line, with a null row, so that every value
        // appears.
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
    out += ", ";
    out += PreparationText(in.Fixed);
    out += "\n";
    AppendBodySurfaceLine(out, E.Surface, Sep);
    for (const TCaseParameter& p : E.Parameters) {
        out += "\n";
        out += CaseParameterText(p);
        out += ": " + NumberText(p.Evaluation.Input.Value, Sep);
        // The parameter line is marked when FindingMark finds a finding among its rows.
        if (const std::string mark = FindingMark(p.Evaluation.Rows, "(!)"); !mark.empty())
            out += "  " + mark;
        out += "\n";
        AppendRowsTable(out, p.Evaluation.Rows, p.Evaluation.Input, Sep);
    }
    return out;
}

std::string CasePatientLines(const TPass& Pass) {
    std::string text = ReportPatientText(Pass.Fields, Pass.Readouts);
    // Trailing line ends are stripped and each CRLF becomes LF; a lone CR is kept as it is.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    std::string lines;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0) {
            lines += '\n';
            ++at;
        } else {
            lines += text[at];
        }
    }
    std::string state(PreparationText(Pass.Input().Fixed));
    state[0] = static_cast<char>(state[0] - 'a' + 'A');
    return lines + "\n" + state;
}

TCaseSection CaseSection(const TPass& Pass) {
    const TReport single = MakeReport(Pass);
    TCaseSection s;
    s.ParamIndex = Pass.Input().ParamIndex;
    // The section's line names the parameter with the pass's level, using the report's value and
    // preparation fields.
    s.Line = ReportParameterLine(ParameterTextAt(s.ParamIndex, Pass.Level), single.Fields.Value,
                                 single.Fields.Fixed);
    s.Cells = single.Cells;
    s.Notes = single.Notes;
    s.Findings = single.Findings;
    return s;
}

TCaseReport MakeCaseReport(const TTypedFields& Typed,
                           const std::array<std::string, ParameterCount>& ValueTexts,
                           const TCaseEvaluation& E, char Sep) {
    TCaseReport r;
    // The head pass is built with the typed fields but no value and an evaluation without rows. It
    // is used only for the patient's warnings.
    TTypedFields patient = Typed;
    patient.Value.clear();
    TEvaluation none;
    none.Input = E.Patient;
    none.Surface = E.Surface;
    const TPass head = PassOf(patient, none, Sep);
    r.Fields = FieldsAsRead(Typed, E.Patient, Sep);
    r.Fields.Sex = E.Patient.Sex;
    r.Fields.Fixed = E.Patient.Fixed;
    // The value is cleared because each section carries its own.
    r.Fields.Value.clear();
    r.Readouts = ReadoutsOf(E.Surface, Sep);
    r.Warnings = WarningSentences(head.Warnings);
    // One section per evaluated value, in the order of E.Parameters.
    const std::vector<TPass> passes = CasePasses(Typed, ValueTexts, E, Sep);
    for (std::size_t i = 0; i < passes.size(); ++i)
        r.Sections.push_back(CaseSection(passes[i]));
    return r;
}

std::vector<TPass> CasePasses(const TTypedFields& Typed,
                              const std::array<std::string, ParameterCount>& ValueTexts,
                              const TCaseEvaluation& E, char Sep) {
    std::vector<TPass> passes;
    for (const TCaseParameter& p : E.Parameters) {
        TTypedFields typed = Typed;
        typed.ParamIndex = p.ParamIndex;
        // A level's value is shown as read (it has no field of its own).
        typed.Value = p.Level == TLevel::None ? ValueTexts[static_cast<std::size_t>(p.ParamIndex)]
                                              : NumberText(p.Evaluation.Input.Value, Sep);
        passes.push_back(PassOf(typed, p.Evaluation, Sep, {}, p.Level));
    }
    return passes;
}

TCaseReport CaseReportOfPasses(std::span<const TPass> Passes) {
    TCaseReport r;
    // No passes give an empty report.
    if (Passes.empty())
        return r;
    // The patient fields, readouts and warnings come from the first pass's report.
    const TReport head = MakeReport(Passes.front());
    r.Fields = head.Fields;
    r.Fields.Value.clear();
    r.Readouts = head.Readouts;
    r.Warnings = head.Warnings;
    for (const TPass& p : Passes)
        if (!TrimText(p.Fields.Value).empty())
            r.Sections.push_back(CaseSection(p));
    return r;
}

} // namespace normvals

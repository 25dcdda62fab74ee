/*
 * Turns a catalogue entry's norm into chart input for one patient and renders it as SVG. RowChart
 * checks a result row's entry index and hands the entry to EntryChart. EntryChart takes the
 * entry's basis (its range, rule kind, variable and served interval) and picks the stretch of the
 * variable to draw with DisplaySpan. It then builds a step, curve or flat chart and adds the
 * patient's point and the served interval last. ChartSvg lays a chart out and renders it;
 * RowChartSvg chains RowChart and ChartSvg and gives an empty string when there is no chart.
 */
#include "chart/row_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/svg.h"
#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "norms/rules.h"
#include "present/basis_text.h"
#include "present/fields.h"

namespace normvals {
namespace {

// Samples along an equation's curve.
constexpr int CurveSamples = 241;

struct TSpan {
    double Lo;
    double Hi;
};

// The usual span of a variable, where a range leaves an end open.
TSpan UsualSpan(TBasisVar Var) {
    switch (Var) {
    case TBasisVar::Height:
        return {40, 180};
    case TBasisVar::Weight:
        return {0, 120};
    case TBasisVar::BsaDuBois:
    case TBasisVar::BsaHaycock:
        return {0.1, 2.8};
    // Age and a missing variable leave the switch and share the fallback span 0 to 100 below.
    case TBasisVar::None:
    case TBasisVar::Age:
        break;
    }
    return {0, 100};
}

// The stretch of the variable to draw: the range with its open ends, and for
// an equation or a constant its bounds beyond the usual span (x above 0), taken
// in to the usual span; a table's far last key too. Then widened to the
// patient's value where the range holds it.
TSpan DisplaySpan(const TRange& Range, TRuleKind Kind, TBasisVar Var, double PatientX) {
    const TSpan usual = UsualSpan(Var);
    TSpan s;
    // A table keeps its own lower bound even below the usual span; an equation or constant is
    // raised to at least the usual lower end.
    if (Range.LowerOpen())
        s.Lo = usual.Lo;
    else
        s.Lo = Kind == TRuleKind::Table ? Range.Lower : std::max(Range.Lower, usual.Lo);
    // A closed upper end is cut to the usual span: a surface-area table whose last key is 100 ends
    // at 2.8.
    s.Hi = Range.UpperOpen() ? usual.Hi : std::min(Range.Upper, usual.Hi);
    // Catches a range lying wholly above the usual span (and NaN ends). Height from 200 upward
    // gives Lo 200 and Hi 180, so the open end becomes 200 + 140 = 340; a closed end falls back to
    // the range's own upper bound.
    if (!(s.Lo < s.Hi))
        s.Hi = Range.UpperOpen() ? s.Lo + (usual.Hi - usual.Lo) : Range.Upper;
    // The patient's value widens the span only where the norm applies to it; a value that is not
    // finite leaves the span alone.
    if (std::isfinite(PatientX) && Range.Holds(PatientX)) {
        s.Lo = std::min(s.Lo, PatientX);
        s.Hi = std::max(s.Hi, PatientX);
    }
    return s;
}

// Any sex code other than SexCodeMale reads female; the variable, its value and its unit are added
// only when X is finite.
std::string Subtitle(const TCalcRec& Entry, const TPatientInput& Input, TBasisVar Var, double X,
                     char Sep) {
    std::string s(Entry.Comment);
    if (!s.empty())
        s += " \u2014 ";
    s += Input.Sex == SexCodeMale ? "male" : "female";
    if (std::isfinite(X)) {
        s += ", ";
        s += BasisVarWords(Var);
        s += ' ';
        s += BasisValueText(Var, X, Sep);
        s += ' ';
        s += BasisVarUnit(Var);
    }
    return s;
}

} // namespace

std::optional<TChartInput> EntryChart(const TCalcRec& Entry, const TPatientInput& Input, char Sep) {
    // An entry without a rule has no basis and gives nullopt before anything is computed.
    const std::optional<TRowBasis> b = RowBasis(Entry, Input);
    if (!b)
        return std::nullopt;
    const TBasisVar var = b->RangeVar;
    // x may not be finite when the patient lacks this variable; each later use of x tests isfinite
    // first.
    const double x = InputValue(var, Input.Age, Input.Height, Input.Weight);
    const TSpan span = DisplaySpan(b->Range, b->Kind, var, x);

    TChartText text;
    text.Title = std::string(Entry.DbName);
    text.Subtitle = Subtitle(Entry, Input, var, x, Sep);
    text.XTitle = BasisVarTitle(var);
    // An index outside the parameter list leaves the Y title empty.
    if (Entry.ParamIndex >= 0 && Entry.ParamIndex < ParameterCount)
        text.YTitle = std::string(Parameters[static_cast<std::size_t>(Entry.ParamIndex)].Text);

    const std::string_view sex = Input.Sex;
    TChartInput chart;
    switch (b->Kind) {
    case TRuleKind::Table: {
        std::vector<TNormStep> steps;
        // Steps are kept until one starts at or beyond span.Hi, and each kept one is cut to end by
        // span.Hi; the break takes the steps to come in ascending X0.
        for (TNormStep s : StepsOfTable(ChartSteps(Entry, sex))) {
            if (!(s.X0 < span.Hi))
                break;
            s.X1 = std::min(s.X1, span.Hi);
            steps.push_back(s);
        }
        chart = ChartForTable(std::move(text), std::span<const TNormStep>(steps));
        break;
    }
    case TRuleKind::Equation:
        chart = ChartForCurve(
            std::move(text),
            [&Entry, sex](double at) -> std::optional<std::pair<double, double>> {
                if (const std::optional<TValues> v = NormAt(Entry, sex, at))
                    return std::pair{v->M, v->SD};
                return std::nullopt;
            },
            span.Lo, span.Hi, CurveSamples);
        break;
    case TRuleKind::Constant: {
        // A constant is read once, at the span's middle; when NormAt gives nothing there, the
        // chart falls back to a table chart with no steps.
        const std::optional<TValues> v = NormAt(Entry, sex, span.Lo / 2 + span.Hi / 2);
        chart = v ? ChartForConstant(std::move(text), v->M, v->SD, span.Lo, span.Hi)
                  : ChartForTable(std::move(text), std::span<const TNormStep>());
        break;
    }
    }
    // The patient's point needs both a positive measured value and a finite x.
    if (Input.Value > 0 && std::isfinite(x))
        chart.Patient = TChartPoint{x, Input.Value};
    if (b->Interval)
        chart.Served = TChartInterval{b->Interval->Lower, std::min(b->Interval->Upper, span.Hi)};
    return chart;
}

std::optional<TChartInput> RowChart(const TResRec& Row, const TPatientInput& Input, char Sep) {
    // A negative or too large entry index gives nullopt instead of indexing past the catalogue.
    if (Row.Entry < 0 || static_cast<std::size_t>(Row.Entry) >= CalcRecs.size())
        return std::nullopt;
    return EntryChart(CalcRecs[static_cast<std::size_t>(Row.Entry)], Input, Sep);
}

std::string ChartSvg(const TChartInput& Chart, char Sep, double Width, double Height) {
    return RenderSvg(LayoutChart(Chart, Width, Height, Sep));
}

std::string RowChartSvg(const TResRec& Row, const TPatientInput& Input, char Sep, double Width,
                        double Height) {
    const std::optional<TChartInput> c = RowChart(Row, Input, Sep);
    return c ? ChartSvg(*c, Sep, Width, Height) : std::string();
}

} // namespace normvals

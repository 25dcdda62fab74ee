/*
 * Builds the two views of one result row that go beyond its cells: a one-line paragraph and an SVG
 * chart of its norm. Both ask RowBasis for the rule kind, basis variable, value and interval
 * behind the row. The paragraph adds a percentile and limits at two SDs. The chart picks a table,
 * curve or constant drawing by rule kind and then marks the patient and the interval. Every number
 * is written through FormatFixed2 with the caller's decimal separator.
 */
#include "ui/row_basis.h"

#include <algorithm>
#include <cmath>

#include "core/evaluate.h"
#include "core/text.h"
#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/chart.h"
#include "present/svg.h"

namespace normvals {
namespace {

std::string Num(double v, char Sep) {
    return FormatFixed2(v, Sep);
}

} // namespace

// The basis part ("kind by variable value unit, interval lower to upper unit") appears only when
// RowBasis finds a basis; otherwise the name is followed directly by the full stop. The limits are
// M − 2·SD to M + 2·SD, so M 40 and SD 5 give 30 and 50.
std::string RowBasisText(const TResRec& Row, const TPatientInput& Input, char Sep) {
    const std::optional<TRowBasis> b = RowBasis(Row, Input);
    std::string s(Row.DbName);
    if (b) {
        const std::string unit(BasisVarUnit(b->Var));
        s += ": ";
        s += RuleKindName(b->Kind);
        if (b->Var != TBasisVar::None) {
            s += " by " + std::string(BasisVarName(b->Var)) + " " + Num(b->Value, Sep) + " " + unit;
            if (b->Interval)
                s += ", interval " + Num(b->Interval->Lower, Sep) + " to " +
                     Num(b->Interval->Upper, Sep) + " " + unit;
        }
    }
    s += ".";
    // The percentile needs both a measured value (positive) and a positive SD, since otherwise the
    // row's ZScore has nothing to rest on.
    if (Input.Value > 0 && Row.SD > 0)
        s += " Percentile " + Num(Percentile(Row.ZScore), Sep) + ".";
    if (Row.SD > 0)
        s += " Normal limits " + Num(Row.M - 2 * Row.SD, Sep) + " to " +
             Num(Row.M + 2 * Row.SD, Sep) + ".";
    return s;
}

std::string RowChartSvg(const TResRec& Row, const TPatientInput& Input, char Sep) {
    // An entry index outside CalcRecs, or an entry without a basis, gives an empty string and no
    // chart.
    if (Row.Entry < 0 || static_cast<std::size_t>(Row.Entry) >= CalcRecs.size())
        return {};
    const TCalcRec& entry = CalcRecs[static_cast<std::size_t>(Row.Entry)];
    const std::optional<TRowBasis> b = RowBasis(entry, Input);
    if (!b)
        return {};
    TChartText text;
    text.Title = std::string(entry.DbName);
    text.XTitle = std::string(BasisVarName(b->RangeVar));
    text.YTitle = std::string(Parameters[static_cast<std::size_t>(entry.ParamIndex)].Text);
    // The x range comes from the basis range, and a non-finite basis value counts as 0. An open
    // lower end starts at 0. An open upper end reaches twice the value, but at least lo + 1: with
    // both ends open and value 3 the range is 0 to 6; with value 0 it is 0 to 1.
    const double value = std::isfinite(b->Value) ? b->Value : 0;
    const double lo = b->Range.LowerOpen() ? 0 : b->Range.Lower;
    const double hi = b->Range.UpperOpen() ? std::max(lo + 1, 2 * value) : b->Range.Upper;
    TChartInput in;
    switch (b->Kind) {
    case TRuleKind::Table:
        in = ChartForTable(text, ChartSteps(entry, Input.Sex));
        break;
    case TRuleKind::Equation:
        in = ChartForCurve(
            text,
            [&](double x) -> std::optional<std::pair<double, double>> {
                if (auto v = NormAt(entry, Input.Sex, x))
                    return std::pair{v->M, v->SD};
                return std::nullopt;
            },
            lo, hi, 101);
        break;
    case TRuleKind::Constant:
        in = ChartForConstant(text, Row.M, Row.SD, lo, hi);
        break;
    }
    // The patient point is set only with a measured value and a finite basis value, at (basis
    // value, measured value).
    if (Input.Value > 0 && std::isfinite(b->Value))
        in.Patient = TChartPoint{b->Value, Input.Value};
    if (b->Interval)
        in.Served = TChartInterval{b->Interval->Lower, b->Interval->Upper};
    // Laid out at 640 by 400 before rendering.
    return RenderSvg(LayoutChart(in, 640, 400, Sep));
}

} // namespace normvals

// The basis of a row in words and its chart: the paragraph's parts, the
// numbers it shows at interval bounds, the surface-area formulas against the
// functions that compute the areas, and the chart's input built from the
// entry's rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chart/row_chart.h"
#include "core/bsa.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/rows.h"

namespace normvals {
namespace {

// An infinite bound in a TRange means no limit on that side; with both sides infinite the range
// text is empty.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Takes a TParam and maps it through ParamIndexOf, so the cases need not know the enum's index.
// The cases pass Value 0 where the paragraph must report no measured value.
TPatientInput Patient(TParam P, bool Fixed, const char* Sex, double Age, double Height,
                      double Weight, double Value) {
    TPatientInput in;
    in.ParamIndex = ParamIndexOf(P);
    in.Fixed = Fixed;
    in.Sex = Sex;
    in.Age = Age;
    in.Height = Height;
    in.Weight = Weight;
    in.Value = Value;
    return in;
}

// The row of a pass with the given label.
std::optional<TResRec> RowOf(const TEvaluation& E, std::string_view DbName) {
    // Returns the first row with this label; a later row with the same label is never returned.
    for (const TResRec& r : E.Rows)
        if (r.DbName == DbName)
            return r;
    return std::nullopt;
}

TEST(BasisNumbers, PercentileAndLimitsOnlyWhereTheyExist) {
    struct Case {
        const char* what;
        TResRec row;
        std::optional<double> percentile;
        std::optional<TNormalLimits> limits;
    };
    // The Z-score field is (20 − 22.6) / 1.7 ≈ −1.5294, and 100 × Φ(z) ≈ 6.308. The limits are M ±
    // 2 SD = 22.6 ± 3.4, that is 19.2 to 26.0.
    const TResRec typical{"", "", 22.6, 1.7, (20 - 22.6) / 1.7, 88.5, nkMorphometric, 2, true};
    const TResRec atTheMean{"", "", 22.6, 1.7, 0, 100, nkMorphometric, 2, true};
    // With its last flag false, the row still gives limits but no percentile. With SD 0 there is
    // no Z-score, so it gives neither.
    const TResRec noValue{"", "", 22.6, 1.7, 0, 0, nkMorphometric, 2, false};
    const TResRec noSd{"", "", 22, 0, 0, 90.9, nkMorphometric, 5, false};
    const Case cases[] = {
        // 100 x Phi(-1.5294...), from statistics.NormalDist.
        {"typical", typical, 6.308119887124086, TNormalLimits{19.2, 26.0}},
        {"Z-score 0", atTheMean, 50, TNormalLimits{19.2, 26.0}},
        {"no measured value", noValue, std::nullopt, TNormalLimits{19.2, 26.0}},
        {"SD 0", noSd, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The percentile and the limits have to agree on presence before their values are
        // compared, so a missing value is reported rather than dereferenced.
        const std::optional<double> p = RowPercentile(c.row);
        ASSERT_EQ(p.has_value(), c.percentile.has_value());
        if (p) {
            EXPECT_NEAR(*p, *c.percentile, 1e-12);
        }
        const std::optional<TNormalLimits> l = RowLimits(c.row);
        ASSERT_EQ(l.has_value(), c.limits.has_value());
        if (l) {
            EXPECT_NEAR(l->Lower, c.limits->Lower, 1e-12);
            EXPECT_NEAR(l->Upper, c.limits->Upper, 1e-12);
        }
    }
}

// Areas print three decimals; age, height and weight print at most one, with trailing zeros
// dropped. A finite bound adds decimals while the rounded text would still equal it. Age
// 0.99880219 rounds to 1.0 and 1.00, both equal to 1, so it prints 0.999. A value exactly at the
// bound prints plainly, and a NaN bound turns this off.
TEST(BasisText, ValuesRangesAndPercentiles) {
    struct ValueCase {
        TBasisVar var;
        double value;
        double bound;
        char sep;
        const char* text;
    };
    const ValueCase values[] = {
        {TBasisVar::BsaHaycock, 1.98735423476517646, NaN, '.', "1.987"},
        {TBasisVar::Age, 45, NaN, '.', "45"},
        {TBasisVar::Height, 175.25, NaN, ',', "175,3"},
        {TBasisVar::Weight, 3.5, NaN, ',', "3,5"},
        // Rounded to a bound it is not equal to: more decimals until it differs.
        {TBasisVar::BsaDuBois, 2.0004, 2.0, '.', "2.0004"},
        {TBasisVar::BsaDuBois, 1.99996, 2.0, '.', "1.99996"},
        {TBasisVar::Age, 0.99880219, 1.0, '.', "0.999"},
        {TBasisVar::Age, 1.0, 1.0, '.', "1"},
    };
    for (const ValueCase& c : values) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BasisValueText(c.var, c.value, c.sep, c.bound), c.text);
    }

    struct RangeCase {
        TRange range;
        const char* text;
    };
    // A TRange holds low, low inclusive, high and high inclusive. An exclusive low reads "over"
    // and an inclusive one "from". An infinite high drops the upper part, an infinite low gives
    // "up to", and an exclusive high adds "below".
    const RangeCase ranges[] = {
        {{0.2, false, 2.7, true}, "over 0.2 to 2.7 m\u00b2"},
        {{16, true, 95, true}, "from 16 to 95 m\u00b2"},
        {{20, true, Inf, true}, "from 20 m\u00b2"},
        {{-Inf, true, 15, true}, "up to 15 m\u00b2"},
        {{0, true, 1.5, false}, "from 0 to below 1.5 m\u00b2"},
        {{-Inf, true, Inf, true}, ""},
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RangeText(c.range, "m\u00b2", '.'), c.text);
    }

    // Two decimals in the given separator, so 6.3081 prints 6,31. Outside 0.01 to 99.99 the text
    // names the bound it passed instead of the number.
    EXPECT_EQ(PercentileText(6.308119887124086, ','), "6,31");
    EXPECT_EQ(PercentileText(0.009, '.'), "below 0.01");
    EXPECT_EQ(PercentileText(99.995, '.'), "above 99.99");
    EXPECT_EQ(PercentileText(50, '.'), "50.00");
}

// The formulas the texts state give the areas the program computes, and the
// commonly published constants fall short by what the texts say.
TEST(BasisText, SurfaceFormulasMatchTheComputedAreas) {
    // The text states area = factor × W^a × H^b. Each case also gives the commonly printed
    // variant: for Du Bois the factor differs (0.007184), for Haycock the height exponent
    // (0.3964).
    struct Case {
        TBasisVar var;
        double factor, a, b; // as stated
        double publishedFactor, publishedB;
        double (*area)(double, double);
        double shortfallPct; // the stated shortfall, percent
    };
    const Case cases[] = {
        {TBasisVar::BsaDuBois, 0.0071845, 0.425, 0.725, 0.007184, 0.725, &BsaDuBois, 0.007},
        {TBasisVar::BsaHaycock, 0.024265, 0.5378, 0.3967, 0.024265, 0.3964, &BsaHaycock, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BasisVarName(c.var)));
        const std::string text = SurfaceFormulaText(c.var, '.', 80, 175);
        auto has = [&text](double x) {
            std::string s;
            AppendNumber(s, x, '.');
            return text.find(s) != std::string::npos;
        };
        EXPECT_TRUE(has(c.factor) && has(c.a) && has(c.b)) << text;
        // The text must name whichever published constant differs from the stated one.
        EXPECT_TRUE(has(c.publishedFactor == c.factor ? c.publishedB : c.publishedFactor)) << text;
        // Over 3.5 to 150 kg and 50 to 210 cm, the computed area must match the stated formula to
        // a relative 1e-13. The published constants must give a smaller area, by less than 1.1
        // times the stated shortfall.
        for (double w : {3.5, 20.0, 80.0, 150.0})
            for (double h : {50.0, 110.0, 175.0, 210.0}) {
                const double stated = c.factor * std::pow(w, c.a) * std::pow(h, c.b);
                EXPECT_NEAR(c.area(w, h), stated, 1e-13 * stated) << w << " kg, " << h << " cm";
                const double published =
                    c.publishedFactor * std::pow(w, c.a) * std::pow(h, c.publishedB);
                const double shortfall = 100 * (1 - published / stated);
                // Less, and "up to about" the stated share over human heights.
                EXPECT_GT(shortfall, 0);
                EXPECT_LT(shortfall, c.shortfallPct * 1.1);
            }
    }
    // The example: 1.984 instead of 1.987 m2 for 175 cm and 80 kg.
    EXPECT_NEAR(0.024265 * std::pow(80, 0.5378) * std::pow(175, 0.3964), 1.984, 0.0005);
    // 0.024265 × 80^0.5378 × 175^0.3964 ≈ 1.984, against 1.987 from the stated exponent 0.3967.
    EXPECT_NEAR(BsaHaycock(80, 175), 1.987, 0.0005);
    // Variables that are not surface areas have no formula text.
    EXPECT_EQ(SurfaceFormulaText(TBasisVar::Age, '.', 80, 175), "");
    EXPECT_NE(SurfaceFormulaText(TBasisVar::BsaHaycock, ',', 80, 175).find("0,024265"),
              std::string::npos);
    // The comparison is this patient's: the example's figures for the adult,
    // a child's own figures for a child.
    struct Patient {
        double Weight, Height;
        char Sep;
        const char* Comparison;
    };
    for (const Patient& p :
         {Patient{80, 175, '.', "(1.984 instead of 1.987 m\u00b2 for 175 cm and 80 kg)."},
          Patient{18, 110, ',', "(0,740 instead of 0,741 m\u00b2 for 110 cm and 18 kg)."},
          Patient{3.5, 50.5, '.', "for 50.5 cm and 3.5 kg)."}}) {
        const std::string text =
            SurfaceFormulaText(TBasisVar::BsaHaycock, p.Sep, p.Weight, p.Height);
        EXPECT_TRUE(text.ends_with(p.Comparison)) << text;
    }
    // With weight 0 no area can be formed, so the text ends with the percentage shortfall alone.
    EXPECT_TRUE(SurfaceFormulaText(TBasisVar::BsaHaycock, '.', 0, 175).ends_with("% less."));
    // Where both areas print the same, no comparison of a number with itself.
    const std::string same = SurfaceFormulaText(TBasisVar::BsaHaycock, '.', 3.4, 50);
    EXPECT_TRUE(same.ends_with("% less.")) << same;
    EXPECT_EQ(same.find("instead of"), std::string::npos) << same;
}

// Parts must occur in the listed order, because each search starts just after the previous match;
// absent strings are sought anywhere in the paragraph. For the fixed-value case, value 30 against
// M 29.3 and SD 3.5 gives z = 0.2. Φ(0.2) ≈ 0.5793 prints as percentile 57.93, and 29.3 ± 7 gives
// limits 22.30 to 36.30.
TEST(BasisParagraph, SaysBasisPercentileAndLimitsOfEachRuleKind) {
    struct Case {
        const char* what;
        TPatientInput input;
        const char* db;
        char sep;
        std::vector<std::string> parts; // in this order
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"typical, table by Haycock area",
         Patient(TParam::AorticValve, false, "M", 45, 175, 80, 20),
         "S.B.Capps et al., 2000",
         '.',
         {"table by Haycock body surface area (male)", "1.987 m\u00b2", "row over 1.9 to 2 m\u00b2",
          "covers over 0.2 to 2.7 m\u00b2", "Percentile 6.31.",
          "Normal limits (M \u00b1 2 SD): 19.20 to 26.00 mm.", "0.024265 \u00d7 W^0.5378",
          "1.984 instead of 1.987"},
         {}},
        {"the same with a comma",
         Patient(TParam::AorticValve, false, "F", 45, 175, 80, 20),
         "S.B.Capps et al., 2000",
         ',',
         {"(female)", "1,987 m\u00b2", "row over 1,9 to 2 m\u00b2", "covers over 0,2 to 2,5",
          "Percentile"},
         {"1.987"}},
        {"equation of height with an age limit",
         Patient(TParam::MitralValve, false, "F", 0.5, 50, 3.5, 0),
         "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002",
         '.',
         {"equation of height (female coefficients)", "height 50 cm", "only for age up to 16 years",
          "No percentile (no measured value).", "Normal limits (M \u00b1 2 SD): 7.95 to 11.93 mm."},
         {"table", "surface area ="}},
        {"fixed value",
         Patient(TParam::MitralValve, true, "M", 45, 175, 80, 30),
         "G.Ralf, 1981",
         '.',
         {"A fixed value for age from 20 years", "this patient's age 45 years", "Percentile 57.93.",
          "22.30 to 36.30 mm."},
         {"(male)", "row"}},
        {"equation of the Du Bois area without a spread",
         Patient(TParam::HeartMass, true, "M", 45, 175, 70, 300),
         "U.F.Rowlatt et al., 1963",
         '.',
         {"equation of Du Bois body surface area", "1.848 m\u00b2",
          "No SD published: no Z-score, no percentile and no normal limits.",
          "0.0071845 \u00d7 W^0.425 \u00d7 H^0.725"},
         {"Haycock", "SD is 0", "Normal limits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TEvaluation e = EvaluatePatient(c.input);
        const std::optional<TResRec> row = RowOf(e, c.db);
        ASSERT_TRUE(row);
        const std::string p = BasisParagraph(*row, e.Input, c.sep);
        std::size_t at = 0;
        for (const std::string& part : c.parts) {
            const std::size_t pos = p.find(part, at);
            ASSERT_NE(pos, std::string::npos) << part << " in " << p;
            at = pos + part.size();
        }
        for (const std::string& a : c.absent)
            EXPECT_EQ(p.find(a), std::string::npos) << a << " in " << p;
    }
    // Entry −1 names no catalogue entry, so the paragraph is empty rather than an error.
    TResRec orphan;
    orphan.Entry = -1;
    EXPECT_EQ(BasisParagraph(orphan, TPatientInput{}, '.'), "");
}

// ---- The chart of a row -----------------------------------------------------

double FirstX(const TChartInput& c) {
    // Pieces must not be empty; the test asserts that before calling. A step's start is X0; a
    // curve's start is its first sample.
    const TNormPiece& p = c.Pieces.front();
    if (const auto* s = std::get_if<TNormStep>(&p))
        return s->X0;
    return std::get<TNormCurve>(p).Samples.front().X;
}
double LastX(const TChartInput& c) {
    // The same as FirstX at the far end: a step's X1 or the curve's last sample.
    const TNormPiece& p = c.Pieces.back();
    if (const auto* s = std::get_if<TNormStep>(&p))
        return s->X1;
    return std::get<TNormCurve>(p).Samples.back().X;
}

// Each case runs a full evaluation and takes the chart of one named row. It checks the piece kind
// and count, the drawn stretch within 1e-6, the patient point, the served table interval and the
// titles. It also checks every step against NormAt and the served step against the row itself.
TEST(RowChart, DrawsTheRuleOverItsRangeWithThePatient) {
    struct Case {
        const char* what;
        TPatientInput input;
        const char* db;
        bool steps;        // table or constant: steps; equation: curves
        std::size_t count; // pieces (steps), 0 to leave unchecked
        double x0, x1;     // drawn stretch
        std::optional<TChartPoint> patient;
        std::optional<TChartInterval> served;
        const char* xTitle;
        const char* subtitle;
    };
    const Case cases[] = {
        // 25 intervals of the male Capps table, 0.2 to 2.7.
        {"table", Patient(TParam::AorticValve, false, "M", 45, 175, 80, 20),
         "S.B.Capps et al., 2000", true, 25, 0.2, 2.7, TChartPoint{1.98735423476517646, 20},
         TChartInterval{1.9, 2.0}, "Haycock body surface area (m\u00b2)",
         "male, Haycock body surface area 1.987 m\u00b2"},
        // The female Kitzman heart-mass table's last key, 100 m2, is drawn
        // only up to 2.8 m2; 1.622 m2 lies in the row 1.611 to 1.661.
        {"table with a far last key", Patient(TParam::HeartMass, true, "F", 45, 160, 60, 300),
         "D.W.Kitzman et al., 1988", true, 10, 1.29, 2.8, TChartPoint{BsaDuBois(60, 160), 300},
         TChartInterval{1.611, 1.661}, "Du Bois body surface area (m\u00b2)", nullptr},
        // An equation of height for any height above 0: 40 to 180 cm.
        {"equation", Patient(TParam::MitralValve, false, "F", 0.5, 50, 3.5, 12),
         "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", false, 0, 40, 180,
         TChartPoint{50, 12}, std::nullopt, "Height (cm)", "female, height 50 cm"},
        // Taller than the usual span: the curve reaches the patient.
        {"equation widened to the patient",
         Patient(TParam::HeartMass, true, "M", 45, 210, 150, 400), "U.F.Rowlatt et al., 1963",
         false, 0, 0.1, BsaDuBois(150, 210), TChartPoint{BsaDuBois(150, 210), 400}, std::nullopt,
         "Du Bois body surface area (m\u00b2)", nullptr},
        // A fixed value from 20 years, drawn to 100 years; no measured value, no point.
        {"constant", Patient(TParam::MitralValve, true, "M", 45, 175, 80, 0), "G.Ralf, 1981", true,
         1, 20, 100, std::nullopt, std::nullopt, "Age (years)", "male, age 45 years"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TEvaluation e = EvaluatePatient(c.input);
        const std::optional<TResRec> row = RowOf(e, c.db);
        ASSERT_TRUE(row);
        const std::optional<TChartInput> chart = RowChart(*row, e.Input, '.');
        ASSERT_TRUE(chart);
        ASSERT_FALSE(chart->Pieces.empty());
        // Only the first piece's kind is checked: tables and constants draw TNormStep, equations
        // TNormCurve.
        EXPECT_EQ(std::holds_alternative<TNormStep>(chart->Pieces.front()), c.steps);
        if (c.count) {
            EXPECT_EQ(chart->Pieces.size(), c.count);
        }
        EXPECT_NEAR(FirstX(*chart), c.x0, 1e-6);
        EXPECT_NEAR(LastX(*chart), c.x1, 1e-6);
        ASSERT_EQ(chart->Patient.has_value(), c.patient.has_value());
        if (c.patient) {
            EXPECT_NEAR(chart->Patient->X, c.patient->X, 1e-12);
            // Y is the measured value passed in, so it is compared exactly; X is a derived area
            // and gets a tolerance.
            EXPECT_EQ(chart->Patient->Y, c.patient->Y);
        }
        ASSERT_EQ(chart->Served.has_value(), c.served.has_value());
        if (c.served) {
            EXPECT_EQ(chart->Served->Lo, c.served->Lo);
            EXPECT_EQ(chart->Served->Hi, c.served->Hi);
        }
        EXPECT_EQ(chart->Text.Title, c.db);
        EXPECT_EQ(chart->Text.XTitle, c.xTitle);
        // The y-axis title is the parameter's Text, looked up by the input's index.
        EXPECT_EQ(chart->Text.YTitle,
                  Parameters[static_cast<std::size_t>(c.input.ParamIndex)].Text);
        if (c.subtitle) {
            EXPECT_EQ(chart->Text.Subtitle, c.subtitle);
        }
        // Every drawn M is the entry's norm at that x for the patient's sex.
        for (const TNormPiece& piece : chart->Pieces)
            if (const auto* s = std::get_if<TNormStep>(&piece)) {
                // Each step is sampled at its midpoint, away from both ends, so whether a bound is
                // open or closed cannot change which table row NormAt returns.
                const std::optional<TValues> v =
                    NormAt(CalcRecs[static_cast<std::size_t>(row->Entry)], c.input.Sex,
                           s->X0 / 2 + s->X1 / 2);
                ASSERT_TRUE(v);
                EXPECT_EQ(s->M, v->M);
                EXPECT_EQ(s->SD, v->SD);
            }
        // The served step holds the row's norm.
        if (c.served) {
            // A step whose bounds equal the served interval exactly must carry the row's M and SD,
            // so the chart and the row read the same table row.
            bool found = false;
            for (const TNormPiece& piece : chart->Pieces)
                if (const auto* s = std::get_if<TNormStep>(&piece);
                    s && s->X0 == c.served->Lo && s->X1 == c.served->Hi) {
                    found = true;
                    EXPECT_EQ(s->M, row->M);
                    EXPECT_EQ(s->SD, row->SD);
                }
            EXPECT_TRUE(found);
        }
        // The SVG is only checked for an <svg tag.
        EXPECT_NE(RowChartSvg(*row, e.Input, '.').find("<svg"), std::string::npos);
    }
    // An Entry equal to CalcRecs.size() is one past the last entry, so there is no chart and the
    // SVG text is empty.
    TResRec orphan;
    orphan.Entry = static_cast<std::int32_t>(CalcRecs.size());
    EXPECT_FALSE(RowChart(orphan, TPatientInput{}, '.'));
    EXPECT_EQ(RowChartSvg(orphan, TPatientInput{}, '.'), "");
}

} // namespace
} // namespace normvals

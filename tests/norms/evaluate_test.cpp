/*
 * Exercises EvaluateNorms in two forms. Against the built-in catalogue, a typical patient's row
 * numbers and their CellText renderings are checked. Against small hand-made catalogues of probe
 * entries, the calls themselves are recorded. The probes show that only entries of the input's
 * parameter and preparation state are called, in catalogue order; that an entry whose mean is NaN
 * yields no row; and that filling stops once the caller's span is full, leaving later rows
 * untouched.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "core/evaluate.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/columns.h"

namespace normvals {
namespace {

// A 45-year-old man of 175 cm and 80 kg, measured value 20 for parameter 0, unfixed; the tests
// start from it and change only what they probe.
TPatientInput TypicalPatient() {
    TPatientInput in;
    in.Age = 45;
    in.Sex = "M";
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    in.ParamIndex = 0;
    in.Fixed = false;
    return in;
}

TEST(EvaluateNorms, TypicalEventGivesOneCappsRow) {
    TResRecs recs;
    const auto n = EvaluateNorms(TypicalPatient(), recs);
    ASSERT_EQ(n, 1);
    const TResRec& r = recs[0];
    EXPECT_EQ(r.DbName, "S.B.Capps et al., 2000");
    EXPECT_EQ(r.Comment, "");
    EXPECT_EQ(r.Kind, nkMorphometric);
    EXPECT_EQ(r.Entry, 2); // the third aortic valve entry
    EXPECT_EQ(CalcRecs[static_cast<std::size_t>(r.Entry)].DbName, r.DbName);
    EXPECT_EQ(r.M, 22.6);
    EXPECT_EQ(r.SD, 1.7);
    // Z is (value - M) / SD = (20 - 22.6) / 1.7 = -1.5294; the percentage is value / M * 100 = 20
    // / 22.6 * 100 = 88.4956.
    EXPECT_NEAR(r.ZScore, -1.5294117647, 1e-9);
    EXPECT_NEAR(r.PctOfNorm, 88.4955752212, 1e-9);
    // In column order: source, mean ± SD to two decimals, z and percentage rounded to two
    // decimals, then the empty comment.
    const char* cells[] = {"S.B.Capps et al., 2000", "22.60 \u00b1 1.70", "-1.53", "88.50", ""};
    static_assert(std::size(cells) == ColumnCount, "one expected text per column");
    for (const TColumn& c : Columns)
        EXPECT_EQ(CellText(r, c.Role, '.'), cells[ColumnPosition(c.Role)]) << c.Caption;
}

TEST(EvaluateNorms, FixedPreparationGivesKitzmanWithoutSpread) {
    TPatientInput in = TypicalPatient();
    in.Fixed = true;
    TResRecs recs;
    ASSERT_EQ(EvaluateNorms(in, recs), 1);
    EXPECT_EQ(recs[0].DbName, "D.W.Kitzman et al., 1988");
    EXPECT_EQ(recs[0].M, 22.0);
    EXPECT_EQ(recs[0].SD, 0);
    // With SD 0 no z is derived, so its cell is empty and the mean is shown without ±, while the
    // percentage, 20 / 22 * 100 = 90.909, is still given.
    EXPECT_EQ(recs[0].ZScore, 0);
    EXPECT_NEAR(recs[0].PctOfNorm, 90.9090909, 1e-6);
    EXPECT_EQ(CellText(recs[0], TColumnRole::MeanSd, '.'), "22.00");
    EXPECT_EQ(CellText(recs[0], TColumnRole::ZScore, '.'), "");
    EXPECT_EQ(CellText(recs[0], TColumnRole::PctOfNorm, '.'), "90.91");
}

TEST(EvaluateNorms, NoMeasuredValueLeavesZAndPercentageZero) {
    TPatientInput in = TypicalPatient();
    in.Value = 0;
    TResRecs recs;
    ASSERT_EQ(EvaluateNorms(in, recs), 1);
    EXPECT_EQ(recs[0].ZScore, 0);
    // A value of 0 counts as not measured: the norm row is still produced, but both derived
    // numbers stay 0 and render empty.
    EXPECT_EQ(recs[0].PctOfNorm, 0);
    EXPECT_EQ(CellText(recs[0], TColumnRole::ZScore, '.'), "");
    EXPECT_EQ(CellText(recs[0], TColumnRole::PctOfNorm, '.'), "");
}

TEST(EvaluateNorms, NegativeValueGivesNegativePercentageAndNoZ) {
    TPatientInput in = TypicalPatient();
    in.Value = -5;
    TResRecs recs;
    ASSERT_EQ(EvaluateNorms(in, recs), 1);
    // -5 gives no z, yet the percentage is still computed: -5 / 22.6 * 100 ≈ -22.1.
    EXPECT_EQ(recs[0].ZScore, 0);
    EXPECT_LT(recs[0].PctOfNorm, 0);
    EXPECT_EQ(CellText(recs[0], TColumnRole::PctOfNorm, '.'),
              ""); // a negative percentage is never shown
}

TEST(EvaluateNorms, EmptyFieldsGiveNoRows) {
    TPatientInput in; // age, height, weight, value 0; sex "M"; parameter 0
    TResRecs recs;
    EXPECT_EQ(EvaluateNorms(in, recs), 0);
}

TEST(EvaluateNorms, OnlyMatchingEntriesAreCalledOnceInCatalogueOrder) {
    // Static so that the captureless probe entries can reach it; cleared first because it outlives
    // one run of the test.
    static std::vector<int> calls;
    calls.clear();
    // A catalogue of probes: each records its position and returns a value.
    static const auto probe = [](int id) { calls.push_back(id); };
    const std::array<TCalcRec, 5> cat = {{
        {0, "a", "", false, nkEquation,
         [](std::string_view, double& m, double& sd, double, double, double) {
             probe(0);
             m = 1;
             sd = 0;
         }},
        {0, "b", "", true, nkEquation,
         [](std::string_view, double& m, double& sd, double, double, double) {
             probe(1);
             m = 1;
             sd = 0;
         }},
        {1, "c", "", false, nkEquation,
         [](std::string_view, double& m, double& sd, double, double, double) {
             probe(2);
             m = 1;
             sd = 0;
         }},
        {0, "d", "x", false, nkMorphometric,
         [](std::string_view, double& m, double& sd, double, double, double) {
             probe(3);
             m = std::nan("");
             sd = 1;
         }},
        {0, "e", "y", false, nkMorphometric,
         [](std::string_view, double& m, double& sd, double, double, double) {
             probe(4);
             m = 2;
             sd = 0.5;
         }},
    }};
    // With the default input (parameter 0, unfixed, value 3): b is fixed and c is of parameter 1,
    // so neither is called; d is called but its NaN mean gives no row; e gives z (3 - 2) / 0.5 = 2
    // and 3 / 2 * 100 = 150%.
    TPatientInput in;
    in.Value = 3;
    TResRecs recs;
    recs[2].DbName = "left over";
    const auto n = EvaluateNorms(cat, in, recs);
    EXPECT_EQ(calls, (std::vector<int>{0, 3, 4}));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(recs[0].DbName, "a");
    EXPECT_EQ(recs[0].Entry, 0);
    EXPECT_EQ(recs[1].DbName, "e");
    // Entry is the position in the catalogue, 4, not the row's position, 1.
    EXPECT_EQ(recs[1].Entry, 4);
    EXPECT_EQ(recs[1].Comment, "y");
    EXPECT_EQ(recs[1].ZScore, 2.0);
    EXPECT_EQ(recs[1].PctOfNorm, 150.0);
    EXPECT_EQ(recs[2].DbName, "left over"); // rows past the count are untouched
}

TEST(EvaluateNorms, StopsAtTheSizeOfAShortSpan) {
    // A fixed heart of a man of 55: Kitzman, Riga and Malmo, in catalogue order.
    TPatientInput in = TypicalPatient();
    in.Age = 55;
    in.ParamIndex = ParamIndexOf(TParam::LvWall);
    in.Fixed = true;
    TResRecs all;
    ASSERT_EQ(EvaluateNorms(in, all), 3);

    // Each span must hold the first rows of the full result; the array has a spare row so that a
    // write past the span would show.
    for (std::size_t size = 0; size <= 3; ++size) {
        SCOPED_TRACE(::testing::Message() << "span of " << size << " rows");
        std::array<TResRec, 4> recs{};
        for (TResRec& r : recs)
            r.DbName = "untouched";
        const auto n = EvaluateNorms(in, std::span<TResRec>(recs.data(), size));
        EXPECT_EQ(n, static_cast<std::int32_t>(size));
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(recs[i].DbName, all[i].DbName) << "row " << i;
            EXPECT_EQ(recs[i].M, all[i].M) << "row " << i;
        }
        for (std::size_t i = size; i < recs.size(); ++i)
            EXPECT_EQ(recs[i].DbName, "untouched") << "row " << i;
    }
}

TEST(EvaluateNorms, CallsNoEntryOnceTheSpanIsFull) {
    static int calls = 0;
    calls = 0;
    const auto counted = [](std::string_view, double& m, double& sd, double, double, double) {
        ++calls;
        m = 1;
        sd = 0;
    };
    const std::array<TCalcRec, 3> cat = {{
        {0, "a", "", false, nkEquation, counted},
        {0, "b", "", false, nkEquation, counted},
        {0, "c", "", false, nkEquation, counted},
    }};
    // Entry a alone fills the one-row span, so b and c must not be called; an empty span calls
    // nothing.
    std::array<TResRec, 1> one{};
    EXPECT_EQ(EvaluateNorms(cat, TPatientInput{}, one), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(one[0].DbName, "a");
    calls = 0;
    EXPECT_EQ(EvaluateNorms(cat, TPatientInput{}, std::span<TResRec>{}), 0);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace normvals

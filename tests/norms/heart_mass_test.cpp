/*
 * Checks the heart-mass norm calculators one by one against fixed ranges and constants, then
 * checks the rows that EvaluateNorms builds for parameter 4. A calculator case feeds sex, age in
 * years, height in cm and weight in kg to one calculator, then compares the M and SD it writes,
 * using the tolerance when one is given. A row check builds a patient and compares the source,
 * comment, kind, M and SD of each row, in catalogue order. The last test follows one row through
 * to its Z-score, its percentage and its formatted table cells.
 */
#include <gtest/gtest.h>

#include "calc_test_util.h"
#include "norms/heart_mass.h"
#include "present/columns.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;
using testing::Patient;
using testing::RowCase;

// One day as a fraction of a year, so 16 + OneDay is the first age past a limit that includes 16
// years exactly.
constexpr double OneDay = 1 / 365.25;
constexpr const char* Center = "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002";

TEST(HeartMass, CalculatorBoundsAndConstants) {
    // Each case reads as calculator, label, sex, age, height, weight, expected M, expected SD and
    // an optional tolerance; an expected 0, 0 means the input lies outside the calculator's range.
    const CalcCase cases[] = {
        // Height polynomial: Age <= 16 with no lower limit, Height > 0, weight unused.
        {CalcHeartMassCenter, "Center", "M", 10, 100, 0, 81.9126, 8.19126, 1e-9},
        {CalcHeartMassCenter, "Center", "F", 10, 100, 0, 80.183, 8.0183, 1e-9},
        {CalcHeartMassCenter, "Center", "m", 10, 100, 0, 80.183, 8.0183, 1e-9},
        {CalcHeartMassCenter, "Center", "M", 0, 100, 0, 81.9126, 8.19126, 1e-9},
        {CalcHeartMassCenter, "Center", "M", 16, 100, 0, 81.9126, 8.19126, 1e-9},
        {CalcHeartMassCenter, "Center", "M", 16 + OneDay, 100, 70, 0, 0},
        {CalcHeartMassCenter, "Center", "M", 10, 0, 20, 0, 0},
        // Short heights: M <= 0 below about 24.8 cm (male) and 30.3 cm (female).
        {CalcHeartMassCenter, "Center", "M", 0, 24, 0, 0, 0},
        {CalcHeartMassCenter, "Center", "M", 0, 30, 0, 3.4461483, 0.34461483, 1e-9},
        {CalcHeartMassCenter, "Center", "F", 0, 30, 0, 0, 0},
        // Schulz & Giordano: 0 < Age <= 16; a key belongs to the row it closes.
        {CalcHeartMassSchulz, "Schulz", "M", 0, 100, 20, 0, 0},
        {CalcHeartMassSchulz, "Schulz", "M", 0.01, 0, 0, 23, 5},
        {CalcHeartMassSchulz, "Schulz", "F", 0.01, 0, 0, 21, 5},
        {CalcHeartMassSchulz, "Schulz", "M", 0.0218, 0, 0, 23, 5},
        {CalcHeartMassSchulz, "Schulz", "M", 0.0219, 0, 0, 23, 7},
        {CalcHeartMassSchulz, "Schulz", "M", 16, 0, 0, 224, 34},
        {CalcHeartMassSchulz, "Schulz", "F", 16, 0, 0, 222, 33},
        {CalcHeartMassSchulz, "Schulz", "M", 16 + OneDay, 0, 0, 0, 0},
        // Olivetti: 15.99 < Age <= 96.
        {CalcHeartMassOlivetti, "Olivetti", "M", 15.99, 0, 0, 0, 0},
        {CalcHeartMassOlivetti, "Olivetti", "M", 16, 0, 0, 341, 53},
        {CalcHeartMassOlivetti, "Olivetti", "F", 16, 0, 0, 285, 15},
        {CalcHeartMassOlivetti, "Olivetti", "M", 96, 0, 0, 375, 15},
        {CalcHeartMassOlivetti, "Olivetti", "F", 96, 0, 0, 314, 41},
        {CalcHeartMassOlivetti, "Olivetti", "M", 96.5, 0, 0, 0, 0},
        // Scholz: keyed by height, 39.99 < Height <= 170, whatever the age.
        {CalcHeartMassScholz, "Scholz", "M", 45, 39.99, 0, 0, 0},
        {CalcHeartMassScholz, "Scholz", "M", 45, 40, 0, 14, 4.6},
        {CalcHeartMassScholz, "Scholz", "F", 45, 40, 0, 12, 2.8},
        {CalcHeartMassScholz, "Scholz", "M", 0, 170, 0, 195, 61},
        {CalcHeartMassScholz, "Scholz", "F", 0, 170, 0, 185, 43.6},
        {CalcHeartMassScholz, "Scholz", "M", 45, 171, 0, 0, 0},
        // Kitzman: Du Bois area; the male table starts at 1.5 m2, the female at 1.29 m2.
        {CalcHeartMassKitzman, "Kitzman", "M", 45, 175, 70, 327, 43}, // 1.848 m2
        {CalcHeartMassKitzman, "Kitzman", "F", 45, 175, 70, 288, 56},
        {CalcHeartMassKitzman, "Kitzman", "M", 45, 150, 40, 0, 0}, // 1.303 m2
        {CalcHeartMassKitzman, "Kitzman", "F", 45, 150, 40, 205, 38},
        {CalcHeartMassKitzman, "Kitzman", "M", 45, 190, 100, 392, 50}, // 2.283 m2
        {CalcHeartMassKitzman, "Kitzman", "F", 45, 190, 100, 302, 42},
        {CalcHeartMassKitzman, "Kitzman", "M", 45, 175, 0, 0, 0},
        {CalcHeartMassKitzman, "Kitzman", "M", 45, 0, 70, 0, 0},
        // Rowlatt: power of the Du Bois area in cm2, no spread, no sex split.
        {CalcHeartMassRowlatt, "Rowlatt", "M", 45, 175, 70, 250.152989728892, 0, 1e-9},
        {CalcHeartMassRowlatt, "Rowlatt", "F", 45, 175, 70, 250.152989728892, 0, 1e-9},
        {CalcHeartMassRowlatt, "Rowlatt", "M", 0, 50, 3.5, 18.2254403587029, 0, 1e-9},
        {CalcHeartMassRowlatt, "Rowlatt", "M", 45, 175, 0, 0, 0},
        {CalcHeartMassRowlatt, "Rowlatt", "M", 45, 0, 70, 0, 0},
    };
    // Every case runs separately, so one bad bound does not hide the others.
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// Unfixed (false) and fixed (true) patients reach different sets of datasets, and the rows must
// come back in the order the catalogue lists them.
TEST(HeartMass, EvaluationRowsInCatalogueOrder) {
    // A boy of 16 years lies in all three unfixed datasets.
    testing::ExpectRows(Patient(4, false, "M", 16, 170, 60),
                        {
                            {Center, "", nkEquation, 263.5211803, 26.35211803, 1e-9},
                            {"D.M.Schulz, D.A.Giordano, 1962", "", nkMorphometric, 224, 34},
                            {"G.Olivetti et al., 1995", "", nkMorphometric, 341, 53},
                        },
                        "not fixed, 16 years");
    // 170 cm and 70 kg (Du Bois 1.810 m2) lie in all three fixed datasets.
    testing::ExpectRows(Patient(4, true, "M", 45, 170, 70),
                        {
                            {"D.G.Scholz et al., 1988", "", nkEquation, 195, 61},
                            {"D.W.Kitzman et al., 1988", "", nkEquation, 347, 45},
                            {"U.F.Rowlatt et al., 1963", "", nkEquation, 243.919638674893, 0, 1e-9},
                        },
                        "fixed, 170 cm");
}

TEST(HeartMass, RowlattRowHasPercentageButNoZScore) {
    TResRecs recs;
    // The seventh argument is the measured value, 300 g; the fixed man of 175 cm falls outside the
    // height table that stops at 170 cm, so only two rows remain.
    ASSERT_EQ(EvaluateNorms(Patient(4, true, "M", 45, 175, 70, 300), recs), 2);
    EXPECT_EQ(recs[0].DbName, "D.W.Kitzman et al., 1988");
    // Z = (value - M) / SD = (300 - 327) / 43, about -0.628.
    EXPECT_NEAR(recs[0].ZScore, (300.0 - 327) / 43, 1e-12);
    EXPECT_EQ(recs[1].DbName, "U.F.Rowlatt et al., 1963");
    // With an SD of 0 no Z-score can be formed, and the field stays 0 instead of dividing by zero.
    EXPECT_EQ(recs[1].ZScore, 0);
    // The percentage is 100 * value / M, so 30000 / 250.153 comes to about 119.93.
    EXPECT_NEAR(recs[1].PctOfNorm, 30000 / 250.152989728892, 1e-9);
    EXPECT_EQ(CellText(recs[1], TColumnRole::MeanSd, '.'), "250.15");
    // A row with no spread shows an empty Z-score cell instead of a 0.
    EXPECT_EQ(CellText(recs[1], TColumnRole::ZScore, '.'), "");
    EXPECT_EQ(CellText(recs[1], TColumnRole::PctOfNorm, '.'), "119.93");
}

} // namespace
} // namespace normvals

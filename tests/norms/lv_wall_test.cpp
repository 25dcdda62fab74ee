/*
 * Checks the LV wall-thickness calculators for their age, height and weight limits and their
 * constants, then checks the rows EvaluateNorms returns for parameter 5. Each calculator case
 * passes sex, age, height and weight and compares the written M and SD. Several cases use NaN or a
 * value just past a limit to show that a bound is closed, open or absent. The row checks cover
 * fixed and unfixed patients at 16, 20 and 55 years, so the same dataset shows up under different
 * preparation states.
 */
#include <gtest/gtest.h>

#include <limits>

#include "calc_test_util.h"
#include "norms/lv_wall.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;
using testing::Patient;
using testing::RowCase;

// One day in years; 16 + OneDay lies just past the closed limit of 16 years.
constexpr double OneDay = 1 / 365.25;
// A quiet NaN age fails every comparison, so a range check built from comparisons rejects it and
// the calculator returns 0, 0.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

constexpr const char* Center = "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002";
constexpr const char* Riga = "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)";
constexpr const char* Malmo = "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)";
constexpr const char* BaseOfPapillary = "At the base of papillary muscles";
constexpr const char* HalfToApex = "At one half distance from the base to the apex";
constexpr const char* MiddleThird = "At the middle third. Condition of preparation is not reported";

TEST(LvWall, CalculatorBoundsAndConstants) {
    // A sex of "" gets the female values, just as any string other than "M" does.
    const CalcCase cases[] = {
        // Height polynomial: Age <= 16, then Weight > 0 (though unused), then Height > 0.
        {CalcLvWallCenter, "Center", "M", 10, 100, 0, 0, 0},
        {CalcLvWallCenter, "Center", "M", 10, 100, 15, 8.39759, 0.839759, 1e-9},
        {CalcLvWallCenter, "Center", "F", 10, 100, 15, 8.55245, 0.855245, 1e-9},
        {CalcLvWallCenter, "Center", "", 10, 100, 15, 8.55245, 0.855245, 1e-9},
        {CalcLvWallCenter, "Center", "M", 16, 100, 15, 8.39759, 0.839759, 1e-9},
        {CalcLvWallCenter, "Center", "M", 16 + OneDay, 100, 15, 0, 0},
        {CalcLvWallCenter, "Center", "M", 10, 0, 15, 0, 0},
        // M > 0 only between two roots: about 34.0 and 202.4 cm (male), 35.0 and 197.8 (female).
        {CalcLvWallCenter, "Center", "M", 10, 33, 15, 0, 0},
        {CalcLvWallCenter, "Center", "M", 10, 200, 15, 1.34859, 0.134859, 1e-9},
        {CalcLvWallCenter, "Center", "M", 10, 203, 15, 0, 0},
        {CalcLvWallCenter, "Center", "F", 10, 34, 15, 0, 0},
        {CalcLvWallCenter, "Center", "F", 10, 35, 15, 0.010710356875, 0.0010710356875, 1e-9},
        {CalcLvWallCenter, "Center", "F", 10, 198, 15, 0, 0},
        // Schulz & Giordano: 0 < Age <= 16.
        {CalcLvWallSchulz, "Schulz", "M", 0, 0, 0, 0, 0},
        {CalcLvWallSchulz, "Schulz", "M", 0.5, 0, 0, 6.8, 1.9},
        {CalcLvWallSchulz, "Schulz", "F", 0.5, 0, 0, 7, 1.6},
        {CalcLvWallSchulz, "Schulz", "M", 16, 0, 0, 10.5, 1.6},
        {CalcLvWallSchulz, "Schulz", "F", 16, 0, 0, 10.4, 1.4},
        {CalcLvWallSchulz, "Schulz", "M", 16 + OneDay, 0, 0, 0, 0},
        // Olivetti: fixed values for 16 <= Age <= 95.
        {CalcLvWallOlivetti, "Olivetti", "M", 15.99, 170, 70, 0, 0},
        {CalcLvWallOlivetti, "Olivetti", "M", 16, 0, 0, 13.6, 1.36},
        {CalcLvWallOlivetti, "Olivetti", "F", 16, 0, 0, 13.2, 1.3},
        {CalcLvWallOlivetti, "Olivetti", "M", 95, 0, 0, 13.6, 1.36},
        {CalcLvWallOlivetti, "Olivetti", "F", 95, 0, 0, 13.2, 1.3},
        {CalcLvWallOlivetti, "Olivetti", "M", 95.01, 0, 0, 0, 0},
        {CalcLvWallOlivetti, "Olivetti", "M", NaN, 0, 0, 0, 0},
        // Huhta: 5.6 log10(Age) + 5.6 for Age > 0, no upper limit, no spread.
        {CalcLvWallHuhta, "Huhta", "M", 1, 0, 0, 5.6, 0, 1e-12},
        {CalcLvWallHuhta, "Huhta", "F", 10, 0, 0, 11.2, 0, 1e-12},
        {CalcLvWallHuhta, "Huhta", "M", 0.5, 0, 0, 3.91423202428171, 0, 1e-12},
        {CalcLvWallHuhta, "Huhta", "M", 200, 0, 0, 18.4857679757183, 0, 1e-12},
        {CalcLvWallHuhta, "Huhta", "M", 0.05, 0, 0, 0, 0},
        {CalcLvWallHuhta, "Huhta", "M", 0, 0, 0, 0, 0},
        // Mitrofanov & Sternby: 50 <= Age <= 64, both sexes.
        {CalcLvWallRiga, "Riga", "M", 49.99, 170, 70, 0, 0},
        {CalcLvWallRiga, "Riga", "M", 50, 0, 0, 14.35, 3.5},
        {CalcLvWallRiga, "Riga", "F", 64, 0, 0, 14.35, 3.5},
        {CalcLvWallRiga, "Riga", "M", 64.01, 0, 0, 0, 0},
        {CalcLvWallRiga, "Riga", "M", NaN, 0, 0, 0, 0},
        {CalcLvWallMalmo, "Malmo", "F", 49.99, 170, 70, 0, 0},
        {CalcLvWallMalmo, "Malmo", "F", 50, 0, 0, 12.76, 2.82},
        {CalcLvWallMalmo, "Malmo", "M", 64, 0, 0, 12.76, 2.82},
        {CalcLvWallMalmo, "Malmo", "F", 64.01, 0, 0, 0, 0},
        // Scholz: 0 < Age <= 20.
        {CalcLvWallScholz, "Scholz", "M", 0, 0, 0, 0, 0},
        {CalcLvWallScholz, "Scholz", "M", 0.5, 0, 0, 4.1, 1.4},
        {CalcLvWallScholz, "Scholz", "F", 0.5, 0, 0, 5.1, 1.4},
        {CalcLvWallScholz, "Scholz", "M", 20, 0, 0, 11.8, 1.3},
        {CalcLvWallScholz, "Scholz", "F", 20, 0, 0, 10.4, 1.4},
        {CalcLvWallScholz, "Scholz", "M", 20.5, 0, 0, 0, 0},
        // Kitzman: 19.99 < Age <= 100, one table for both sexes, SD 0.
        {CalcLvWallKitzman, "Kitzman", "M", 19.99, 0, 0, 0, 0},
        {CalcLvWallKitzman, "Kitzman", "M", 20, 0, 0, 12.6, 0},
        {CalcLvWallKitzman, "Kitzman", "F", 20, 0, 0, 12.6, 0},
        {CalcLvWallKitzman, "Kitzman", "M", 100, 0, 0, 10.8, 0},
        {CalcLvWallKitzman, "Kitzman", "F", 100, 0, 0, 10.8, 0},
        {CalcLvWallKitzman, "Kitzman", "M", 100.5, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// At 16 years the rows come from the height polynomial, both age tables that end at 16 and the log
// formula, which has no upper age.
TEST(LvWall, EvaluationRowsInCatalogueOrder) {
    testing::ExpectRows(
        Patient(5, false, "M", 16, 170, 60),
        {
            {Center, BaseOfPapillary, nkEquation, 9.85917516, 0.985917516, 1e-9},
            {"D.M.Schulz, D.A.Giordano, 1962", BaseOfPapillary, nkMorphometric, 10.5, 1.6},
            {"G.Olivetti et al., 1995", HalfToApex, nkMorphometric, 13.6, 1.36},
            {"J.C.Huhta et al., 1982", "Lateral wall, the level of heads of papillary muscles",
             nkEquation, 12.3430719028732, 0, 1e-12},
        },
        "not fixed, 16 years");
    // At 55 only the open-ended datasets and the two 50 to 64 year datasets remain; the Huhta M is
    // 5.6 * log10(55) + 5.6, about 15.346.
    testing::ExpectRows(
        Patient(5, false, "F", 55, 160, 60),
        {
            {"G.Olivetti et al., 1995", HalfToApex, nkMorphometric, 13.2, 1.3},
            {"J.C.Huhta et al., 1982", "Lateral wall, the level of heads of papillary muscles",
             nkEquation, 15.3460310611678, 0, 1e-12},
            {Riga, MiddleThird, nkMorphometric, 14.35, 3.5},
            {Malmo, MiddleThird, nkMorphometric, 12.76, 2.82},
        },
        "not fixed, 55 years");
    // At 20 years, in fixed preparation, both the table that ends at 20 and the one that starts at
    // 20 take part.
    testing::ExpectRows(Patient(5, true, "M", 20, 170, 60),
                        {
                            {"D.G.Scholz et al., 1988", HalfToApex, nkEquation, 11.8, 1.3},
                            {"D.W.Kitzman et al., 1988", HalfToApex, nkEquation, 12.6, 0},
                        },
                        "fixed, 20 years");
    // The Riga and Malmo rows come with either preparation state.
    testing::ExpectRows(Patient(5, true, "F", 55, 160, 60),
                        {
                            {"D.W.Kitzman et al., 1988", HalfToApex, nkEquation, 12.2, 0},
                            {Riga, MiddleThird, nkMorphometric, 14.35, 3.5},
                            {Malmo, MiddleThird, nkMorphometric, 12.76, 2.82},
                        },
                        "fixed, 55 years");
}

} // namespace
} // namespace normvals

/*
 * Checks each right-ventricle wall calculator at the edges of its age, height or sex branches,
 * then checks the rows one evaluation pass yields for parameter 6. Each CalcCase gives calculator,
 * label, sex, age, height, weight, expected M and SD, and an optional tolerance, and goes to
 * ExpectCalc. The row tests build inputs with Patient and use the RowCase overload of ExpectRows.
 * That overload checks row count and order, label, comment, kind and values. The string constants
 * are the exact labels and comments those rows must carry.
 */
#include <gtest/gtest.h>

#include <limits>

#include "calc_test_util.h"
#include "norms/rv_wall.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;
using testing::Patient;
using testing::RowCase;

// One day in years. 16 + OneDay is the first age past a closed limit of 16, while 16 itself must
// still give a value.
constexpr double OneDay = 1 / 365.25;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Labels and comments are compared as exact strings against TResRec, so any change in the
// catalogue text must be mirrored here.
constexpr const char* Center = "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002";
constexpr const char* Riga = "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)";
constexpr const char* Malmo = "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)";
constexpr const char* BaseOfPapillary = "At the base of papillary muscles";
constexpr const char* HalfToApex = "At one half distance from the base to the apex";
constexpr const char* MiddleThird = "At the middle third. Condition of preparation is not reported";

TEST(RvWall, CalculatorBoundsAndConstants) {
    // Only the height-equation cases use a tolerance. Their SD is a tenth of M each time, e.g.
    // 2.70835972344017 and 0.270835972344017. Sex "x" gives the same values as "F", so in this
    // entry anything but "M" takes the female branch. The height-45 male value, 23323.24, gets
    // tolerance 1e-7 because its digits are larger.
    const CalcCase cases[] = {
        // Two exponentials of height: Age <= 16, Height > 0; weight unused.
        {CalcRvWallCenter, "Center", "M", 10, 50, 0, 2.70835972344017, 0.270835972344017, 1e-9},
        {CalcRvWallCenter, "Center", "F", 10, 50, 0, 3.1385342989617, 0.31385342989617, 1e-9},
        {CalcRvWallCenter, "Center", "M", 10, 100, 0, 2.53299686718209, 0.253299686718209, 1e-9},
        {CalcRvWallCenter, "Center", "F", 10, 100, 0, 2.56741568797003, 0.256741568797003, 1e-9},
        {CalcRvWallCenter, "Center", "x", 10, 100, 0, 2.56741568797003, 0.256741568797003, 1e-9},
        {CalcRvWallCenter, "Center", "M", 0, 100, 0, 2.53299686718209, 0.253299686718209, 1e-9},
        {CalcRvWallCenter, "Center", "M", 16, 100, 0, 2.53299686718209, 0.253299686718209, 1e-9},
        {CalcRvWallCenter, "Center", "M", 16 + OneDay, 100, 20, 0, 0},
        {CalcRvWallCenter, "Center", "M", 10, 0, 20, 0, 0},
        // Below the height C the first exponential grows fast; no clamp.
        {CalcRvWallCenter, "Center", "M", 0, 48, 0, 18.9878604405525, 1.89878604405525, 1e-9},
        {CalcRvWallCenter, "Center", "M", 0, 45, 0, 23323.2407975139, 2332.32407975139, 1e-7},
        {CalcRvWallCenter, "Center", "F", 0, 45, 0, 6.79635637482883, 0.679635637482883, 1e-9},
        // Schulz & Giordano: 0 < Age <= 16.
        {CalcRvWallSchulz, "Schulz", "M", 0, 0, 0, 0, 0},
        {CalcRvWallSchulz, "Schulz", "M", 0.01, 0, 0, 3.2, 1},
        {CalcRvWallSchulz, "Schulz", "F", 0.01, 0, 0, 3.2, 1},
        {CalcRvWallSchulz, "Schulz", "M", 16, 0, 0, 2.7, 0.7},
        {CalcRvWallSchulz, "Schulz", "F", 16, 0, 0, 2.7, 0.6},
        {CalcRvWallSchulz, "Schulz", "M", 16 + OneDay, 0, 0, 0, 0},
        // Olivetti: fixed values for 16 <= Age <= 95; the female value is the larger.
        {CalcRvWallOlivetti, "Olivetti", "M", 15.99, 170, 70, 0, 0},
        {CalcRvWallOlivetti, "Olivetti", "M", 16, 0, 0, 4.9, 0.5},
        {CalcRvWallOlivetti, "Olivetti", "F", 16, 0, 0, 5.04, 0.44},
        {CalcRvWallOlivetti, "Olivetti", "M", 95, 0, 0, 4.9, 0.5},
        {CalcRvWallOlivetti, "Olivetti", "F", 95, 0, 0, 5.04, 0.44},
        {CalcRvWallOlivetti, "Olivetti", "F", 95.01, 0, 0, 0, 0},
        {CalcRvWallOlivetti, "Olivetti", "F", NaN, 0, 0, 0, 0},
        // Mitrofanov & Sternby: 50 <= Age <= 64, both sexes.
        {CalcRvWallRiga, "Riga", "M", 49.99, 170, 70, 0, 0},
        {CalcRvWallRiga, "Riga", "F", 50, 0, 0, 3.12, 1.2},
        {CalcRvWallRiga, "Riga", "M", 64, 0, 0, 3.12, 1.2},
        {CalcRvWallRiga, "Riga", "M", 64.01, 0, 0, 0, 0},
        {CalcRvWallMalmo, "Malmo", "M", 49.99, 170, 70, 0, 0},
        {CalcRvWallMalmo, "Malmo", "M", 50, 0, 0, 1.73, 1.5},
        {CalcRvWallMalmo, "Malmo", "F", 64, 0, 0, 1.73, 1.5},
        {CalcRvWallMalmo, "Malmo", "F", 64.01, 0, 0, 0, 0},
        {CalcRvWallMalmo, "Malmo", "F", NaN, 0, 0, 0, 0},
        // Scholz: 0 < Age <= 20.
        {CalcRvWallScholz, "Scholz", "M", 0, 0, 0, 0, 0},
        {CalcRvWallScholz, "Scholz", "M", 0.5, 0, 0, 1.6, 0.8},
        {CalcRvWallScholz, "Scholz", "F", 0.5, 0, 0, 2, 0.7},
        {CalcRvWallScholz, "Scholz", "M", 20, 0, 0, 3.8, 0.8},
        {CalcRvWallScholz, "Scholz", "F", 20, 0, 0, 3.2, 0.7},
        {CalcRvWallScholz, "Scholz", "M", 20.5, 0, 0, 0, 0},
        // Kitzman: 19.99 < Age <= 100, one table for both sexes, SD 0.
        {CalcRvWallKitzman, "Kitzman", "M", 19.99, 0, 0, 0, 0},
        {CalcRvWallKitzman, "Kitzman", "M", 20, 0, 0, 4, 0},
        {CalcRvWallKitzman, "Kitzman", "F", 20, 0, 0, 4, 0},
        {CalcRvWallKitzman, "Kitzman", "M", 100, 0, 0, 3.4, 0},
        {CalcRvWallKitzman, "Kitzman", "F", 100, 0, 0, 3.4, 0},
        {CalcRvWallKitzman, "Kitzman", "F", 100.5, 0, 0, 0, 0},
    };
    // A failing case reports through ExpectCalc with its label, so the short labels here only need
    // to tell the entries apart.
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// Parameter 6 is the RV wall in Parameters order. Not fixed at age 16 with weight 0, the height
// equation still applies at its closed age bound, giving 2.785 with SD 0.2785. So do the age table
// up to 16 and the constant bounded 16 to 95.
TEST(RvWall, EvaluationRowsInCatalogueOrder) {
    // Without a body mass the height equation still gives a value.
    testing::ExpectRows(
        Patient(6, false, "M", 16, 170, 0),
        {
            {Center, BaseOfPapillary, nkEquation, 2.78533255621929, 0.278533255621929, 1e-9},
            {"D.M.Schulz, D.A.Giordano, 1962", BaseOfPapillary, nkMorphometric, 2.7, 0.7},
            {"G.Olivetti et al., 1995", HalfToApex, nkMorphometric, 4.9, 0.5},
        },
        "not fixed, 16 years");
    // At 55, not fixed, the height equation and both child tables drop out. The female constant
    // 5.04 comes first, then the two 50-to-64 entries in catalogue order.
    testing::ExpectRows(Patient(6, false, "F", 55, 160, 60),
                        {
                            {"G.Olivetti et al., 1995", HalfToApex, nkMorphometric, 5.04, 0.44},
                            {Riga, MiddleThird, nkMorphometric, 3.12, 1.2},
                            {Malmo, MiddleThird, nkMorphometric, 1.73, 1.5},
                        },
                        "not fixed, 55 years");
    // Fixed at 20, the table open at 0 and closed at 20 applies, and so does the table open at
    // 19.99. Together they cover age 20 from both sides.
    testing::ExpectRows(Patient(6, true, "F", 20, 160, 60),
                        {
                            {"D.G.Scholz et al., 1988", HalfToApex, nkEquation, 3.2, 0.7},
                            {"D.W.Kitzman et al., 1988", HalfToApex, nkEquation, 4, 0},
                        },
                        "fixed, 20 years");
    // The Riga and Malmo rows come with either preparation state.
    testing::ExpectRows(Patient(6, true, "M", 55, 170, 70),
                        {
                            {"D.W.Kitzman et al., 1988", HalfToApex, nkEquation, 3.9, 0},
                            {Riga, MiddleThird, nkMorphometric, 3.12, 1.2},
                            {Malmo, MiddleThird, nkMorphometric, 1.73, 1.5},
                        },
                        "fixed, 55 years");
}

} // namespace
} // namespace normvals

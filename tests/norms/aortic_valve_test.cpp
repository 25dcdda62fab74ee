/*
 * Tests the aortic valve norm calculators case by case at their limits, table keys and sex splits,
 * plus one Capps patient at the top of the male table. Each CalcCase names a calculator with sex,
 * age, height and weight and the expected M and SD, where 0 and 0 mean no norm.
 */
#include <gtest/gtest.h>

#include "calc_test_util.h"
#include "norms/aortic_valve.h"

namespace normvals {
namespace {

using testing::CalcCase;

TEST(AorticValve, CalculatorBoundsAndConstants) {
    // In every listed Center case SD is one tenth of M, e.g. 13.1215 and 1.31215; at 8 cm the
    // result is 0 while 10 cm gives 0.0947, so the lowest height with a norm lies between them.
    // Bounds are probed a step to either side: Sairanen rejects 0.67 kg but takes 0.68 and 70,
    // Kitzman rejects 19.99 years but takes 20.
    const CalcCase cases[] = {
        // Height polynomial: the two sexes, the age limit 16 and tiny heights.
        {CalcAoVCenter, "Center", "M", 10, 100, 0, 13.1215, 1.31215, 1e-9},
        {CalcAoVCenter, "Center", "F", 10, 100, 0, 13.0718, 1.30718, 1e-9},
        {CalcAoVCenter, "Center", "M", 10, 50, 0, 6.57464375, 0.657464375, 1e-9},
        {CalcAoVCenter, "Center", "F", 10, 50, 0, 6.39874375, 0.639874375, 1e-9},
        {CalcAoVCenter, "Center", "M", 16, 100, 0, 13.1215, 1.31215, 1e-9},
        {CalcAoVCenter, "Center", "M", 16.01, 100, 0, 0, 0},
        {CalcAoVCenter, "Center", "M", 10, 0, 0, 0, 0},
        {CalcAoVCenter, "Center", "F", 10, 8, 0, 0, 0},
        {CalcAoVCenter, "Center", "F", 10, 10, 0, 0.0947, 0.00947, 1e-4},
        // Any sex other than "M" is female.
        {CalcAoVCenter, "Center", "m", 10, 100, 0, 13.0718, 1.30718, 1e-9},
        {CalcAoVCenter, "Center", "", 10, 100, 0, 13.0718, 1.30718, 1e-9},
        // Haycock table: 20 kg, 110 cm is 0.7843 m2 (row 5); 2.65 m2 only for males.
        {CalcAoVCapps, "Capps", "M", 5, 110, 20, 14.1, 1.1},
        {CalcAoVCapps, "Capps", "F", 5, 110, 20, 13.9, 1.5},
        {CalcAoVCapps, "Capps", "M", 5, 110, 0, 0, 0},
        {CalcAoVCapps, "Capps", "M", 5, 0, 20, 0, 0},
        {CalcAoVCapps, "Capps", "M", 45, 175, 80, 22.6, 1.7},
        // Du Bois table: age limit 15, first key 0.25 m2.
        {CalcAoVKirklin, "Kirklin", "M", 5, 110, 20, 12.2, 1.0},
        {CalcAoVKirklin, "Kirklin", "F", 5, 110, 20, 12.2, 1.0},
        {CalcAoVKirklin, "Kirklin", "M", 15, 110, 20, 12.2, 1.0},
        {CalcAoVKirklin, "Kirklin", "M", 15.5, 110, 20, 0, 0},
        {CalcAoVKirklin, "Kirklin", "M", 0.1, 50, 3.5, 0, 0},
        {CalcAoVKirklin, "Kirklin", "M", 5, 0, 20, 0, 0},
        {CalcAoVKirklin, "Kirklin", "M", 5, 110, 0, 0, 0},
        // Weight table: open lower bound 0.67, closed upper bound 70.
        {CalcAoVSairanen, "Sairanen", "M", 30, 0, 0.67, 0, 0},
        {CalcAoVSairanen, "Sairanen", "F", 30, 0, 0.68, 4.8, 0.5},
        {CalcAoVSairanen, "Sairanen", "M", 0, 0, 70, 18.0, 2.0},
        {CalcAoVSairanen, "Sairanen", "M", 0, 0, 70.5, 0, 0},
        {CalcAoVSairanen, "Sairanen", "M", 0, 0, 0, 0, 0},
        // Schulz: 0 to 16 years, four-decimal month keys.
        {CalcAoVSchulz, "Schulz", "M", 0, 0, 0, 0, 0},
        {CalcAoVSchulz, "Schulz", "M", 0.001, 0, 0, 6.4, 0.95},
        {CalcAoVSchulz, "Schulz", "M", 16, 0, 0, 18.8, 1.6},
        {CalcAoVSchulz, "Schulz", "F", 16, 0, 0, 18.5, 1.9},
        {CalcAoVSchulz, "Schulz", "M", 16.001, 0, 0, 0, 0},
        {CalcAoVSchulz, "Schulz", "F", 2.0 / 12, 0, 0, 6.7, 0.6},
        {CalcAoVSchulz, "Schulz", "F", 3.0 / 12, 0, 0, 7.0, 0.95},
        {CalcAoVSchulz, "Schulz", "F", 4.0 / 12, 0, 0, 8.3, 1.3},
        // Scholz: 0 to 20 years.
        {CalcAoVScholz, "Scholz", "M", 0, 0, 0, 0, 0},
        {CalcAoVScholz, "Scholz", "M", 0.5, 0, 0, 7.0, 1.3},
        {CalcAoVScholz, "Scholz", "F", 0.5, 0, 0, 6.9, 1.4},
        {CalcAoVScholz, "Scholz", "M", 20, 0, 0, 17.4, 1.4},
        {CalcAoVScholz, "Scholz", "F", 20, 0, 0, 16.6, 1.4},
        {CalcAoVScholz, "Scholz", "M", 20.5, 0, 0, 0, 0},
        // Kitzman: 19.99 (open) to 100 years, SD 0.
        {CalcAoVKitzman, "Kitzman", "M", 19.99, 0, 0, 0, 0},
        {CalcAoVKitzman, "Kitzman", "M", 20, 0, 0, 19.4, 0},
        {CalcAoVKitzman, "Kitzman", "F", 20, 0, 0, 18.2, 0},
        {CalcAoVKitzman, "Kitzman", "M", 45, 0, 0, 22.0, 0},
        {CalcAoVKitzman, "Kitzman", "M", 100, 0, 0, 27.1, 0},
        {CalcAoVKitzman, "Kitzman", "F", 100, 0, 0, 25.2, 0},
        {CalcAoVKitzman, "Kitzman", "M", 100.5, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// The same 2.652 m2 patient gets the last male row but lies past the end of the female table, so
// the female call yields 0 and 0.
TEST(AorticValve, CappsTableEndsLowerForFemales) {
    // Reused for both calls: after the female call they read 0, so the calculator overwrites
    // earlier results when it has no norm.
    double m = 0, sd = 0;
    // 124 kg at 200 cm is about 2.652 m2 by Haycock.
    CalcAoVCapps("M", m, sd, 40, 200, 124);
    // Exact comparison holds because the expected numbers are the table's own values.
    EXPECT_EQ(m, 25.2);
    EXPECT_EQ(sd, 2.3);
    CalcAoVCapps("F", m, sd, 40, 200, 124);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(sd, 0);
}

} // namespace
} // namespace normvals

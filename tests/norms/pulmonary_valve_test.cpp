/*
 * Checks the pulmonary-valve calculators and the rows EvaluateNorms gives for parameter 1. Some
 * datasets look up body surface area, found with either the Haycock or the Du Bois formula from
 * core/bsa.h, and the same body can land in different rows depending on which formula is used. One
 * test works out the Du Bois area itself to confirm which table row a body reaches, and so which
 * SD the calculator writes. The row checks cover children and adults, in fixed and unfixed
 * preparation.
 */
#include <gtest/gtest.h>

#include "calc_test_util.h"
#include "core/bsa.h"
#include "norms/pulmonary_valve.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;
using testing::ExpectedRow;
using testing::ExpectRows;
using testing::Patient;

TEST(PulmonaryValve, CalculatorBoundsAndConstants) {
    // Unlike the polynomials for the other parameters, this one stays positive down to 5 cm, so a
    // very short height still gives a small M, which is why that case uses a looser 1e-4
    // tolerance.
    const CalcCase cases[] = {
        // Height polynomial: both sexes, the age limit 16; k1 > 0 keeps M positive at 5 cm.
        {CalcPuVCenter, "Center", "M", 10, 100, 0, 13.5578, 1.35578, 1e-9},
        {CalcPuVCenter, "Center", "F", 10, 100, 0, 13.2934, 1.32934, 1e-9},
        {CalcPuVCenter, "Center", "M", 10, 50, 0, 7.16700625, 0.716700625, 1e-9},
        {CalcPuVCenter, "Center", "F", 10, 50, 0, 7.0007625, 0.70007625, 1e-9},
        {CalcPuVCenter, "Center", "M", 10, 5, 0, 0.2593, 0.02593, 1e-4},
        {CalcPuVCenter, "Center", "M", 16, 100, 0, 13.5578, 1.35578, 1e-9},
        {CalcPuVCenter, "Center", "M", 16.01, 100, 0, 0, 0},
        {CalcPuVCenter, "Center", "M", 10, 0, 0, 0, 0},
        {CalcPuVCenter, "Center", "m", 10, 100, 0, 13.2934, 1.32934, 1e-9},
        // Schulz: 0 (open) to 16 years; the key 1.0 closes row 11.
        {CalcPuVSchulz, "Schulz", "M", 0, 0, 0, 0, 0},
        {CalcPuVSchulz, "Schulz", "M", 0.01, 0, 0, 7.0, 1.3},
        {CalcPuVSchulz, "Schulz", "M", 1.0, 0, 0, 10.5, 0.9},
        {CalcPuVSchulz, "Schulz", "F", 1.0, 0, 0, 10.2, 0.9},
        {CalcPuVSchulz, "Schulz", "M", 16, 0, 0, 20.1, 1.9},
        {CalcPuVSchulz, "Schulz", "F", 16, 0, 0, 20.1, 1.3},
        {CalcPuVSchulz, "Schulz", "M", 16.001, 0, 0, 0, 0},
        {CalcPuVSchulz, "Schulz", "F", 20, 0, 0, 0, 0},
        // Capps (Haycock): 20 kg, 110 cm is 0.7843 m2 (row 5); 3.5 kg, 50 cm is 0.2247 m2
        // (row 0); 124 kg, 200 cm is 2.65 m2, beyond the female table.
        {CalcPuVCapps, "Capps", "M", 5, 110, 20, 16.6, 1.5},
        {CalcPuVCapps, "Capps", "F", 5, 110, 20, 16.4, 1.8},
        {CalcPuVCapps, "Capps", "M", 0.1, 50, 3.5, 10.4, 2.3},
        {CalcPuVCapps, "Capps", "F", 0.1, 50, 3.5, 10.0, 1.1},
        {CalcPuVCapps, "Capps", "M", 40, 200, 124, 28.1, 1.9},
        {CalcPuVCapps, "Capps", "F", 40, 200, 124, 0, 0},
        {CalcPuVCapps, "Capps", "M", 5, 110, 0, 0, 0},
        {CalcPuVCapps, "Capps", "M", 5, 0, 20, 0, 0},
        // Sairanen: 0.67 kg (open) to 70 kg, no sex split.
        {CalcPuVSairanen, "Sairanen", "M", 30, 0, 0.67, 0, 0},
        {CalcPuVSairanen, "Sairanen", "F", 30, 0, 0.68, 5.6, 0.6},
        {CalcPuVSairanen, "Sairanen", "M", 0, 0, 5, 8.9, 1.0},
        {CalcPuVSairanen, "Sairanen", "F", 0, 0, 70, 21.7, 2.5},
        {CalcPuVSairanen, "Sairanen", "M", 0, 0, 70.5, 0, 0},
        // Scholz: 0 (open) to 20 years.
        {CalcPuVScholz, "Scholz", "M", 0, 0, 0, 0, 0},
        {CalcPuVScholz, "Scholz", "M", 0.5, 0, 0, 6.6, 2.0},
        {CalcPuVScholz, "Scholz", "F", 0.5, 0, 0, 6.94, 1.7},
        {CalcPuVScholz, "Scholz", "M", 1.5, 0, 0, 9.65, 2.0},
        {CalcPuVScholz, "Scholz", "F", 1.5, 0, 0, 9.62, 1.7},
        {CalcPuVScholz, "Scholz", "M", 20, 0, 0, 18.3, 2.0},
        {CalcPuVScholz, "Scholz", "F", 20, 0, 0, 17.2, 1.7},
        {CalcPuVScholz, "Scholz", "M", 20.5, 0, 0, 0, 0},
        // Kitzman: 19.99 (open) to 100 years, SD 0.
        {CalcPuVKitzman, "Kitzman", "M", 19.99, 0, 0, 0, 0},
        {CalcPuVKitzman, "Kitzman", "M", 20, 0, 0, 19.1, 0},
        {CalcPuVKitzman, "Kitzman", "F", 20, 0, 0, 18.2, 0},
        {CalcPuVKitzman, "Kitzman", "M", 85, 0, 0, 23.6, 0},
        {CalcPuVKitzman, "Kitzman", "F", 85, 0, 0, 23.6, 0},
        {CalcPuVKitzman, "Kitzman", "M", 100, 0, 0, 22.9, 0},
        {CalcPuVKitzman, "Kitzman", "F", 100, 0, 0, 23.3, 0},
        {CalcPuVKitzman, "Kitzman", "F", 100.5, 0, 0, 0, 0},
        // Kirklin (Du Bois): 20 kg, 110 cm is 0.7751 m2 (row 7); age limit 15.
        {CalcPuVKirklin, "Kirklin", "M", 5, 110, 20, 13.5, 1.15},
        {CalcPuVKirklin, "Kirklin", "F", 15, 110, 20, 13.5, 1.15},
        {CalcPuVKirklin, "Kirklin", "M", 15.5, 110, 20, 0, 0},
        {CalcPuVKirklin, "Kirklin", "M", 5, 110, 0, 0, 0},
        {CalcPuVKirklin, "Kirklin", "M", 5, 0, 20, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// A table whose SD is nearly constant can hide a row that is off by one, so these bodies aim at
// the rows whose SD is different.
TEST(PulmonaryValve, KirklinRowsWithUnevenSpread) {
    // Rows 11 and 15 are the only ones whose SD differs from 1.15.
    struct Body {
        double weight, height, area_low, area_high, m, sd;
    };
    const Body bodies[] = {
        {40, 150, 1.2, 1.4, 16.2, 1.1}, // about 1.303 m2
        {80, 190, 2.0, 2.1, 18.7, 1.2}, // about 2.076 m2
        {90, 195, 2.1, 9.9, 0, 0},      // about 2.224 m2: above the last key
    };
    for (const Body& b : bodies) {
        // The area is first checked to lie in (area_low, area_high], so a change to the area
        // formula fails here and not in the M check.
        const double area = BsaDuBois(b.weight, b.height);
        ASSERT_GT(area, b.area_low);
        ASSERT_LE(area, b.area_high);
        // Starting from -1 shows that the calculator writes both outputs, including the 0, 0
        // written for an out-of-range body.
        double m = -1, sd = -1;
        // Age 15 sits on the closed age limit, so only the area decides the row.
        CalcPuVKirklin("M", m, sd, 15, b.height, b.weight);
        EXPECT_EQ(m, b.m) << area;
        EXPECT_EQ(sd, b.sd) << area;
    }
}

TEST(PulmonaryValve, EvaluationRowsInCatalogueOrder) {
    // A boy of 10 years, 140 cm, 32 kg: Haycock 1.111 m2, Du Bois 1.127 m2.
    ExpectRows(Patient(1, false, "M", 10, 140, 32),
               {
                   {"Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", nkEquation,
                    16.48072384, 1.648072384},
                   {"D.M.Schulz, D.A.Giordano, 1962", nkMorphometric, 15.6, 1.9},
                   {"S.B.Capps et al., 2000", nkMorphometric, 20.4, 1.9},
                   {"H.Sairanen, I.Louhimo, 1992", nkEquation, 17.3, 2.0},
               });
    ExpectRows(Patient(1, true, "M", 10, 140, 32),
               {
                   {"D.G.Scholz et al., 1988", nkEquation, 15.8, 2.0},
                   {"J.W.Kirklin et al., 1993", nkEquation, 15.3, 1.15},
               });
    // A man of 45 years, 175 cm, 70 kg (Haycock 1.850 m2).
    ExpectRows(Patient(1, false, "M", 45, 175, 70),
               {
                   {"S.B.Capps et al., 2000", nkMorphometric, 25.2, 2.2},
                   {"H.Sairanen, I.Louhimo, 1992", nkEquation, 21.7, 2.5},
               });
    // The fixed 45-year-old is past the age limits of 20 and 15, so only the table that runs from
    // 20 to 100 years remains.
    ExpectRows(Patient(1, true, "M", 45, 175, 70),
               {{"D.W.Kitzman et al., 1988", nkMorphometric, 21.3, 0}});
}

} // namespace
} // namespace normvals

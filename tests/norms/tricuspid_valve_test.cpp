/*
 * Checks each tricuspid-valve calculator at its open and closed bounds and at sample ages, weights
 * and surface areas, then the rows one evaluation pass yields for parameter 3 in each fixed state.
 * Calculator cases go through ExpectCalc with calculator, label, sex, age, height, weight, M, SD
 * and an optional tolerance. Row cases use the ExpectedRow overload of ExpectRows, which ignores
 * comments, compares within 1e-9 and labels failures with parameter, fixed state, sex and age.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc_test_util.h"
#include "norms/tricuspid_valve.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;
using testing::ExpectedRow;
using testing::ExpectRows;
using testing::Patient;

TEST(TricuspidValve, CalculatorBoundsAndConstants) {
    // The height polynomial's SD is a tenth of M: 22.6461 gives 2.26461. Bounds marked open give 0
    // exactly at the bound (age 0, weight 0.67 kg, age 19.99). Closed bounds such as age 16, age
    // 20, 70 kg and age 100 still give a value. The Du Bois case with weight 0 gives 0 because no
    // area can be formed.
    const CalcCase cases[] = {
        // Height polynomial: both sexes and the age limit 16.
        {CalcTrVCenter, "Center", "M", 10, 100, 0, 22.6461, 2.26461, 1e-9},
        {CalcTrVCenter, "Center", "F", 10, 100, 0, 22.5607, 2.25607, 1e-9},
        {CalcTrVCenter, "Center", "M", 10, 50, 0, 12.16514375, 1.216514375, 1e-9},
        {CalcTrVCenter, "Center", "F", 10, 50, 0, 11.77866875, 1.177866875, 1e-9},
        {CalcTrVCenter, "Center", "F", 16, 100, 0, 22.5607, 2.25607, 1e-9},
        {CalcTrVCenter, "Center", "F", 16.01, 100, 0, 0, 0},
        {CalcTrVCenter, "Center", "M", 10, 0, 0, 0, 0},
        // Schulz: 0 (open) to 16 years.
        {CalcTrVSchulz, "Schulz", "M", 0, 0, 0, 0, 0},
        {CalcTrVSchulz, "Schulz", "M", 0.01, 0, 0, 12.1, 1.6},
        {CalcTrVSchulz, "Schulz", "M", 0.5, 0, 0, 15.3, 1.6},
        {CalcTrVSchulz, "Schulz", "F", 0.5, 0, 0, 15.6, 1.9},
        {CalcTrVSchulz, "Schulz", "M", 1.0, 0, 0, 17.5, 1.3},
        {CalcTrVSchulz, "Schulz", "F", 1.0, 0, 0, 16.9, 1.6},
        {CalcTrVSchulz, "Schulz", "M", 16, 0, 0, 34.4, 2.9},
        {CalcTrVSchulz, "Schulz", "F", 16, 0, 0, 34.7, 2.2},
        {CalcTrVSchulz, "Schulz", "F", 16.001, 0, 0, 0, 0},
        // Sairanen: 0.67 kg (open) to 70 kg.
        {CalcTrVSairanen, "Sairanen", "M", 30, 0, 0.67, 0, 0},
        {CalcTrVSairanen, "Sairanen", "F", 30, 0, 0.68, 8.7, 1.1},
        {CalcTrVSairanen, "Sairanen", "M", 0, 0, 3.5, 12.8, 1.5},
        {CalcTrVSairanen, "Sairanen", "M", 0, 0, 70, 36.2, 4.4},
        {CalcTrVSairanen, "Sairanen", "M", 0, 0, 70.5, 0, 0},
        // Scholz: 0 (open) to 20 years.
        {CalcTrVScholz, "Scholz", "M", 0, 0, 0, 0, 0},
        {CalcTrVScholz, "Scholz", "M", 0.5, 0, 0, 8.0, 3.0},
        {CalcTrVScholz, "Scholz", "F", 0.5, 0, 0, 9.5, 3.1},
        {CalcTrVScholz, "Scholz", "M", 5.5, 0, 0, 23.4, 3.0},
        {CalcTrVScholz, "Scholz", "F", 5.5, 0, 0, 22.4, 3.1},
        {CalcTrVScholz, "Scholz", "M", 20, 0, 0, 32.8, 3.0},
        {CalcTrVScholz, "Scholz", "F", 20, 0, 0, 30.3, 3.1},
        {CalcTrVScholz, "Scholz", "M", 20.5, 0, 0, 0, 0},
        // Kitzman: 19.99 (open) to 100 years, SD 0.
        {CalcTrVKitzman, "Kitzman", "F", 19.99, 0, 0, 0, 0},
        {CalcTrVKitzman, "Kitzman", "M", 20, 0, 0, 35.7, 0},
        {CalcTrVKitzman, "Kitzman", "F", 20, 0, 0, 32.5, 0},
        {CalcTrVKitzman, "Kitzman", "M", 45, 0, 0, 37.2, 0},
        {CalcTrVKitzman, "Kitzman", "F", 45, 0, 0, 34.4, 0},
        {CalcTrVKitzman, "Kitzman", "M", 100, 0, 0, 36.3, 0},
        {CalcTrVKitzman, "Kitzman", "F", 100, 0, 0, 31.1, 0},
        {CalcTrVKitzman, "Kitzman", "M", 100.5, 0, 0, 0, 0},
        // Kirklin (Du Bois): 20 kg, 110 cm is 0.7751 m2 (row 7); 40 kg, 150 cm is 1.303 m2
        // (row 11); 90 kg, 195 cm is 2.224 m2, above the last key.
        {CalcTrVKirklin, "Kirklin", "M", 5, 110, 20, 21.9, 1.6},
        {CalcTrVKirklin, "Kirklin", "F", 12, 150, 40, 26.3, 1.7},
        {CalcTrVKirklin, "Kirklin", "M", 15, 195, 90, 0, 0},
        {CalcTrVKirklin, "Kirklin", "M", 15.5, 110, 20, 0, 0},
        {CalcTrVKirklin, "Kirklin", "M", 5, 110, 0, 0, 0},
        // Ralf: from age 20 on, whatever the sex and body size.
        {CalcTrVRalf, "Ralf", "M", 19.9, 175, 70, 0, 0},
        {CalcTrVRalf, "Ralf", "F", std::nextafter(20.0, 0.0), 175, 70, 0, 0},
        {CalcTrVRalf, "Ralf", "M", 20, 175, 70, 35.3, 3.2},
        {CalcTrVRalf, "Ralf", "F", 85, 0, 0, 35.3, 3.2},
    };
    // Values just past a closed bound, like 16.001 or 100.5, check that the limit is not rounded.
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// Parameter 3 is the tricuspid valve. The fixed flag selects a different set of entries for the
// same boy. Not fixed gives the height equation, the age table up to 16 and the weight table.
// Fixed gives the table up to 20 and the Du Bois table, whose 1.127 m² row yields 24.8 with SD
// 1.7.
TEST(TricuspidValve, EvaluationRowsInCatalogueOrder) {
    // A boy of 10 years, 140 cm, 32 kg (Du Bois 1.127 m2).
    ExpectRows(Patient(3, false, "M", 10, 140, 32),
               {
                   {"Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", nkEquation,
                    28.81058768, 2.881058768},
                   {"D.M.Schulz, D.A.Giordano, 1962", nkMorphometric, 27.4, 2.2},
                   {"H.Sairanen, I.Louhimo, 1992", nkEquation, 28.4, 3.4},
               });
    // The Du Bois area for 32 kg and 140 cm falls inside the table's keys, so the Kirklin row
    // appears; the 90 kg, 195 cm case above shows it vanishing past the last key.
    ExpectRows(Patient(3, true, "M", 10, 140, 32),
               {
                   {"D.G.Scholz et al., 1988", nkEquation, 27.4, 3.0},
                   {"J.W.Kirklin et al., 1993", nkEquation, 24.8, 1.7},
               });
    // A woman of exactly 20 years: Scholz, Kitzman and Ralf all apply.
    ExpectRows(Patient(3, true, "F", 20, 165, 60),
               {
                   {"D.G.Scholz et al., 1988", nkEquation, 30.3, 3.1},
                   {"D.W.Kitzman et al., 1988", nkMorphometric, 32.5, 0},
                   {"G.Ralf, 1981", nkMorphometric, 35.3, 3.2},
               });
    // A man of 45 years, 175 cm, 70 kg.
    ExpectRows(Patient(3, true, "M", 45, 175, 70),
               {
                   {"D.W.Kitzman et al., 1988", nkMorphometric, 37.2, 0},
                   {"G.Ralf, 1981", nkMorphometric, 35.3, 3.2},
               });
}

} // namespace
} // namespace normvals

/*
 * Checks the mitral-valve norm calculators and the rows that EvaluateNorms gives for parameter 2.
 * The calculator cases walk each dataset's range from just inside to just outside its bounds, and
 * they test whether it splits by sex. Some datasets look up body surface area, found from height
 * and weight, and others look up age or weight alone. The row checks show how the fixed flag, the
 * age and the body size together decide which datasets appear, and in what order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc_test_util.h"
#include "norms/mitral_valve.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;
using testing::ExpectedRow;
using testing::ExpectRows;
using testing::Patient;

TEST(MitralValve, CalculatorBoundsAndConstants) {
    // The weight table is keyed by the sixth value, so age and height do not count there.
    const CalcCase cases[] = {
        // Height polynomial: both sexes and the age limit 16.
        {CalcMiVCenter, "Center", "M", 10, 100, 0, 18.56186, 1.856186, 1e-9},
        {CalcMiVCenter, "Center", "F", 10, 100, 0, 18.6158, 1.86158, 1e-9},
        {CalcMiVCenter, "Center", "M", 10, 50, 0, 10.34995375, 1.034995375, 1e-9},
        {CalcMiVCenter, "Center", "F", 10, 50, 0, 9.9420375, 0.99420375, 1e-9},
        {CalcMiVCenter, "Center", "M", 16, 100, 0, 18.56186, 1.856186, 1e-9},
        {CalcMiVCenter, "Center", "M", 16.01, 100, 0, 0, 0},
        {CalcMiVCenter, "Center", "F", 10, 0, 0, 0, 0},
        // Schulz: 0 (open) to 16 years.
        {CalcMiVSchulz, "Schulz", "M", 0, 0, 0, 0, 0},
        {CalcMiVSchulz, "Schulz", "F", 0.01, 0, 0, 10.2, 1.6},
        {CalcMiVSchulz, "Schulz", "M", 0.5, 0, 0, 13.1, 1.6},
        {CalcMiVSchulz, "Schulz", "F", 0.5, 0, 0, 12.4, 1.3},
        {CalcMiVSchulz, "Schulz", "M", 1.0, 0, 0, 14.6, 1.0},
        {CalcMiVSchulz, "Schulz", "F", 1.0, 0, 0, 14.6, 1.0},
        {CalcMiVSchulz, "Schulz", "M", 16, 0, 0, 26.4, 3.2},
        {CalcMiVSchulz, "Schulz", "F", 16, 0, 0, 26.7, 3.5},
        {CalcMiVSchulz, "Schulz", "M", 16.001, 0, 0, 0, 0},
        // Sairanen: 0.67 kg (open) to 70 kg; SD to two decimals.
        {CalcMiVSairanen, "Sairanen", "M", 30, 0, 0.67, 0, 0},
        {CalcMiVSairanen, "Sairanen", "M", 30, 0, 0.68, 8.1, 0.82},
        {CalcMiVSairanen, "Sairanen", "F", 0, 0, 3.5, 11.4, 1.17},
        {CalcMiVSairanen, "Sairanen", "M", 0, 0, 70, 28.6, 2.91},
        {CalcMiVSairanen, "Sairanen", "M", 0, 0, 70.5, 0, 0},
        // Scholz: 0 (open) to 20 years; male rows 0 to 2 climb 8.4, 8.9, 12.9.
        {CalcMiVScholz, "Scholz", "M", 0, 0, 0, 0, 0},
        {CalcMiVScholz, "Scholz", "M", 0.5, 0, 0, 8.4, 2.9},
        {CalcMiVScholz, "Scholz", "F", 0.5, 0, 0, 8.9, 2.4},
        {CalcMiVScholz, "Scholz", "M", 1.5, 0, 0, 8.9, 2.4},
        {CalcMiVScholz, "Scholz", "M", 2.5, 0, 0, 12.9, 2.9},
        {CalcMiVScholz, "Scholz", "M", 5.5, 0, 0, 18.2, 2.9},
        {CalcMiVScholz, "Scholz", "F", 5.5, 0, 0, 18.6, 2.4},
        {CalcMiVScholz, "Scholz", "M", 20, 0, 0, 25.5, 2.9},
        {CalcMiVScholz, "Scholz", "F", 20, 0, 0, 24.4, 2.4},
        {CalcMiVScholz, "Scholz", "F", 20.5, 0, 0, 0, 0},
        // Kitzman: 19.99 (open) to 100 years, SD 0.
        {CalcMiVKitzman, "Kitzman", "M", 19.99, 0, 0, 0, 0},
        {CalcMiVKitzman, "Kitzman", "M", 20, 0, 0, 29.9, 0},
        {CalcMiVKitzman, "Kitzman", "F", 20, 0, 0, 26.1, 0},
        {CalcMiVKitzman, "Kitzman", "M", 45, 0, 0, 31.5, 0},
        {CalcMiVKitzman, "Kitzman", "F", 45, 0, 0, 28.0, 0},
        {CalcMiVKitzman, "Kitzman", "M", 100, 0, 0, 29.3, 0},
        {CalcMiVKitzman, "Kitzman", "F", 100, 0, 0, 26.1, 0},
        {CalcMiVKitzman, "Kitzman", "M", 100.5, 0, 0, 0, 0},
        // Kirklin (Du Bois): 20 kg, 110 cm is 0.7751 m2 (row 7); 80 kg, 190 cm is 2.076 m2
        // (row 15); 3.5 kg, 50 cm is 0.2086 m2, below the first key.
        {CalcMiVKirklin, "Kirklin", "M", 5, 110, 20, 17.9, 1.6},
        {CalcMiVKirklin, "Kirklin", "F", 15, 190, 80, 24.5, 1.7},
        {CalcMiVKirklin, "Kirklin", "M", 0.1, 50, 3.5, 0, 0},
        {CalcMiVKirklin, "Kirklin", "M", 15.5, 110, 20, 0, 0},
        {CalcMiVKirklin, "Kirklin", "M", 5, 0, 20, 0, 0},
        // Ralf: from age 20 on, whatever the sex and body size, with no upper age.
        {CalcMiVRalf, "Ralf", "M", 19.9, 175, 70, 0, 0},
        {CalcMiVRalf, "Ralf", "M", std::nextafter(20.0, 0.0), 175, 70, 0, 0},
        {CalcMiVRalf, "Ralf", "M", 20, 175, 70, 29.3, 3.5},
        {CalcMiVRalf, "Ralf", "F", 85, 0, 0, 29.3, 3.5},
        {CalcMiVRalf, "Ralf", "m", 150, 0, 0, 29.3, 3.5},
        {CalcMiVRalf, "Ralf", "M", 0, 0, 0, 0, 0},
    };
    // Each case is checked on its own.
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

TEST(MitralValve, EvaluationRowsInCatalogueOrder) {
    // A boy of 10 years, 140 cm, 32 kg (Du Bois 1.127 m2).
    ExpectRows(Patient(2, false, "M", 10, 140, 32),
               {
                   {"Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", nkEquation,
                    23.300121376, 2.3300121376},
                   {"D.M.Schulz, D.A.Giordano, 1962", nkMorphometric, 22.9, 2.5},
                   {"H.Sairanen, I.Louhimo, 1992", nkEquation, 23.1, 2.35},
               });
    // The same boy in fixed preparation gets only the two fixed datasets, and the weight table
    // drops out.
    ExpectRows(Patient(2, true, "M", 10, 140, 32),
               {
                   {"D.G.Scholz et al., 1988", nkEquation, 21.5, 2.9},
                   {"J.W.Kirklin et al., 1993", nkEquation, 20.1, 1.7},
               });
    // At exactly 20 years Scholz, Kitzman and Ralf all apply.
    ExpectRows(Patient(2, true, "M", 20, 175, 70),
               {
                   {"D.G.Scholz et al., 1988", nkEquation, 25.5, 2.9},
                   {"D.W.Kitzman et al., 1988", nkMorphometric, 29.9, 0},
                   {"G.Ralf, 1981", nkMorphometric, 29.3, 3.5},
               });
    // A man of 45 years, 175 cm, 70 kg.
    ExpectRows(Patient(2, true, "M", 45, 175, 70),
               {
                   {"D.W.Kitzman et al., 1988", nkMorphometric, 31.5, 0},
                   {"G.Ralf, 1981", nkMorphometric, 29.3, 3.5},
               });
    // At 45 years with no fixing, only the weight-keyed table has a range that holds him; at 70 kg
    // he sits on its last row.
    ExpectRows(Patient(2, false, "M", 45, 175, 70),
               {{"H.Sairanen, I.Louhimo, 1992", nkEquation, 28.6, 2.91}});
}

} // namespace
} // namespace normvals

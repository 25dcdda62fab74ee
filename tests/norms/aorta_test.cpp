/*
 * Tests the aorta norm calculators and the rows EvaluateNorms returns for aorta patients. One
 * table of cases runs each calculator through sexes, ages, heights and weights at and past its
 * limits, each checked by ExpectCalc. The other tests build a patient with AortaPatient and
 * compare the whole ordered list of rows, showing which sources apply at which age: Van Meurs up
 * to 10 years, Wright from 25, Sairanen at any age given height and weight. Fixed preparations get
 * no aorta rows at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calc_test_util.h"
#include "norms/aorta.h"
#include "norms/catalogue.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;

// A day as a fraction of a year: 10 + OneDay falls just past the 10-year limit of Van Meurs, while
// OneDay itself is inside it.
constexpr double OneDay = 1.0 / 365.25;

TEST(Aorta, CalculatorBoundsAndConstants) {
    // The two Van Meurs heights define each line: ascending rises (14.4 - 7.5) / 50 = 0.138 per cm
    // from 0.6 at zero, so 110 cm gives 15.78; descending rises 0.09 per cm from 0.181, so 110 cm
    // gives 10.081, as the child test below expects.
    const CalcCase cases[] = {
        // Linear in height, children of up to 10 years; no SD, no sex split.
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", 5, 50, 0, 7.5, 0, 1e-12},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "F", 5, 100, 0, 14.4, 0, 1e-12},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", 10, 100, 0, 14.4, 0, 1e-12},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", OneDay, 50, 0, 7.5, 0, 1e-12},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", 0, 100, 0, 0, 0},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", -1, 100, 0, 0, 0},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", 10 + OneDay, 100, 0, 0, 0},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", 5, 0, 0, 0, 0},
        {CalcAortaAscVanMeurs, "AscVanMeurs", "M", 5, -10, 0, 0, 0},
        {CalcAortaDescVanMeurs, "DescVanMeurs", "M", 5, 50, 0, 4.681, 0, 1e-12},
        {CalcAortaDescVanMeurs, "DescVanMeurs", "F", 5, 100, 0, 9.181, 0, 1e-12},
        {CalcAortaDescVanMeurs, "DescVanMeurs", "M", 10, 100, 0, 9.181, 0, 1e-12},
        {CalcAortaDescVanMeurs, "DescVanMeurs", "M", 0, 100, 0, 0, 0},
        {CalcAortaDescVanMeurs, "DescVanMeurs", "M", 10 + OneDay, 100, 0, 0, 0},
        {CalcAortaDescVanMeurs, "DescVanMeurs", "M", 5, 0, 0, 0, 0},
        // Power of the Du Bois body surface area: 20 kg, 110 cm is 0.77508 m2;
        // 70 kg, 175 cm is 1.84827 m2. No age limit, no sex split, no SD.
        {CalcAortaAscSairanen, "AscSairanen", "M", 5, 110, 20, 12.600654225627, 0, 1e-9},
        {CalcAortaAscSairanen, "AscSairanen", "F", 45, 175, 70, 18.858919768529, 0, 1e-9},
        {CalcAortaAscSairanen, "AscSairanen", "x", 0, 175, 70, 18.858919768529, 0, 1e-9},
        {CalcAortaAscSairanen, "AscSairanen", "M", 45, 175, 0, 0, 0},
        {CalcAortaAscSairanen, "AscSairanen", "M", 45, 0, 70, 0, 0},
        {CalcAortaDescSairanen, "DescSairanen", "M", 5, 110, 20, 9.648111377335, 0, 1e-9},
        {CalcAortaDescSairanen, "DescSairanen", "F", 90, 175, 70, 14.031726379068, 0, 1e-9},
        {CalcAortaDescSairanen, "DescSairanen", "M", 45, 175, -70, 0, 0},
        {CalcAortaDescSairanen, "DescSairanen", "M", 45, 0, 70, 0, 0},
        // Fixed adult values from 25 years on; "M" is male, any other text female.
        {CalcAortaAscWright, "AscWright", "M", 25, 0, 0, 23.0, 3.3},
        {CalcAortaAscWright, "AscWright", "F", 25, 0, 0, 22.0, 4.2},
        {CalcAortaAscWright, "AscWright", "M", 90, 0, 0, 23.0, 3.3},
        {CalcAortaAscWright, "AscWright", "m", 90, 0, 0, 22.0, 4.2},
        {CalcAortaAscWright, "AscWright", "M", 24.99, 175, 70, 0, 0},
        {CalcAortaCarotidWright, "CarotidWright", "M", 25, 0, 0, 20.0, 6.8},
        {CalcAortaCarotidWright, "CarotidWright", "F", 90, 0, 0, 20.5, 4.9},
        {CalcAortaCarotidWright, "CarotidWright", "", 40, 0, 0, 20.5, 4.9},
        {CalcAortaCarotidWright, "CarotidWright", "F", 24.99, 0, 0, 0, 0},
        {CalcAortaSubclavianWright, "SubclavianWright", "M", 25, 0, 0, 19.5, 2.5},
        {CalcAortaSubclavianWright, "SubclavianWright", "F", 90, 0, 0, 18.5, 4.6},
        {CalcAortaSubclavianWright, "SubclavianWright", "M", 24.99, 0, 0, 0, 0},
        {CalcAorta60mmWright, "60mmWright", "M", 25, 0, 0, 19.0, 3.4},
        {CalcAorta60mmWright, "60mmWright", "F", 90, 0, 0, 18.5, 4.0},
        {CalcAorta60mmWright, "60mmWright", "F", 24.99, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// The rows of one pass, in order (rows_test_util.h).
void ExpectRows(const TPatientInput& In, const std::vector<testing::RowCase>& Want) {
    // Labels every failure with the patient's age.
    testing::ExpectRows(In, Want, "age " + std::to_string(In.Age));
}

constexpr std::string_view VanMeurs = "H.Van Meurs-Van Woezik, P.Kredit, 1982";
constexpr std::string_view Wright = "N.L.Wright, 1969";
constexpr std::string_view Sairanen = "H.Sairanen, I.Louhimo, 1992";
constexpr std::string_view Ascending = "Ascending aorta";
constexpr std::string_view Innominate =
    "Ascending aorta, just proximal to the origin of the innominate artery";
constexpr std::string_view Diaphragm = "Descending aorta, at the level of the diaphragm";

// An unfixed patient at parameter index 7, the index whose rows the tests below expect to be the
// aorta norms.
TPatientInput AortaPatient(double age, const char* sex, double height, double weight) {
    TPatientInput in;
    in.Age = age;
    in.Sex = sex;
    in.Height = height;
    in.Weight = weight;
    in.Value = 15;
    in.ParamIndex = 7;
    in.Fixed = false;
    return in;
}

// At 45 years Van Meurs is past its limit, so Wright and Sairanen rows remain, in catalogue order
// rather than grouped by source: one Sairanen row falls between Wright rows.
TEST(Aorta, AdultGetsWrightAndSairanenRowsInCatalogueOrder) {
    ExpectRows(AortaPatient(45, "M", 175, 70),
               {
                   {Wright, Innominate, nkMorphometric, 23.0, 3.3, 1e-9},
                   {Sairanen, Diaphragm, nkEquation, 14.031726379068, 0, 1e-9},
                   {Wright, "Aorta, distal to the origin of the left common carotid artery",
                    nkMorphometric, 20.0, 6.8, 1e-9},
                   {Wright, "Aorta, distal to the origin of the left subclavian artery",
                    nkMorphometric, 19.5, 2.5, 1e-9},
                   {Wright, "Aorta, 60 mm distal to the origin of the left subclavian artery",
                    nkMorphometric, 19.0, 3.4, 1e-9},
                   {Sairanen, Innominate, nkEquation, 18.858919768529, 0, 1e-9},
               });
}

// Age 10 is still inside Van Meurs, whose upper limit is closed, and below Wright's 25; 110 cm and
// 20 kg give the Sairanen values of the calculator table.
TEST(Aorta, ChildGetsVanMeursAndSairanenRowsInCatalogueOrder) {
    ExpectRows(AortaPatient(10, "F", 110, 20),
               {
                   {VanMeurs, Ascending, nkEquation, 15.78, 0, 1e-9},
                   {VanMeurs, Diaphragm, nkEquation, 10.081, 0, 1e-9},
                   {Sairanen, Diaphragm, nkEquation, 9.648111377335, 0, 1e-9},
                   {Sairanen, Innominate, nkEquation, 12.600654225627, 0, 1e-9},
               });
}

// 15 years is past Van Meurs and before Wright, leaving Sairanen alone.
TEST(Aorta, BetweenTenAndTwentyFiveOnlySairanenApplies) {
    ExpectRows(AortaPatient(15, "M", 175, 70),
               {
                   {Sairanen, Diaphragm, nkEquation, 14.031726379068, 0, 1e-9},
                   {Sairanen, Innominate, nkEquation, 18.858919768529, 0, 1e-9},
               });
    // Without height and weight, an adult keeps the four Wright rows only.
    const auto adult = AortaPatient(30, "F", 0, 0);
    TResRecs recs;
    // Sairanen gives 0 for zero height or weight in the calculator table, so only the four Wright
    // rows come back.
    ASSERT_EQ(EvaluateNorms(adult, recs), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(recs[i].DbName, Wright);
}

TEST(Aorta, FixedPreparationsHaveNoAortaNorms) {
    // Checks a child, an in-between and an adult age, one in each band of sources.
    for (double age : {5.0, 15.0, 45.0}) {
        TPatientInput in = AortaPatient(age, "M", 175, 70);
        in.Fixed = true;
        TResRecs recs;
        EXPECT_EQ(EvaluateNorms(in, recs), 0) << "age " << age;
    }
}

} // namespace
} // namespace normvals

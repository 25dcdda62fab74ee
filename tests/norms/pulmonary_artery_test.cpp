/*
 * Checks the pulmonary-artery calculators, the shape of the tables they read and the rows
 * EvaluateNorms gives for parameter 8. The three height tables share one key grid from 40 to 145
 * cm in 5 cm steps, while the age table runs from 0 to 13 years. PulmonaryPatient builds a girl
 * with a value of 15 and a weight of 20 kg, so that only age, height and the fixed flag change
 * between calls. The row tests show that the age table appears in both preparation states, while
 * the height tables appear only unfixed.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "calc_test_util.h"
#include "norms/catalogue.h"
#include "norms/pulmonary_artery.h"
#include "rows_test_util.h"

namespace normvals {
namespace {

using testing::CalcCase;

TEST(PulmonaryArtery, CalculatorBoundsAndConstants) {
    // A height of exactly 40 cm gives 0, 0 even though 40 is the first stored key, so that key
    // serves as an open lower bound.
    const CalcCase cases[] = {
        // Height tables: 40 cm (open) to 145 cm (closed), at any age and sex;
        // 120 cm belongs to the interval that ends there (row 15).
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 0, 40, 0, 0, 0},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 0, 40.5, 0, 6.5, 1.5},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 5, 100, 0, 17.0, 1.6},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "F", 5, 100.5, 0, 18.0, 1.6},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 40, 120, 80, 20.0, 1.6},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 10, 145, 0, 25.0, 1.6},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 10, 146, 0, 0, 0},
        {CalcPulmTrunkVanMeurs, "PtVanMeurs", "M", 10, 0, 0, 0, 0},
        {CalcRightPulmArtVanMeurs, "RpaVanMeurs", "M", 0, 40, 0, 0, 0},
        {CalcRightPulmArtVanMeurs, "RpaVanMeurs", "F", 0, 40.5, 0, 3.5, 1.5},
        {CalcRightPulmArtVanMeurs, "RpaVanMeurs", "M", 5, 100, 0, 11.5, 1.5},
        {CalcRightPulmArtVanMeurs, "RpaVanMeurs", "M", 40, 120, 80, 14.5, 1.5},
        {CalcRightPulmArtVanMeurs, "RpaVanMeurs", "M", 10, 145, 0, 18.0, 1.5},
        {CalcRightPulmArtVanMeurs, "RpaVanMeurs", "M", 10, 146, 0, 0, 0},
        {CalcLeftPulmArtVanMeurs, "LpaVanMeurs", "M", 0, 40, 0, 0, 0},
        {CalcLeftPulmArtVanMeurs, "LpaVanMeurs", "F", 0, 40.5, 0, 3.5, 1.0},
        {CalcLeftPulmArtVanMeurs, "LpaVanMeurs", "M", 5, 100, 0, 11.0, 1.1},
        {CalcLeftPulmArtVanMeurs, "LpaVanMeurs", "M", 40, 120, 80, 14.0, 1.1},
        {CalcLeftPulmArtVanMeurs, "LpaVanMeurs", "M", 10, 145, 0, 17.5, 1.1},
        {CalcLeftPulmArtVanMeurs, "LpaVanMeurs", "M", 10, 146, 0, 0, 0},
        // Age table: 0 (open) to 13 (closed); no SD from 6 years on.
        {CalcPulmTrunkHurwitt, "PtHurwitt", "M", 0, 100, 20, 0, 0},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "M", 0.25, 0, 0, 7.9, 1.0},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "F", 0.26, 0, 0, 9.1, 1.2},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "M", 6, 0, 0, 14.3, 1.9},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "M", 6.5, 0, 0, 14.1, 0},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "F", 13, 0, 0, 17.8, 0},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "M", 13.5, 0, 0, 0, 0},
        {CalcPulmTrunkHurwitt, "PtHurwitt", "M", -1, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// Each table must keep its name, its row count, its first and last keys and its well-formed shape,
// in the order the calculators expect.
TEST(PulmonaryArtery, TablesHaveTheirKeyRanges) {
    struct Shape {
        std::string_view name;
        std::size_t rows;
        double first;
        double last;
    };
    const Shape shapes[] = {
        {"PtVanMeurs", 22, 40, 145},
        {"PtHurwitt", 18, 0, 13},
        {"RpaVanMeurs", 22, 40, 145},
        {"LpaVanMeurs", 22, 40, 145},
    };
    // ASSERT stops the test here, so the loop never indexes past a table list whose size has
    // changed.
    ASSERT_EQ(PulmonaryArteryTables.size(), std::size(shapes));
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        const TNamedTable& t = PulmonaryArteryTables[i];
        EXPECT_EQ(t.Name, shapes[i].name);
        ASSERT_EQ(t.Rows.size(), shapes[i].rows) << t.Name;
        EXPECT_EQ(t.Rows.front().Key, shapes[i].first) << t.Name;
        EXPECT_EQ(t.Rows.back().Key, shapes[i].last) << t.Name;
        EXPECT_TRUE(IsWellFormedTable(t.Rows)) << t.Name;
    }
    // The height tables rise in 5 cm steps.
    for (const TNamedTable& t : PulmonaryArteryTables) {
        // The age table's keys are not evenly spaced, so it is left out of the 5 cm step check.
        if (t.Name == "PtHurwitt")
            continue;
        for (std::size_t j = 1; j < t.Rows.size(); ++j)
            EXPECT_EQ(t.Rows[j].Key - t.Rows[j - 1].Key, 5) << t.Name << " row " << j;
    }
}

constexpr std::string_view VanMeurs = "H.Van Meurs-Van Woezik, P.Kredit, 1982";
constexpr std::string_view Hurwitt = "E.Hurwitt, 1947";
constexpr std::string_view HurwittComment =
    "Pulmonary trunk. Level of measurement and condition of preparation are not reported";

// Age, height and the fixed flag are the only inputs that change; weight 20, value 15 and sex F
// stay the same for every call.
TPatientInput PulmonaryPatient(double age, double height, bool fixed) {
    TPatientInput in;
    in.Age = age;
    in.Sex = "F";
    in.Height = height;
    in.Weight = 20;
    in.Value = 15;
    in.ParamIndex = 8;
    in.Fixed = fixed;
    return in;
}

TEST(PulmonaryArtery, UnfixedRowsInCatalogueOrder) {
    const std::vector<testing::RowCase> want = {
        {VanMeurs, "Pulmonary trunk, 1-2 cm above pulmonary valve", nkEquation, 17.0, 1.6},
        {Hurwitt, HurwittComment, nkMorphometric, 14.1, 0},
        {VanMeurs, "Right pulmonary artery, 1-2 cm distal to the pulmonary trunk bifurcation",
         nkEquation, 11.5, 1.5},
        {VanMeurs, "Left pulmonary artery", nkEquation, 11.0, 1.1},
    };
    // At 6.5 years and 100 cm, every table holds the patient, so four rows come back.
    testing::ExpectRows(PulmonaryPatient(6.5, 100, false), want, "age 6.5, not fixed");
    TResRecs recs;
    ASSERT_EQ(EvaluateNorms(PulmonaryPatient(6.5, 100, false), recs), 4);
    // Hurwitt has no SD here: no Z-score, but a percentage of norm.
    EXPECT_EQ(recs[1].ZScore, 0);
    // The percentage is 100 * 15 / 14.1, about 106.38, even though the Z-score stays 0.
    EXPECT_NEAR(recs[1].PctOfNorm, 1500 / 14.1, 1e-12);
}

TEST(PulmonaryArtery, FixedPreparationShowsOnlyHurwitt) {
    TResRecs fixed, unfixed;
    // In fixed preparation only the age table takes part, and at 0.25 years it gives 7.9 with SD
    // 1.0.
    ASSERT_EQ(EvaluateNorms(PulmonaryPatient(0.25, 50, true), fixed), 1);
    EXPECT_EQ(fixed[0].DbName, Hurwitt);
    EXPECT_EQ(fixed[0].Comment, HurwittComment);
    EXPECT_EQ(fixed[0].Kind, nkMorphometric);
    EXPECT_EQ(fixed[0].M, 7.9);
    EXPECT_EQ(fixed[0].SD, 1.0);
    // Z = (15 - 7.9) / 1.0 = 7.1.
    EXPECT_NEAR(fixed[0].ZScore, (15 - 7.9) / 1.0, 1e-12);
    // The same Hurwitt row with the box cleared, after the trunk row.
    ASSERT_EQ(EvaluateNorms(PulmonaryPatient(0.25, 50, false), unfixed), 4);
    EXPECT_EQ(unfixed[1].DbName, Hurwitt);
    // Exact equality holds because both states read the same stored table values.
    EXPECT_EQ(unfixed[1].M, fixed[0].M);
    EXPECT_EQ(unfixed[1].SD, fixed[0].SD);
    // Outside every table: no rows in either state.
    for (bool state : {false, true})
        EXPECT_EQ(EvaluateNorms(PulmonaryPatient(40, 175, state), fixed), 0);
}

} // namespace
} // namespace normvals

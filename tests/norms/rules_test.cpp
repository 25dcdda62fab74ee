// The shared calculator rules: clearing the outputs, the NaN policy, open age
// bands, and what makes a rule sound.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "calc_test_util.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "norms/rules.h"

namespace normvals {
namespace {

using testing::CalcCase;

// A quiet NaN makes every ordered comparison false. A bound written only as "no value if above"
// therefore does not reject it, and the NaN cases below guard against that.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A patient for whom none of the listed parameters' entries has a value.
struct NoValueCase {
    const char* what;
    double age;
    double height;
    double weight;
    std::set<TParam> parameters; // empty: every parameter
};

// Every calculator sets M and SD to 0 before anything else, so a call without a
// value leaves both at 0 even when they held something before.
TEST(Rules, EveryCalculatorClearsItsOutputsFirst) {
    // The age-200 case leaves out MitralValve, TricuspidValve and Aorta. The tests below show each
    // has an entry that gives a value from age 20 or 25 on, without height or weight, so M would
    // not stay 0.
    const NoValueCase cases[] = {
        {"all inputs 0 (empty fields)", 0, 0, 0, {}},
        {"negative inputs", -1, -1, -1, {}},
        {"NaN inputs", NaN, NaN, NaN, {}},
        {"age 200 without height or weight",
         200,
         0,
         0,
         {TParam::AorticValve, TParam::PulmonaryValve, TParam::HeartMass, TParam::RvWall,
          TParam::PulmonaryArtery}},
    };
    // Each case calls every matching entry once per sex. M and SD are preset to 99 and -99, so a
    // calculator that returns early without clearing them fails.
    for (const NoValueCase& c : cases)
        for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
            const TCalcRec& e = CalcRecs[i];
            if (!c.parameters.empty() && !c.parameters.count(static_cast<TParam>(e.ParamIndex)))
                continue;
            for (const char* sex : {"M", "F"}) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << ", entry " << i << " (" << e.DbName << "), sex " << sex);
                double m = 99, sd = -99;
                e.Calc(sex, m, sd, c.age, c.height, c.weight);
                EXPECT_EQ(m, 0);
                EXPECT_EQ(sd, 0);
            }
        }
}

// A NaN input gives no value, also where a limit is written "no value if
// Age > 16" (a NaN age is not above 16, yet gives no value) and where the rule
// reads no other input.
TEST(Rules, NaNInputGivesNoValue) {
    // Each case makes one input NaN and keeps the others in range, so the zero result can only
    // come from the NaN. An example is CalcAoVCenter with age 10 and height NaN.
    const CalcCase cases[] = {
        {CalcAoVCenter, "height polynomial, NaN age", "M", NaN, 100, 0, 0, 0},
        {CalcAoVCenter, "height polynomial, NaN height", "M", 10, NaN, 0, 0, 0},
        {CalcAoVKirklin, "Du Bois table, NaN age", "M", NaN, 110, 20, 0, 0},
        {CalcAoVKirklin, "Du Bois table, NaN weight", "M", 5, 110, NaN, 0, 0},
        {CalcAoVCapps, "Haycock table, NaN weight", "F", 5, 110, NaN, 0, 0},
        {CalcAoVCapps, "Haycock table, NaN height", "F", 5, NaN, 20, 0, 0},
        {CalcAoVSairanen, "weight table, NaN weight", "M", 5, 110, NaN, 0, 0},
        {CalcAoVSchulz, "age table, NaN age", "M", NaN, 110, 20, 0, 0},
        {CalcMiVRalf, "adult constant, NaN age", "M", NaN, 175, 80, 0, 0},
        {CalcTrVRalf, "adult constant, NaN age", "F", NaN, 0, 0, 0, 0},
        {CalcAortaAscWright, "adult values by sex, NaN age", "M", NaN, 175, 80, 0, 0},
        {CalcLvWallOlivetti, "age band, NaN age", "F", NaN, 175, 80, 0, 0},
        {CalcLvWallHuhta, "logarithm of age, NaN age", "M", NaN, 175, 80, 0, 0},
        {CalcHeartMassRowlatt, "Du Bois power, NaN height", "M", 45, NaN, 80, 0, 0},
        {CalcAortaAscVanMeurs, "linear in height, NaN age", "M", NaN, 100, 20, 0, 0},
        {CalcPulmTrunkVanMeurs, "height table, NaN height", "M", 5, NaN, 20, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// Age bands include both bounds; an adult value has no upper age limit.
TEST(Rules, AgeBandsWithOpenEnds) {
    // Each accepted bound is paired with the nearest double on the outside (std::nextafter), so an
    // exclusive comparison where an inclusive one belongs would show up. The values 1e6 and
    // infinity show that an adult value has no upper cut.
    const CalcCase cases[] = {
        {CalcMiVRalf, "from 20 on", "M", 20, 0, 0, 29.3, 3.5},
        {CalcMiVRalf, "from 20 on", "M", 1e6, 0, 0, 29.3, 3.5},
        {CalcMiVRalf, "from 20 on", "M", std::numeric_limits<double>::infinity(), 0, 0, 29.3, 3.5},
        {CalcMiVRalf, "from 20 on", "F", std::nextafter(20.0, 0.0), 0, 0, 0, 0},
        {CalcAortaAscWright, "from 25 on", "F", 1e6, 0, 0, 22, 4.2},
        {CalcAortaAscWright, "from 25 on", "M", std::nextafter(25.0, 0.0), 0, 0, 0, 0},
        {CalcLvWallOlivetti, "16 to 95", "M", 16, 0, 0, 13.6, 1.36},
        {CalcLvWallOlivetti, "16 to 95", "F", 95, 0, 0, 13.2, 1.3},
        {CalcLvWallOlivetti, "16 to 95", "F", std::nextafter(95.0, 96.0), 0, 0, 0, 0},
        {CalcRvWallRiga, "50 to 64", "M", 64, 0, 0, 3.12, 1.2},
        {CalcRvWallRiga, "50 to 64", "M", std::nextafter(50.0, 0.0), 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        testing::ExpectCalc(c);
}

// The two tables differ only in SmallTable's final row, which holds M and SD 0. The asserts below
// accept tables shaped like SmallTable and reject AgeTableRule on OpenEndTable.
constexpr auto SmallTable = std::to_array<TNormRow>({{0, 10, 1}, {1, 12, 1.5}, {2, 0, 0}});
constexpr auto OpenEndTable = std::to_array<TNormRow>({{0, 10, 1}, {1, 12, 1.5}});

// The result {1, 0} is never checked. The function only has to have the signature EquationRule
// accepts.
TValues AnyEquation(bool, double) {
    return {1, 0};
}

// An equation rule can be made from a function but not from a null.
template <class F>
concept MakesEquationRule = requires(F f) {
    EquationRule(TBasisVar::Age, f, false, {});
};

// Every check is a static_assert, so IsSoundRule and every rule builder used here must be usable
// in constant expressions.
TEST(Rules, SoundnessOfARule) {
    // A surface area needs weight > 0 and height > 0 tested first.
    static_assert(IsSoundRule(HaycockTableRule(SmallTable, SmallTable)));
    // A surface-area table with no limits is unsound. So is one limited by weight given alone, or
    // by weight at least 0 (which still lets 0 through) with height given; both inputs need a test
    // above 0 before the area is formed.
    static_assert(!IsSoundRule(TableRule(TBasisVar::BsaHaycock, SmallTable)));
    static_assert(!IsSoundRule(TableRule(TBasisVar::BsaDuBois, SmallTable, {WeightGiven})));
    static_assert(!IsSoundRule(
        TableRule(TBasisVar::BsaDuBois, SmallTable, {AtLeast(TBasisVar::Weight, 0), HeightGiven})));
    // Tables must be well formed, equations present, constants limited by a band.
    static_assert(!IsSoundRule(AgeTableRule(OpenEndTable)));
    static_assert(!MakesEquationRule<std::nullptr_t>);
    static_assert(MakesEquationRule<decltype(&AnyEquation)>);
    static_assert(IsSoundRule(EquationRule(TBasisVar::Age, AnyEquation, false, {})));
    static_assert(IsSoundRule(AdultConstantRule(20, {1, 0})));
    // A table keyed on no variable at all is rejected.
    static_assert(!IsSoundRule(TableRule(TBasisVar::None, SmallTable)));
    // Limits test only the three inputs.
    static_assert(IsSoundRule(WeightTableRule(SmallTable)));
    // A limit on a derived value, here the Du Bois area, is rejected even though the table is
    // keyed on age.
    static_assert(
        !IsSoundRule(TableRule(TBasisVar::Age, SmallTable, {Above(TBasisVar::BsaDuBois, 0)})));
    // SUCCEED only records that the test ran; the real checks happened at compile time.
    SUCCEED();
}

TEST(Rules, SexSplitFollowsTheData) {
    // SexSplit follows the data passed in: two tables or two constants mean split, and one table
    // or one constant means not split. The Haycock builder counts as split even when its two
    // tables differ in length.
    static_assert(HaycockTableRule(SmallTable, OpenEndTable).SexSplit);
    static_assert(!WeightTableRule(SmallTable).SexSplit);
    static_assert(ConstantRule(AgeBand(16, 95), {1, 0}, {2, 0}).SexSplit);
    static_assert(!AdultConstantRule(20, {1, 0}).SexSplit);
    // AoVCenterRule and LvWallHuhtaRule are catalogue rule objects, read here at compile time.
    static_assert(AoVCenterRule.SexSplit && !LvWallHuhtaRule.SexSplit);
    SUCCEED();
}

// The calculator of every entry is its rule applied.
TEST(Rules, EveryEntrysCalculatorAppliesItsRule) {
    // The grid covers both sides of age 16 and age 20 and includes height and weight 0, so the
    // missing-input paths are compared too. That makes 8 × 4 × 4 × 2 = 256 calls per entry.
    const double ages[] = {0.5, 5, 15, 16, 20, 45, 55, 90};
    const double heights[] = {0, 50, 110, 175};
    const double weights[] = {0, 3.5, 20, 80};
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        // ASSERT stops the test at the first entry without a rule, before *e.Rule is dereferenced.
        ASSERT_NE(e.Rule, nullptr) << "entry " << i;
        for (double a : ages)
            for (double h : heights)
                for (double w : weights)
                    for (const char* sex : {"M", "F"}) {
                        double m1 = 0, sd1 = 0, m2 = 0, sd2 = 0;
                        e.Calc(sex, m1, sd1, a, h, w);
                        ApplyRule(*e.Rule, sex, m2, sd2, a, h, w);
                        // ASSERT_EQ rather than NEAR demands bit-equal results, so the calculator
                        // must be exactly ApplyRule on its rule. Stopping at the first mismatch
                        // keeps the grid from flooding the log.
                        ASSERT_EQ(m1, m2) << "entry " << i << " age " << a << " height " << h
                                          << " weight " << w << " sex " << sex;
                        ASSERT_EQ(sd1, sd2) << "entry " << i;
                    }
    }
}

// Parameters must be in TParam order. Index i holds the i-th enum value, ParamIndexOf maps it back
// to i, and ParameterOf returns the address of that same element, not a copy.
TEST(Parameters, EnumOrderNamesAndUnits) {
    struct Case {
        TParam id;
        std::string_view name;
        std::string_view unit;
    };
    const Case cases[] = {
        {TParam::AorticValve, "aortic-valve", "mm"},
        {TParam::PulmonaryValve, "pulmonary-valve", "mm"},
        {TParam::MitralValve, "mitral-valve", "mm"},
        {TParam::TricuspidValve, "tricuspid-valve", "mm"},
        {TParam::HeartMass, "heart-mass", "g"},
        {TParam::LvWall, "lv-wall", "mm"},
        {TParam::RvWall, "rv-wall", "mm"},
        {TParam::Aorta, "aorta", "mm"},
        {TParam::PulmonaryArtery, "pulmonary-artery", "mm"},
    };
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(ParameterCount));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << "parameter " << i);
        const TParameter& p = Parameters[i];
        EXPECT_EQ(p.Id, cases[i].id);
        EXPECT_EQ(ParamIndexOf(p.Id), static_cast<std::int32_t>(i));
        EXPECT_EQ(p.Name, cases[i].name);
        EXPECT_EQ(UnitOf(p), cases[i].unit);
        EXPECT_EQ(&ParameterOf(cases[i].id), &p);
        EXPECT_EQ(ParameterFromText(p.Name), std::optional<int>(static_cast<int>(i)));
        // ParameterFromText accepts either the exact name or the decimal index as text.
        EXPECT_EQ(ParameterFromText(std::to_string(i)), std::optional<int>(static_cast<int>(i)));
    }
    // There are nine parameters, so 9, 10 and -1 are out of range. The capitalised name, a space
    // in place of the hyphen and the empty string are rejected as well.
    for (const char* bad : {"9", "-1", "Aortic-valve", "aortic valve", "", "10"})
        EXPECT_EQ(ParameterFromText(bad), std::nullopt) << '"' << bad << '"';
}

} // namespace
} // namespace normvals

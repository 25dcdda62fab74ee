// The basis of entries and rows: index variable, rule kind, range, the patient's
// value and the table interval that served; the norm along its variable.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "core/bsa.h"
#include "core/evaluate.h"
#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/rules.h"

namespace normvals {
namespace {

// Marks an unbounded upper end in From and is the direction nextafter steps toward.
constexpr double Inf = std::numeric_limits<double>::infinity();

// The catalogue entry of a parameter and preparation state by its label.
const TCalcRec& FindEntry(TParam P, bool Fixed, std::string_view DbName) {
    // Matches the parameter's index, the preparation state and the label, returning the first
    // match.
    for (const TCalcRec& e : CalcRecs)
        if (e.ParamIndex == ParamIndexOf(P) && e.Fixed == Fixed && e.DbName == DbName)
            return e;
    // A missing entry records a non-fatal failure and hands back entry 0 so the caller can go on;
    // its results are then not meaningful.
    ADD_FAILURE() << "no entry " << DbName;
    return CalcRecs[0];
}

std::string Describe(const TRange& r) {
    // Interval notation for failure messages, with std::to_string's six decimals: Table(0.2, 2.7)
    // prints as (0.200000, 2.700000].
    std::string s =
        r.LowerOpen() ? "(-inf" : (r.LowerIncluded ? "[" : "(") + std::to_string(r.Lower);
    s += ", ";
    s += r.UpperOpen() ? "inf)" : std::to_string(r.Upper) + (r.UpperIncluded ? "]" : ")");
    return s;
}

void ExpectRange(const TRange& got, const TRange& want) {
    // Both ends are compared exactly, an unbounded one included, while the included flags are only
    // checked on a side where want has a bound.
    EXPECT_EQ(got.Lower, want.Lower) << Describe(got) << " vs " << Describe(want);
    EXPECT_EQ(got.Upper, want.Upper) << Describe(got) << " vs " << Describe(want);
    if (!want.LowerOpen()) {
        EXPECT_EQ(got.LowerIncluded, want.LowerIncluded) << Describe(got);
    }
    if (!want.UpperOpen()) {
        EXPECT_EQ(got.UpperIncluded, want.UpperIncluded) << Describe(got);
    }
}

// (Lower, Upper]: a table's first key is an open bound, its last key closed.
constexpr TRange Table(double First, double Last) {
    // For Capps males, Table(0.2, 2.7) excludes 0.2 and includes 2.7.
    return {First, false, Last, true};
}
// From a value upward without end: From(20, true) is 20 and above, From(0, false) every positive
// value.
constexpr TRange From(double x, bool Included) {
    return {x, Included, Inf, true};
}
// Both ends included, as for the Olivetti ages 16 to 95.
constexpr TRange Band(double Lower, double Upper) {
    return {Lower, true, Upper, true};
}

// One catalogue entry with its expected basis: var indexes the norm and rangeVar carries its
// limits, so a constant has var None but limits on age, as Wright from 25.
struct EntryBasisCase {
    TParam param;
    bool fixed;
    std::string_view db;
    TBasisVar var;
    TRuleKind kind;
    TBasisVar rangeVar;
    TRange male;
    TRange female;
    bool sexSplit;
};

// Lets gtest name a failing parameter by parameter, state and label instead of printing its bytes.
void PrintTo(const EntryBasisCase& c, std::ostream* os) {
    *os << ParameterOf(c.param).Name << (c.fixed ? " fixed " : " ") << c.db;
}

// Expected values read from the published tables and rules: first and last keys,
// limits, variables.
const EntryBasisCase EntryCases[] = {
    {TParam::AorticValve, false, "S.B.Capps et al., 2000", TBasisVar::BsaHaycock, TRuleKind::Table,
     TBasisVar::BsaHaycock, Table(0.2, 2.7), Table(0.2, 2.5), true},
    {TParam::AorticValve, false, "H.Sairanen, I.Louhimo, 1992", TBasisVar::Weight, TRuleKind::Table,
     TBasisVar::Weight, Table(0.67, 70), Table(0.67, 70), false},
    {TParam::AorticValve, false, "D.M.Schulz, D.A.Giordano, 1962", TBasisVar::Age, TRuleKind::Table,
     TBasisVar::Age, Table(0, 16), Table(0, 16), true},
    {TParam::AorticValve, true, "J.W.Kirklin et al., 1993", TBasisVar::BsaDuBois, TRuleKind::Table,
     TBasisVar::BsaDuBois, Table(0.25, 2.1), Table(0.25, 2.1), false},
    {TParam::AorticValve, false, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002",
     TBasisVar::Height, TRuleKind::Equation, TBasisVar::Height, From(0, false), From(0, false),
     true},
    {TParam::HeartMass, true, "D.G.Scholz et al., 1988", TBasisVar::Height, TRuleKind::Table,
     TBasisVar::Height, Table(39.99, 170), Table(39.99, 170), true},
    {TParam::HeartMass, true, "D.W.Kitzman et al., 1988", TBasisVar::BsaDuBois, TRuleKind::Table,
     TBasisVar::BsaDuBois, Table(1.5, 100), Table(1.29, 100), true},
    {TParam::HeartMass, true, "U.F.Rowlatt et al., 1963", TBasisVar::BsaDuBois, TRuleKind::Equation,
     TBasisVar::BsaDuBois, From(0, false), From(0, false), false},
    {TParam::LvWall, false, "J.C.Huhta et al., 1982", TBasisVar::Age, TRuleKind::Equation,
     TBasisVar::Age, From(0, false), From(0, false), false},
    {TParam::LvWall, false, "G.Olivetti et al., 1995", TBasisVar::None, TRuleKind::Constant,
     TBasisVar::Age, Band(16, 95), Band(16, 95), true},
    {TParam::RvWall, true, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)", TBasisVar::None,
     TRuleKind::Constant, TBasisVar::Age, Band(50, 64), Band(50, 64), false},
    {TParam::MitralValve, true, "G.Ralf, 1981", TBasisVar::None, TRuleKind::Constant,
     TBasisVar::Age, From(20, true), From(20, true), false},
    {TParam::Aorta, false, "N.L.Wright, 1969", TBasisVar::None, TRuleKind::Constant, TBasisVar::Age,
     From(25, true), From(25, true), true},
    {TParam::Aorta, false, "H.Van Meurs-Van Woezik, P.Kredit, 1982", TBasisVar::Height,
     TRuleKind::Equation, TBasisVar::Height, From(0, false), From(0, false), false},
    {TParam::Aorta, false, "H.Sairanen, I.Louhimo, 1992", TBasisVar::BsaDuBois, TRuleKind::Equation,
     TBasisVar::BsaDuBois, From(0, false), From(0, false), false},
    {TParam::PulmonaryArtery, true, "E.Hurwitt, 1947", TBasisVar::Age, TRuleKind::Table,
     TBasisVar::Age, Table(0, 13), Table(0, 13), false},
    {TParam::PulmonaryArtery, false, "H.Van Meurs-Van Woezik, P.Kredit, 1982", TBasisVar::Height,
     TRuleKind::Table, TBasisVar::Height, Table(40, 145), Table(40, 145), false},
};

class EntryBasisTest : public ::testing::TestWithParam<EntryBasisCase> {};

TEST_P(EntryBasisTest, VariableKindAndRangePerSex) {
    const EntryBasisCase& c = GetParam();
    // EntryBasis depends on the entry alone, not on a patient; the case gives its ranges per sex.
    const std::optional<TEntryBasis> b = EntryBasis(FindEntry(c.param, c.fixed, c.db));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Var, c.var);
    EXPECT_EQ(b->Kind, c.kind);
    EXPECT_EQ(b->RangeVar, c.rangeVar);
    // The sex split is compared as its own flag even where both ranges match, as for Schulz.
    EXPECT_EQ(b->SexSplit, c.sexSplit);
    {
        // Traces tell which sex's range failed, since both go through the same ExpectRange.
        SCOPED_TRACE("male");
        ExpectRange(b->Male, c.male);
    }
    {
        SCOPED_TRACE("female");
        ExpectRange(b->Female, c.female);
    }
}

std::string EntryCaseName(const ::testing::TestParamInfo<EntryBasisCase>& info) {
    // Test names may hold only letters, digits and underscores, so every other character becomes
    // an underscore; the index keeps names distinct even if two cases collapse to the same text.
    std::string name = std::string(ParameterOf(info.param.param).Name) +
                       (info.param.fixed ? "_fixed_" : "_") + std::string(info.param.db);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EntryBasisTest, ::testing::ValuesIn(EntryCases), EntryCaseName);

// Every entry must have a basis; a constant and only a constant is indexed by None, and every
// entry names a range variable. The six variables counted are None, reached through the constants,
// plus age, height, weight and both surface areas.
TEST(EntryBasis, EveryEntryHasOneAndEveryVariableAndKindOccurs) {
    std::set<TBasisVar> vars;
    std::set<TRuleKind> kinds;
    for (const TCalcRec& e : CalcRecs) {
        const std::optional<TEntryBasis> b = EntryBasis(e);
        ASSERT_TRUE(b) << e.DbName;
        vars.insert(b->Var);
        kinds.insert(b->Kind);
        // A constant is indexed by nothing, everything else by a variable.
        EXPECT_EQ(b->Var == TBasisVar::None, b->Kind == TRuleKind::Constant) << e.DbName;
        EXPECT_NE(b->RangeVar, TBasisVar::None) << e.DbName;
    }
    EXPECT_EQ(vars.size(), 6u);
    EXPECT_EQ(kinds.size(), 3u);
    // A copy of entry 0 with its rule removed must give no entry basis and no row basis, even for
    // a default patient.
    TCalcRec noRule = CalcRecs[0];
    noRule.Rule = nullptr;
    EXPECT_FALSE(EntryBasis(noRule));
    EXPECT_FALSE(RowBasis(noRule, TPatientInput{}));
}

TEST(BasisNames, StableNamesAndUnits) {
    struct Case {
        TBasisVar var;
        std::string_view name;
        std::string_view unit;
    };
    const Case cases[] = {
        {TBasisVar::None, "", ""},
        {TBasisVar::Age, "age", "years"},
        {TBasisVar::Height, "height", "cm"},
        {TBasisVar::Weight, "weight", "kg"},
        {TBasisVar::BsaDuBois, "bsa_du_bois", "m\u00b2"},
        {TBasisVar::BsaHaycock, "bsa_haycock", "m\u00b2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BasisVarName(c.var), c.name);
        EXPECT_EQ(BasisVarUnit(c.var), c.unit);
    }
    EXPECT_EQ(RuleKindName(TRuleKind::Table), "table");
    EXPECT_EQ(RuleKindName(TRuleKind::Equation), "equation");
    EXPECT_EQ(RuleKindName(TRuleKind::Constant), "constant");
}

// ---- The basis of evaluated rows --------------------------------------------

struct RowBasisCase {
    const char* what;
    TParam param;
    bool fixed;
    std::string_view db;
    const char* sex;
    double age;
    double height;
    double weight;
    TBasisVar var;
    // NaN also covers a constant, which has no index variable, and a surface area without a
    // weight.
    double value; // NaN: no value
    // Without an interval, lower, upper and row are not checked.
    bool hasInterval;
    double lower;
    double upper;
    // Index of the table row that served, counted from 0.
    std::size_t row;
    TRange range;
};

void PrintTo(const RowBasisCase& c, std::ostream* os) {
    *os << c.what;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Surface areas: decimal reference values (see the surface-area tests); table
// rows and keys from the published tables.
const RowBasisCase RowCases[] = {
    {"typical adult, Capps", TParam::AorticValve, false, "S.B.Capps et al., 2000", "M", 45, 175, 80,
     TBasisVar::BsaHaycock, 1.98735423476517646, true, 1.9, 2.0, 17, Table(0.2, 2.7)},
    {"Capps female range ends at 2.5", TParam::AorticValve, false, "S.B.Capps et al., 2000", "F",
     45, 175, 80, TBasisVar::BsaHaycock, 1.98735423476517646, true, 1.9, 2.0, 17, Table(0.2, 2.5)},
    {"child, Kirklin", TParam::AorticValve, true, "J.W.Kirklin et al., 1993", "M", 5, 110, 20,
     TBasisVar::BsaDuBois, 0.775075473014850700, true, 0.7, 0.8, 7, Table(0.25, 2.1)},
    {"Kirklin beyond its age limit", TParam::AorticValve, true, "J.W.Kirklin et al., 1993", "M",
     15.5, 110, 20, TBasisVar::BsaDuBois, 0.775075473014850700, false, 0, 0, 0, Table(0.25, 2.1)},
    {"Sairanen 3.5 kg", TParam::MitralValve, false, "H.Sairanen, I.Louhimo, 1992", "F", 0.5, 50,
     3.5, TBasisVar::Weight, 3.5, true, 3, 4, 3, Table(0.67, 70)},
    {"Schulz at a key", TParam::MitralValve, false, "D.M.Schulz, D.A.Giordano, 1962", "M", 1, 75,
     10, TBasisVar::Age, 1, true, 0.9167, 1.0, 11, Table(0, 16)},
    {"Schulz half a year", TParam::LvWall, false, "D.M.Schulz, D.A.Giordano, 1962", "F", 0.5, 65, 7,
     TBasisVar::Age, 0.5, true, 0.4167, 0.5, 5, Table(0, 16)},
    {"heart mass Kitzman female", TParam::HeartMass, true, "D.W.Kitzman et al., 1988", "F", 45, 150,
     40, TBasisVar::BsaDuBois, 1.30298137606807349, true, 1.29, 1.341, 0, Table(1.29, 100)},
    {"heart mass Kitzman male below the table", TParam::HeartMass, true, "D.W.Kitzman et al., 1988",
     "M", 45, 150, 40, TBasisVar::BsaDuBois, 1.30298137606807349, false, 0, 0, 0, Table(1.5, 100)},
    {"height polynomial", TParam::AorticValve, false,
     "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "F", 10, 100, 0,
     TBasisVar::Height, 100, false, 0, 0, 0, From(0, false)},
    {"adult constant", TParam::MitralValve, true, "G.Ralf, 1981", "M", 45, 175, 80, TBasisVar::None,
     NaN, false, 0, 0, 0, From(20, true)},
    {"surface area without a weight", TParam::HeartMass, true, "U.F.Rowlatt et al., 1963", "M", 45,
     175, 0, TBasisVar::BsaDuBois, NaN, false, 0, 0, 0, From(0, false)},
};

class RowBasisTest : public ::testing::TestWithParam<RowBasisCase> {};

// Builds a patient from the case's sex, age, height and weight only; value and parameter stay at
// their defaults, since RowBasis takes the entry directly.
TEST_P(RowBasisTest, VariableValueIntervalAndRange) {
    const RowBasisCase& c = GetParam();
    TPatientInput in;
    in.Sex = c.sex;
    in.Age = c.age;
    in.Height = c.height;
    in.Weight = c.weight;
    const std::optional<TRowBasis> b = RowBasis(FindEntry(c.param, c.fixed, c.db), in);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Var, c.var);
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(b->Value)) << b->Value;
    } else {
        // A relative tolerance of 1e-15, a few units in the last place: for 1.98735 it allows
        // about 2e-15.
        EXPECT_NEAR(b->Value, c.value, 1e-15 * c.value);
    }
    // ASSERT so the interval is never read when it is absent.
    ASSERT_EQ(b->Interval.has_value(), c.hasInterval);
    if (c.hasInterval) {
        EXPECT_EQ(b->Interval->Lower, c.lower);
        EXPECT_EQ(b->Interval->Upper, c.upper);
        EXPECT_EQ(b->Interval->Row, c.row);
    }
    // The range is the one for the patient's sex; for Kirklin at 15.5 years the area 0.775 lies
    // inside it, yet no interval is given because of the age limit.
    ExpectRange(b->Range, c.range);
}

std::string RowCaseName(const ::testing::TestParamInfo<RowBasisCase>& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, RowBasisTest, ::testing::ValuesIn(RowCases), RowCaseName);

TEST(RowBasis, TypicalRowOfAPassLeadsBackToItsEntry) {
    // This patient gets one row, the Capps row at 1.987 m2 in (1.9, 2.0]; its z is (20 - 22.6) /
    // 1.7 = -1.5294, about the 6.3rd percentile.
    TPatientInput in;
    in.Age = 45;
    in.Sex = "M";
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    TResRecs recs;
    ASSERT_EQ(EvaluateNorms(in, recs), 1);
    const std::optional<TRowBasis> b = RowBasis(recs[0], in);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Var, TBasisVar::BsaHaycock);
    EXPECT_EQ(b->Kind, TRuleKind::Table);
    ASSERT_TRUE(b->Interval);
    EXPECT_EQ(b->Interval->Lower, 1.9);
    EXPECT_EQ(b->Interval->Upper, 2.0);
    EXPECT_EQ(recs[0].M, 22.6);
    // 100 x Phi(-1.5294...) for 20 mm against 22.6 +- 1.7.
    EXPECT_NEAR(Percentile(recs[0].ZScore), 6.30811988712409788, 1e-13);

    // Copies of the row whose Entry points before the catalogue or one past its end must give no
    // basis.
    TResRec orphan = recs[0];
    for (std::int32_t bad : {-1, static_cast<std::int32_t>(CalcRecs.size())}) {
        orphan.Entry = bad;
        EXPECT_FALSE(RowBasis(orphan, in)) << bad;
    }
}

// ---- Crossing a table key ---------------------------------------------------

// A patient who meets every limit of the rule on inputs other than Var.
TPatientInput PatientWithinLimits(const TNormRule& R, const char* Sex) {
    // Starts every input at 1, then moves each limited variable inside its limit: the midpoint
    // when both ends are bounded, one above a lone lower bound, one below a lone upper bound;
    // Band(16, 95) gives 55.5, From(20, true) gives 21.
    TPatientInput in;
    in.Sex = Sex;
    in.Age = in.Height = in.Weight = 1;
    // Any limit whose variable is neither age nor height is written to the weight.
    for (const TLimit& L : R.LimitList()) {
        const TRange& r = L.Range;
        const double v = !r.LowerOpen() && !r.UpperOpen() ? (r.Lower + r.Upper) / 2
                         : !r.LowerOpen()                 ? r.Lower + 1
                         : !r.UpperOpen()                 ? r.Upper - 1
                                                          : 1;
        (L.Var == TBasisVar::Age ? in.Age : L.Var == TBasisVar::Height ? in.Height : in.Weight) = v;
    }
    return in;
}

// Sets the index variable to just at x (Above false) or just above it (Above
// true). A surface area is reached through the body mass at a height of 150 cm.
void SetVariable(TBasisVar Var, double x, bool JustAbove, TPatientInput& In) {
    // Just above means the next double toward infinity, the smallest value that exceeds x.
    switch (Var) {
    case TBasisVar::Age:
        In.Age = JustAbove ? std::nextafter(x, Inf) : x;
        return;
    case TBasisVar::Height:
        In.Height = JustAbove ? std::nextafter(x, Inf) : x;
        return;
    case TBasisVar::Weight:
        In.Weight = JustAbove ? std::nextafter(x, Inf) : x;
        return;
    case TBasisVar::BsaDuBois:
    case TBasisVar::BsaHaycock: {
        // Surface area at 150 cm as a function of weight, for the formula asked for.
        const auto bsa = [Var](double w) {
            return Var == TBasisVar::BsaDuBois ? BsaDuBois(w, 150) : BsaHaycock(w, 150);
        };
        // The last weight whose area is at most x, and the next one.
        double lo = 1e-3, hi = 1e4;
        // Bisection keeps bsa(lo) <= x < bsa(hi), taking area to grow with weight, until lo and hi
        // are adjacent doubles.
        while (std::nextafter(lo, hi) < hi) {
            const double mid = lo + (hi - lo) / 2;
            // Stops when the midpoint rounds onto an end, where halving gains nothing more.
            if (mid <= lo || mid >= hi)
                break;
            (bsa(mid) <= x ? lo : hi) = mid;
        }
        In.Height = 150;
        // Just at uses the last weight whose area is at most x, just above the first whose area
        // exceeds it.
        In.Weight = JustAbove ? hi : lo;
        return;
    }
    case TBasisVar::None:
        return;
    }
}

// For every table entry of the catalogue, either sex and every inner key: just
// at the key the row of the interval ending there serves, just above it the
// next row; the reported interval and the pass's M change together.
TEST(RowBasis, IntervalAndNormChangeTogetherAtEveryKeyOfEveryTableEntry) {
    // Counts the key crossings checked, as a floor that catches table entries being skipped.
    int crossings = 0;
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        const std::optional<TEntryBasis> basis = EntryBasis(e);
        ASSERT_TRUE(basis);
        // Equations and constants have no keys to cross.
        if (basis->Kind != TRuleKind::Table)
            continue;
        for (const char* sex : {"M", "F"}) {
            // Step k holds the norm for (Key k, Key k+1], so the inner keys run from 1 to size -
            // 2, and three steps are the fewest with one inner key.
            const TNormTable steps = ChartSteps(e, sex);
            ASSERT_GE(steps.size(), 3u);
            for (std::size_t j = 1; j + 1 < steps.size(); ++j) {
                SCOPED_TRACE(::testing::Message() << "entry " << i << " (" << e.DbName << "), sex "
                                                  << sex << ", key " << j << " = " << steps[j].Key);
                double m[2] = {0, 0};
                std::optional<TBasisInterval> iv[2];
                for (int above = 0; above < 2; ++above) {
                    // A fresh patient each time, within the rule's other limits, so only the index
                    // variable differs between the two evaluations.
                    TPatientInput in = PatientWithinLimits(*e.Rule, sex);
                    SetVariable(basis->Var, steps[j].Key, above != 0, in);
                    in.ParamIndex = e.ParamIndex;
                    in.Fixed = e.Fixed;
                    TResRec row;
                    // Evaluates this one entry alone into a single output row; exactly one row
                    // must come back.
                    ASSERT_EQ(EvaluateNorms(std::span<const TCalcRec>(&e, 1), in, {&row, 1}), 1);
                    const std::optional<TRowBasis> b = RowBasis(e, in);
                    ASSERT_TRUE(b && b->Interval);
                    m[above] = row.M;
                    iv[above] = b->Interval;
                    // The row's norm is the one of the reported interval.
                    EXPECT_EQ(row.M, steps[b->Interval->Row].M);
                    EXPECT_EQ(row.SD, steps[b->Interval->Row].SD);
                }
                // For Capps males at 2.0 m2, the row (1.9, 2.0] serves, and one double above, the
                // row starting at 2.0.
                EXPECT_EQ(iv[0]->Row, j - 1);
                EXPECT_EQ(iv[0]->Upper, steps[j].Key);
                EXPECT_EQ(iv[1]->Row, j);
                EXPECT_EQ(iv[1]->Lower, steps[j].Key);
                EXPECT_EQ(m[0], steps[j - 1].M);
                EXPECT_EQ(m[1], steps[j].M);
                ++crossings;
            }
        }
    }
    // 37 table entries, each key crossed for both sexes.
    EXPECT_GT(crossings, 1000);
}

// ---- The norm along its variable, for charts ---------------------------------

TEST(NormAt, FollowsTheCalculatorAlongTheVariable) {
    // For every entry and both sexes, samples 41 evenly spaced points across the sex's range and
    // compares NormAt with the entry's calculator.
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        const std::optional<TEntryBasis> basis = EntryBasis(e);
        ASSERT_TRUE(basis);
        for (const char* sex : {"M", "F"}) {
            const TRange r = std::string_view(sex) == "M" ? basis->Male : basis->Female;
            // An unbounded lower end starts at -10 so points below the range are tried too; an
            // unbounded upper end reaches 3 past the start for areas and 200 otherwise.
            const double lo = r.LowerOpen() ? -10 : r.Lower;
            const bool area =
                basis->RangeVar == TBasisVar::BsaDuBois || basis->RangeVar == TBasisVar::BsaHaycock;
            const double hi = r.UpperOpen() ? lo + (area ? 3 : 200) : r.Upper;
            for (int k = 0; k <= 40; ++k) {
                // E.g. Table(0.2, 2.5) gives steps of 0.0575; x = 0.2 at k = 0 lies outside the
                // open lower bound and must give no norm.
                const double x = lo + (hi - lo) * k / 40;
                SCOPED_TRACE(::testing::Message() << "entry " << i << " (" << e.DbName << "), sex "
                                                  << sex << ", x " << x);
                const std::optional<TValues> v = NormAt(e, sex, x);
                if (!r.Holds(x)) {
                    EXPECT_FALSE(v);
                    continue;
                }
                // The same norm from the calculator, for a patient at x.
                TPatientInput in = PatientWithinLimits(*e.Rule, sex);
                // The patient is placed at x on the range variable, which for constants is age.
                SetVariable(basis->RangeVar, x, false, in);
                double m = 0, sd = 0;
                e.Calc(sex, m, sd, in.Age, in.Height, in.Weight);
                // At a table key that small difference can pick the neighbouring row, so tables
                // are only checked for presence and equations to 1e-12 of M.
                if (area) {
                    // The patient's area is within an ulp or so of x.
                    ASSERT_EQ(v.has_value(), m > 0);
                    if (v && basis->Kind == TRuleKind::Equation) {
                        EXPECT_NEAR(v->M, m, 1e-12 * m);
                    }
                    continue;
                }
                // NormAt must give a value exactly when the calculator's M is positive, and then
                // the same M and SD bit for bit.
                ASSERT_EQ(v.has_value(), m > 0);
                if (v) {
                    EXPECT_EQ(v->M, m);
                    EXPECT_EQ(v->SD, sd);
                }
            }
        }
    }
}

// ChartSteps shares the stored table's data, so the data pointers match; only "M" selects the male
// table, lower-case "m" gets the female one, and an entry with no table gives an empty result.
TEST(ChartSteps, TheTableOfTheSexOrNothing) {
    const TCalcRec& capps = FindEntry(TParam::AorticValve, false, "S.B.Capps et al., 2000");
    EXPECT_EQ(ChartSteps(capps, "M").data(), AoVCappsMale.data());
    EXPECT_EQ(ChartSteps(capps, "F").data(), AoVCappsFemale.data());
    EXPECT_EQ(ChartSteps(capps, "m").data(), AoVCappsFemale.data());
    EXPECT_EQ(ChartSteps(capps, "F").size(), 24u);
    EXPECT_TRUE(ChartSteps(FindEntry(TParam::MitralValve, true, "G.Ralf, 1981"), "M").empty());
    EXPECT_TRUE(
        ChartSteps(FindEntry(TParam::HeartMass, true, "U.F.Rowlatt et al., 1963"), "M").empty());
}

} // namespace
} // namespace normvals

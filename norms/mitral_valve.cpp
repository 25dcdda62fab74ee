/*
 * Holds the mitral valve reference data and seven calculators that turn sex, age, height and body
 * mass into an expected mean M and spread SD. Each dataset is stored as values only, and its keys
 * come from the shared valve_keys arrays; KeyedTable, MaleTable or FemaleTable joins the two into
 * a lookup table, and each table is checked at compile time. The tables sit in an anonymous
 * namespace, so outside code reaches them only by name through MitralValveTables, or indirectly
 * through the Calc functions. Each Calc function forwards to one rule from valve_rules.h and
 * passes only the inputs that rule needs. The Key columns in the value arrays are comments, so
 * lookups change only when valve_keys changes.
 */
#include "norms/mitral_valve.h"

#include "norms/valve_keys.h"
#include "norms/valve_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// clang-format off

// Height polynomial coefficients (k1 positive for both sexes, so M > 0 for every height above 0).
//                                    k4              k3            k2       k1
constexpr TPolyCoefs MiVCenterMale   {0.000000645286, -0.000192924, 0.01337, 1.80314};
// HeightPolynomialRule receives both sets and the Sex string, and uses the sex to pick one. The
// two sets differ in every term, so an edit to one sex's polynomial does not carry over to the
// other. TPolyCoefs lists four coefficients and no constant term, unlike the five-term
// wall-thickness polynomial.
constexpr TPolyCoefs MiVCenterFemale {0.00000129348,  -0.000399283, 0.03472, 1.08893};

// Ralf: one adult mean and SD from age 20 on.
constexpr TValues MiVRalf{29.3, 3.5};

// Sairanen & Louhimo, key: body mass, kg (keys::Sairanen); both sexes; SD to two decimals.
constexpr std::array<TValues, 23> MiVSairanenValues = {{
    // Row    M     SD      Key
    /*  0 */ {8.1,  0.82},  // 0.67
    /*  1 */ {8.1,  0.82},  //  1.0
    /*  2 */ {10.0, 0.99},  //  2.0
    /*  3 */ {11.4, 1.17},  //  3.0
    /*  4 */ {12.4, 1.25},  //  4.0
    /*  5 */ {13.3, 1.35},  //  5.0
    /*  6 */ {14.1, 1.43},  //  6.0
    /*  7 */ {14.8, 1.51},  //  7.0
    /*  8 */ {15.4, 1.56},  //  8.0
    /*  9 */ {16.0, 1.61},  //  9.0
    /* 10 */ {16.5, 1.68},  // 10.0
    /* 11 */ {17.4, 1.76},  // 12.0
    /* 12 */ {18.3, 1.86},  // 14.0
    /* 13 */ {19.1, 1.91},  // 16.0
    /* 14 */ {19.8, 2.02},  // 18.0
    /* 15 */ {20.4, 2.07},  // 20.0
    /* 16 */ {21.9, 2.19},  // 25.0
    /* 17 */ {23.1, 2.35},  // 30.0
    /* 18 */ {24.3, 2.45},  // 35.0
    /* 19 */ {25.3, 2.55},  // 40.0
    /* 20 */ {27.1, 2.76},  // 50.0
    /* 21 */ {28.6, 2.91},  // 60.0
    /* 22 */ {0.0,  0.0},   // 70.0
}};

// Scholz et al., key: age, years (keys::Scholz).
constexpr std::array<TSexValues, 21> MiVScholzValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {8.4,   2.9,    8.9,   2.4},  //  0.0
    /*  1 */ {8.9,   2.4,    13.0,  2.4},  //  1.0
    /*  2 */ {12.9,  2.9,    15.1,  2.4},  //  2.0
    /*  3 */ {15.3,  2.9,    16.6,  2.4},  //  3.0
    /*  4 */ {17.0,  2.9,    17.7,  2.4},  //  4.0
    /*  5 */ {18.2,  2.9,    18.6,  2.4},  //  5.0
    /*  6 */ {19.2,  2.9,    19.4,  2.4},  //  6.0
    /*  7 */ {20.1,  2.9,    20.0,  2.4},  //  7.0
    /*  8 */ {20.8,  2.9,    20.6,  2.4},  //  8.0
    /*  9 */ {21.5,  2.9,    21.1,  2.4},  //  9.0
    /* 10 */ {22.0,  2.9,    21.6,  2.4},  // 10.0
    /* 11 */ {22.6,  2.9,    22.0,  2.4},  // 11.0
    /* 12 */ {23.1,  2.9,    22.4,  2.4},  // 12.0
    /* 13 */ {23.5,  2.9,    22.7,  2.4},  // 13.0
    /* 14 */ {23.9,  2.9,    23.1,  2.4},  // 14.0
    /* 15 */ {24.3,  2.9,    23.4,  2.4},  // 15.0
    /* 16 */ {24.6,  2.9,    23.7,  2.4},  // 16.0
    /* 17 */ {24.9,  2.9,    23.9,  2.4},  // 17.0
    /* 18 */ {25.3,  2.9,    24.2,  2.4},  // 18.0
    /* 19 */ {25.5,  2.9,    24.4,  2.4},  // 19.0
    /* 20 */ {0.0,   0.0,    0.0,   0.0},  // 20.0
}};

// Kitzman et al., key: age, years (keys::Kitzman); SD is 0 in every row.
constexpr std::array<TSexValues, 9> MiVKitzmanValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {29.9,  0.0,    26.1,  0.0},  // 19.99
    /*  1 */ {31.2,  0.0,    27.1,  0.0},  //  30.0
    /*  2 */ {31.5,  0.0,    28.0,  0.0},  //  40.0
    /*  3 */ {30.9,  0.0,    28.9,  0.0},  //  50.0
    /*  4 */ {31.2,  0.0,    28.7,  0.0},  //  60.0
    /*  5 */ {30.6,  0.0,    27.7,  0.0},  //  70.0
    /*  6 */ {30.6,  0.0,    27.7,  0.0},  //  80.0
    /*  7 */ {29.3,  0.0,    26.1,  0.0},  //  90.0
    /*  8 */ {0.0,   0.0,    0.0,   0.0},  // 100.0
}};

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> MiVSchulzValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {10.2,  1.6,    10.2,  1.6},  //    0.0
    /*  1 */ {10.5,  1.3,    9.9,   1.3},  // 0.0218
    /*  2 */ {10.8,  1.6,    10.8,  1.6},  // 0.1667
    /*  3 */ {11.5,  1.6,    11.5,  1.3},  //   0.25
    /*  4 */ {12.1,  1.3,    12.1,  1.6},  // 0.3333
    /*  5 */ {13.1,  1.6,    12.4,  1.3},  // 0.4167
    /*  6 */ {13.4,  1.3,    12.7,  1.3},  //    0.5
    /*  7 */ {13.4,  1.3,    12.7,  1.3},  // 0.5833
    /*  8 */ {14.0,  1.9,    13.1,  2.2},  // 0.6667
    /*  9 */ {14.3,  1.3,    13.4,  1.6},  //   0.75
    /* 10 */ {14.3,  1.3,    14.3,  1.6},  // 0.8333
    /* 11 */ {14.6,  1.0,    14.6,  1.0},  // 0.9167
    /* 12 */ {15.0,  1.0,    14.6,  1.3},  //    1.0
    /* 13 */ {15.0,  1.6,    15.3,  2.2},  // 1.0833
    /* 14 */ {15.9,  1.6,    15.9,  1.9},  // 1.5833
    /* 15 */ {17.5,  2.2,    17.5,  2.2},  //    3.0
    /* 16 */ {19.4,  2.2,    19.4,  1.9},  //    4.0
    /* 17 */ {19.7,  2.9,    19.1,  2.9},  //    5.0
    /* 18 */ {19.4,  1.3,    20.4,  1.9},  //    6.0
    /* 19 */ {20.7,  1.9,    21.0,  2.5},  //    7.0
    /* 20 */ {21.7,  1.3,    21.7,  1.3},  //    8.0
    /* 21 */ {22.9,  2.5,    22.0,  1.6},  //    9.0
    /* 22 */ {23.6,  2.2,    22.9,  2.2},  //   10.0
    /* 23 */ {23.3,  3.2,    24.2,  2.5},  //   11.0
    /* 24 */ {24.8,  2.9,    24.2,  2.9},  //   12.0
    /* 25 */ {25.2,  3.2,    26.1,  1.9},  //   13.0
    /* 26 */ {26.7,  3.5,    27.4,  3.2},  //   14.0
    /* 27 */ {26.4,  3.2,    26.7,  3.5},  //   15.0
    /* 28 */ {0.0,   0.0,    0.0,   0.0},  //   16.0
}};

// Kirklin et al., key: body surface area by Du Bois, m2 (keys::Kirklin); both sexes.
constexpr std::array<TValues, 17> MiVKirklinValues = {{
    // Row    M     SD     Key
    /*  0 */ {11.4, 1.6},  // 0.25
    /*  1 */ {12.5, 1.7},  //  0.3
    /*  2 */ {13.5, 1.7},  // 0.35
    /*  3 */ {14.4, 1.6},  //  0.4
    /*  4 */ {15.1, 1.6},  // 0.45
    /*  5 */ {15.8, 1.6},  //  0.5
    /*  6 */ {16.9, 1.7},  //  0.6
    /*  7 */ {17.9, 1.6},  //  0.7
    /*  8 */ {18.7, 1.7},  //  0.8
    /*  9 */ {19.5, 1.6},  //  0.9
    /* 10 */ {20.1, 1.7},  //  1.0
    /* 11 */ {21.3, 1.6},  //  1.2
    /* 12 */ {22.3, 1.6},  //  1.4
    /* 13 */ {23.1, 1.7},  //  1.6
    /* 14 */ {23.9, 1.6},  //  1.8
    /* 15 */ {24.5, 1.7},  //  2.0
    /* 16 */ {0.0,  0.0},  //  2.1
}};

// clang-format on

constexpr auto MiVSairanen = KeyedTable(keys::Sairanen, MiVSairanenValues);
// A dataset that is split by sex yields two tables over the same key array. One reads the male M
// and SD columns of the TSexValues rows and the other reads the female pair, so both sexes of a
// dataset always share the same age intervals.
constexpr auto MiVScholzMale = MaleTable(keys::Scholz, MiVScholzValues);
constexpr auto MiVScholzFemale = FemaleTable(keys::Scholz, MiVScholzValues);
// The Key column shows this table starting at 19.99 and ending at 100. Scholz runs from 0 to 20
// and Schulz from 0 to 16, so this is the only sex-split mitral table keyed on adult ages.
constexpr auto MiVKitzmanMale = MaleTable(keys::Kitzman, MiVKitzmanValues);
constexpr auto MiVKitzmanFemale = FemaleTable(keys::Kitzman, MiVKitzmanValues);
// The Schulz keys are uneven: they step finely through the first year, then go to 1.0833 and
// 1.5833, then jump to 3. One row therefore spans from 1.5833 to 3 years.
constexpr auto MiVSchulzMale = MaleTable(keys::Schulz, MiVSchulzValues);
constexpr auto MiVSchulzFemale = FemaleTable(keys::Schulz, MiVSchulzValues);
// This table is keyed by body surface area in m2, from 0.25 to 2.1, and not by a measured input.
// DuBoisTableRule has to derive that area from height and body mass before it can look up a row.
constexpr auto MiVKirklin = KeyedTable(keys::Kirklin, MiVKirklinValues);

// A table that fails IsWellFormedTable stops the build here, not at lookup time. The male and
// female tables are checked one by one because each reads different columns of the shared rows.
static_assert(IsWellFormedTable(MiVSairanen));
static_assert(IsWellFormedTable(MiVScholzMale) && IsWellFormedTable(MiVScholzFemale));
static_assert(IsWellFormedTable(MiVKitzmanMale) && IsWellFormedTable(MiVKitzmanFemale));
static_assert(IsWellFormedTable(MiVSchulzMale) && IsWellFormedTable(MiVSchulzFemale));
static_assert(IsWellFormedTable(MiVKirklin));

} // namespace

// The 8 must equal the number of initializers. One extra entry fails to compile, but one fewer
// leaves a trailing value-initialized element, so the size must change along with the list. Each
// name string repeats its variable name.
const std::array<TNamedTable, 8> MitralValveTables = {{
    {"MiVSairanen", MiVSairanen},
    {"MiVScholzMale", MiVScholzMale},
    {"MiVScholzFemale", MiVScholzFemale},
    {"MiVKitzmanMale", MiVKitzmanMale},
    {"MiVKitzmanFemale", MiVKitzmanFemale},
    {"MiVSchulzMale", MiVSchulzMale},
    {"MiVSchulzFemale", MiVSchulzFemale},
    {"MiVKirklin", MiVKirklin},
}};

// Weight is ignored. Sex, age and height go to HeightPolynomialRule together with both coefficient
// sets.
void CalcMiVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height, double) {
    HeightPolynomialRule(Sex, M, SD, Age, Height, MiVCenterMale, MiVCenterFemale);
}

// The age-keyed Schulz tables ignore height and body mass; the rule receives the male table first
// and the female table second.
void CalcMiVSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, MiVSchulzMale, MiVSchulzFemale);
}

// Only body mass reaches the rule, and sex and age are dropped, because one table serves both
// sexes. For example, 11 kg lies between the rows keyed 10 and 12.
void CalcMiVSairanen(std::string_view, double& M, double& SD, double, double, double Weight) {
    WeightTableRule(M, SD, Weight, MiVSairanen);
}

// This has the same shape as CalcMiVSchulz, but uses the Scholz tables, which start at 0 and end
// at key 20.
void CalcMiVScholz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, MiVScholzMale, MiVScholzFemale);
}

// Both Kitzman tables carry SD 0 in every row, so only their M columns differ by sex.
void CalcMiVKitzman(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, MiVKitzmanMale, MiVKitzmanFemale);
}

// Sex is dropped. Age, height and body mass all go to DuBoisTableRule, which works from the body
// surface area that height and mass give.
void CalcMiVKirklin(std::string_view, double& M, double& SD, double Age, double Height,
                    double Weight) {
    DuBoisTableRule(M, SD, Age, Height, Weight, MiVKirklin);
}

// AdultConstantRule receives only the age and the single value pair, and no limit is passed here.
// The age from which MiVRalf applies is therefore fixed inside that rule.
void CalcMiVRalf(std::string_view, double& M, double& SD, double Age, double, double) {
    AdultConstantRule(M, SD, Age, MiVRalf);
}

} // namespace normvals

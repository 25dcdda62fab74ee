/*
 * Builds the tricuspid valve diameter norm tables from value columns held here and key columns
 * from valve_keys, checks each at compile time and publishes them by name. Seven calculators share
 * one signature: sex, M and SD out-references, age, height and weight. Each ignores the inputs its
 * dataset does not use and hands the rest to a rule from valve_rules, which writes M and SD.
 * Tables with one M and SD pair serve both sexes; the others yield a male and a female table over
 * the same keys. Every value array ends in an all-zero row.
 */
#include "norms/tricuspid_valve.h"

#include "norms/valve_keys.h"
#include "norms/valve_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// clang-format off

// Height polynomial coefficients (k1 positive for both sexes, so M > 0 for every height above 0).
//                                    k4             k3            k2       k1
constexpr TPolyCoefs TrVCenterMale   {0.00000140113, -0.000426321, 0.03606, 1.52069};
// HeightPolynomialRule receives both coefficient rows at each call and picks one by sex.
constexpr TPolyCoefs TrVCenterFemale {0.00000236221, -0.000726013, 0.06557, 0.59699};

// Ralf: one adult mean and SD from age 20 on.
constexpr TValues TrVRalf{35.3, 3.2};

// Sairanen & Louhimo, key: body mass, kg (keys::Sairanen); both sexes.
constexpr std::array<TValues, 23> TrVSairanenValues = {{
    // Row    M     SD     Key
    /*  0 */ {8.7,  1.1},  // 0.67
    /*  1 */ {8.7,  1.1},  //  1.0
    /*  2 */ {11.1, 1.3},  //  2.0
    /*  3 */ {12.8, 1.5},  //  3.0
    /*  4 */ {14.1, 1.7},  //  4.0
    /*  5 */ {15.2, 1.8},  //  5.0
    /*  6 */ {16.2, 1.9},  //  6.0
    /*  7 */ {17.1, 2.0},  //  7.0
    /*  8 */ {18.0, 2.1},  //  8.0
    /*  9 */ {18.7, 2.2},  //  9.0
    /* 10 */ {19.4, 2.3},  // 10.0
    /* 11 */ {20.7, 2.5},  // 12.0
    /* 12 */ {21.8, 2.6},  // 14.0
    /* 13 */ {22.9, 2.8},  // 16.0
    /* 14 */ {23.8, 2.9},  // 18.0
    /* 15 */ {24.7, 3.0},  // 20.0
    /* 16 */ {26.7, 3.2},  // 25.0
    /* 17 */ {28.4, 3.4},  // 30.0
    /* 18 */ {30.0, 3.6},  // 35.0
    /* 19 */ {31.4, 3.8},  // 40.0
    /* 20 */ {34.0, 4.1},  // 50.0
    /* 21 */ {36.2, 4.4},  // 60.0
    /* 22 */ {0.0,  0.0},  // 70.0
}};

// Scholz et al., key: age, years (keys::Scholz).
constexpr std::array<TSexValues, 21> TrVScholzValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {8.0,   3.0,    9.5,   3.1},  //  0.0
    /*  1 */ {14.4,  3.0,    14.9,  3.1},  //  1.0
    /*  2 */ {17.9,  3.0,    17.8,  3.1},  //  2.0
    /*  3 */ {20.2,  3.0,    19.7,  3.1},  //  3.0
    /*  4 */ {22.0,  3.0,    21.2,  3.1},  //  4.0
    /*  5 */ {23.4,  3.0,    22.4,  3.1},  //  5.0
    /*  6 */ {24.6,  3.0,    23.5,  3.1},  //  6.0
    /*  7 */ {25.7,  3.0,    24.3,  3.1},  //  7.0
    /*  8 */ {26.6,  3.0,    25.1,  3.1},  //  8.0
    /*  9 */ {27.4,  3.0,    25.8,  3.1},  //  9.0
    /* 10 */ {28.2,  3.0,    26.4,  3.1},  // 10.0
    /* 11 */ {28.8,  3.0,    27.0,  3.1},  // 11.0
    /* 12 */ {29.5,  3.0,    27.5,  3.1},  // 12.0
    /* 13 */ {30.0,  3.0,    28.0,  3.1},  // 13.0
    /* 14 */ {30.6,  3.0,    28.4,  3.1},  // 14.0
    /* 15 */ {31.1,  3.0,    28.8,  3.1},  // 15.0
    /* 16 */ {31.5,  3.0,    29.2,  3.1},  // 16.0
    /* 17 */ {32.0,  3.0,    29.6,  3.1},  // 17.0
    /* 18 */ {32.4,  3.0,    29.9,  3.1},  // 18.0
    /* 19 */ {32.8,  3.0,    30.3,  3.1},  // 19.0
    /* 20 */ {0.0,   0.0,    0.0,   0.0},  // 20.0
}};

// Kitzman et al., key: age, years (keys::Kitzman); SD is 0 in every row.
constexpr std::array<TSexValues, 9> TrVKitzmanValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {35.7,  0.0,    32.5,  0.0},  // 19.99
    /*  1 */ {36.0,  0.0,    33.1,  0.0},  //  30.0
    /*  2 */ {37.2,  0.0,    34.4,  0.0},  //  40.0
    /*  3 */ {37.2,  0.0,    34.7,  0.0},  //  50.0
    /*  4 */ {37.6,  0.0,    35.3,  0.0},  //  60.0
    /*  5 */ {37.2,  0.0,    33.4,  0.0},  //  70.0
    /*  6 */ {36.9,  0.0,    33.7,  0.0},  //  80.0
    /*  7 */ {36.3,  0.0,    31.1,  0.0},  //  90.0
    /*  8 */ {0.0,   0.0,    0.0,   0.0},  // 100.0
}};

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> TrVSchulzValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {12.1,  1.6,    12.1,  1.6},  //    0.0
    /*  1 */ {12.1,  1.6,    12.1,  1.6},  // 0.0218
    /*  2 */ {13.4,  1.9,    12.7,  1.6},  // 0.1667
    /*  3 */ {14.0,  1.6,    13.4,  1.6},  //   0.25
    /*  4 */ {15.0,  1.6,    14.3,  1.6},  // 0.3333
    /*  5 */ {15.3,  1.6,    15.6,  1.9},  // 0.4167
    /*  6 */ {15.9,  1.9,    15.3,  1.6},  //    0.5
    /*  7 */ {15.9,  1.9,    15.9,  2.2},  // 0.5833
    /*  8 */ {16.6,  2.5,    15.9,  1.6},  // 0.6667
    /*  9 */ {17.2,  2.2,    16.2,  1.9},  //   0.75
    /* 10 */ {17.2,  1.9,    16.9,  1.0},  // 0.8333
    /* 11 */ {17.5,  1.3,    16.9,  1.6},  // 0.9167
    /* 12 */ {17.5,  1.3,    17.2,  1.3},  //    1.0
    /* 13 */ {18.5,  1.6,    19.1,  2.2},  // 1.0833
    /* 14 */ {19.7,  1.6,    19.7,  2.2},  // 1.5833
    /* 15 */ {21.7,  2.5,    21.3,  2.5},  //    3.0
    /* 16 */ {23.3,  2.9,    23.6,  2.9},  //    4.0
    /* 17 */ {23.9,  1.9,    23.2,  2.5},  //    5.0
    /* 18 */ {24.8,  2.5,    24.2,  2.5},  //    6.0
    /* 19 */ {25.2,  3.2,    25.2,  3.2},  //    7.0
    /* 20 */ {26.4,  1.9,    25.5,  3.2},  //    8.0
    /* 21 */ {27.4,  2.2,    26.7,  1.6},  //    9.0
    /* 22 */ {28.0,  1.9,    27.4,  1.6},  //   10.0
    /* 23 */ {30.6,  2.9,    30.3,  2.9},  //   11.0
    /* 24 */ {30.3,  3.2,    30.9,  2.5},  //   12.0
    /* 25 */ {32.8,  3.8,    31.9,  3.5},  //   13.0
    /* 26 */ {33.8,  3.5,    32.5,  3.5},  //   14.0
    /* 27 */ {34.4,  2.9,    34.7,  2.2},  //   15.0
    /* 28 */ {0.0,   0.0,    0.0,   0.0},  //   16.0
}};

// Kirklin et al., key: body surface area by Du Bois, m2 (keys::Kirklin); both sexes.
constexpr std::array<TValues, 17> TrVKirklinValues = {{
    // Row    M     SD     Key
    /*  0 */ {13.4, 1.6},  // 0.25
    /*  1 */ {14.9, 1.6},  //  0.3
    /*  2 */ {16.2, 1.6},  // 0.35
    /*  3 */ {17.3, 1.6},  //  0.4
    /*  4 */ {18.2, 1.7},  // 0.45
    /*  5 */ {19.1, 1.6},  //  0.5
    /*  6 */ {20.6, 1.6},  //  0.6
    /*  7 */ {21.9, 1.6},  //  0.7
    /*  8 */ {23.0, 1.6},  //  0.8
    /*  9 */ {24.0, 1.6},  //  0.9
    /* 10 */ {24.8, 1.7},  //  1.0
    /* 11 */ {26.3, 1.7},  //  1.2
    /* 12 */ {27.6, 1.6},  //  1.4
    /* 13 */ {28.7, 1.6},  //  1.6
    /* 14 */ {29.7, 1.6},  //  1.8
    /* 15 */ {30.6, 1.7},  //  2.0
    /* 16 */ {0.0,  0.0},  //  2.1
}};

// clang-format on

constexpr auto TrVSairanen = KeyedTable(keys::Sairanen, TrVSairanenValues);
// The value rows carry no keys: row i goes with entry i of keys::Scholz, as the trailing column
// shows, so adding or removing a row needs the same change in the key list.
constexpr auto TrVScholzMale = MaleTable(keys::Scholz, TrVScholzValues);
// Same rows and keys as the male table, read from the female M and SD columns.
constexpr auto TrVScholzFemale = FemaleTable(keys::Scholz, TrVScholzValues);
// Every Kitzman row has SD 0, so these tables give a mean only.
constexpr auto TrVKitzmanMale = MaleTable(keys::Kitzman, TrVKitzmanValues);
constexpr auto TrVKitzmanFemale = FemaleTable(keys::Kitzman, TrVKitzmanValues);
// Schulz keys are dense below 2 years, then yearly up to 16.
constexpr auto TrVSchulzMale = MaleTable(keys::Schulz, TrVSchulzValues);
constexpr auto TrVSchulzFemale = FemaleTable(keys::Schulz, TrVSchulzValues);
// Keyed by Du Bois body surface area, so the lookup needs both height and weight.
constexpr auto TrVKirklin = KeyedTable(keys::Kirklin, TrVKirklinValues);

// A table that fails IsWellFormedTable stops the build here, so a bad edit to keys or values is
// caught before any lookup runs.
static_assert(IsWellFormedTable(TrVSairanen));
static_assert(IsWellFormedTable(TrVScholzMale) && IsWellFormedTable(TrVScholzFemale));
static_assert(IsWellFormedTable(TrVKitzmanMale) && IsWellFormedTable(TrVKitzmanFemale));
static_assert(IsWellFormedTable(TrVSchulzMale) && IsWellFormedTable(TrVSchulzFemale));
static_assert(IsWellFormedTable(TrVKirklin));

} // namespace

// Lies outside the anonymous namespace so other files can list these tables. The size 8 must match
// the initialisers, and each name string repeats its variable's name.
const std::array<TNamedTable, 8> TricuspidValveTables = {{
    {"TrVSairanen", TrVSairanen},
    {"TrVScholzMale", TrVScholzMale},
    {"TrVScholzFemale", TrVScholzFemale},
    {"TrVKitzmanMale", TrVKitzmanMale},
    {"TrVKitzmanFemale", TrVKitzmanFemale},
    {"TrVSchulzMale", TrVSchulzMale},
    {"TrVSchulzFemale", TrVSchulzFemale},
    {"TrVKirklin", TrVKirklin},
}};

// Weight is unnamed and never read. Sex chooses between the two coefficient rows, and age is
// passed on with height.
void CalcTrVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height, double) {
    HeightPolynomialRule(Sex, M, SD, Age, Height, TrVCenterMale, TrVCenterFemale);
}

// Only sex and age are used: the rule picks the Schulz table by sex and looks the age up in it.
void CalcTrVSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, TrVSchulzMale, TrVSchulzFemale);
}

// Sex, age and height are ignored. One Sairanen table serves both sexes and is looked up by weight
// in kg over keys 0.67 to 70.
void CalcTrVSairanen(std::string_view, double& M, double& SD, double, double, double Weight) {
    WeightTableRule(M, SD, Weight, TrVSairanen);
}

// Same shape as CalcTrVSchulz, over yearly keys from 0 to 20.
void CalcTrVScholz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, TrVScholzMale, TrVScholzFemale);
}

// With SD 0 in every Kitzman row, the SD written here is 0, and ValueAtZ reports NoSd for it.
void CalcTrVKitzman(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, TrVKitzmanMale, TrVKitzmanFemale);
}

// Sex is ignored. For example, a child of 100 cm and 16 kg has a Du Bois area near 0.66 m2, which
// lies between the 0.6 and 0.7 keys.
void CalcTrVKirklin(std::string_view, double& M, double& SD, double Age, double Height,
                    double Weight) {
    DuBoisTableRule(M, SD, Age, Height, Weight, TrVKirklin);
}

// One fixed mean and SD whatever the sex, height or weight; age is passed so AdultConstantRule can
// tell whether the adult value applies.
void CalcTrVRalf(std::string_view, double& M, double& SD, double Age, double, double) {
    AdultConstantRule(M, SD, Age, TrVRalf);
}

} // namespace normvals

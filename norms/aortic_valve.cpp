/*
 * Holds the reference data for aortic valve diameter: two coefficient sets for a height polynomial
 * and six datasets of norm tables. The tables are stored as value arrays only, and their keys live
 * in valve_keys. KeyedTable, MaleTable or FemaleTable pairs each array with its key list,
 * IsWellFormedTable checks every result at compile time, and AorticValveTables lists them all by
 * name. The Calc functions share one signature (sex, outputs M and SD by reference, age, height,
 * weight). Each one hands the inputs its dataset needs, together with its tables, to a rule from
 * valve_rules, and M and SD pass through by reference.
 */
#include "norms/aortic_valve.h"

#include "norms/valve_keys.h"
#include "norms/valve_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// clang-format off

// Height polynomial coefficients (k3 and k1 negative for both sexes).
//                                    k4             k3            k2        k1
constexpr TPolyCoefs AoVCenterMale   {0.00000159463, -0.000516544, 0.04952, -0.06904};
// The female set differs from the male one in every coefficient, though it keeps the same sign
// pattern. HeightPolynomialRule receives both sets side by side along with the sex string, so
// editing one sex's numbers leaves the other sex's results untouched.
constexpr TPolyCoefs AoVCenterFemale {0.00000202269, -0.000646723, 0.06216, -0.46428};

// Capps et al., key: body surface area by Haycock, m2 (keys::CappsMale / CappsFemale).
constexpr std::array<TValues, 26> AoVCappsMaleValues = {{
    // Row   M     SD         Key
    /*  0 */ {8.8,  1.0},  // 0.2
    /*  1 */ {10.0, 1.6},  // 0.3
    /*  2 */ {11.2, 0.9},  // 0.4
    /*  3 */ {12.3, 1.2},  // 0.5
    /*  4 */ {13.5, 1.3},  // 0.6
    /*  5 */ {14.1, 1.1},  // 0.7
    /*  6 */ {14.6, 1.5},  // 0.8
    /*  7 */ {15.6, 1.3},  // 0.9
    /*  8 */ {16.3, 1.5},  // 1.0
    /*  9 */ {17.2, 1.9},  // 1.1
    /* 10 */ {17.1, 1.6},  // 1.2
    /* 11 */ {18.7, 1.7},  // 1.3
    /* 12 */ {19.1, 2.3},  // 1.4
    /* 13 */ {20.7, 2.4},  // 1.5
    /* 14 */ {20.8, 2.1},  // 1.6
    /* 15 */ {21.5, 2.0},  // 1.7
    /* 16 */ {22.3, 2.1},  // 1.8
    /* 17 */ {22.6, 1.7},  // 1.9
    /* 18 */ {23.0, 1.8},  // 2.0
    /* 19 */ {23.6, 1.9},  // 2.1
    /* 20 */ {23.8, 1.8},  // 2.2
    /* 21 */ {24.1, 1.9},  // 2.3
    /* 22 */ {24.4, 1.9},  // 2.4
    /* 23 */ {24.8, 1.8},  // 2.5
    /* 24 */ {25.2, 2.3},  // 2.6
    /* 25 */ {0.0,  0.0},  // 2.7
}};
// This table is two rows shorter than the male one, ending at key 2.5 instead of 2.7, and it pairs
// with its own key list keys::CappsFemale. The values carry no keys of their own, so they match
// keys only by position. A row added or removed here means changing the array length and that key
// list together.
constexpr std::array<TValues, 24> AoVCappsFemaleValues = {{
    // Row   M     SD         Key
    /*  0 */ {9.1,  0.8},  // 0.2
    /*  1 */ {9.9,  0.8},  // 0.3
    /*  2 */ {11.4, 1.4},  // 0.4
    /*  3 */ {11.9, 1.2},  // 0.5
    /*  4 */ {12.5, 1.3},  // 0.6
    /*  5 */ {13.9, 1.5},  // 0.7
    /*  6 */ {14.3, 1.3},  // 0.8
    /*  7 */ {15.4, 1.4},  // 0.9
    /*  8 */ {15.6, 1.4},  // 1.0
    /*  9 */ {16.8, 1.8},  // 1.1
    /* 10 */ {17.8, 2.1},  // 1.2
    /* 11 */ {18.5, 2.2},  // 1.3
    /* 12 */ {19.6, 2.0},  // 1.4
    /* 13 */ {19.9, 1.9},  // 1.5
    /* 14 */ {20.5, 1.8},  // 1.6
    /* 15 */ {21.0, 1.6},  // 1.7
    /* 16 */ {21.3, 1.6},  // 1.8
    /* 17 */ {21.5, 1.4},  // 1.9
    /* 18 */ {21.6, 1.4},  // 2.0
    /* 19 */ {21.9, 1.5},  // 2.1
    /* 20 */ {21.8, 1.5},  // 2.2
    /* 21 */ {22.0, 1.5},  // 2.3
    /* 22 */ {22.5, 1.6},  // 2.4
    /* 23 */ {0.0,  0.0},  // 2.5
}};

// Sairanen & Louhimo, key: body mass, kg (keys::Sairanen); both sexes.
constexpr std::array<TValues, 23> AoVSairanenValues = {{
    // Row   M     SD         Key
    /*  0 */ {4.8,  0.5},  // 0.67
    /*  1 */ {4.8,  0.5},  // 1.0
    /*  2 */ {6.0,  0.6},  // 2.0
    /*  3 */ {6.8,  0.7},  // 3.0
    /*  4 */ {7.5,  0.8},  // 4.0
    /*  5 */ {8.1,  0.9},  // 5.0
    /*  6 */ {8.6,  0.9},  // 6.0
    /*  7 */ {9.0,  1.0},  // 7.0
    /*  8 */ {9.4,  1.0},  // 8.0
    /*  9 */ {9.8,  1.0},  // 9.0
    /* 10 */ {10.1, 1.1},  // 10.0
    /* 11 */ {10.7, 1.1},  // 12.0
    /* 12 */ {11.3, 1.2},  // 14.0
    /* 13 */ {11.8, 1.3},  // 16.0
    /* 14 */ {12.2, 1.3},  // 18.0
    /* 15 */ {12.6, 1.4},  // 20.0
    /* 16 */ {13.6, 1.5},  // 25.0
    /* 17 */ {14.4, 1.5},  // 30.0
    /* 18 */ {15.2, 1.6},  // 35.0
    /* 19 */ {15.8, 1.7},  // 40.0
    /* 20 */ {17.0, 1.8},  // 50.0
    /* 21 */ {18.0, 2.0},  // 60.0
    /* 22 */ {0.0,  0.0},  // 70.0
}};

// Scholz et al., key: age, years (keys::Scholz).
constexpr std::array<TSexValues, 21> AoVScholzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {7.0,  1.3,    6.9,  1.4},  //  0.0
    /*  1 */ {9.7,  1.3,    9.4,  1.4},  //  1.0
    /*  2 */ {11.0, 1.4,    10.7, 1.4},  //  2.0
    /*  3 */ {12.1, 1.3,    11.6, 1.4},  //  3.0
    /*  4 */ {12.9, 1.3,    12.4, 1.4},  //  4.0
    /*  5 */ {13.5, 1.3,    12.9, 1.3},  //  5.0
    /*  6 */ {14.0, 1.3,    13.4, 1.4},  //  6.0
    /*  7 */ {14.4, 1.3,    13.8, 1.4},  //  7.0
    /*  8 */ {14.8, 1.3,    14.2, 1.3},  //  8.0
    /*  9 */ {15.2, 1.3,    14.5, 1.3},  //  9.0
    /* 10 */ {15.4, 1.4,    14.8, 1.3},  // 10.0
    /* 11 */ {15.7, 1.4,    15.0, 1.4},  // 11.0
    /* 12 */ {16.0, 1.4,    15.2, 1.4},  // 12.0
    /* 13 */ {16.2, 1.3,    15.5, 1.4},  // 13.0
    /* 14 */ {16.5, 1.3,    15.7, 1.4},  // 14.0
    /* 15 */ {16.7, 1.3,    15.9, 1.4},  // 15.0
    /* 16 */ {16.9, 1.3,    16.1, 1.4},  // 16.0
    /* 17 */ {17.1, 1.3,    16.2, 1.4},  // 17.0
    /* 18 */ {17.2, 1.4,    16.4, 1.4},  // 18.0
    /* 19 */ {17.4, 1.4,    16.6, 1.4},  // 19.0
    /* 20 */ {0.0,  0.0,    0.0,  0.0},  // 20.0
}};

// Kitzman et al., key: age, years (keys::Kitzman); SD is 0 in every row.
constexpr std::array<TSexValues, 9> AoVKitzmanValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {19.4, 0.0,    18.2, 0.0},  //  19.99
    /*  1 */ {20.7, 0.0,    19.1, 0.0},  //  30.0
    /*  2 */ {22.0, 0.0,    20.7, 0.0},  //  40.0
    /*  3 */ {23.6, 0.0,    22.0, 0.0},  //  50.0
    /*  4 */ {25.8, 0.0,    23.2, 0.0},  //  60.0
    /*  5 */ {26.8, 0.0,    23.9, 0.0},  //  70.0
    /*  6 */ {27.1, 0.0,    25.2, 0.0},  //  80.0
    /*  7 */ {27.1, 0.0,    25.2, 0.0},  //  90.0
    /*  8 */ {0.0,  0.0,    0.0,  0.0},  // 100.0
}};

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> AoVSchulzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {6.4,  0.95,   6.4,  0.95},  // 0.0
    /*  1 */ {6.7,  0.95,   6.7,  0.6},   // 0.0218
    /*  2 */ {7.3,  0.95,   7.0,  0.95},  // 0.1667
    /*  3 */ {8.3,  1.3,    8.0,  0.95},  // 0.25
    /*  4 */ {8.3,  1.3,    8.3,  1.3},   // 0.3333
    /*  5 */ {8.6,  1.3,    8.9,  1.3},   // 0.4167
    /*  6 */ {8.9,  0.95,   8.9,  0.95},  // 0.5
    /*  7 */ {9.2,  1.3,    8.9,  1.3},   // 0.5833
    /*  8 */ {10.2, 0.95,   9.2,  1.3},   // 0.6667
    /*  9 */ {9.6,  0.95,   9.6,  1.3},   // 0.75
    /* 10 */ {10.5, 1.3,    9.6,  0.95},  // 0.8333
    /* 11 */ {10.2, 0.95,   10.2, 1.3},   // 0.9167
    /* 12 */ {10.5, 0.6,    10.5, 1.6},   // 1.0
    /* 13 */ {10.8, 0.95,   10.8, 1.3},   // 1.0833
    /* 14 */ {11.1, 1.6,    11.1, 1.3},   // 1.5833
    /* 15 */ {12.4, 1.6,    12.4, 1.6},   // 3.0
    /* 16 */ {13.4, 2.2,    13.4, 2.9},   // 4.0
    /* 17 */ {14.0, 2.2,    13.7, 1.9},   // 5.0
    /* 18 */ {13.7, 1.3,    13.4, 1.6},   // 6.0
    /* 19 */ {14.0, 1.9,    14.0, 1.9},   // 7.0
    /* 20 */ {14.9, 0.6,    15.3, 2.2},   // 8.0
    /* 21 */ {14.9, 1.9,    14.3, 0.95},  // 9.0
    /* 22 */ {15.6, 1.6,    15.3, 1.9},   // 10.0
    /* 23 */ {15.6, 1.6,    16.2, 1.9},   // 11.0
    /* 24 */ {17.2, 2.2,    17.5, 1.9},   // 12.0
    /* 25 */ {17.8, 1.3,    17.2, 1.3},   // 13.0
    /* 26 */ {18.5, 2.5,    18.5, 1.6},   // 14.0
    /* 27 */ {18.8, 1.6,    18.5, 1.9},   // 15.0
    /* 28 */ {0.0,  0.0,    0.0,  0.0},   // 16.0
}};

// Kirklin et al., key: body surface area by Du Bois, m2 (keys::Kirklin); both sexes.
constexpr std::array<TValues, 17> AoVKirklinValues = {{
    // Row   M     SD         Key
    /*  0 */ {7.2,  1.0},  // 0.25
    /*  1 */ {8.1,  1.0},  // 0.3
    /*  2 */ {8.8,  1.0},  // 0.35
    /*  3 */ {9.5,  1.0},  // 0.4
    /*  4 */ {10.1, 1.0},  // 0.45
    /*  5 */ {10.6, 1.0},  // 0.5
    /*  6 */ {11.4, 1.0},  // 0.6
    /*  7 */ {12.2, 1.0},  // 0.7
    /*  8 */ {12.8, 1.0},  // 0.8
    /*  9 */ {13.4, 1.0},  // 0.9
    /* 10 */ {13.9, 1.0},  // 1.0
    /* 11 */ {14.8, 1.0},  // 1.2
    /* 12 */ {15.6, 1.0},  // 1.4
    /* 13 */ {16.2, 1.0},  // 1.6
    /* 14 */ {16.8, 1.0},  // 1.8
    /* 15 */ {17.3, 1.0},  // 2.0
    /* 16 */ {0.0,  0.0},  // 2.1
}};

// clang-format on

constexpr auto AoVCappsMale = KeyedTable(keys::CappsMale, AoVCappsMaleValues);
constexpr auto AoVCappsFemale = KeyedTable(keys::CappsFemale, AoVCappsFemaleValues);
// One table serves both sexes. Rows 0 and 1 hold the same 4.8 and 0.5, so the result is the same
// at either key.
constexpr auto AoVSairanen = KeyedTable(keys::Sairanen, AoVSairanenValues);
// The male and female tables are built from the same TSexValues array and the same key list, so a
// change to any Scholz row or key reaches both sexes.
constexpr auto AoVScholzMale = MaleTable(keys::Scholz, AoVScholzValues);
constexpr auto AoVScholzFemale = FemaleTable(keys::Scholz, AoVScholzValues);
// Kitzman keys run from 19.99 to 100 years. Rows 6 and 7 hold identical values, and the SD is 0 in
// every row.
constexpr auto AoVKitzmanMale = MaleTable(keys::Kitzman, AoVKitzmanValues);
constexpr auto AoVKitzmanFemale = FemaleTable(keys::Kitzman, AoVKitzmanValues);
// Schulz keys give ages under two years as fractions of a year, for example 0.5833 for seven
// months (7 / 12 ≈ 0.5833), and then whole years from 3 to 16.
constexpr auto AoVSchulzMale = MaleTable(keys::Schulz, AoVSchulzValues);
constexpr auto AoVSchulzFemale = FemaleTable(keys::Schulz, AoVSchulzValues);
constexpr auto AoVKirklin = KeyedTable(keys::Kirklin, AoVKirklinValues);

// IsWellFormedTable runs at compile time, so a table that fails its checks stops the build. Each
// of the ten tables above is covered by exactly one of these asserts.
static_assert(IsWellFormedTable(AoVCappsMale) && IsWellFormedTable(AoVCappsFemale));
static_assert(IsWellFormedTable(AoVSairanen));
static_assert(IsWellFormedTable(AoVScholzMale) && IsWellFormedTable(AoVScholzFemale));
static_assert(IsWellFormedTable(AoVKitzmanMale) && IsWellFormedTable(AoVKitzmanFemale));
static_assert(IsWellFormedTable(AoVSchulzMale) && IsWellFormedTable(AoVSchulzFemale));
static_assert(IsWellFormedTable(AoVKirklin));

} // namespace

// Each of the ten tables appears once, under a string equal to its variable name, and the height
// polynomial has no entry. The length 10 is part of the type, so adding or dropping a table means
// changing it as well.
const std::array<TNamedTable, 10> AorticValveTables = {{
    {"AoVCappsMale", AoVCappsMale},
    {"AoVCappsFemale", AoVCappsFemale},
    {"AoVSairanen", AoVSairanen},
    {"AoVScholzMale", AoVScholzMale},
    {"AoVScholzFemale", AoVScholzFemale},
    {"AoVKitzmanMale", AoVKitzmanMale},
    {"AoVKitzmanFemale", AoVKitzmanFemale},
    {"AoVSchulzMale", AoVSchulzMale},
    {"AoVSchulzFemale", AoVSchulzFemale},
    {"AoVKirklin", AoVKirklin},
}};

// This uses the height polynomial with separate coefficients per sex. The weight argument is
// unnamed and ignored, while Age is passed on to the rule.
void CalcAoVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height, double) {
    HeightPolynomialRule(Sex, M, SD, Age, Height, AoVCenterMale, AoVCenterFemale);
}

// Schulz & Giordano norms are looked up by age and sex only, so height and weight are ignored.
void CalcAoVSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, AoVSchulzMale, AoVSchulzFemale);
}

// The Capps tables are keyed by Haycock body surface area, but the rule receives raw height and
// weight rather than an area. Age is ignored.
void CalcAoVCapps(std::string_view Sex, double& M, double& SD, double, double Height,
                  double Weight) {
    HaycockTableRule(Sex, M, SD, Height, Weight, AoVCappsMale, AoVCappsFemale);
}

// Sairanen has one table for both sexes, keyed by weight alone, so sex, age and height are all
// ignored.
void CalcAoVSairanen(std::string_view, double& M, double& SD, double, double, double Weight) {
    WeightTableRule(M, SD, Weight, AoVSairanen);
}

// This takes the same arguments as CalcAoVSchulz and differs only in using the Scholz tables.
void CalcAoVScholz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, AoVScholzMale, AoVScholzFemale);
}

// These are the Kitzman age tables, whose SD column is 0 in every row.
void CalcAoVKitzman(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, AoVKitzmanMale, AoVKitzmanFemale);
}

// Kirklin keys are Du Bois surface areas, so height and weight go to the rule. Unlike
// CalcAoVCapps, Age is passed on as well, and sex is ignored.
void CalcAoVKirklin(std::string_view, double& M, double& SD, double Age, double Height,
                    double Weight) {
    DuBoisTableRule(M, SD, Age, Height, Weight, AoVKirklin);
}

} // namespace normvals

/*
 * Holds the pulmonary valve norms and their calculators. The value columns of each source are
 * paired with key columns from valve_keys into lookup tables, which are checked at compile time
 * and listed by name. Sources that keep male and female values in one row are split into a male
 * and a female table over the same keys. Each calculator takes sex, the outputs M and SD, age,
 * height and weight in one fixed order, leaves the inputs it does not use unnamed, and hands the
 * rest to a shared rule from valve_rules that fills M and SD. The Center calculator reads no
 * table, only two coefficient sets.
 */
#include "norms/pulmonary_valve.h"

#include "norms/valve_keys.h"
#include "norms/valve_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// clang-format off

// Height polynomial coefficients (k1 positive for both sexes, so M > 0 for every height above 0).
//                                    k4             k3            k2       k1
constexpr TPolyCoefs PuVCenterMale   {0.00000146649, -0.00045764,  0.04143, 0.32269};
// Both coefficient sets go to HeightPolynomialRule in CalcPuVCenter together with Sex and Age, so
// a change to either set changes only that sex's result.
constexpr TPolyCoefs PuVCenterFemale {0.00000146406, -0.000446182, 0.03989, 0.3381};

// Capps et al., key: body surface area by Haycock, m2 (keys::CappsMale / CappsFemale).
constexpr std::array<TValues, 26> PuVCappsMaleValues = {{
    // Row    M     SD     Key
    /*  0 */ {10.4, 2.3},  // 0.2
    /*  1 */ {11.7, 2.0},  // 0.3
    /*  2 */ {13.3, 1.6},  // 0.4
    /*  3 */ {14.5, 1.3},  // 0.5
    /*  4 */ {16.0, 1.8},  // 0.6
    /*  5 */ {16.6, 1.5},  // 0.7
    /*  6 */ {17.6, 2.0},  // 0.8
    /*  7 */ {18.7, 1.9},  // 0.9
    /*  8 */ {19.5, 1.8},  // 1.0
    /*  9 */ {20.4, 1.9},  // 1.1
    /* 10 */ {20.6, 1.8},  // 1.2
    /* 11 */ {21.6, 2.1},  // 1.3
    /* 12 */ {22.3, 2.5},  // 1.4
    /* 13 */ {23.5, 2.3},  // 1.5
    /* 14 */ {23.7, 2.4},  // 1.6
    /* 15 */ {24.5, 2.4},  // 1.7
    /* 16 */ {25.2, 2.2},  // 1.8
    /* 17 */ {25.7, 2.1},  // 1.9
    /* 18 */ {26.2, 2.1},  // 2.0
    /* 19 */ {26.8, 2.0},  // 2.1
    /* 20 */ {26.8, 2.0},  // 2.2
    /* 21 */ {27.3, 1.9},  // 2.3
    /* 22 */ {27.5, 1.7},  // 2.4
    /* 23 */ {27.8, 1.8},  // 2.5
    /* 24 */ {28.1, 1.9},  // 2.6
    /* 25 */ {0.0,  0.0},  // 2.7
}};

// Two rows shorter than the male table (last key 2.5 against 2.7), so it needs its own key column,
// keys::CappsFemale; row and key counts must stay in step when rows are added.
constexpr std::array<TValues, 24> PuVCappsFemaleValues = {{
    // Row    M     SD     Key
    /*  0 */ {10.0, 1.1},  // 0.2
    /*  1 */ {11.2, 1.2},  // 0.3
    /*  2 */ {13.2, 2.2},  // 0.4
    /*  3 */ {13.9, 1.6},  // 0.5
    /*  4 */ {15.0, 1.8},  // 0.6
    /*  5 */ {16.4, 1.8},  // 0.7
    /*  6 */ {17.5, 1.9},  // 0.8
    /*  7 */ {18.1, 2.0},  // 0.9
    /*  8 */ {18.9, 2.0},  // 1.0
    /*  9 */ {19.6, 1.6},  // 1.1
    /* 10 */ {20.7, 1.9},  // 1.2
    /* 11 */ {21.6, 2.3},  // 1.3
    /* 12 */ {22.4, 2.1},  // 1.4
    /* 13 */ {22.8, 2.1},  // 1.5
    /* 14 */ {23.5, 2.0},  // 1.6
    /* 15 */ {24.1, 2.0},  // 1.7
    /* 16 */ {24.1, 1.9},  // 1.8
    /* 17 */ {24.6, 2.0},  // 1.9
    /* 18 */ {24.8, 2.0},  // 2.0
    /* 19 */ {25.0, 1.8},  // 2.1
    /* 20 */ {25.5, 1.9},  // 2.2
    /* 21 */ {25.0, 3.1},  // 2.3
    /* 22 */ {26.0, 2.3},  // 2.4
    /* 23 */ {0.0,  0.0},  // 2.5
}};

// Sairanen & Louhimo, key: body mass, kg (keys::Sairanen); both sexes.
constexpr std::array<TValues, 23> PuVSairanenValues = {{
    // Row    M     SD     Key
    /*  0 */ {5.6,  0.6},  // 0.67
    /*  1 */ {5.6,  0.6},  //  1.0
    /*  2 */ {7.0,  0.8},  //  2.0
    /*  3 */ {8.1,  0.9},  //  3.0
    /*  4 */ {8.9,  1.0},  //  4.0
    /*  5 */ {9.5,  1.1},  //  5.0
    /*  6 */ {10.1, 1.2},  //  6.0
    /*  7 */ {10.7, 1.2},  //  7.0
    /*  8 */ {11.1, 1.3},  //  8.0
    /*  9 */ {11.6, 1.3},  //  9.0
    /* 10 */ {12.0, 1.4},  // 10.0
    /* 11 */ {12.7, 1.5},  // 12.0
    /* 12 */ {13.4, 1.5},  // 14.0
    /* 13 */ {14.0, 1.7},  // 16.0
    /* 14 */ {14.6, 1.7},  // 18.0
    /* 15 */ {15.1, 1.8},  // 20.0
    /* 16 */ {16.2, 1.9},  // 25.0
    /* 17 */ {17.3, 2.0},  // 30.0
    /* 18 */ {18.2, 2.1},  // 35.0
    /* 19 */ {19.0, 2.2},  // 40.0
    /* 20 */ {20.4, 2.4},  // 50.0
    /* 21 */ {21.7, 2.5},  // 60.0
    /* 22 */ {0.0,  0.0},  // 70.0
}};

// Scholz et al., key: age, years (keys::Scholz).
constexpr std::array<TSexValues, 21> PuVScholzValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {6.6,   2.0,    6.94,  1.7},  //  0.0
    /*  1 */ {9.65,  2.0,    9.62,  1.7},  //  1.0
    /*  2 */ {11.3,  2.0,    11.1,  1.7},  //  2.0
    /*  3 */ {12.4,  2.0,    12.0,  1.7},  //  3.0
    /*  4 */ {13.2,  2.0,    12.8,  1.7},  //  4.0
    /*  5 */ {13.9,  2.0,    13.3,  1.7},  //  5.0
    /*  6 */ {14.5,  2.0,    13.8,  1.7},  //  6.0
    /*  7 */ {15.0,  2.0,    14.3,  1.7},  //  7.0
    /*  8 */ {15.4,  2.0,    14.7,  1.7},  //  8.0
    /*  9 */ {15.8,  2.0,    15.0,  1.7},  //  9.0
    /* 10 */ {16.2,  2.0,    15.3,  1.7},  // 10.0
    /* 11 */ {16.5,  2.0,    15.6,  1.7},  // 11.0
    /* 12 */ {16.7,  2.0,    15.9,  1.7},  // 12.0
    /* 13 */ {17.0,  2.0,    16.1,  1.7},  // 13.0
    /* 14 */ {17.3,  2.0,    16.3,  1.7},  // 14.0
    /* 15 */ {17.5,  2.0,    16.5,  1.7},  // 15.0
    /* 16 */ {17.7,  2.0,    16.7,  1.7},  // 16.0
    /* 17 */ {17.9,  2.0,    16.9,  1.7},  // 17.0
    /* 18 */ {18.2,  2.0,    17.1,  1.7},  // 18.0
    /* 19 */ {18.3,  2.0,    17.2,  1.7},  // 19.0
    /* 20 */ {0.0,   0.0,    0.0,   0.0},  // 20.0
}};

// Kitzman et al., key: age, years (keys::Kitzman); SD is 0 in every row.
constexpr std::array<TSexValues, 9> PuVKitzmanValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {19.1,  0.0,    18.2,  0.0},  // 19.99
    /*  1 */ {20.4,  0.0,    18.8,  0.0},  //  30.0
    /*  2 */ {21.3,  0.0,    20.4,  0.0},  //  40.0
    /*  3 */ {22.6,  0.0,    21.3,  0.0},  //  50.0
    /*  4 */ {23.9,  0.0,    21.7,  0.0},  //  60.0
    /*  5 */ {23.9,  0.0,    22.3,  0.0},  //  70.0
    /*  6 */ {23.6,  0.0,    23.6,  0.0},  //  80.0
    /*  7 */ {22.9,  0.0,    23.3,  0.0},  //  90.0
    /*  8 */ {0.0,   0.0,    0.0,   0.0},  // 100.0
}};

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> PuVSchulzValues = {{
    // Row    M male SD male M fem. SD fem.  Key
    /*  0 */ {7.0,   1.3,    7.0,   1.3},   //    0.0
    /*  1 */ {7.3,   1.3,    7.3,   1.3},   // 0.0218
    /*  2 */ {8.0,   1.3,    8.0,   0.95},  // 0.1667
    /*  3 */ {8.6,   1.3,    8.3,   0.95},  //   0.25
    /*  4 */ {8.6,   1.3,    8.9,   0.95},  // 0.3333
    /*  5 */ {9.2,   1.3,    8.9,   0.95},  // 0.4167
    /*  6 */ {9.9,   1.6,    9.2,   1.3},   //    0.5
    /*  7 */ {9.9,   1.6,    8.9,   1.6},   // 0.5833
    /*  8 */ {10.2,  1.3,    9.2,   1.3},   // 0.6667
    /*  9 */ {10.2,  1.3,    9.5,   1.6},   //   0.75
    /* 10 */ {10.8,  1.6,    9.9,   0.9},   // 0.8333
    /* 11 */ {10.5,  0.9,    10.2,  0.9},   // 0.9167
    /* 12 */ {11.1,  1.3,    10.5,  1.3},   //    1.0
    /* 13 */ {11.1,  1.3,    11.5,  1.3},   // 1.0833
    /* 14 */ {11.8,  1.3,    11.5,  1.6},   // 1.5833
    /* 15 */ {12.7,  1.3,    12.7,  1.6},   //    3.0
    /* 16 */ {14.3,  1.9,    14.0,  2.9},   //    4.0
    /* 17 */ {14.3,  1.9,    13.7,  0.9},   //    5.0
    /* 18 */ {14.0,  1.9,    14.6,  1.9},   //    6.0
    /* 19 */ {14.9,  2.2,    14.6,  2.5},   //    7.0
    /* 20 */ {15.3,  2.2,    14.9,  1.6},   //    8.0
    /* 21 */ {15.6,  1.9,    15.3,  1.6},   //    9.0
    /* 22 */ {16.6,  1.9,    16.9,  1.9},   //   10.0
    /* 23 */ {16.6,  1.6,    16.6,  1.6},   //   11.0
    /* 24 */ {17.5,  2.2,    18.2,  2.5},   //   12.0
    /* 25 */ {19.7,  0.6,    19.4,  2.2},   //   13.0
    /* 26 */ {19.7,  2.5,    20.1,  3.2},   //   14.0
    /* 27 */ {20.1,  1.9,    20.1,  1.3},   //   15.0
    /* 28 */ {0.0,   0.0,    0.0,   0.0},   //   16.0
}};

// Kirklin et al., key: body surface area by Du Bois, m2 (keys::Kirklin); both sexes.
constexpr std::array<TValues, 17> PuVKirklinValues = {{
    // Row    M     SD      Key
    /*  0 */ {8.4,  1.15},  // 0.25
    /*  1 */ {9.3,  1.15},  //  0.3
    /*  2 */ {10.1, 1.15},  // 0.35
    /*  3 */ {10.7, 1.15},  //  0.4
    /*  4 */ {11.3, 1.15},  // 0.45
    /*  5 */ {11.9, 1.15},  //  0.5
    /*  6 */ {12.8, 1.15},  //  0.6
    /*  7 */ {13.5, 1.15},  //  0.7
    /*  8 */ {14.2, 1.15},  //  0.8
    /*  9 */ {14.8, 1.15},  //  0.9
    /* 10 */ {15.3, 1.15},  //  1.0
    /* 11 */ {16.2, 1.1},   //  1.2
    /* 12 */ {17.0, 1.15},  //  1.4
    /* 13 */ {17.6, 1.15},  //  1.6
    /* 14 */ {18.2, 1.15},  //  1.8
    /* 15 */ {18.7, 1.2},   //  2.0
    /* 16 */ {0.0,  0.0},   //  2.1
}};

// clang-format on

constexpr auto PuVCappsMale = KeyedTable(keys::CappsMale, PuVCappsMaleValues);
// KeyedTable joins a key column from valve_keys with one value column row by row; in every table
// the last row holds zeros.
constexpr auto PuVCappsFemale = KeyedTable(keys::CappsFemale, PuVCappsFemaleValues);
constexpr auto PuVSairanen = KeyedTable(keys::Sairanen, PuVSairanenValues);
// Scholz, Kitzman and Schulz store both sexes in one TSexValues row, so MaleTable and FemaleTable
// each take one sex's M and SD from the same rows over the same key column.
constexpr auto PuVScholzMale = MaleTable(keys::Scholz, PuVScholzValues);
constexpr auto PuVScholzFemale = FemaleTable(keys::Scholz, PuVScholzValues);
// Kitzman's first key is 19.99, so ages below it lie before the table, and every row has SD 0 for
// both sexes.
constexpr auto PuVKitzmanMale = MaleTable(keys::Kitzman, PuVKitzmanValues);
constexpr auto PuVKitzmanFemale = FemaleTable(keys::Kitzman, PuVKitzmanValues);
constexpr auto PuVSchulzMale = MaleTable(keys::Schulz, PuVSchulzValues);
constexpr auto PuVSchulzFemale = FemaleTable(keys::Schulz, PuVSchulzValues);
// Kirklin, like Sairanen, has one table for both sexes, so its calculator takes no sex.
constexpr auto PuVKirklin = KeyedTable(keys::Kirklin, PuVKirklinValues);

// Every table listed below is checked at compile time, so a table that fails IsWellFormedTable
// stops the build instead of reaching a lookup at run time.
static_assert(IsWellFormedTable(PuVCappsMale) && IsWellFormedTable(PuVCappsFemale));
static_assert(IsWellFormedTable(PuVSairanen));
static_assert(IsWellFormedTable(PuVScholzMale) && IsWellFormedTable(PuVScholzFemale));
static_assert(IsWellFormedTable(PuVKitzmanMale) && IsWellFormedTable(PuVKitzmanFemale));
static_assert(IsWellFormedTable(PuVSchulzMale) && IsWellFormedTable(PuVSchulzFemale));
static_assert(IsWellFormedTable(PuVKirklin));

} // namespace

// Names each table by its own variable name, one entry per sex for the split sources; the array
// size 10 must match the entry count, so it has to change whenever a table is added or dropped.
const std::array<TNamedTable, 10> PulmonaryValveTables = {{
    {"PuVCappsMale", PuVCappsMale},
    {"PuVCappsFemale", PuVCappsFemale},
    {"PuVSairanen", PuVSairanen},
    {"PuVScholzMale", PuVScholzMale},
    {"PuVScholzFemale", PuVScholzFemale},
    {"PuVKitzmanMale", PuVKitzmanMale},
    {"PuVKitzmanFemale", PuVKitzmanFemale},
    {"PuVSchulzMale", PuVSchulzMale},
    {"PuVSchulzFemale", PuVSchulzFemale},
    {"PuVKirklin", PuVKirklin},
}};

// Reads the two coefficient sets instead of a table; weight is ignored, while Sex, Age and Height
// all go to the rule.
void CalcPuVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height, double) {
    HeightPolynomialRule(Sex, M, SD, Age, Height, PuVCenterMale, PuVCenterFemale);
}

// Schulz keys start at age 0 with month steps in the first year (0.25 is three months, 0.5 six),
// so infant ages fall into fine rows and older ones into yearly rows up to key 16.
void CalcPuVSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, PuVSchulzMale, PuVSchulzFemale);
}

// Age is not used; the rule receives height and weight because the key is body surface area by
// Haycock, and Sex chooses between the 26-row male and 24-row female tables.
void CalcPuVCapps(std::string_view Sex, double& M, double& SD, double, double Height,
                  double Weight) {
    HaycockTableRule(Sex, M, SD, Height, Weight, PuVCappsMale, PuVCappsFemale);
}

// Sex and age are unnamed because one table holds both sexes and the key is body mass; its first
// two rows hold the same 5.6 and 0.6, so any weight in either of those intervals gets the same M
// and SD.
void CalcPuVSairanen(std::string_view, double& M, double& SD, double, double, double Weight) {
    WeightTableRule(M, SD, Weight, PuVSairanen);
}

// Scholz keeps a constant SD per sex (2.0 for males, 1.7 for females in every row), so only M
// changes with age, from 6.6 mm for a male newborn to 18.3 mm at key 19.
void CalcPuVScholz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, PuVScholzMale, PuVScholzFemale);
}

// Age only; Kitzman reports SD 0 in every row, so any age inside the table yields an M with SD 0
// for either sex.
void CalcPuVKitzman(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, PuVKitzmanMale, PuVKitzmanFemale);
}

// Unlike the Capps calculator this one also passes Age, and it takes no sex: DuBoisTableRule gets
// height and weight for body surface area by Du Bois and the single Kirklin table, whose keys run
// from 0.25 to 2.1 m2.
void CalcPuVKirklin(std::string_view, double& M, double& SD, double Age, double Height,
                    double Weight) {
    DuBoisTableRule(M, SD, Age, Height, Weight, PuVKirklin);
}

} // namespace normvals

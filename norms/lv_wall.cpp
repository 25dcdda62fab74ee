#include "norms/lv_wall.h"

#include <cmath>

#include "norms/valve_keys.h"
#include "norms/valve_rules.h"
#include "norms/wall_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// Height polynomial for children: M = e H^4 + d H^3 - c H^2 + b H - a, H in cm
// (no factor 0.1). Positive only between two roots, about 34 and 202 cm for males.
struct TLvWallPoly {
    double e;
    double d;
    double c;
    double b;
    double a;
};

// clang-format off
//                                      e             d            c        b        a
constexpr TLvWallPoly LvwCenterMale   {-2.57004e-7, 0.000115892, 0.01899, 1.36913, 28.80701};
constexpr TLvWallPoly LvwCenterFemale {-2.68229e-7, 0.000119204, 0.01941, 1.40295, 30.02365};

// Fixed values: Olivetti for adults 16 to 95 years, Mitrofanov & Sternby for 50 to 64 years.
//                                   M      SD
constexpr TValues LvwOlivettiMale   {13.6,  1.36};
constexpr TValues LvwOlivettiFemale {13.2,  1.3};
constexpr TValues LvwRiga           {14.35, 3.5};
constexpr TValues LvwMalmo          {12.76, 2.82};
// clang-format on

// Huhta: M = HuhtaFactor x log10(Age) + HuhtaFactor, no spread.
constexpr double HuhtaFactor = 5.6;

// clang-format off

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> LvwSchulzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {4.6,  1.1,    4.5,  1.3},  // 0
    /*  1 */ {5.9,  1.5,    5.3,  1},    // 0.0218
    /*  2 */ {6,    1.5,    6.3,  1.5},  // 0.1667
    /*  3 */ {6.4,  1.7,    6,    1.2},  // 0.25
    /*  4 */ {6.5,  1.3,    6.6,  1.1},  // 0.3333
    /*  5 */ {6.8,  1.9,    7,    1.6},  // 0.4167
    /*  6 */ {7.4,  1.7,    7.1,  1.3},  // 0.5
    /*  7 */ {7.6,  1.9,    7.1,  1.7},  // 0.5833
    /*  8 */ {7.6,  1.8,    7.2,  1.4},  // 0.6667
    /*  9 */ {7.4,  1.6,    7,    1.2},  // 0.75
    /* 10 */ {7.5,  1.5,    7.2,  2.4},  // 0.8333
    /* 11 */ {7.3,  1.4,    7.4,  1.4},  // 0.9167
    /* 12 */ {7.9,  1.6,    7.8,  2.4},  // 1
    /* 13 */ {8,    1.7,    8.1,  1.4},  // 1.0833
    /* 14 */ {8,    1.7,    8.1,  1.6},  // 1.5833
    /* 15 */ {7.9,  1.5,    8,    1.7},  // 3
    /* 16 */ {8.6,  1.7,    8.6,  1.6},  // 4
    /* 17 */ {8.6,  1.8,    8.8,  1.3},  // 5
    /* 18 */ {8.6,  1.8,    9.1,  1.2},  // 6
    /* 19 */ {9.2,  1.5,    9.3,  1.6},  // 7
    /* 20 */ {9.4,  1.3,    9.4,  2.1},  // 8
    /* 21 */ {10,   2.2,    9.9,  1.9},  // 9
    /* 22 */ {9.8,  1.4,    10.2, 1.8},  // 10
    /* 23 */ {10,   1.4,    10.8, 2},    // 11
    /* 24 */ {10,   1.8,    10,   2},    // 12
    /* 25 */ {10.3, 1.5,    10.2, 1.3},  // 13
    /* 26 */ {10.4, 2,      10.2, 1},    // 14
    /* 27 */ {10.5, 1.6,    10.4, 1.4},  // 15
    /* 28 */ {0,    0,      0,    0},    // 16
}};

// Scholz et al., key: age, years (keys::Scholz).
constexpr std::array<TSexValues, 21> LvwScholzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {4.1,  1.4,    5.1,  1.4},  //  0
    /*  1 */ {6.1,  1,      7.2,  1.4},  //  1
    /*  2 */ {7.2,  1.4,    7.2,  1.4},  //  2
    /*  3 */ {7.9,  1.4,    7.7,  1.4},  //  3
    /*  4 */ {8.4,  1.4,    8.1,  1.4},  //  4
    /*  5 */ {8.9,  1.4,    8.4,  1.4},  //  5
    /*  6 */ {9.3,  1.4,    8.7,  1.4},  //  6
    /*  7 */ {9.6,  1.4,    8.9,  1.4},  //  7
    /*  8 */ {9.9,  1.4,    9.1,  1.4},  //  8
    /*  9 */ {10.1, 1.4,    9.3,  1.4},  //  9
    /* 10 */ {10.3, 1.4,    9.5,  1.4},  // 10
    /* 11 */ {10.5, 1.4,    9.6,  1.4},  // 11
    /* 12 */ {10.7, 1.3,    9.7,  1.4},  // 12
    /* 13 */ {10.9, 1.3,    9.9,  1.4},  // 13
    /* 14 */ {11.1, 1.3,    10,   1.4},  // 14
    /* 15 */ {11.2, 1.3,    10.1, 1.4},  // 15
    /* 16 */ {11.4, 1.3,    10.2, 1.4},  // 16
    /* 17 */ {11.5, 1.3,    10.3, 1.4},  // 17
    /* 18 */ {11.6, 1.3,    10.4, 1.4},  // 18
    /* 19 */ {11.8, 1.3,    10.4, 1.4},  // 19
    /* 20 */ {0,    0,      0,    0},    // 20
}};

// Kitzman et al., key: age, years (keys::Kitzman); one table for both sexes, SD 0.
constexpr std::array<TValues, 9> LvwKitzmanValues = {{
    // Row   M     SD         Key
    /*  0 */ {12.6, 0},   //  19.99
    /*  1 */ {12.6, 0},   //  30
    /*  2 */ {11.8, 0},   //  40
    /*  3 */ {12.2, 0},   //  50
    /*  4 */ {12.3, 0},   //  60
    /*  5 */ {11.4, 0},   //  70
    /*  6 */ {11.7, 0},   //  80
    /*  7 */ {10.8, 0},   //  90
    /*  8 */ {0,    0},   // 100
}};

// clang-format on

constexpr auto LvwSchulzMale = MaleTable(keys::Schulz, LvwSchulzValues);
constexpr auto LvwSchulzFemale = FemaleTable(keys::Schulz, LvwSchulzValues);
constexpr auto LvwScholzMale = MaleTable(keys::Scholz, LvwScholzValues);
constexpr auto LvwScholzFemale = FemaleTable(keys::Scholz, LvwScholzValues);
constexpr auto LvwKitzman = KeyedTable(keys::Kitzman, LvwKitzmanValues);

static_assert(IsWellFormedTable(LvwSchulzMale) && IsWellFormedTable(LvwSchulzFemale));
static_assert(IsWellFormedTable(LvwScholzMale) && IsWellFormedTable(LvwScholzFemale));
static_assert(IsWellFormedTable(LvwKitzman));

} // namespace

const std::array<TNamedTable, 5> LvWallTables = {{
    {"LvwSchulzMale", LvwSchulzMale},
    {"LvwSchulzFemale", LvwSchulzFemale},
    {"LvwScholzMale", LvwScholzMale},
    {"LvwScholzFemale", LvwScholzFemale},
    {"LvwKitzman", LvwKitzman},
}};

// For children: Age <= 16 (no lower limit), then Weight > 0, then Height > 0. The
// formula does not use the body mass, but without one there is no value. Heights
// outside the two roots give M <= 0, which is returned as it is.
void CalcLvWallCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight) {
    M = 0;
    SD = 0;
    if (!(Age <= 16))
        return;
    if (!(Weight > 0))
        return;
    if (!(Height > 0))
        return;
    const TLvWallPoly& k = Sex == "M" ? LvwCenterMale : LvwCenterFemale;
    const long double H = Height;
    M = static_cast<double>((((k.e * H + k.d) * H - k.c) * H + k.b) * H - k.a);
    SD = M / 10;
}

void CalcLvWallSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, LvwSchulzMale, LvwSchulzFemale);
}

void CalcLvWallOlivetti(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeBandValueRule(Sex, M, SD, Age, 16, 95, LvwOlivettiMale, LvwOlivettiFemale);
}

// Age > 0, no upper limit and no sex split. Below 0.1 year M is negative.
void CalcLvWallHuhta(std::string_view, double& M, double& SD, double Age, double, double) {
    M = 0;
    SD = 0;
    if (!(Age > 0))
        return;
    M = static_cast<double>(HuhtaFactor * std::log10(static_cast<long double>(Age)) +
                            static_cast<long double>(HuhtaFactor));
}

void CalcLvWallRiga(std::string_view, double& M, double& SD, double Age, double, double) {
    AgeBandValueRule(M, SD, Age, 50, 64, LvwRiga);
}

void CalcLvWallMalmo(std::string_view, double& M, double& SD, double Age, double, double) {
    AgeBandValueRule(M, SD, Age, 50, 64, LvwMalmo);
}

void CalcLvWallScholz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, LvwScholzMale, LvwScholzFemale);
}

// One table for both sexes; its bounds are the only limits.
void CalcLvWallKitzman(std::string_view, double& M, double& SD, double Age, double, double) {
    M = 0;
    SD = 0;
    LookupInterval(LvwKitzman, Age, M, SD);
}

} // namespace normvals

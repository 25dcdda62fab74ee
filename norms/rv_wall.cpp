#include "norms/rv_wall.h"

#include <cmath>

#include "norms/valve_keys.h"
#include "norms/valve_rules.h"
#include "norms/wall_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// Two exponentials of height for children, H in cm:
// M = 0.1 x H x (p e^((C - H) / a) + q + r e^((C - H) / c)).
struct TRvWallExp {
    double C;
    double a;
    double p;
    double q;
    double c;
    double r;
};

// clang-format off
//                                     C        a         p        q        c         r
constexpr TRvWallExp RvwCenterMale   {49.3,    0.40967,  0.14324, 0.14423, 40.79754, 0.37793};
constexpr TRvWallExp RvwCenterFemale {48.3329, 2.544486, 0.26357, 0.15644, 41.52466, 0.34808};

// Fixed values: Olivetti for adults 16 to 95 years (the female value is the larger),
// Mitrofanov & Sternby for 50 to 64 years.
//                                   M     SD
constexpr TValues RvwOlivettiMale   {4.9,  0.5};
constexpr TValues RvwOlivettiFemale {5.04, 0.44};
constexpr TValues RvwRiga           {3.12, 1.2};
constexpr TValues RvwMalmo          {1.73, 1.5};

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> RvwSchulzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {3.2,  1,      3.2,  1},    // 0
    /*  1 */ {2.6,  0.7,    2.7,  0.7},  // 0.0218
    /*  2 */ {2.9,  1,      2.8,  0.8},  // 0.1667
    /*  3 */ {2.5,  1,      2.6,  1.1},  // 0.25
    /*  4 */ {2.3,  0.7,    2.5,  0.8},  // 0.3333
    /*  5 */ {2.6,  0.8,    2.6,  0.8},  // 0.4167
    /*  6 */ {2.6,  0.9,    2.5,  0.7},  // 0.5
    /*  7 */ {2.8,  1.1,    2.7,  1.1},  // 0.5833
    /*  8 */ {2.7,  1,      2.5,  0.7},  // 0.6667
    /*  9 */ {2.4,  0.6,    2.6,  0.7},  // 0.75
    /* 10 */ {2.6,  0.7,    2.5,  0.7},  // 0.8333
    /* 11 */ {2.5,  0.4,    2.6,  0.7},  // 0.9167
    /* 12 */ {2.8,  0.8,    2.7,  0.5},  // 1
    /* 13 */ {2.7,  0.7,    2.5,  0.6},  // 1.0833
    /* 14 */ {2.6,  0.8,    2.5,  0.6},  // 1.5833
    /* 15 */ {2.7,  0.6,    2.4,  0.5},  // 3
    /* 16 */ {2.4,  0.6,    2.7,  0.5},  // 4
    /* 17 */ {2.5,  0.5,    2.8,  0.6},  // 5
    /* 18 */ {2.4,  0.5,    2.7,  0.5},  // 6
    /* 19 */ {2.7,  0.6,    2.6,  0.7},  // 7
    /* 20 */ {2.5,  0.8,    2.8,  0.5},  // 8
    /* 21 */ {2.8,  0.4,    2.8,  0.4},  // 9
    /* 22 */ {2.8,  0.4,    2.9,  0.2},  // 10
    /* 23 */ {2.6,  0.7,    2.8,  0.6},  // 11
    /* 24 */ {2.5,  0.6,    2.6,  0.7},  // 12
    /* 25 */ {2.8,  0.5,    2.9,  0.5},  // 13
    /* 26 */ {2.6,  0.8,    2.7,  0.4},  // 14
    /* 27 */ {2.7,  0.7,    2.7,  0.6},  // 15
    /* 28 */ {0,    0,      0,    0},    // 16
}};

// Scholz et al., key: age, years (keys::Scholz).
constexpr std::array<TSexValues, 21> RvwScholzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {1.6,  0.8,    2,    0.7},  //  0
    /*  1 */ {2.1,  0.8,    2.5,  0.7},  //  1
    /*  2 */ {2.4,  0.8,    2.5,  0.7},  //  2
    /*  3 */ {2.6,  0.8,    2.6,  0.7},  //  3
    /*  4 */ {2.8,  0.8,    2.7,  0.7},  //  4
    /*  5 */ {2.9,  0.8,    2.7,  0.7},  //  5
    /*  6 */ {3,    0.8,    2.8,  0.7},  //  6
    /*  7 */ {3.1,  0.8,    2.8,  0.7},  //  7
    /*  8 */ {3.2,  0.8,    2.9,  0.7},  //  8
    /*  9 */ {3.3,  0.8,    2.9,  0.7},  //  9
    /* 10 */ {3.3,  0.8,    3,    0.7},  // 10
    /* 11 */ {3.4,  0.8,    3,    0.7},  // 11
    /* 12 */ {3.5,  0.8,    3,    0.7},  // 12
    /* 13 */ {3.5,  0.8,    3.1,  0.7},  // 13
    /* 14 */ {3.6,  0.8,    3.1,  0.7},  // 14
    /* 15 */ {3.6,  0.8,    3.1,  0.7},  // 15
    /* 16 */ {3.7,  0.8,    3.1,  0.7},  // 16
    /* 17 */ {3.7,  0.8,    3.2,  0.7},  // 17
    /* 18 */ {3.7,  0.8,    3.2,  0.7},  // 18
    /* 19 */ {3.8,  0.8,    3.2,  0.7},  // 19
    /* 20 */ {0,    0,      0,    0},    // 20
}};

// Kitzman et al., key: age, years (keys::Kitzman); one table for both sexes, SD 0.
constexpr std::array<TValues, 9> RvwKitzmanValues = {{
    // Row   M    SD         Key
    /*  0 */ {4,   0},   //  19.99
    /*  1 */ {3.9, 0},   //  30
    /*  2 */ {3.5, 0},   //  40
    /*  3 */ {3.9, 0},   //  50
    /*  4 */ {3.9, 0},   //  60
    /*  5 */ {4,   0},   //  70
    /*  6 */ {3.6, 0},   //  80
    /*  7 */ {3.4, 0},   //  90
    /*  8 */ {0,   0},   // 100
}};

// clang-format on

constexpr auto RvwSchulzMale = MaleTable(keys::Schulz, RvwSchulzValues);
constexpr auto RvwSchulzFemale = FemaleTable(keys::Schulz, RvwSchulzValues);
constexpr auto RvwScholzMale = MaleTable(keys::Scholz, RvwScholzValues);
constexpr auto RvwScholzFemale = FemaleTable(keys::Scholz, RvwScholzValues);
constexpr auto RvwKitzman = KeyedTable(keys::Kitzman, RvwKitzmanValues);

static_assert(IsWellFormedTable(RvwSchulzMale) && IsWellFormedTable(RvwSchulzFemale));
static_assert(IsWellFormedTable(RvwScholzMale) && IsWellFormedTable(RvwScholzFemale));
static_assert(IsWellFormedTable(RvwKitzman));

} // namespace

const std::array<TNamedTable, 5> RvWallTables = {{
    {"RvwSchulzMale", RvwSchulzMale},
    {"RvwSchulzFemale", RvwSchulzFemale},
    {"RvwScholzMale", RvwScholzMale},
    {"RvwScholzFemale", RvwScholzFemale},
    {"RvwKitzman", RvwKitzman},
}};

// For children: Age <= 16 (no lower limit), then Height > 0; weight is not read.
// Every term is positive, so M > 0 for any height; below C the first exponential
// grows fast (a male of 45 cm gets over 20000 mm). No clamp.
void CalcRvWallCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double) {
    M = 0;
    SD = 0;
    if (!(Age <= 16))
        return;
    if (!(Height > 0))
        return;
    const TRvWallExp& k = Sex == "M" ? RvwCenterMale : RvwCenterFemale;
    const long double H = Height;
    const long double u = std::exp((k.C - H) / k.a) * k.p + k.q;
    const long double v = std::exp((k.C - H) / k.c) * k.r;
    M = static_cast<double>((v + u) * H * 0.1L);
    SD = M / 10;
}

void CalcRvWallSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, RvwSchulzMale, RvwSchulzFemale);
}

void CalcRvWallOlivetti(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeBandValueRule(Sex, M, SD, Age, 16, 95, RvwOlivettiMale, RvwOlivettiFemale);
}

void CalcRvWallRiga(std::string_view, double& M, double& SD, double Age, double, double) {
    AgeBandValueRule(M, SD, Age, 50, 64, RvwRiga);
}

void CalcRvWallMalmo(std::string_view, double& M, double& SD, double Age, double, double) {
    AgeBandValueRule(M, SD, Age, 50, 64, RvwMalmo);
}

void CalcRvWallScholz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, RvwScholzMale, RvwScholzFemale);
}

// One table for both sexes; its bounds are the only limits.
void CalcRvWallKitzman(std::string_view, double& M, double& SD, double Age, double, double) {
    M = 0;
    SD = 0;
    LookupInterval(RvwKitzman, Age, M, SD);
}

} // namespace normvals

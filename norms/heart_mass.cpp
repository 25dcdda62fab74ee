#include "norms/heart_mass.h"

#include <cmath>

#include "core/bsa.h"
#include "core/real_power.h"
#include "norms/valve_keys.h"
#include "norms/valve_rules.h"

namespace normvals {
namespace {

namespace keys = valve_keys;

// Height polynomial for children: M = 0.1 x H x (H x (H x (a H - b) + c) - d), H in cm.
struct THeartMassPoly {
    double a;
    double b;
    double c;
    double d;
};

// clang-format off
//                                       a           b        c        d
constexpr THeartMassPoly HmCenterMale   {1.13243e-5, 0.00337, 0.3813,  7.56304};
constexpr THeartMassPoly HmCenterFemale {1.60522e-5, 0.00476, 0.51133, 11.5669};
// clang-format on

// Rowlatt: M = 10^(RowlattSlope x log10(Du Bois area in cm2) - RowlattOffset).
constexpr double RowlattSlope = 1.2007;
constexpr double RowlattOffset = 2.7249;

// clang-format off

// Schulz & Giordano, key: age, years (keys::Schulz).
constexpr std::array<TSexValues, 29> HmSchulzValues = {{
    // Row   M male SD male M female SD female   Key
    /*  0 */ {23,    5,     21,   5},   // 0
    /*  1 */ {23,    7,     21,   5},   // 0.0218
    /*  2 */ {27,    7,     26,   6},   // 0.1667
    /*  3 */ {30,    7,     28,   4},   // 0.25
    /*  4 */ {31,    7,     30,   6},   // 0.3333
    /*  5 */ {35,    5,     36,   5},   // 0.4167
    /*  6 */ {40,    8,     37,   7},   // 0.5
    /*  7 */ {43,    8,     40,   9},   // 0.5833
    /*  8 */ {44,    8,     41,   7},   // 0.6667
    /*  9 */ {45,    7,     41,   5},   // 0.75
    /* 10 */ {46,    6,     43,   7},   // 0.8333
    /* 11 */ {48,    7,     44,   8},   // 0.9167
    /* 12 */ {50,    6,     49,   6},   // 1
    /* 13 */ {54,    9,     54,   12},  // 1.0833
    /* 14 */ {60,    11,    58,   11},  // 1.5833
    /* 15 */ {72,    12,    72,   10},  // 3
    /* 16 */ {88,    13,    81,   12},  // 4
    /* 17 */ {94,    9,     88,   7},   // 5
    /* 18 */ {105,   14,    101,  16},  // 6
    /* 19 */ {110,   15,    107,  19},  // 7
    /* 20 */ {119,   11,    122,  19},  // 8
    /* 21 */ {138,   12,    129,  19},  // 9
    /* 22 */ {150,   22,    145,  25},  // 10
    /* 23 */ {154,   29,    154,  23},  // 11
    /* 24 */ {169,   25,    168,  36},  // 12
    /* 25 */ {212,   30,    203,  32},  // 13
    /* 26 */ {219,   27,    210,  35},  // 14
    /* 27 */ {224,   34,    222,  33},  // 15
    /* 28 */ {0,     0,     0,    0},   // 16
}};

// Olivetti et al., key: age, years; the table begins at 15.99 so that 16 falls in row 0.
constexpr std::array<TSexNormRow, 9> HmOlivettiRows = {{
    // Row   Key    M male SD male M female SD female
    /*  0 */ {15.99, 341,  53,     285,  15},
    /*  1 */ {26,    395,  28,     315,  35},
    /*  2 */ {36,    375,  17,     310,  43},
    /*  3 */ {46,    387,  44,     363,  37},
    /*  4 */ {56,    384,  45,     337,  32},
    /*  5 */ {66,    371,  20,     352,  39},
    /*  6 */ {76,    339,  43,     366,  33},
    /*  7 */ {86,    375,  15,     314,  41},
    /*  8 */ {96,    0,    0,      0,    0},
}};

// Scholz et al., key: height, cm; the table begins at 39.99 so that 40 falls in row 0.
constexpr std::array<TSexNormRow, 27> HmScholzRows = {{
    // Row   Key    M male SD male M female SD female
    /*  0 */ {39.99, 14,   4.6,    12,   2.8},
    /*  1 */ {45,    18,   5.6,    15,   3.6},
    /*  2 */ {50,    22,   6.9,    19,   4.3},
    /*  3 */ {55,    26,   8.2,    24,   5.4},
    /*  4 */ {60,    30,   9.4,    27,   6.4},
    /*  5 */ {65,    35,   11,     31,   7.1},
    /*  6 */ {70,    40,   12.5,   36,   8.4},
    /*  7 */ {75,    46,   14,     41,   9.7},
    /*  8 */ {80,    51,   16.1,   46,   10.7},
    /*  9 */ {85,    58,   18.1,   52,   12.2},
    /* 10 */ {90,    64,   19.9,   58,   13.5},
    /* 11 */ {95,    71,   21.9,   64,   15.1},
    /* 12 */ {100,   78,   23.9,   71,   16.8},
    /* 13 */ {105,   85,   26.3,   78,   18.4},
    /* 14 */ {110,   93,   28.8,   85,   19.9},
    /* 15 */ {115,   100,  31.4,   93,   21.9},
    /* 16 */ {120,   109,  33.9,   101,  23.7},
    /* 17 */ {125,   117,  36.5,   109,  25.5},
    /* 18 */ {130,   126,  39,     117,  27.6},
    /* 19 */ {135,   135,  41.8,   126,  29.6},
    /* 20 */ {140,   144,  44.9,   135,  31.6},
    /* 21 */ {145,   154,  48,     145,  33.9},
    /* 22 */ {150,   164,  51,     154,  36.2},
    /* 23 */ {155,   174,  54.1,   165,  38.8},
    /* 24 */ {160,   184,  57.6,   175,  41.1},
    /* 25 */ {165,   195,  61,     185,  43.6},
    /* 26 */ {170,   0,    0,      0,    0},
}};

// Kitzman et al., key: body surface area by Du Bois, m2. The sexes have their own
// keys; the closing key 100 leaves the last row open for any real body.
constexpr std::array<TNormRow, 11> HmKitzmanMale = {{
    // Row   Key    M    SD
    /*  0 */ {1.5,   263, 45},
    /*  1 */ {1.561, 276, 46},
    /*  2 */ {1.651, 302, 44},
    /*  3 */ {1.731, 316, 40.5},
    /*  4 */ {1.781, 347, 45},
    /*  5 */ {1.841, 327, 43},
    /*  6 */ {1.911, 356, 56},
    /*  7 */ {1.971, 335, 42},
    /*  8 */ {2.051, 369, 51.5},
    /*  9 */ {2.121, 392, 50},
    /* 10 */ {100,   0,   0},
}};
constexpr std::array<TNormRow, 11> HmKitzmanFemale = {{
    // Row   Key    M    SD
    /*  0 */ {1.29,  205, 38},
    /*  1 */ {1.341, 236, 51.5},
    /*  2 */ {1.451, 243, 42.5},
    /*  3 */ {1.511, 260, 54.5},
    /*  4 */ {1.561, 250, 55.5},
    /*  5 */ {1.611, 274, 58.5},
    /*  6 */ {1.661, 270, 49.5},
    /*  7 */ {1.731, 282, 54.5},
    /*  8 */ {1.801, 288, 56},
    /*  9 */ {1.861, 302, 42},
    /* 10 */ {100,   0,   0},
}};

// clang-format on

constexpr auto HmSchulzMale = MaleTable(keys::Schulz, HmSchulzValues);
constexpr auto HmSchulzFemale = FemaleTable(keys::Schulz, HmSchulzValues);
constexpr auto HmOlivettiMale = MaleTable(HmOlivettiRows);
constexpr auto HmOlivettiFemale = FemaleTable(HmOlivettiRows);
constexpr auto HmScholzMale = MaleTable(HmScholzRows);
constexpr auto HmScholzFemale = FemaleTable(HmScholzRows);

static_assert(IsWellFormedTable(HmSchulzMale) && IsWellFormedTable(HmSchulzFemale));
static_assert(IsWellFormedTable(HmOlivettiMale) && IsWellFormedTable(HmOlivettiFemale));
static_assert(IsWellFormedTable(HmScholzMale) && IsWellFormedTable(HmScholzFemale));
static_assert(IsWellFormedTable(HmKitzmanMale) && IsWellFormedTable(HmKitzmanFemale));

} // namespace

const std::array<TNamedTable, 8> HeartMassTables = {{
    {"HmSchulzMale", HmSchulzMale},
    {"HmSchulzFemale", HmSchulzFemale},
    {"HmOlivettiMale", HmOlivettiMale},
    {"HmOlivettiFemale", HmOlivettiFemale},
    {"HmScholzMale", HmScholzMale},
    {"HmScholzFemale", HmScholzFemale},
    {"HmKitzmanMale", HmKitzmanMale},
    {"HmKitzmanFemale", HmKitzmanFemale},
}};

// For children: Age <= 16 (no lower limit), Height > 0; weight is not read. Short
// heights give M <= 0, which is returned as it is.
void CalcHeartMassCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                         double) {
    M = 0;
    SD = 0;
    if (!(Age <= 16))
        return;
    if (!(Height > 0))
        return;
    const THeartMassPoly& k = Sex == "M" ? HmCenterMale : HmCenterFemale;
    const long double H = Height;
    M = static_cast<double>(0.1L * H * (H * (H * (k.a * H - k.b) + k.c) - k.d));
    SD = M / 10;
}

void CalcHeartMassSchulz(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AgeTableRule(Sex, M, SD, Age, HmSchulzMale, HmSchulzFemale);
}

void CalcHeartMassOlivetti(std::string_view Sex, double& M, double& SD, double Age, double,
                           double) {
    AgeTableRule(Sex, M, SD, Age, HmOlivettiMale, HmOlivettiFemale);
}

// Keyed by height, not by age; the table's bounds are the only limits.
void CalcHeartMassScholz(std::string_view Sex, double& M, double& SD, double, double Height,
                         double) {
    M = 0;
    SD = 0;
    const TNormTable Table = Sex == "M" ? TNormTable(HmScholzMale) : TNormTable(HmScholzFemale);
    LookupInterval(Table, Height, M, SD);
}

void CalcHeartMassKitzman(std::string_view Sex, double& M, double& SD, double, double Height,
                          double Weight) {
    M = 0;
    SD = 0;
    if (!(Weight > 0))
        return;
    if (!(Height > 0))
        return;
    const TNormTable Table = Sex == "M" ? TNormTable(HmKitzmanMale) : TNormTable(HmKitzmanFemale);
    LookupInterval(Table, BsaDuBois(Weight, Height), M, SD);
}

// No sex split and no age limit; the norm has no spread (SD 0).
void CalcHeartMassRowlatt(std::string_view, double& M, double& SD, double, double Height,
                          double Weight) {
    M = 0;
    SD = 0;
    if (!(Weight > 0))
        return;
    if (!(Height > 0))
        return;
    // The formula takes the surface area in cm2.
    const long double AreaCm2 = static_cast<long double>(BsaDuBois(Weight, Height)) * 10000;
    const long double Exponent =
        RowlattSlope * std::log10(AreaCm2) - static_cast<long double>(RowlattOffset);
    M = static_cast<double>(RealPower(10.0L, Exponent));
}

} // namespace normvals

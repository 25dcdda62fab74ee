// Heart mass (g): parameter 4.
#pragma once

#include <cmath>

#include "core/real_power.h"
#include "norms/rules.h"

namespace normvals {

// Height polynomial for children: M = 0.1 x H x (H x (H x (a H - b) + c) - d), H in cm.
struct THeartMassPoly {
    double a;
    double b;
    double c;
    double d;
};

// clang-format off
//                                              a           b        c        d
inline constexpr THeartMassPoly HmCenterMale   {1.13243e-5, 0.00337, 0.3813,  7.56304};
inline constexpr THeartMassPoly HmCenterFemale {1.60522e-5, 0.00476, 0.51133, 11.5669};
// clang-format on

// Evaluated in the nested order in extended precision; SD = M / 10. Short
// heights give M <= 0 (below about 24.8 cm for males, 30.3 cm for females),
// which is returned as it is.
template <const THeartMassPoly& Male, const THeartMassPoly& Female>
TValues HeartMassPolynomial(bool IsMale, double Height) {
    const THeartMassPoly& k = IsMale ? Male : Female;
    const long double H = Height;
    const double M = static_cast<double>(0.1L * H * (H * (H * (k.a * H - k.b) + k.c) - k.d));
    return {M, M / 10};
}

// Rowlatt: M = 10^(RowlattSlope x log10(Du Bois area in cm2) - RowlattOffset), no spread.
inline constexpr double RowlattSlope = 1.2007;
inline constexpr double RowlattOffset = 2.7249;

inline TValues RowlattPower(bool, double Bsa) {
    // The formula takes the surface area in cm2.
    const long double AreaCm2 = static_cast<long double>(Bsa) * 10000;
    const long double Exponent =
        RowlattSlope * std::log10(AreaCm2) - static_cast<long double>(RowlattOffset);
    return {static_cast<double>(RealPower(10.0L, Exponent)), 0};
}

// clang-format off

// Schulz & Giordano, key: age, years.
inline constexpr auto HmSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0,      23,    5,      21,      5},
    /*  1 */ {0.0218, 23,    7,      21,      5},
    /*  2 */ {0.1667, 27,    7,      26,      6},
    /*  3 */ {0.25,   30,    7,      28,      4},
    /*  4 */ {0.3333, 31,    7,      30,      6},
    /*  5 */ {0.4167, 35,    5,      36,      5},
    /*  6 */ {0.5,    40,    8,      37,      7},
    /*  7 */ {0.5833, 43,    8,      40,      9},
    /*  8 */ {0.6667, 44,    8,      41,      7},
    /*  9 */ {0.75,   45,    7,      41,      5},
    /* 10 */ {0.8333, 46,    6,      43,      7},
    /* 11 */ {0.9167, 48,    7,      44,      8},
    /* 12 */ {1,      50,    6,      49,      6},
    /* 13 */ {1.0833, 54,    9,      54,      12},
    /* 14 */ {1.5833, 60,    11,     58,      11},
    /* 15 */ {3,      72,    12,     72,      10},
    /* 16 */ {4,      88,    13,     81,      12},
    /* 17 */ {5,      94,    9,      88,      7},
    /* 18 */ {6,      105,   14,     101,     16},
    /* 19 */ {7,      110,   15,     107,     19},
    /* 20 */ {8,      119,   11,     122,     19},
    /* 21 */ {9,      138,   12,     129,     19},
    /* 22 */ {10,     150,   22,     145,     25},
    /* 23 */ {11,     154,   29,     154,     23},
    /* 24 */ {12,     169,   25,     168,     36},
    /* 25 */ {13,     212,   30,     203,     32},
    /* 26 */ {14,     219,   27,     210,     35},
    /* 27 */ {15,     224,   34,     222,     33},
    /* 28 */ {16,     0,     0,      0,       0},
});

// Olivetti et al., key: age, years; the table begins at 15.99 so that 16 falls in row 0.
inline constexpr auto HmOlivettiRows = std::to_array<TSexNormRow>({
    // Row    Key    M male SD male M female SD female
    /*  0 */ {15.99, 341,   53,     285,     15},
    /*  1 */ {26,    395,   28,     315,     35},
    /*  2 */ {36,    375,   17,     310,     43},
    /*  3 */ {46,    387,   44,     363,     37},
    /*  4 */ {56,    384,   45,     337,     32},
    /*  5 */ {66,    371,   20,     352,     39},
    /*  6 */ {76,    339,   43,     366,     33},
    /*  7 */ {86,    375,   15,     314,     41},
    /*  8 */ {96,    0,     0,      0,       0},
});

// Scholz et al., key: height, cm; the table begins at 39.99 so that 40 falls in row 0.
inline constexpr auto HmScholzRows = std::to_array<TSexNormRow>({
    // Row    Key    M male SD male M female SD female
    /*  0 */ {39.99, 14,    4.6,    12,      2.8},
    /*  1 */ {45,    18,    5.6,    15,      3.6},
    /*  2 */ {50,    22,    6.9,    19,      4.3},
    /*  3 */ {55,    26,    8.2,    24,      5.4},
    /*  4 */ {60,    30,    9.4,    27,      6.4},
    /*  5 */ {65,    35,    11,     31,      7.1},
    /*  6 */ {70,    40,    12.5,   36,      8.4},
    /*  7 */ {75,    46,    14,     41,      9.7},
    /*  8 */ {80,    51,    16.1,   46,      10.7},
    /*  9 */ {85,    58,    18.1,   52,      12.2},
    /* 10 */ {90,    64,    19.9,   58,      13.5},
    /* 11 */ {95,    71,    21.9,   64,      15.1},
    /* 12 */ {100,   78,    23.9,   71,      16.8},
    /* 13 */ {105,   85,    26.3,   78,      18.4},
    /* 14 */ {110,   93,    28.8,   85,      19.9},
    /* 15 */ {115,   100,   31.4,   93,      21.9},
    /* 16 */ {120,   109,   33.9,   101,     23.7},
    /* 17 */ {125,   117,   36.5,   109,     25.5},
    /* 18 */ {130,   126,   39,     117,     27.6},
    /* 19 */ {135,   135,   41.8,   126,     29.6},
    /* 20 */ {140,   144,   44.9,   135,     31.6},
    /* 21 */ {145,   154,   48,     145,     33.9},
    /* 22 */ {150,   164,   51,     154,     36.2},
    /* 23 */ {155,   174,   54.1,   165,     38.8},
    /* 24 */ {160,   184,   57.6,   175,     41.1},
    /* 25 */ {165,   195,   61,     185,     43.6},
    /* 26 */ {170,   0,     0,      0,       0},
});

// Kitzman et al., key: body surface area by Du Bois, m2. The sexes have their own
// keys; the closing key 100 leaves the last row open for any real body.
inline constexpr auto HmKitzmanMale = std::to_array<TNormRow>({
    // Row    Key    M    SD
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
});

inline constexpr auto HmKitzmanFemale = std::to_array<TNormRow>({
    // Row    Key    M    SD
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
});

// clang-format on

inline constexpr auto HmSchulzMale = MaleTable(HmSchulzRows);
inline constexpr auto HmSchulzFemale = FemaleTable(HmSchulzRows);
inline constexpr auto HmOlivettiMale = MaleTable(HmOlivettiRows);
inline constexpr auto HmOlivettiFemale = FemaleTable(HmOlivettiRows);
inline constexpr auto HmScholzMale = MaleTable(HmScholzRows);
inline constexpr auto HmScholzFemale = FemaleTable(HmScholzRows);

// Every interval table of this parameter, by name.
inline constexpr auto HeartMassTables = std::to_array<TNamedTable>({
    NORMVALS_SEX_TABLES(HmSchulz),
    NORMVALS_SEX_TABLES(HmOlivetti),
    NORMVALS_SEX_TABLES(HmScholz),
    NORMVALS_SEX_TABLES(HmKitzman),
});

// For children: Age <= 16 (no lower limit), then Height > 0; weight is not read.
inline constexpr TNormRule HeartMassCenterRule =
    EquationRule(TBasisVar::Height, &HeartMassPolynomial<HmCenterMale, HmCenterFemale>, true,
                 {AtMost(TBasisVar::Age, 16), HeightGiven});
inline constexpr TNormRule HeartMassSchulzRule = AgeTableRule(HmSchulzMale, HmSchulzFemale);
inline constexpr TNormRule HeartMassOlivettiRule = AgeTableRule(HmOlivettiMale, HmOlivettiFemale);
// Keyed by height, not by age; the table's bounds are the only limits.
inline constexpr TNormRule HeartMassScholzRule =
    TableRule(TBasisVar::Height, HmScholzMale, HmScholzFemale);
inline constexpr TNormRule HeartMassKitzmanRule =
    TableRule(TBasisVar::BsaDuBois, HmKitzmanMale, HmKitzmanFemale, {WeightGiven, HeightGiven});
// No sex split and no age limit; the norm has no spread (SD 0).
inline constexpr TNormRule HeartMassRowlattRule =
    EquationRule(TBasisVar::BsaDuBois, &RowlattPower, false, {WeightGiven, HeightGiven});

inline constexpr TNormCalcFunc CalcHeartMassCenter = RuleCalc<HeartMassCenterRule>;
inline constexpr TNormCalcFunc CalcHeartMassSchulz = RuleCalc<HeartMassSchulzRule>;
inline constexpr TNormCalcFunc CalcHeartMassOlivetti = RuleCalc<HeartMassOlivettiRule>;
inline constexpr TNormCalcFunc CalcHeartMassScholz = RuleCalc<HeartMassScholzRule>;
inline constexpr TNormCalcFunc CalcHeartMassKitzman = RuleCalc<HeartMassKitzmanRule>;
inline constexpr TNormCalcFunc CalcHeartMassRowlatt = RuleCalc<HeartMassRowlattRule>;

// clang-format off
inline constexpr auto HeartMassEntries = ParameterEntries(TParam::HeartMass, std::to_array({
    //    Rule                   Source                   Comment Fixed  Kind            Id
    Entry<HeartMassCenterRule>  (TSource::MorvaneCenter,  "",     false, nkEquation, "heart-mass/morvane-2002"),
    Entry<HeartMassSchulzRule>  (TSource::SchulzGiordano, "",     false, nkMorphometric, "heart-mass/schulz-giordano-1962"),
    Entry<HeartMassOlivettiRule>(TSource::OlivettiEtAl,   "",     false, nkMorphometric, "heart-mass/olivetti-1995"),
    Entry<HeartMassScholzRule>  (TSource::ScholzEtAl,     "",     true,  nkEquation, "heart-mass/scholz-1988-fixed"),
    Entry<HeartMassKitzmanRule> (TSource::KitzmanEtAl,    "",     true,  nkEquation, "heart-mass/kitzman-1988-fixed"),
    Entry<HeartMassRowlattRule> (TSource::RowlattEtAl,    "",     true,  nkEquation, "heart-mass/rowlatt-1963-fixed"),
}));
// clang-format on

} // namespace normvals

// Left ventricular wall thickness (mm): parameter 5.
#pragma once

#include <cmath>

#include "norms/rules.h"

namespace normvals {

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
//                                            e            d            c        b        a
inline constexpr TLvWallPoly LvwCenterMale   {-2.57004e-7, 0.000115892, 0.01899, 1.36913, 28.80701};
inline constexpr TLvWallPoly LvwCenterFemale {-2.68229e-7, 0.000119204, 0.01941, 1.40295, 30.02365};

// Fixed values: Olivetti for adults 16 to 95 years, Mitrofanov & Sternby for 50 to 64 years.
//                                          M      SD
inline constexpr TValues LvwOlivettiMale   {13.6,  1.36};
inline constexpr TValues LvwOlivettiFemale {13.2,  1.3};
inline constexpr TValues LvwRiga           {14.35, 3.5};
inline constexpr TValues LvwMalmo          {12.76, 2.82};
// clang-format on

// Evaluated in the nested order in extended precision; SD = M / 10. Heights
// outside the two roots give M <= 0, which is returned as it is.
template <const TLvWallPoly& Male, const TLvWallPoly& Female>
TValues LvWallPolynomial(bool IsMale, double Height) {
    const TLvWallPoly& k = IsMale ? Male : Female;
    const long double H = Height;
    const double M = static_cast<double>((((k.e * H + k.d) * H - k.c) * H + k.b) * H - k.a);
    return {M, M / 10};
}

// Huhta: M = HuhtaFactor x log10(Age) + HuhtaFactor, no spread. Below 0.1 year M
// is negative.
inline constexpr double HuhtaFactor = 5.6;

inline TValues HuhtaLogarithm(bool, double Age) {
    return {static_cast<double>(HuhtaFactor * std::log10(static_cast<long double>(Age)) +
                                static_cast<long double>(HuhtaFactor)),
            0};
}

// clang-format off

// Schulz & Giordano, key: age, years.
inline constexpr auto LvwSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0,      4.6,   1.1,    4.5,     1.3},
    /*  1 */ {0.0218, 5.9,   1.5,    5.3,     1},
    /*  2 */ {0.1667, 6,     1.5,    6.3,     1.5},
    /*  3 */ {0.25,   6.4,   1.7,    6,       1.2},
    /*  4 */ {0.3333, 6.5,   1.3,    6.6,     1.1},
    /*  5 */ {0.4167, 6.8,   1.9,    7,       1.6},
    /*  6 */ {0.5,    7.4,   1.7,    7.1,     1.3},
    /*  7 */ {0.5833, 7.6,   1.9,    7.1,     1.7},
    /*  8 */ {0.6667, 7.6,   1.8,    7.2,     1.4},
    /*  9 */ {0.75,   7.4,   1.6,    7,       1.2},
    /* 10 */ {0.8333, 7.5,   1.5,    7.2,     2.4},
    /* 11 */ {0.9167, 7.3,   1.4,    7.4,     1.4},
    /* 12 */ {1,      7.9,   1.6,    7.8,     2.4},
    /* 13 */ {1.0833, 8,     1.7,    8.1,     1.4},
    /* 14 */ {1.5833, 8,     1.7,    8.1,     1.6},
    /* 15 */ {3,      7.9,   1.5,    8,       1.7},
    /* 16 */ {4,      8.6,   1.7,    8.6,     1.6},
    /* 17 */ {5,      8.6,   1.8,    8.8,     1.3},
    /* 18 */ {6,      8.6,   1.8,    9.1,     1.2},
    /* 19 */ {7,      9.2,   1.5,    9.3,     1.6},
    /* 20 */ {8,      9.4,   1.3,    9.4,     2.1},
    /* 21 */ {9,      10,    2.2,    9.9,     1.9},
    /* 22 */ {10,     9.8,   1.4,    10.2,    1.8},
    /* 23 */ {11,     10,    1.4,    10.8,    2},
    /* 24 */ {12,     10,    1.8,    10,      2},
    /* 25 */ {13,     10.3,  1.5,    10.2,    1.3},
    /* 26 */ {14,     10.4,  2,      10.2,    1},
    /* 27 */ {15,     10.5,  1.6,    10.4,    1.4},
    /* 28 */ {16,     0,     0,      0,       0},
});

// Scholz et al., key: age, years.
inline constexpr auto LvwScholzRows = std::to_array<TSexNormRow>({
    // Row    Key M male SD male M female SD female
    /*  0 */ {0,  4.1,   1.4,    5.1,     1.4},
    /*  1 */ {1,  6.1,   1,      7.2,     1.4},
    /*  2 */ {2,  7.2,   1.4,    7.2,     1.4},
    /*  3 */ {3,  7.9,   1.4,    7.7,     1.4},
    /*  4 */ {4,  8.4,   1.4,    8.1,     1.4},
    /*  5 */ {5,  8.9,   1.4,    8.4,     1.4},
    /*  6 */ {6,  9.3,   1.4,    8.7,     1.4},
    /*  7 */ {7,  9.6,   1.4,    8.9,     1.4},
    /*  8 */ {8,  9.9,   1.4,    9.1,     1.4},
    /*  9 */ {9,  10.1,  1.4,    9.3,     1.4},
    /* 10 */ {10, 10.3,  1.4,    9.5,     1.4},
    /* 11 */ {11, 10.5,  1.4,    9.6,     1.4},
    /* 12 */ {12, 10.7,  1.3,    9.7,     1.4},
    /* 13 */ {13, 10.9,  1.3,    9.9,     1.4},
    /* 14 */ {14, 11.1,  1.3,    10,      1.4},
    /* 15 */ {15, 11.2,  1.3,    10.1,    1.4},
    /* 16 */ {16, 11.4,  1.3,    10.2,    1.4},
    /* 17 */ {17, 11.5,  1.3,    10.3,    1.4},
    /* 18 */ {18, 11.6,  1.3,    10.4,    1.4},
    /* 19 */ {19, 11.8,  1.3,    10.4,    1.4},
    /* 20 */ {20, 0,     0,      0,       0},
});

// Kitzman et al., key: age, years; one table for both sexes, SD 0.
inline constexpr auto LvwKitzman = std::to_array<TNormRow>({
    // Row    Key    M     SD
    /*  0 */ {19.99, 12.6, 0},
    /*  1 */ {30,    12.6, 0},
    /*  2 */ {40,    11.8, 0},
    /*  3 */ {50,    12.2, 0},
    /*  4 */ {60,    12.3, 0},
    /*  5 */ {70,    11.4, 0},
    /*  6 */ {80,    11.7, 0},
    /*  7 */ {90,    10.8, 0},
    /*  8 */ {100,   0,    0},
});

// clang-format on

inline constexpr auto LvwSchulzMale = MaleTable(LvwSchulzRows);
inline constexpr auto LvwSchulzFemale = FemaleTable(LvwSchulzRows);
inline constexpr auto LvwScholzMale = MaleTable(LvwScholzRows);
inline constexpr auto LvwScholzFemale = FemaleTable(LvwScholzRows);

// Every interval table of this parameter, by name.
inline constexpr auto LvWallTables = std::to_array<TNamedTable>({
    NORMVALS_SEX_TABLES(LvwSchulz),
    NORMVALS_SEX_TABLES(LvwScholz),
    NORMVALS_TABLE(LvwKitzman),
});

// For children: Age <= 16 (no lower limit), then Weight > 0, then Height > 0. The
// formula does not use the body mass, but without one there is no value.
inline constexpr TNormRule LvWallCenterRule =
    EquationRule(TBasisVar::Height, &LvWallPolynomial<LvwCenterMale, LvwCenterFemale>, true,
                 {AtMost(TBasisVar::Age, 16), WeightGiven, HeightGiven});
inline constexpr TNormRule LvWallSchulzRule = AgeTableRule(LvwSchulzMale, LvwSchulzFemale);
inline constexpr TNormRule LvWallOlivettiRule =
    ConstantRule(AgeBand(16, 95), LvwOlivettiMale, LvwOlivettiFemale);
// Age > 0, no upper limit and no sex split.
inline constexpr TNormRule LvWallHuhtaRule =
    EquationRule(TBasisVar::Age, &HuhtaLogarithm, false, {Above(TBasisVar::Age, 0)});
inline constexpr TNormRule LvWallRigaRule = ConstantRule(AgeBand(50, 64), LvwRiga);
inline constexpr TNormRule LvWallMalmoRule = ConstantRule(AgeBand(50, 64), LvwMalmo);
inline constexpr TNormRule LvWallScholzRule = AgeTableRule(LvwScholzMale, LvwScholzFemale);
inline constexpr TNormRule LvWallKitzmanRule = AgeTableRule(LvwKitzman);

inline constexpr TNormCalcFunc CalcLvWallCenter = RuleCalc<LvWallCenterRule>;
inline constexpr TNormCalcFunc CalcLvWallSchulz = RuleCalc<LvWallSchulzRule>;
inline constexpr TNormCalcFunc CalcLvWallOlivetti = RuleCalc<LvWallOlivettiRule>;
inline constexpr TNormCalcFunc CalcLvWallHuhta = RuleCalc<LvWallHuhtaRule>;
inline constexpr TNormCalcFunc CalcLvWallRiga = RuleCalc<LvWallRigaRule>;
inline constexpr TNormCalcFunc CalcLvWallMalmo = RuleCalc<LvWallMalmoRule>;
inline constexpr TNormCalcFunc CalcLvWallScholz = RuleCalc<LvWallScholzRule>;
inline constexpr TNormCalcFunc CalcLvWallKitzman = RuleCalc<LvWallKitzmanRule>;

// The Riga and Malmo datasets do not say whether the hearts were fixed, so each is
// listed for both preparation states, with one rule.
// clang-format off
inline constexpr auto LvWallEntries = ParameterEntries(TParam::LvWall, std::to_array({
    //    Rule                Source                    Comment                                                          Fixed  Kind            Id
    Entry<LvWallCenterRule>  (TSource::MorvaneCenter,   "At the base of papillary muscles",                               false, nkEquation, "lv-wall/morvane-2002"),
    Entry<LvWallSchulzRule>  (TSource::SchulzGiordano,  "At the base of papillary muscles",                               false, nkMorphometric, "lv-wall/schulz-giordano-1962"),
    Entry<LvWallOlivettiRule>(TSource::OlivettiEtAl,    "At one half distance from the base to the apex",                 false, nkMorphometric, "lv-wall/olivetti-1995"),
    Entry<LvWallHuhtaRule>   (TSource::HuhtaEtAl,       "Lateral wall, the level of heads of papillary muscles",          false, nkEquation, "lv-wall/huhta-1982"),
    Entry<LvWallRigaRule>    (TSource::MitrofanovRiga,  "At the middle third. Condition of preparation is not reported", false, nkMorphometric, "lv-wall/mitrofanov-sternby-1974-riga"),
    Entry<LvWallMalmoRule>   (TSource::MitrofanovMalmo, "At the middle third. Condition of preparation is not reported", false, nkMorphometric, "lv-wall/mitrofanov-sternby-1974-malmo"),
    Entry<LvWallScholzRule>  (TSource::ScholzEtAl,      "At one half distance from the base to the apex",                 true,  nkEquation, "lv-wall/scholz-1988-fixed"),
    Entry<LvWallKitzmanRule> (TSource::KitzmanEtAl,     "At one half distance from the base to the apex",                 true,  nkEquation, "lv-wall/kitzman-1988-fixed"),
    Entry<LvWallRigaRule>    (TSource::MitrofanovRiga,  "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, "lv-wall/mitrofanov-sternby-1974-riga-fixed"),
    Entry<LvWallMalmoRule>   (TSource::MitrofanovMalmo, "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, "lv-wall/mitrofanov-sternby-1974-malmo-fixed"),
}));
// clang-format on

} // namespace normvals

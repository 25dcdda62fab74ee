// Right ventricular wall thickness (mm): parameter 6.
#pragma once

#include <cmath>

#include "norms/rules.h"

namespace normvals {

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
//                                           C        a         p        q        c         r
inline constexpr TRvWallExp RvwCenterMale   {49.3,    0.40967,  0.14324, 0.14423, 40.79754, 0.37793};
inline constexpr TRvWallExp RvwCenterFemale {48.3329, 2.544486, 0.26357, 0.15644, 41.52466, 0.34808};

// Fixed values: Olivetti for adults 16 to 95 years (the female value is the larger),
// Mitrofanov & Sternby for 50 to 64 years.
//                                          M     SD
inline constexpr TValues RvwOlivettiMale   {4.9,  0.5};
inline constexpr TValues RvwOlivettiFemale {5.04, 0.44};
inline constexpr TValues RvwRiga           {3.12, 1.2};
inline constexpr TValues RvwMalmo          {1.73, 1.5};
// clang-format on

// Evaluated in extended precision; SD = M / 10. Every term is positive, so M > 0
// for any height; below C the first exponential grows fast (a male of 45 cm gets
// over 20000 mm). No clamp.
template <const TRvWallExp& Male, const TRvWallExp& Female>
TValues RvWallExponentials(bool IsMale, double Height) {
    const TRvWallExp& k = IsMale ? Male : Female;
    const long double H = Height;
    const long double u = std::exp((k.C - H) / k.a) * k.p + k.q;
    const long double v = std::exp((k.C - H) / k.c) * k.r;
    const double M = static_cast<double>((v + u) * H * 0.1L);
    return {M, M / 10};
}

// clang-format off

// Schulz & Giordano, key: age, years.
inline constexpr auto RvwSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0,      3.2,   1,      3.2,     1},
    /*  1 */ {0.0218, 2.6,   0.7,    2.7,     0.7},
    /*  2 */ {0.1667, 2.9,   1,      2.8,     0.8},
    /*  3 */ {0.25,   2.5,   1,      2.6,     1.1},
    /*  4 */ {0.3333, 2.3,   0.7,    2.5,     0.8},
    /*  5 */ {0.4167, 2.6,   0.8,    2.6,     0.8},
    /*  6 */ {0.5,    2.6,   0.9,    2.5,     0.7},
    /*  7 */ {0.5833, 2.8,   1.1,    2.7,     1.1},
    /*  8 */ {0.6667, 2.7,   1,      2.5,     0.7},
    /*  9 */ {0.75,   2.4,   0.6,    2.6,     0.7},
    /* 10 */ {0.8333, 2.6,   0.7,    2.5,     0.7},
    /* 11 */ {0.9167, 2.5,   0.4,    2.6,     0.7},
    /* 12 */ {1,      2.8,   0.8,    2.7,     0.5},
    /* 13 */ {1.0833, 2.7,   0.7,    2.5,     0.6},
    /* 14 */ {1.5833, 2.6,   0.8,    2.5,     0.6},
    /* 15 */ {3,      2.7,   0.6,    2.4,     0.5},
    /* 16 */ {4,      2.4,   0.6,    2.7,     0.5},
    /* 17 */ {5,      2.5,   0.5,    2.8,     0.6},
    /* 18 */ {6,      2.4,   0.5,    2.7,     0.5},
    /* 19 */ {7,      2.7,   0.6,    2.6,     0.7},
    /* 20 */ {8,      2.5,   0.8,    2.8,     0.5},
    /* 21 */ {9,      2.8,   0.4,    2.8,     0.4},
    /* 22 */ {10,     2.8,   0.4,    2.9,     0.2},
    /* 23 */ {11,     2.6,   0.7,    2.8,     0.6},
    /* 24 */ {12,     2.5,   0.6,    2.6,     0.7},
    /* 25 */ {13,     2.8,   0.5,    2.9,     0.5},
    /* 26 */ {14,     2.6,   0.8,    2.7,     0.4},
    /* 27 */ {15,     2.7,   0.7,    2.7,     0.6},
    /* 28 */ {16,     0,     0,      0,       0},
});

// Scholz et al., key: age, years.
inline constexpr auto RvwScholzRows = std::to_array<TSexNormRow>({
    // Row    Key M male SD male M female SD female
    /*  0 */ {0,  1.6,   0.8,    2,       0.7},
    /*  1 */ {1,  2.1,   0.8,    2.5,     0.7},
    /*  2 */ {2,  2.4,   0.8,    2.5,     0.7},
    /*  3 */ {3,  2.6,   0.8,    2.6,     0.7},
    /*  4 */ {4,  2.8,   0.8,    2.7,     0.7},
    /*  5 */ {5,  2.9,   0.8,    2.7,     0.7},
    /*  6 */ {6,  3,     0.8,    2.8,     0.7},
    /*  7 */ {7,  3.1,   0.8,    2.8,     0.7},
    /*  8 */ {8,  3.2,   0.8,    2.9,     0.7},
    /*  9 */ {9,  3.3,   0.8,    2.9,     0.7},
    /* 10 */ {10, 3.3,   0.8,    3,       0.7},
    /* 11 */ {11, 3.4,   0.8,    3,       0.7},
    /* 12 */ {12, 3.5,   0.8,    3,       0.7},
    /* 13 */ {13, 3.5,   0.8,    3.1,     0.7},
    /* 14 */ {14, 3.6,   0.8,    3.1,     0.7},
    /* 15 */ {15, 3.6,   0.8,    3.1,     0.7},
    /* 16 */ {16, 3.7,   0.8,    3.1,     0.7},
    /* 17 */ {17, 3.7,   0.8,    3.2,     0.7},
    /* 18 */ {18, 3.7,   0.8,    3.2,     0.7},
    /* 19 */ {19, 3.8,   0.8,    3.2,     0.7},
    /* 20 */ {20, 0,     0,      0,       0},
});

// Kitzman et al., key: age, years; one table for both sexes, SD 0.
inline constexpr auto RvwKitzman = std::to_array<TNormRow>({
    // Row    Key    M    SD
    /*  0 */ {19.99, 4,   0},
    /*  1 */ {30,    3.9, 0},
    /*  2 */ {40,    3.5, 0},
    /*  3 */ {50,    3.9, 0},
    /*  4 */ {60,    3.9, 0},
    /*  5 */ {70,    4,   0},
    /*  6 */ {80,    3.6, 0},
    /*  7 */ {90,    3.4, 0},
    /*  8 */ {100,   0,   0},
});

// clang-format on

inline constexpr auto RvwSchulzMale = MaleTable(RvwSchulzRows);
inline constexpr auto RvwSchulzFemale = FemaleTable(RvwSchulzRows);
inline constexpr auto RvwScholzMale = MaleTable(RvwScholzRows);
inline constexpr auto RvwScholzFemale = FemaleTable(RvwScholzRows);

// Every interval table of this parameter, by name.
inline constexpr auto RvWallTables = std::to_array<TNamedTable>({
    NORMVALS_SEX_TABLES(RvwSchulz),
    NORMVALS_SEX_TABLES(RvwScholz),
    NORMVALS_TABLE(RvwKitzman),
});

// For children: Age <= 16 (no lower limit), then Height > 0; weight is not read.
inline constexpr TNormRule RvWallCenterRule =
    EquationRule(TBasisVar::Height, &RvWallExponentials<RvwCenterMale, RvwCenterFemale>, true,
                 {AtMost(TBasisVar::Age, 16), HeightGiven});
inline constexpr TNormRule RvWallSchulzRule = AgeTableRule(RvwSchulzMale, RvwSchulzFemale);
inline constexpr TNormRule RvWallOlivettiRule =
    ConstantRule(AgeBand(16, 95), RvwOlivettiMale, RvwOlivettiFemale);
inline constexpr TNormRule RvWallRigaRule = ConstantRule(AgeBand(50, 64), RvwRiga);
inline constexpr TNormRule RvWallMalmoRule = ConstantRule(AgeBand(50, 64), RvwMalmo);
inline constexpr TNormRule RvWallScholzRule = AgeTableRule(RvwScholzMale, RvwScholzFemale);
inline constexpr TNormRule RvWallKitzmanRule = AgeTableRule(RvwKitzman);

inline constexpr TNormCalcFunc CalcRvWallCenter = RuleCalc<RvWallCenterRule>;
inline constexpr TNormCalcFunc CalcRvWallSchulz = RuleCalc<RvWallSchulzRule>;
inline constexpr TNormCalcFunc CalcRvWallOlivetti = RuleCalc<RvWallOlivettiRule>;
inline constexpr TNormCalcFunc CalcRvWallRiga = RuleCalc<RvWallRigaRule>;
inline constexpr TNormCalcFunc CalcRvWallMalmo = RuleCalc<RvWallMalmoRule>;
inline constexpr TNormCalcFunc CalcRvWallScholz = RuleCalc<RvWallScholzRule>;
inline constexpr TNormCalcFunc CalcRvWallKitzman = RuleCalc<RvWallKitzmanRule>;

// The Riga and Malmo datasets do not say whether the hearts were fixed, so each is
// listed for both preparation states, with one rule.
// clang-format off
inline constexpr auto RvWallEntries = ParameterEntries(TParam::RvWall, std::to_array({
    //    Rule                Source                    Comment                                                          Fixed  Kind            Id
    Entry<RvWallCenterRule>  (TSource::MorvaneCenter,   "At the base of papillary muscles",                               false, nkEquation, "rv-wall/morvane-2002"),
    Entry<RvWallSchulzRule>  (TSource::SchulzGiordano,  "At the base of papillary muscles",                               false, nkMorphometric, "rv-wall/schulz-giordano-1962"),
    Entry<RvWallOlivettiRule>(TSource::OlivettiEtAl,    "At one half distance from the base to the apex",                 false, nkMorphometric, "rv-wall/olivetti-1995"),
    Entry<RvWallRigaRule>    (TSource::MitrofanovRiga,  "At the middle third. Condition of preparation is not reported", false, nkMorphometric, "rv-wall/mitrofanov-sternby-1974-riga"),
    Entry<RvWallMalmoRule>   (TSource::MitrofanovMalmo, "At the middle third. Condition of preparation is not reported", false, nkMorphometric, "rv-wall/mitrofanov-sternby-1974-malmo"),
    Entry<RvWallScholzRule>  (TSource::ScholzEtAl,      "At one half distance from the base to the apex",                 true,  nkEquation, "rv-wall/scholz-1988-fixed"),
    Entry<RvWallKitzmanRule> (TSource::KitzmanEtAl,     "At one half distance from the base to the apex",                 true,  nkEquation, "rv-wall/kitzman-1988-fixed"),
    Entry<RvWallRigaRule>    (TSource::MitrofanovRiga,  "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, "rv-wall/mitrofanov-sternby-1974-riga-fixed"),
    Entry<RvWallMalmoRule>   (TSource::MitrofanovMalmo, "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, "rv-wall/mitrofanov-sternby-1974-malmo-fixed"),
}));
// clang-format on

} // namespace normvals

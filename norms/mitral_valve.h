// Mitral valve diameter (mm): parameter 2.
#pragma once

#include "norms/rules.h"

namespace normvals {

// clang-format off

// Height polynomial coefficients (k1 positive for both sexes, so M > 0 for every height above 0).
//                                           k4              k3            k2       k1
inline constexpr TPolyCoefs MiVCenterMale   {0.000000645286, -0.000192924, 0.01337, 1.80314};
// MiVCenterRule takes both sets as template arguments, and that requires objects with static
// storage duration, such as these namespace-scope constants. A coefficient edit changes the rule
// at compile time, with no table to rebuild.
inline constexpr TPolyCoefs MiVCenterFemale {0.00000129348,  -0.000399283, 0.03472, 1.08893};

// Ralf: one adult mean and SD from age 20 on.
inline constexpr TValues MiVRalf{29.3, 3.5};

// Sairanen & Louhimo, key: body mass, kg; both sexes; SD to two decimals.
inline constexpr auto MiVSairanen = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.67, 8.1,  0.82},
    /*  1 */ {1.0,  8.1,  0.82},
    /*  2 */ {2.0,  10.0, 0.99},
    /*  3 */ {3.0,  11.4, 1.17},
    /*  4 */ {4.0,  12.4, 1.25},
    /*  5 */ {5.0,  13.3, 1.35},
    /*  6 */ {6.0,  14.1, 1.43},
    /*  7 */ {7.0,  14.8, 1.51},
    /*  8 */ {8.0,  15.4, 1.56},
    /*  9 */ {9.0,  16.0, 1.61},
    /* 10 */ {10.0, 16.5, 1.68},
    /* 11 */ {12.0, 17.4, 1.76},
    /* 12 */ {14.0, 18.3, 1.86},
    /* 13 */ {16.0, 19.1, 1.91},
    /* 14 */ {18.0, 19.8, 2.02},
    /* 15 */ {20.0, 20.4, 2.07},
    /* 16 */ {25.0, 21.9, 2.19},
    /* 17 */ {30.0, 23.1, 2.35},
    /* 18 */ {35.0, 24.3, 2.45},
    /* 19 */ {40.0, 25.3, 2.55},
    /* 20 */ {50.0, 27.1, 2.76},
    /* 21 */ {60.0, 28.6, 2.91},
    /* 22 */ {70.0, 0.0,  0.0},
});

// Scholz et al., key: age, years.
inline constexpr auto MiVScholzRows = std::to_array<TSexNormRow>({
    // Row    Key   M male SD male M female SD female
    /*  0 */ {0.0,  8.4,   2.9,    8.9,     2.4},
    /*  1 */ {1.0,  8.9,   2.4,    13.0,    2.4},
    /*  2 */ {2.0,  12.9,  2.9,    15.1,    2.4},
    /*  3 */ {3.0,  15.3,  2.9,    16.6,    2.4},
    /*  4 */ {4.0,  17.0,  2.9,    17.7,    2.4},
    /*  5 */ {5.0,  18.2,  2.9,    18.6,    2.4},
    /*  6 */ {6.0,  19.2,  2.9,    19.4,    2.4},
    /*  7 */ {7.0,  20.1,  2.9,    20.0,    2.4},
    /*  8 */ {8.0,  20.8,  2.9,    20.6,    2.4},
    /*  9 */ {9.0,  21.5,  2.9,    21.1,    2.4},
    /* 10 */ {10.0, 22.0,  2.9,    21.6,    2.4},
    /* 11 */ {11.0, 22.6,  2.9,    22.0,    2.4},
    /* 12 */ {12.0, 23.1,  2.9,    22.4,    2.4},
    /* 13 */ {13.0, 23.5,  2.9,    22.7,    2.4},
    /* 14 */ {14.0, 23.9,  2.9,    23.1,    2.4},
    /* 15 */ {15.0, 24.3,  2.9,    23.4,    2.4},
    /* 16 */ {16.0, 24.6,  2.9,    23.7,    2.4},
    /* 17 */ {17.0, 24.9,  2.9,    23.9,    2.4},
    /* 18 */ {18.0, 25.3,  2.9,    24.2,    2.4},
    /* 19 */ {19.0, 25.5,  2.9,    24.4,    2.4},
    /* 20 */ {20.0, 0.0,   0.0,    0.0,     0.0},
});

// Kitzman et al., key: age, years; SD is 0 in every row.
inline constexpr auto MiVKitzmanRows = std::to_array<TSexNormRow>({
    // Row    Key    M male SD male M female SD female
    /*  0 */ {19.99, 29.9,  0.0,    26.1,    0.0},
    /*  1 */ {30.0,  31.2,  0.0,    27.1,    0.0},
    /*  2 */ {40.0,  31.5,  0.0,    28.0,    0.0},
    /*  3 */ {50.0,  30.9,  0.0,    28.9,    0.0},
    /*  4 */ {60.0,  31.2,  0.0,    28.7,    0.0},
    /*  5 */ {70.0,  30.6,  0.0,    27.7,    0.0},
    /*  6 */ {80.0,  30.6,  0.0,    27.7,    0.0},
    /*  7 */ {90.0,  29.3,  0.0,    26.1,    0.0},
    /*  8 */ {100.0, 0.0,   0.0,    0.0,     0.0},
});

// Schulz & Giordano, key: age, years.
inline constexpr auto MiVSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0.0,    10.2,  1.6,    10.2,    1.6},
    /*  1 */ {0.0218, 10.5,  1.3,    9.9,     1.3},
    /*  2 */ {0.1667, 10.8,  1.6,    10.8,    1.6},
    /*  3 */ {0.25,   11.5,  1.6,    11.5,    1.3},
    /*  4 */ {0.3333, 12.1,  1.3,    12.1,    1.6},
    /*  5 */ {0.4167, 13.1,  1.6,    12.4,    1.3},
    /*  6 */ {0.5,    13.4,  1.3,    12.7,    1.3},
    /*  7 */ {0.5833, 13.4,  1.3,    12.7,    1.3},
    /*  8 */ {0.6667, 14.0,  1.9,    13.1,    2.2},
    /*  9 */ {0.75,   14.3,  1.3,    13.4,    1.6},
    /* 10 */ {0.8333, 14.3,  1.3,    14.3,    1.6},
    /* 11 */ {0.9167, 14.6,  1.0,    14.6,    1.0},
    /* 12 */ {1.0,    15.0,  1.0,    14.6,    1.3},
    /* 13 */ {1.0833, 15.0,  1.6,    15.3,    2.2},
    /* 14 */ {1.5833, 15.9,  1.6,    15.9,    1.9},
    /* 15 */ {3.0,    17.5,  2.2,    17.5,    2.2},
    /* 16 */ {4.0,    19.4,  2.2,    19.4,    1.9},
    /* 17 */ {5.0,    19.7,  2.9,    19.1,    2.9},
    /* 18 */ {6.0,    19.4,  1.3,    20.4,    1.9},
    /* 19 */ {7.0,    20.7,  1.9,    21.0,    2.5},
    /* 20 */ {8.0,    21.7,  1.3,    21.7,    1.3},
    /* 21 */ {9.0,    22.9,  2.5,    22.0,    1.6},
    /* 22 */ {10.0,   23.6,  2.2,    22.9,    2.2},
    /* 23 */ {11.0,   23.3,  3.2,    24.2,    2.5},
    /* 24 */ {12.0,   24.8,  2.9,    24.2,    2.9},
    /* 25 */ {13.0,   25.2,  3.2,    26.1,    1.9},
    /* 26 */ {14.0,   26.7,  3.5,    27.4,    3.2},
    /* 27 */ {15.0,   26.4,  3.2,    26.7,    3.5},
    /* 28 */ {16.0,   0.0,   0.0,    0.0,     0.0},
});

// Kirklin et al., key: body surface area by Du Bois, m2; both sexes.
inline constexpr auto MiVKirklin = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.25, 11.4, 1.6},
    /*  1 */ {0.3,  12.5, 1.7},
    /*  2 */ {0.35, 13.5, 1.7},
    /*  3 */ {0.4,  14.4, 1.6},
    /*  4 */ {0.45, 15.1, 1.6},
    /*  5 */ {0.5,  15.8, 1.6},
    /*  6 */ {0.6,  16.9, 1.7},
    /*  7 */ {0.7,  17.9, 1.6},
    /*  8 */ {0.8,  18.7, 1.7},
    /*  9 */ {0.9,  19.5, 1.6},
    /* 10 */ {1.0,  20.1, 1.7},
    /* 11 */ {1.2,  21.3, 1.6},
    /* 12 */ {1.4,  22.3, 1.6},
    /* 13 */ {1.6,  23.1, 1.7},
    /* 14 */ {1.8,  23.9, 1.6},
    /* 15 */ {2.0,  24.5, 1.7},
    /* 16 */ {2.1,  0.0,  0.0},
});

// clang-format on

inline constexpr auto MiVScholzMale = MaleTable(MiVScholzRows);
// MaleTable and FemaleTable project one TSexNormRow array onto its male or female M and SD columns
// and keep the shared Key column. The two tables of a dataset therefore always cut age at the same
// points.
inline constexpr auto MiVScholzFemale = FemaleTable(MiVScholzRows);
// The Kitzman keys span 19.99 to 100, against 0 to 20 for Scholz and 0 to 16 for Schulz. In every
// row, the SD is 0 for both sexes.
inline constexpr auto MiVKitzmanMale = MaleTable(MiVKitzmanRows);
inline constexpr auto MiVKitzmanFemale = FemaleTable(MiVKitzmanRows);
// The Schulz keys step finely through the first year and then go from 1.5833 straight to 3, so one
// row spans that whole gap.
inline constexpr auto MiVSchulzMale = MaleTable(MiVSchulzRows);
inline constexpr auto MiVSchulzFemale = FemaleTable(MiVSchulzRows);

// Every interval table of this parameter, by name.
inline constexpr auto MitralValveTables = std::to_array<TNamedTable>({
    NORMVALS_TABLE(MiVSairanen),
    NORMVALS_SEX_TABLES(MiVScholz),
    NORMVALS_SEX_TABLES(MiVKitzman),
    NORMVALS_SEX_TABLES(MiVSchulz),
    NORMVALS_TABLE(MiVKirklin),
});

// Each rule is a compile-time TNormRule. Because each is declared inline constexpr in this header,
// every translation unit that includes it shares one definition. Only this rule takes its data as
// template arguments; the rest take tables or values as ordinary arguments.
inline constexpr TNormRule MiVCenterRule = HeightPolynomialRule<MiVCenterMale, MiVCenterFemale>();
// Every sex-split rule here lists the male table first, in the same order as the polynomial sets
// above.
inline constexpr TNormRule MiVSchulzRule = AgeTableRule(MiVSchulzMale, MiVSchulzFemale);
// MiVSairanen is a plain TNormRow array with no sex split, so it goes straight into the rule.
// Because it is keyed by body mass, age and height play no part in choosing the row; for example,
// 11 kg lies between the keys 10 and 12.
inline constexpr TNormRule MiVSairanenRule = WeightTableRule(MiVSairanen);
inline constexpr TNormRule MiVScholzRule = AgeTableRule(MiVScholzMale, MiVScholzFemale);
// Both sexes share the Kitzman keys; only the M columns differ, since SD is 0 throughout.
inline constexpr TNormRule MiVKitzmanRule = AgeTableRule(MiVKitzmanMale, MiVKitzmanFemale);
// The key is body surface area, from 0.25 to 2.1 m2, which the rule has to derive from height and
// body mass. One table serves both sexes.
inline constexpr TNormRule MiVKirklinRule = DuBoisTableRule(MiVKirklin);
// The 20 is the age from which MiVRalf applies. The single mean and SD serve both sexes.
inline constexpr TNormRule MiVRalfRule = AdultConstantRule(20, MiVRalf);

// Each RuleCalc instantiation turns one rule into its own TNormCalcFunc. A rule must be declared
// above the line that names it as a template argument.
inline constexpr TNormCalcFunc CalcMiVCenter = RuleCalc<MiVCenterRule>;
inline constexpr TNormCalcFunc CalcMiVSchulz = RuleCalc<MiVSchulzRule>;
inline constexpr TNormCalcFunc CalcMiVSairanen = RuleCalc<MiVSairanenRule>;
inline constexpr TNormCalcFunc CalcMiVScholz = RuleCalc<MiVScholzRule>;
inline constexpr TNormCalcFunc CalcMiVKitzman = RuleCalc<MiVKitzmanRule>;
inline constexpr TNormCalcFunc CalcMiVKirklin = RuleCalc<MiVKirklinRule>;
// MitralValveEntries below refers to the rules themselves through Entry, not to these
// TNormCalcFunc constants.
inline constexpr TNormCalcFunc CalcMiVRalf = RuleCalc<MiVRalfRule>;

// clang-format off
inline constexpr auto MitralValveEntries = ParameterEntries(TParam::MitralValve, std::to_array({
    //    Rule             Source                    Comment Fixed  Kind            Id
    Entry<MiVCenterRule>  (TSource::MorvaneCenter,   "",     false, nkEquation, "mitral-valve/morvane-2002"),
    Entry<MiVSchulzRule>  (TSource::SchulzGiordano,  "",     false, nkMorphometric, "mitral-valve/schulz-giordano-1962"),
    Entry<MiVSairanenRule>(TSource::SairanenLouhimo, "",     false, nkEquation, "mitral-valve/sairanen-louhimo-1992"),
    Entry<MiVScholzRule>  (TSource::ScholzEtAl,      "",     true,  nkEquation, "mitral-valve/scholz-1988-fixed"),
    Entry<MiVKitzmanRule> (TSource::KitzmanEtAl,     "",     true,  nkMorphometric, "mitral-valve/kitzman-1988-fixed"),
    Entry<MiVKirklinRule> (TSource::KirklinEtAl,     "",     true,  nkEquation, "mitral-valve/kirklin-1993-fixed"),
    Entry<MiVRalfRule>    (TSource::Ralf,            "",     true,  nkMorphometric, "mitral-valve/ralf-1981-fixed"),
}));
// clang-format on

} // namespace normvals

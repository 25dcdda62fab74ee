// Tricuspid valve diameter (mm): parameter 3.
#pragma once

#include "norms/rules.h"

namespace normvals {

// clang-format off

// Height polynomial coefficients (k1 positive for both sexes, so M > 0 for every height above 0).
//                                           k4              k3            k2       k1
inline constexpr TPolyCoefs TrVCenterMale   {0.00000140113,  -0.000426321, 0.03606, 1.52069};
// Both coefficient rows are passed to HeightPolynomialRule as template arguments below, so they
// must stay constant expressions.
inline constexpr TPolyCoefs TrVCenterFemale {0.00000236221,  -0.000726013, 0.06557, 0.59699};

// Ralf: one adult mean and SD from age 20 on.
inline constexpr TValues TrVRalf{35.3, 3.2};

// Sairanen & Louhimo, key: body mass, kg; both sexes.
inline constexpr auto TrVSairanen = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.67, 8.7,  1.1},
    /*  1 */ {1.0,  8.7,  1.1},
    /*  2 */ {2.0,  11.1, 1.3},
    /*  3 */ {3.0,  12.8, 1.5},
    /*  4 */ {4.0,  14.1, 1.7},
    /*  5 */ {5.0,  15.2, 1.8},
    /*  6 */ {6.0,  16.2, 1.9},
    /*  7 */ {7.0,  17.1, 2.0},
    /*  8 */ {8.0,  18.0, 2.1},
    /*  9 */ {9.0,  18.7, 2.2},
    /* 10 */ {10.0, 19.4, 2.3},
    /* 11 */ {12.0, 20.7, 2.5},
    /* 12 */ {14.0, 21.8, 2.6},
    /* 13 */ {16.0, 22.9, 2.8},
    /* 14 */ {18.0, 23.8, 2.9},
    /* 15 */ {20.0, 24.7, 3.0},
    /* 16 */ {25.0, 26.7, 3.2},
    /* 17 */ {30.0, 28.4, 3.4},
    /* 18 */ {35.0, 30.0, 3.6},
    /* 19 */ {40.0, 31.4, 3.8},
    /* 20 */ {50.0, 34.0, 4.1},
    /* 21 */ {60.0, 36.2, 4.4},
    /* 22 */ {70.0, 0.0,  0.0},
});

// Scholz et al., key: age, years.
inline constexpr auto TrVScholzRows = std::to_array<TSexNormRow>({
    // Row    Key   M male SD male M female SD female
    /*  0 */ {0.0,  8.0,   3.0,    9.5,     3.1},
    /*  1 */ {1.0,  14.4,  3.0,    14.9,    3.1},
    /*  2 */ {2.0,  17.9,  3.0,    17.8,    3.1},
    /*  3 */ {3.0,  20.2,  3.0,    19.7,    3.1},
    /*  4 */ {4.0,  22.0,  3.0,    21.2,    3.1},
    /*  5 */ {5.0,  23.4,  3.0,    22.4,    3.1},
    /*  6 */ {6.0,  24.6,  3.0,    23.5,    3.1},
    /*  7 */ {7.0,  25.7,  3.0,    24.3,    3.1},
    /*  8 */ {8.0,  26.6,  3.0,    25.1,    3.1},
    /*  9 */ {9.0,  27.4,  3.0,    25.8,    3.1},
    /* 10 */ {10.0, 28.2,  3.0,    26.4,    3.1},
    /* 11 */ {11.0, 28.8,  3.0,    27.0,    3.1},
    /* 12 */ {12.0, 29.5,  3.0,    27.5,    3.1},
    /* 13 */ {13.0, 30.0,  3.0,    28.0,    3.1},
    /* 14 */ {14.0, 30.6,  3.0,    28.4,    3.1},
    /* 15 */ {15.0, 31.1,  3.0,    28.8,    3.1},
    /* 16 */ {16.0, 31.5,  3.0,    29.2,    3.1},
    /* 17 */ {17.0, 32.0,  3.0,    29.6,    3.1},
    /* 18 */ {18.0, 32.4,  3.0,    29.9,    3.1},
    /* 19 */ {19.0, 32.8,  3.0,    30.3,    3.1},
    /* 20 */ {20.0, 0.0,   0.0,    0.0,     0.0},
});

// Kitzman et al., key: age, years; SD is 0 in every row.
inline constexpr auto TrVKitzmanRows = std::to_array<TSexNormRow>({
    // Row    Key    M male SD male M female SD female
    /*  0 */ {19.99, 35.7,  0.0,    32.5,    0.0},
    /*  1 */ {30.0,  36.0,  0.0,    33.1,    0.0},
    /*  2 */ {40.0,  37.2,  0.0,    34.4,    0.0},
    /*  3 */ {50.0,  37.2,  0.0,    34.7,    0.0},
    /*  4 */ {60.0,  37.6,  0.0,    35.3,    0.0},
    /*  5 */ {70.0,  37.2,  0.0,    33.4,    0.0},
    /*  6 */ {80.0,  36.9,  0.0,    33.7,    0.0},
    /*  7 */ {90.0,  36.3,  0.0,    31.1,    0.0},
    /*  8 */ {100.0, 0.0,   0.0,    0.0,     0.0},
});

// Schulz & Giordano, key: age, years.
inline constexpr auto TrVSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0.0,    12.1,  1.6,    12.1,    1.6},
    /*  1 */ {0.0218, 12.1,  1.6,    12.1,    1.6},
    /*  2 */ {0.1667, 13.4,  1.9,    12.7,    1.6},
    /*  3 */ {0.25,   14.0,  1.6,    13.4,    1.6},
    /*  4 */ {0.3333, 15.0,  1.6,    14.3,    1.6},
    /*  5 */ {0.4167, 15.3,  1.6,    15.6,    1.9},
    /*  6 */ {0.5,    15.9,  1.9,    15.3,    1.6},
    /*  7 */ {0.5833, 15.9,  1.9,    15.9,    2.2},
    /*  8 */ {0.6667, 16.6,  2.5,    15.9,    1.6},
    /*  9 */ {0.75,   17.2,  2.2,    16.2,    1.9},
    /* 10 */ {0.8333, 17.2,  1.9,    16.9,    1.0},
    /* 11 */ {0.9167, 17.5,  1.3,    16.9,    1.6},
    /* 12 */ {1.0,    17.5,  1.3,    17.2,    1.3},
    /* 13 */ {1.0833, 18.5,  1.6,    19.1,    2.2},
    /* 14 */ {1.5833, 19.7,  1.6,    19.7,    2.2},
    /* 15 */ {3.0,    21.7,  2.5,    21.3,    2.5},
    /* 16 */ {4.0,    23.3,  2.9,    23.6,    2.9},
    /* 17 */ {5.0,    23.9,  1.9,    23.2,    2.5},
    /* 18 */ {6.0,    24.8,  2.5,    24.2,    2.5},
    /* 19 */ {7.0,    25.2,  3.2,    25.2,    3.2},
    /* 20 */ {8.0,    26.4,  1.9,    25.5,    3.2},
    /* 21 */ {9.0,    27.4,  2.2,    26.7,    1.6},
    /* 22 */ {10.0,   28.0,  1.9,    27.4,    1.6},
    /* 23 */ {11.0,   30.6,  2.9,    30.3,    2.9},
    /* 24 */ {12.0,   30.3,  3.2,    30.9,    2.5},
    /* 25 */ {13.0,   32.8,  3.8,    31.9,    3.5},
    /* 26 */ {14.0,   33.8,  3.5,    32.5,    3.5},
    /* 27 */ {15.0,   34.4,  2.9,    34.7,    2.2},
    /* 28 */ {16.0,   0.0,   0.0,    0.0,     0.0},
});

// Kirklin et al., key: body surface area by Du Bois, m2; both sexes.
inline constexpr auto TrVKirklin = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.25, 13.4, 1.6},
    /*  1 */ {0.3,  14.9, 1.6},
    /*  2 */ {0.35, 16.2, 1.6},
    /*  3 */ {0.4,  17.3, 1.6},
    /*  4 */ {0.45, 18.2, 1.7},
    /*  5 */ {0.5,  19.1, 1.6},
    /*  6 */ {0.6,  20.6, 1.6},
    /*  7 */ {0.7,  21.9, 1.6},
    /*  8 */ {0.8,  23.0, 1.6},
    /*  9 */ {0.9,  24.0, 1.6},
    /* 10 */ {1.0,  24.8, 1.7},
    /* 11 */ {1.2,  26.3, 1.7},
    /* 12 */ {1.4,  27.6, 1.6},
    /* 13 */ {1.6,  28.7, 1.6},
    /* 14 */ {1.8,  29.7, 1.6},
    /* 15 */ {2.0,  30.6, 1.7},
    /* 16 */ {2.1,  0.0,  0.0},
});

// clang-format on

inline constexpr auto TrVScholzMale = MaleTable(TrVScholzRows);
// Built from the same rows as the male table, so both share one key column and cover the same age
// intervals; only the M and SD columns differ.
inline constexpr auto TrVScholzFemale = FemaleTable(TrVScholzRows);
// Kitzman keys run from 19.99 to 100 and SD is 0 throughout, so any Z-score or percentile asked of
// these tables ends in NoSd from ValueAtZ.
inline constexpr auto TrVKitzmanMale = MaleTable(TrVKitzmanRows);
inline constexpr auto TrVKitzmanFemale = FemaleTable(TrVKitzmanRows);
// Schulz rows are dense below 2 years, then yearly to 16, and the last row holds zeros.
inline constexpr auto TrVSchulzMale = MaleTable(TrVSchulzRows);
inline constexpr auto TrVSchulzFemale = FemaleTable(TrVSchulzRows);

// Every interval table of this parameter, by name.
inline constexpr auto TricuspidValveTables = std::to_array<TNamedTable>({
    NORMVALS_TABLE(TrVSairanen),
    NORMVALS_SEX_TABLES(TrVScholz),
    NORMVALS_SEX_TABLES(TrVKitzman),
    NORMVALS_SEX_TABLES(TrVSchulz),
    NORMVALS_TABLE(TrVKirklin),
});

// Templated on the coefficient objects rather than taking them as arguments, so the rule is fixed
// at compile time.
inline constexpr TNormRule TrVCenterRule = HeightPolynomialRule<TrVCenterMale, TrVCenterFemale>();
// AgeTableRule gets two tables: it chooses one by the patient's sex and looks the age up in it.
inline constexpr TNormRule TrVSchulzRule = AgeTableRule(TrVSchulzMale, TrVSchulzFemale);
// One table for both sexes, looked up by weight in kg over keys 0.67 to 70.
inline constexpr TNormRule TrVSairanenRule = WeightTableRule(TrVSairanen);
// Scholz ages run yearly from 0 to 20, with SD 3.0 in every male row and 3.1 in every female row.
inline constexpr TNormRule TrVScholzRule = AgeTableRule(TrVScholzMale, TrVScholzFemale);
inline constexpr TNormRule TrVKitzmanRule = AgeTableRule(TrVKitzmanMale, TrVKitzmanFemale);
// The key is Du Bois body surface area, so height and weight are both needed. For example, 170 cm
// and 70 kg give about 1.81 m2, which lies between the 1.8 and 2.0 keys.
inline constexpr TNormRule TrVKirklinRule = DuBoisTableRule(TrVKirklin);
// The 20 is the age limit for this constant. Since there is one value pair, sex, height and weight
// cannot change M 35.3 or SD 3.2.
inline constexpr TNormRule TrVRalfRule = AdultConstantRule(20, TrVRalf);

// RuleCalc turns each rule into a TNormCalcFunc, a calculator taking sex, M and SD outputs, age,
// height and weight. The catalogue entries below name the rules themselves.
inline constexpr TNormCalcFunc CalcTrVCenter = RuleCalc<TrVCenterRule>;
inline constexpr TNormCalcFunc CalcTrVSchulz = RuleCalc<TrVSchulzRule>;
inline constexpr TNormCalcFunc CalcTrVSairanen = RuleCalc<TrVSairanenRule>;
inline constexpr TNormCalcFunc CalcTrVScholz = RuleCalc<TrVScholzRule>;
inline constexpr TNormCalcFunc CalcTrVKitzman = RuleCalc<TrVKitzmanRule>;
inline constexpr TNormCalcFunc CalcTrVKirklin = RuleCalc<TrVKirklinRule>;
inline constexpr TNormCalcFunc CalcTrVRalf = RuleCalc<TrVRalfRule>;

// clang-format off
inline constexpr auto TricuspidValveEntries = ParameterEntries(TParam::TricuspidValve, std::to_array({
    //    Rule             Source                    Comment Fixed  Kind            Id
    Entry<TrVCenterRule>  (TSource::MorvaneCenter,   "",     false, nkEquation, "tricuspid-valve/morvane-2002"),
    Entry<TrVSchulzRule>  (TSource::SchulzGiordano,  "",     false, nkMorphometric, "tricuspid-valve/schulz-giordano-1962"),
    Entry<TrVSairanenRule>(TSource::SairanenLouhimo, "",     false, nkEquation, "tricuspid-valve/sairanen-louhimo-1992"),
    Entry<TrVScholzRule>  (TSource::ScholzEtAl,      "",     true,  nkEquation, "tricuspid-valve/scholz-1988-fixed"),
    Entry<TrVKitzmanRule> (TSource::KitzmanEtAl,     "",     true,  nkMorphometric, "tricuspid-valve/kitzman-1988-fixed"),
    Entry<TrVKirklinRule> (TSource::KirklinEtAl,     "",     true,  nkEquation, "tricuspid-valve/kirklin-1993-fixed"),
    Entry<TrVRalfRule>    (TSource::Ralf,            "",     true,  nkMorphometric, "tricuspid-valve/ralf-1981-fixed"),
}));
// clang-format on

} // namespace normvals

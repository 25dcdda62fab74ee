// Pulmonary valve diameter (mm): parameter 1.
#pragma once

#include "norms/rules.h"

namespace normvals {

// clang-format off

// Height polynomial coefficients (k1 positive for both sexes, so M > 0 for every height above 0).
//                                           k4             k3            k2       k1
inline constexpr TPolyCoefs PuVCenterMale   {0.00000146649, -0.00045764,  0.04143, 0.32269};
// At H = 100 cm the female polynomial sums 146.406 − 446.182 + 398.9 + 33.81 = 132.934, so M =
// 13.29 mm and SD = 1.33 mm. The male one gives 135.578, so M = 13.56 mm. HeightPolynomial reads
// the fields by name in nested form, so the braces must keep the k4, k3, k2, k1 order of
// TPolyCoefs.
inline constexpr TPolyCoefs PuVCenterFemale {0.00000146406, -0.000446182, 0.03989, 0.3381};

// Capps et al., key: body surface area by Haycock, m2; the female table ends lower.
inline constexpr auto PuVCappsMale = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {0.2, 10.4, 2.3},
    /*  1 */ {0.3, 11.7, 2.0},
    /*  2 */ {0.4, 13.3, 1.6},
    /*  3 */ {0.5, 14.5, 1.3},
    /*  4 */ {0.6, 16.0, 1.8},
    /*  5 */ {0.7, 16.6, 1.5},
    /*  6 */ {0.8, 17.6, 2.0},
    /*  7 */ {0.9, 18.7, 1.9},
    /*  8 */ {1.0, 19.5, 1.8},
    /*  9 */ {1.1, 20.4, 1.9},
    /* 10 */ {1.2, 20.6, 1.8},
    /* 11 */ {1.3, 21.6, 2.1},
    /* 12 */ {1.4, 22.3, 2.5},
    /* 13 */ {1.5, 23.5, 2.3},
    /* 14 */ {1.6, 23.7, 2.4},
    /* 15 */ {1.7, 24.5, 2.4},
    /* 16 */ {1.8, 25.2, 2.2},
    /* 17 */ {1.9, 25.7, 2.1},
    /* 18 */ {2.0, 26.2, 2.1},
    /* 19 */ {2.1, 26.8, 2.0},
    /* 20 */ {2.2, 26.8, 2.0},
    /* 21 */ {2.3, 27.3, 1.9},
    /* 22 */ {2.4, 27.5, 1.7},
    /* 23 */ {2.5, 27.8, 1.8},
    /* 24 */ {2.6, 28.1, 1.9},
    /* 25 */ {2.7, 0.0,  0.0},
});

// This table is two rows shorter than the male one, so its last key, 2.5, bounds the lookup. A
// Haycock area of 2.6 m2 can then give a male value but no female one. Any sex text other than "M"
// is looked up here.
inline constexpr auto PuVCappsFemale = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {0.2, 10.0, 1.1},
    /*  1 */ {0.3, 11.2, 1.2},
    /*  2 */ {0.4, 13.2, 2.2},
    /*  3 */ {0.5, 13.9, 1.6},
    /*  4 */ {0.6, 15.0, 1.8},
    /*  5 */ {0.7, 16.4, 1.8},
    /*  6 */ {0.8, 17.5, 1.9},
    /*  7 */ {0.9, 18.1, 2.0},
    /*  8 */ {1.0, 18.9, 2.0},
    /*  9 */ {1.1, 19.6, 1.6},
    /* 10 */ {1.2, 20.7, 1.9},
    /* 11 */ {1.3, 21.6, 2.3},
    /* 12 */ {1.4, 22.4, 2.1},
    /* 13 */ {1.5, 22.8, 2.1},
    /* 14 */ {1.6, 23.5, 2.0},
    /* 15 */ {1.7, 24.1, 2.0},
    /* 16 */ {1.8, 24.1, 1.9},
    /* 17 */ {1.9, 24.6, 2.0},
    /* 18 */ {2.0, 24.8, 2.0},
    /* 19 */ {2.1, 25.0, 1.8},
    /* 20 */ {2.2, 25.5, 1.9},
    /* 21 */ {2.3, 25.0, 3.1},
    /* 22 */ {2.4, 26.0, 2.3},
    /* 23 */ {2.5, 0.0,  0.0},
});

// Sairanen & Louhimo, key: body mass, kg; both sexes.
inline constexpr auto PuVSairanen = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.67, 5.6,  0.6},
    /*  1 */ {1.0,  5.6,  0.6},
    /*  2 */ {2.0,  7.0,  0.8},
    /*  3 */ {3.0,  8.1,  0.9},
    /*  4 */ {4.0,  8.9,  1.0},
    /*  5 */ {5.0,  9.5,  1.1},
    /*  6 */ {6.0,  10.1, 1.2},
    /*  7 */ {7.0,  10.7, 1.2},
    /*  8 */ {8.0,  11.1, 1.3},
    /*  9 */ {9.0,  11.6, 1.3},
    /* 10 */ {10.0, 12.0, 1.4},
    /* 11 */ {12.0, 12.7, 1.5},
    /* 12 */ {14.0, 13.4, 1.5},
    /* 13 */ {16.0, 14.0, 1.7},
    /* 14 */ {18.0, 14.6, 1.7},
    /* 15 */ {20.0, 15.1, 1.8},
    /* 16 */ {25.0, 16.2, 1.9},
    /* 17 */ {30.0, 17.3, 2.0},
    /* 18 */ {35.0, 18.2, 2.1},
    /* 19 */ {40.0, 19.0, 2.2},
    /* 20 */ {50.0, 20.4, 2.4},
    /* 21 */ {60.0, 21.7, 2.5},
    /* 22 */ {70.0, 0.0,  0.0},
});

// Scholz et al., key: age, years.
inline constexpr auto PuVScholzRows = std::to_array<TSexNormRow>({
    // Row    Key   M male SD male M female SD female
    /*  0 */ {0.0,  6.6,   2.0,    6.94,    1.7},
    /*  1 */ {1.0,  9.65,  2.0,    9.62,    1.7},
    /*  2 */ {2.0,  11.3,  2.0,    11.1,    1.7},
    /*  3 */ {3.0,  12.4,  2.0,    12.0,    1.7},
    /*  4 */ {4.0,  13.2,  2.0,    12.8,    1.7},
    /*  5 */ {5.0,  13.9,  2.0,    13.3,    1.7},
    /*  6 */ {6.0,  14.5,  2.0,    13.8,    1.7},
    /*  7 */ {7.0,  15.0,  2.0,    14.3,    1.7},
    /*  8 */ {8.0,  15.4,  2.0,    14.7,    1.7},
    /*  9 */ {9.0,  15.8,  2.0,    15.0,    1.7},
    /* 10 */ {10.0, 16.2,  2.0,    15.3,    1.7},
    /* 11 */ {11.0, 16.5,  2.0,    15.6,    1.7},
    /* 12 */ {12.0, 16.7,  2.0,    15.9,    1.7},
    /* 13 */ {13.0, 17.0,  2.0,    16.1,    1.7},
    /* 14 */ {14.0, 17.3,  2.0,    16.3,    1.7},
    /* 15 */ {15.0, 17.5,  2.0,    16.5,    1.7},
    /* 16 */ {16.0, 17.7,  2.0,    16.7,    1.7},
    /* 17 */ {17.0, 17.9,  2.0,    16.9,    1.7},
    /* 18 */ {18.0, 18.2,  2.0,    17.1,    1.7},
    /* 19 */ {19.0, 18.3,  2.0,    17.2,    1.7},
    /* 20 */ {20.0, 0.0,   0.0,    0.0,     0.0},
});

// Kitzman et al., key: age, years; the first key is 19.99 so that 20 falls in row 0.
// SD is 0 in every row.
inline constexpr auto PuVKitzmanRows = std::to_array<TSexNormRow>({
    // Row    Key    M male SD male M female SD female
    /*  0 */ {19.99, 19.1,  0.0,    18.2,    0.0},
    /*  1 */ {30.0,  20.4,  0.0,    18.8,    0.0},
    /*  2 */ {40.0,  21.3,  0.0,    20.4,    0.0},
    /*  3 */ {50.0,  22.6,  0.0,    21.3,    0.0},
    /*  4 */ {60.0,  23.9,  0.0,    21.7,    0.0},
    /*  5 */ {70.0,  23.9,  0.0,    22.3,    0.0},
    /*  6 */ {80.0,  23.6,  0.0,    23.6,    0.0},
    /*  7 */ {90.0,  22.9,  0.0,    23.3,    0.0},
    /*  8 */ {100.0, 0.0,   0.0,    0.0,     0.0},
});

// Schulz & Giordano, key: age, years (fractions to four decimals: 0.0218 is about
// 8 days, 0.1667 two months, 0.9167 eleven months, 1.0833 13 months, 1.5833 19 months).
inline constexpr auto PuVSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0.0,    7.0,   1.3,    7.0,     1.3},
    /*  1 */ {0.0218, 7.3,   1.3,    7.3,     1.3},
    /*  2 */ {0.1667, 8.0,   1.3,    8.0,     0.95},
    /*  3 */ {0.25,   8.6,   1.3,    8.3,     0.95},
    /*  4 */ {0.3333, 8.6,   1.3,    8.9,     0.95},
    /*  5 */ {0.4167, 9.2,   1.3,    8.9,     0.95},
    /*  6 */ {0.5,    9.9,   1.6,    9.2,     1.3},
    /*  7 */ {0.5833, 9.9,   1.6,    8.9,     1.6},
    /*  8 */ {0.6667, 10.2,  1.3,    9.2,     1.3},
    /*  9 */ {0.75,   10.2,  1.3,    9.5,     1.6},
    /* 10 */ {0.8333, 10.8,  1.6,    9.9,     0.9},
    /* 11 */ {0.9167, 10.5,  0.9,    10.2,    0.9},
    /* 12 */ {1.0,    11.1,  1.3,    10.5,    1.3},
    /* 13 */ {1.0833, 11.1,  1.3,    11.5,    1.3},
    /* 14 */ {1.5833, 11.8,  1.3,    11.5,    1.6},
    /* 15 */ {3.0,    12.7,  1.3,    12.7,    1.6},
    /* 16 */ {4.0,    14.3,  1.9,    14.0,    2.9},
    /* 17 */ {5.0,    14.3,  1.9,    13.7,    0.9},
    /* 18 */ {6.0,    14.0,  1.9,    14.6,    1.9},
    /* 19 */ {7.0,    14.9,  2.2,    14.6,    2.5},
    /* 20 */ {8.0,    15.3,  2.2,    14.9,    1.6},
    /* 21 */ {9.0,    15.6,  1.9,    15.3,    1.6},
    /* 22 */ {10.0,   16.6,  1.9,    16.9,    1.9},
    /* 23 */ {11.0,   16.6,  1.6,    16.6,    1.6},
    /* 24 */ {12.0,   17.5,  2.2,    18.2,    2.5},
    /* 25 */ {13.0,   19.7,  0.6,    19.4,    2.2},
    /* 26 */ {14.0,   19.7,  2.5,    20.1,    3.2},
    /* 27 */ {15.0,   20.1,  1.9,    20.1,    1.3},
    /* 28 */ {16.0,   0.0,   0.0,    0.0,     0.0},
});

// Kirklin et al., key: body surface area by Du Bois, m2; both sexes.
inline constexpr auto PuVKirklin = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.25, 8.4,  1.15},
    /*  1 */ {0.3,  9.3,  1.15},
    /*  2 */ {0.35, 10.1, 1.15},
    /*  3 */ {0.4,  10.7, 1.15},
    /*  4 */ {0.45, 11.3, 1.15},
    /*  5 */ {0.5,  11.9, 1.15},
    /*  6 */ {0.6,  12.8, 1.15},
    /*  7 */ {0.7,  13.5, 1.15},
    /*  8 */ {0.8,  14.2, 1.15},
    /*  9 */ {0.9,  14.8, 1.15},
    /* 10 */ {1.0,  15.3, 1.15},
    /* 11 */ {1.2,  16.2, 1.1},
    /* 12 */ {1.4,  17.0, 1.15},
    /* 13 */ {1.6,  17.6, 1.15},
    /* 14 */ {1.8,  18.2, 1.15},
    /* 15 */ {2.0,  18.7, 1.2},
    /* 16 */ {2.1,  0.0,  0.0},
});

// clang-format on

inline constexpr auto PuVScholzMale = MaleTable(PuVScholzRows);
// These are the two tables of each side-by-side set of rows. The names must stay Table##Male and
// Table##Female, because NORMVALS_SEX_TABLES builds exactly those names by token pasting in the
// registry below.
inline constexpr auto PuVScholzFemale = FemaleTable(PuVScholzRows);
// Every SD in these rows is 0, so an age from 19.99 up to the closing key of 100 yields a mean
// with SD 0 for either sex.
inline constexpr auto PuVKitzmanMale = MaleTable(PuVKitzmanRows);
inline constexpr auto PuVKitzmanFemale = FemaleTable(PuVKitzmanRows);
// Male and female SDs differ from row 2 on (1.3 against 0.95), so SameRows finds the pair unequal
// and AgeTableRule sets SexSplit. The keys run from 0 to 16 years.
inline constexpr auto PuVSchulzMale = MaleTable(PuVSchulzRows);
inline constexpr auto PuVSchulzFemale = FemaleTable(PuVSchulzRows);

// Every interval table of this parameter, by name.
inline constexpr auto PulmonaryValveTables = std::to_array<TNamedTable>({
    NORMVALS_TABLE(PuVCappsMale),
    NORMVALS_TABLE(PuVCappsFemale),
    NORMVALS_TABLE(PuVSairanen),
    NORMVALS_SEX_TABLES(PuVScholz),
    NORMVALS_SEX_TABLES(PuVKitzman),
    NORMVALS_SEX_TABLES(PuVSchulz),
    NORMVALS_TABLE(PuVKirklin),
});

// The limits are tested in order: Age <= 16 comes first, so a NaN or adult age leaves M = SD = 0
// before the height is read. Height > 0 is tested next. Weight is never read, and SD is M / 10
// from the stored M.
inline constexpr TNormRule PuVCenterRule = HeightPolynomialRule<PuVCenterMale, PuVCenterFemale>();
// Only the table bounds limit this rule, ages 0 to 16 years, and no body-size input is needed.
inline constexpr TNormRule PuVSchulzRule = AgeTableRule(PuVSchulzMale, PuVSchulzFemale);
// Weight > 0 and Height > 0 are checked before the Haycock area is computed. The two tables differ
// in length, so SameRows returns false at once and SexSplit is true.
inline constexpr TNormRule PuVCappsRule = HaycockTableRule(PuVCappsMale, PuVCappsFemale);
// One table serves both sexes, so SexSplit is false and the sex text makes no difference. Body
// mass is bounded by the keys 0.67 and 70 kg.
inline constexpr TNormRule PuVSairanenRule = WeightTableRule(PuVSairanen);
// Keys run from 0 to 20 years. The male SD is 2.0 and the female SD is 1.7 in every row, and the
// means differ from row 0.
inline constexpr TNormRule PuVScholzRule = AgeTableRule(PuVScholzMale, PuVScholzFemale);
// Only the table bounds limit this rule, so ages below 19.99 or beyond the closing key of 100 give
// no value.
inline constexpr TNormRule PuVKitzmanRule = AgeTableRule(PuVKitzmanMale, PuVKitzmanFemale);
// Age <= 15 is tested before weight and height, so a 16-year-old gets no value whatever the body
// size. The index is the Du Bois area, not the Haycock area used by Capps, and it is bounded by
// the keys 0.25 and 2.1 m2.
inline constexpr TNormRule PuVKirklinRule = DuBoisTableRule(PuVKirklin);

// Each calculator is RuleCalc bound at compile time to one rule by reference, which needs the rule
// to have static storage, as inline constexpr gives it. Entry takes &RuleCalc<R> for the same rule
// object, so it names these same functions.
inline constexpr TNormCalcFunc CalcPuVCenter = RuleCalc<PuVCenterRule>;
inline constexpr TNormCalcFunc CalcPuVSchulz = RuleCalc<PuVSchulzRule>;
inline constexpr TNormCalcFunc CalcPuVCapps = RuleCalc<PuVCappsRule>;
// With the existing convention that a row's interval starts at its key, a mass of 15 kg falls in
// row 12 (14 to 16 kg) and gives M = 13.4 mm and SD = 1.5 mm.
inline constexpr TNormCalcFunc CalcPuVSairanen = RuleCalc<PuVSairanenRule>;
inline constexpr TNormCalcFunc CalcPuVScholz = RuleCalc<PuVScholzRule>;
inline constexpr TNormCalcFunc CalcPuVKitzman = RuleCalc<PuVKitzmanRule>;
inline constexpr TNormCalcFunc CalcPuVKirklin = RuleCalc<PuVKirklinRule>;

// clang-format off
inline constexpr auto PulmonaryValveEntries = ParameterEntries(TParam::PulmonaryValve, std::to_array({
    //    Rule             Source                    Comment Fixed  Kind            Id
    Entry<PuVCenterRule>  (TSource::MorvaneCenter,   "",     false, nkEquation, "pulmonary-valve/morvane-2002"),
    Entry<PuVSchulzRule>  (TSource::SchulzGiordano,  "",     false, nkMorphometric, "pulmonary-valve/schulz-giordano-1962"),
    Entry<PuVCappsRule>   (TSource::CappsEtAl,       "",     false, nkMorphometric, "pulmonary-valve/capps-2000"),
    Entry<PuVSairanenRule>(TSource::SairanenLouhimo, "",     false, nkEquation, "pulmonary-valve/sairanen-louhimo-1992"),
    Entry<PuVScholzRule>  (TSource::ScholzEtAl,      "",     true,  nkEquation, "pulmonary-valve/scholz-1988-fixed"),
    Entry<PuVKitzmanRule> (TSource::KitzmanEtAl,     "",     true,  nkMorphometric, "pulmonary-valve/kitzman-1988-fixed"),
    Entry<PuVKirklinRule> (TSource::KirklinEtAl,     "",     true,  nkEquation, "pulmonary-valve/kirklin-1993-fixed"),
}));
// clang-format on

} // namespace normvals

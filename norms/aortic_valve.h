// Aortic valve diameter (mm): parameter 0.
#pragma once

#include "norms/rules.h"

namespace normvals {

// clang-format off

// Height polynomial coefficients (k3 and k1 negative for both sexes).
//                                           k4             k3            k2       k1
inline constexpr TPolyCoefs AoVCenterMale   {0.00000159463, -0.000516544, 0.04952, -0.06904};
// This keeps the same k4 to k1 order as the male set. Both sets are template arguments of
// HeightPolynomialRule below, so they must stay namespace-scope constexpr objects: a reference
// template argument has to name an object with static storage duration, and a local copy would not
// compile there.
inline constexpr TPolyCoefs AoVCenterFemale {0.00000202269, -0.000646723, 0.06216, -0.46428};

// Capps et al., key: body surface area by Haycock, m2; the female table ends lower.
inline constexpr auto AoVCappsMale = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {0.2, 8.8,  1.0},
    /*  1 */ {0.3, 10.0, 1.6},
    /*  2 */ {0.4, 11.2, 0.9},
    /*  3 */ {0.5, 12.3, 1.2},
    /*  4 */ {0.6, 13.5, 1.3},
    /*  5 */ {0.7, 14.1, 1.1},
    /*  6 */ {0.8, 14.6, 1.5},
    /*  7 */ {0.9, 15.6, 1.3},
    /*  8 */ {1.0, 16.3, 1.5},
    /*  9 */ {1.1, 17.2, 1.9},
    /* 10 */ {1.2, 17.1, 1.6},
    /* 11 */ {1.3, 18.7, 1.7},
    /* 12 */ {1.4, 19.1, 2.3},
    /* 13 */ {1.5, 20.7, 2.4},
    /* 14 */ {1.6, 20.8, 2.1},
    /* 15 */ {1.7, 21.5, 2.0},
    /* 16 */ {1.8, 22.3, 2.1},
    /* 17 */ {1.9, 22.6, 1.7},
    /* 18 */ {2.0, 23.0, 1.8},
    /* 19 */ {2.1, 23.6, 1.9},
    /* 20 */ {2.2, 23.8, 1.8},
    /* 21 */ {2.3, 24.1, 1.9},
    /* 22 */ {2.4, 24.4, 1.9},
    /* 23 */ {2.5, 24.8, 1.8},
    /* 24 */ {2.6, 25.2, 2.3},
    /* 25 */ {2.7, 0.0,  0.0},
});

// Each row carries its own key, and the table ends at 2.5 m2 where the male table ends at 2.7.
// HaycockTableRule takes the two arrays directly, with no MaleTable or FemaleTable step, because
// the sexes have separate rows and separate lengths.
inline constexpr auto AoVCappsFemale = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {0.2, 9.1,  0.8},
    /*  1 */ {0.3, 9.9,  0.8},
    /*  2 */ {0.4, 11.4, 1.4},
    /*  3 */ {0.5, 11.9, 1.2},
    /*  4 */ {0.6, 12.5, 1.3},
    /*  5 */ {0.7, 13.9, 1.5},
    /*  6 */ {0.8, 14.3, 1.3},
    /*  7 */ {0.9, 15.4, 1.4},
    /*  8 */ {1.0, 15.6, 1.4},
    /*  9 */ {1.1, 16.8, 1.8},
    /* 10 */ {1.2, 17.8, 2.1},
    /* 11 */ {1.3, 18.5, 2.2},
    /* 12 */ {1.4, 19.6, 2.0},
    /* 13 */ {1.5, 19.9, 1.9},
    /* 14 */ {1.6, 20.5, 1.8},
    /* 15 */ {1.7, 21.0, 1.6},
    /* 16 */ {1.8, 21.3, 1.6},
    /* 17 */ {1.9, 21.5, 1.4},
    /* 18 */ {2.0, 21.6, 1.4},
    /* 19 */ {2.1, 21.9, 1.5},
    /* 20 */ {2.2, 21.8, 1.5},
    /* 21 */ {2.3, 22.0, 1.5},
    /* 22 */ {2.4, 22.5, 1.6},
    /* 23 */ {2.5, 0.0,  0.0},
});

// Sairanen & Louhimo, key: body mass, kg; both sexes.
inline constexpr auto AoVSairanen = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.67, 4.8,  0.5},
    /*  1 */ {1.0,  4.8,  0.5},
    /*  2 */ {2.0,  6.0,  0.6},
    /*  3 */ {3.0,  6.8,  0.7},
    /*  4 */ {4.0,  7.5,  0.8},
    /*  5 */ {5.0,  8.1,  0.9},
    /*  6 */ {6.0,  8.6,  0.9},
    /*  7 */ {7.0,  9.0,  1.0},
    /*  8 */ {8.0,  9.4,  1.0},
    /*  9 */ {9.0,  9.8,  1.0},
    /* 10 */ {10.0, 10.1, 1.1},
    /* 11 */ {12.0, 10.7, 1.1},
    /* 12 */ {14.0, 11.3, 1.2},
    /* 13 */ {16.0, 11.8, 1.3},
    /* 14 */ {18.0, 12.2, 1.3},
    /* 15 */ {20.0, 12.6, 1.4},
    /* 16 */ {25.0, 13.6, 1.5},
    /* 17 */ {30.0, 14.4, 1.5},
    /* 18 */ {35.0, 15.2, 1.6},
    /* 19 */ {40.0, 15.8, 1.7},
    /* 20 */ {50.0, 17.0, 1.8},
    /* 21 */ {60.0, 18.0, 2.0},
    /* 22 */ {70.0, 0.0,  0.0},
});

// Scholz et al., key: age, years.
inline constexpr auto AoVScholzRows = std::to_array<TSexNormRow>({
    // Row    Key   M male SD male M female SD female
    /*  0 */ {0.0,  7.0,   1.3,    6.9,     1.4},
    /*  1 */ {1.0,  9.7,   1.3,    9.4,     1.4},
    /*  2 */ {2.0,  11.0,  1.4,    10.7,    1.4},
    /*  3 */ {3.0,  12.1,  1.3,    11.6,    1.4},
    /*  4 */ {4.0,  12.9,  1.3,    12.4,    1.4},
    /*  5 */ {5.0,  13.5,  1.3,    12.9,    1.3},
    /*  6 */ {6.0,  14.0,  1.3,    13.4,    1.4},
    /*  7 */ {7.0,  14.4,  1.3,    13.8,    1.4},
    /*  8 */ {8.0,  14.8,  1.3,    14.2,    1.3},
    /*  9 */ {9.0,  15.2,  1.3,    14.5,    1.3},
    /* 10 */ {10.0, 15.4,  1.4,    14.8,    1.3},
    /* 11 */ {11.0, 15.7,  1.4,    15.0,    1.4},
    /* 12 */ {12.0, 16.0,  1.4,    15.2,    1.4},
    /* 13 */ {13.0, 16.2,  1.3,    15.5,    1.4},
    /* 14 */ {14.0, 16.5,  1.3,    15.7,    1.4},
    /* 15 */ {15.0, 16.7,  1.3,    15.9,    1.4},
    /* 16 */ {16.0, 16.9,  1.3,    16.1,    1.4},
    /* 17 */ {17.0, 17.1,  1.3,    16.2,    1.4},
    /* 18 */ {18.0, 17.2,  1.4,    16.4,    1.4},
    /* 19 */ {19.0, 17.4,  1.4,    16.6,    1.4},
    /* 20 */ {20.0, 0.0,   0.0,    0.0,     0.0},
});

// Kitzman et al., key: age, years; the first key is 19.99 so that 20 falls in row 0.
// SD is 0 in every row.
inline constexpr auto AoVKitzmanRows = std::to_array<TSexNormRow>({
    // Row    Key    M male SD male M female SD female
    /*  0 */ {19.99, 19.4,  0.0,    18.2,    0.0},
    /*  1 */ {30.0,  20.7,  0.0,    19.1,    0.0},
    /*  2 */ {40.0,  22.0,  0.0,    20.7,    0.0},
    /*  3 */ {50.0,  23.6,  0.0,    22.0,    0.0},
    /*  4 */ {60.0,  25.8,  0.0,    23.2,    0.0},
    /*  5 */ {70.0,  26.8,  0.0,    23.9,    0.0},
    /*  6 */ {80.0,  27.1,  0.0,    25.2,    0.0},
    /*  7 */ {90.0,  27.1,  0.0,    25.2,    0.0},
    /*  8 */ {100.0, 0.0,   0.0,    0.0,     0.0},
});

// Schulz & Giordano, key: age, years (fractions to four decimals: 0.0218 is about
// 8 days, 0.1667 two months, 0.9167 eleven months, 1.0833 13 months, 1.5833 19 months).
inline constexpr auto AoVSchulzRows = std::to_array<TSexNormRow>({
    // Row    Key     M male SD male M female SD female
    /*  0 */ {0.0,    6.4,   0.95,   6.4,     0.95},
    /*  1 */ {0.0218, 6.7,   0.95,   6.7,     0.6},
    /*  2 */ {0.1667, 7.3,   0.95,   7.0,     0.95},
    /*  3 */ {0.25,   8.3,   1.3,    8.0,     0.95},
    /*  4 */ {0.3333, 8.3,   1.3,    8.3,     1.3},
    /*  5 */ {0.4167, 8.6,   1.3,    8.9,     1.3},
    /*  6 */ {0.5,    8.9,   0.95,   8.9,     0.95},
    /*  7 */ {0.5833, 9.2,   1.3,    8.9,     1.3},
    /*  8 */ {0.6667, 10.2,  0.95,   9.2,     1.3},
    /*  9 */ {0.75,   9.6,   0.95,   9.6,     1.3},
    /* 10 */ {0.8333, 10.5,  1.3,    9.6,     0.95},
    /* 11 */ {0.9167, 10.2,  0.95,   10.2,    1.3},
    /* 12 */ {1.0,    10.5,  0.6,    10.5,    1.6},
    /* 13 */ {1.0833, 10.8,  0.95,   10.8,    1.3},
    /* 14 */ {1.5833, 11.1,  1.6,    11.1,    1.3},
    /* 15 */ {3.0,    12.4,  1.6,    12.4,    1.6},
    /* 16 */ {4.0,    13.4,  2.2,    13.4,    2.9},
    /* 17 */ {5.0,    14.0,  2.2,    13.7,    1.9},
    /* 18 */ {6.0,    13.7,  1.3,    13.4,    1.6},
    /* 19 */ {7.0,    14.0,  1.9,    14.0,    1.9},
    /* 20 */ {8.0,    14.9,  0.6,    15.3,    2.2},
    /* 21 */ {9.0,    14.9,  1.9,    14.3,    0.95},
    /* 22 */ {10.0,   15.6,  1.6,    15.3,    1.9},
    /* 23 */ {11.0,   15.6,  1.6,    16.2,    1.9},
    /* 24 */ {12.0,   17.2,  2.2,    17.5,    1.9},
    /* 25 */ {13.0,   17.8,  1.3,    17.2,    1.3},
    /* 26 */ {14.0,   18.5,  2.5,    18.5,    1.6},
    /* 27 */ {15.0,   18.8,  1.6,    18.5,    1.9},
    /* 28 */ {16.0,   0.0,   0.0,    0.0,     0.0},
});

// Kirklin et al., key: body surface area by Du Bois, m2; both sexes.
inline constexpr auto AoVKirklin = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0.25, 7.2,  1.0},
    /*  1 */ {0.3,  8.1,  1.0},
    /*  2 */ {0.35, 8.8,  1.0},
    /*  3 */ {0.4,  9.5,  1.0},
    /*  4 */ {0.45, 10.1, 1.0},
    /*  5 */ {0.5,  10.6, 1.0},
    /*  6 */ {0.6,  11.4, 1.0},
    /*  7 */ {0.7,  12.2, 1.0},
    /*  8 */ {0.8,  12.8, 1.0},
    /*  9 */ {0.9,  13.4, 1.0},
    /* 10 */ {1.0,  13.9, 1.0},
    /* 11 */ {1.2,  14.8, 1.0},
    /* 12 */ {1.4,  15.6, 1.0},
    /* 13 */ {1.6,  16.2, 1.0},
    /* 14 */ {1.8,  16.8, 1.0},
    /* 15 */ {2.0,  17.3, 1.0},
    /* 16 */ {2.1,  0.0,  0.0},
});

// clang-format on

inline constexpr auto AoVScholzMale = MaleTable(AoVScholzRows);
// This is built from the same AoVScholzRows as the male table above, so any key or value edited
// there reaches both sexes at once.
inline constexpr auto AoVScholzFemale = FemaleTable(AoVScholzRows);
// Kitzman rows 6 and 7 carry identical values, and the SD column is 0 throughout for both sexes.
inline constexpr auto AoVKitzmanMale = MaleTable(AoVKitzmanRows);
inline constexpr auto AoVKitzmanFemale = FemaleTable(AoVKitzmanRows);
// The Schulz key gap from 1.5833 to 3.0 years is the widest in the table; below it the keys are
// about a month apart.
inline constexpr auto AoVSchulzMale = MaleTable(AoVSchulzRows);
inline constexpr auto AoVSchulzFemale = FemaleTable(AoVSchulzRows);

// Every interval table of this parameter, by name.
inline constexpr auto AorticValveTables = std::to_array<TNamedTable>({
    NORMVALS_TABLE(AoVCappsMale),
    NORMVALS_TABLE(AoVCappsFemale),
    NORMVALS_TABLE(AoVSairanen),
    NORMVALS_SEX_TABLES(AoVScholz),
    NORMVALS_SEX_TABLES(AoVKitzman),
    NORMVALS_SEX_TABLES(AoVSchulz),
    NORMVALS_TABLE(AoVKirklin),
});

// The two coefficient sets are bound as template arguments, unlike the table rules below, which
// take their tables as ordinary arguments to a constexpr call.
inline constexpr TNormRule AoVCenterRule = HeightPolynomialRule<AoVCenterMale, AoVCenterFemale>();
// The rule constants follow the order of AorticValveEntries, which is why Schulz comes before
// Scholz here.
inline constexpr TNormRule AoVSchulzRule = AgeTableRule(AoVSchulzMale, AoVSchulzFemale);
// The Capps rule takes the raw male and female row arrays, which differ in length: 26 rows against
// 24.
inline constexpr TNormRule AoVCappsRule = HaycockTableRule(AoVCappsMale, AoVCappsFemale);
// Sairanen has a single table for both sexes, so the rule gets one argument where the sex-split
// rules get two.
inline constexpr TNormRule AoVSairanenRule = WeightTableRule(AoVSairanen);
// Scholz, Schulz and Kitzman all use AgeTableRule, and only the tables they pass differ.
inline constexpr TNormRule AoVScholzRule = AgeTableRule(AoVScholzMale, AoVScholzFemale);
inline constexpr TNormRule AoVKitzmanRule = AgeTableRule(AoVKitzmanMale, AoVKitzmanFemale);
// Kirklin also uses one table for both sexes, keyed by Du Bois body surface area.
inline constexpr TNormRule AoVKirklinRule = DuBoisTableRule(AoVKirklin);

// Each Calc name binds RuleCalc instantiated for one rule constant, so the rule is fixed at
// compile time. That constant must therefore remain a constexpr object with static storage, and
// renaming or removing a rule means updating its Calc binding too.
inline constexpr TNormCalcFunc CalcAoVCenter = RuleCalc<AoVCenterRule>;
inline constexpr TNormCalcFunc CalcAoVSchulz = RuleCalc<AoVSchulzRule>;
inline constexpr TNormCalcFunc CalcAoVCapps = RuleCalc<AoVCappsRule>;
inline constexpr TNormCalcFunc CalcAoVSairanen = RuleCalc<AoVSairanenRule>;
// Scholz, Kitzman and Kirklin are the three entries flagged true in the Fixed column of the list
// below. The other four are false.
inline constexpr TNormCalcFunc CalcAoVScholz = RuleCalc<AoVScholzRule>;
inline constexpr TNormCalcFunc CalcAoVKitzman = RuleCalc<AoVKitzmanRule>;
inline constexpr TNormCalcFunc CalcAoVKirklin = RuleCalc<AoVKirklinRule>;

// clang-format off
inline constexpr auto AorticValveEntries = ParameterEntries(TParam::AorticValve, std::to_array({
    //    Rule             Source                    Comment Fixed  Kind            Id
    Entry<AoVCenterRule>  (TSource::MorvaneCenter,   "",     false, nkEquation, "aortic-valve/morvane-2002"),
    Entry<AoVSchulzRule>  (TSource::SchulzGiordano,  "",     false, nkMorphometric, "aortic-valve/schulz-giordano-1962"),
    Entry<AoVCappsRule>   (TSource::CappsEtAl,       "",     false, nkMorphometric, "aortic-valve/capps-2000"),
    Entry<AoVSairanenRule>(TSource::SairanenLouhimo, "",     false, nkEquation, "aortic-valve/sairanen-louhimo-1992"),
    Entry<AoVScholzRule>  (TSource::ScholzEtAl,      "",     true,  nkEquation, "aortic-valve/scholz-1988-fixed"),
    Entry<AoVKitzmanRule> (TSource::KitzmanEtAl,     "",     true,  nkMorphometric, "aortic-valve/kitzman-1988-fixed"),
    Entry<AoVKirklinRule> (TSource::KirklinEtAl,     "",     true,  nkEquation, "aortic-valve/kirklin-1993-fixed"),
}));
// clang-format on

} // namespace normvals

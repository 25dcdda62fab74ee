// Pulmonary artery diameter (mm): parameter 8.
#pragma once

#include "norms/rules.h"

namespace normvals {

// clang-format off

// Van Meurs-Van Woezik & Kredit, height, cm, in 5 cm steps. The first key is 40
// itself, so a height of exactly 40 cm gets no value. The three tables share
// their key column.

// Pulmonary trunk, key: height, cm.
inline constexpr auto PtVanMeurs = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {40,  6.5,  1.5},
    /*  1 */ {45,  7.5,  1.5},
    /*  2 */ {50,  8.5,  1.5},
    /*  3 */ {55,  9.5,  1.5},
    /*  4 */ {60,  10,   1.6},
    /*  5 */ {65,  11,   1.6},
    /*  6 */ {70,  12,   1.6},
    /*  7 */ {75,  13,   1.6},
    /*  8 */ {80,  14,   1.6},
    /*  9 */ {85,  15,   1.6},
    /* 10 */ {90,  16,   1.6},
    /* 11 */ {95,  17,   1.6},
    /* 12 */ {100, 18,   1.6},
    /* 13 */ {105, 18.5, 1.6},
    /* 14 */ {110, 19,   1.6},
    /* 15 */ {115, 20,   1.6},
    /* 16 */ {120, 21,   1.6},
    /* 17 */ {125, 22,   1.6},
    /* 18 */ {130, 23,   1.6},
    /* 19 */ {135, 24,   1.6},
    /* 20 */ {140, 25,   1.6},
    /* 21 */ {145, 0,    0},
});

// Hurwitt, pulmonary trunk, key: age, years. From 6 years on the data carry no SD.
inline constexpr auto PtHurwitt = std::to_array<TNormRow>({
    // Row    Key   M     SD
    /*  0 */ {0,    7.9,  1},
    /*  1 */ {0.25, 9.1,  1.2},
    /*  2 */ {0.5,  9.9,  1.6},
    /*  3 */ {0.75, 10.5, 1.9},
    /*  4 */ {1,    11.1, 1.6},
    /*  5 */ {1.5,  11.6, 1.4},
    /*  6 */ {2,    13.1, 2.1},
    /*  7 */ {3,    13.2, 1.9},
    /*  8 */ {4,    13.7, 1.8},
    /*  9 */ {5,    14.3, 1.9},
    /* 10 */ {6,    14.1, 0},
    /* 11 */ {7,    15.9, 0},
    /* 12 */ {8,    16.7, 0},
    /* 13 */ {9,    16.4, 0},
    /* 14 */ {10,   17.1, 0},
    /* 15 */ {11,   17.2, 0},
    /* 16 */ {12,   17.8, 0},
    /* 17 */ {13,   0,    0},
});

// Right pulmonary artery, key: height, cm.
inline constexpr auto RpaVanMeurs = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {40,  3.5,  1.5},
    /*  1 */ {45,  4.5,  1.5},
    /*  2 */ {50,  5,    1.4},
    /*  3 */ {55,  6,    1.5},
    /*  4 */ {60,  6.5,  1.5},
    /*  5 */ {65,  7,    1.4},
    /*  6 */ {70,  8,    1.4},
    /*  7 */ {75,  8.5,  1.5},
    /*  8 */ {80,  9.5,  1.4},
    /*  9 */ {85,  10,   1.4},
    /* 10 */ {90,  10.5, 1.4},
    /* 11 */ {95,  11.5, 1.5},
    /* 12 */ {100, 12,   1.4},
    /* 13 */ {105, 12.5, 1.4},
    /* 14 */ {110, 13.5, 1.5},
    /* 15 */ {115, 14.5, 1.5},
    /* 16 */ {120, 15,   1.4},
    /* 17 */ {125, 16,   1.5},
    /* 18 */ {130, 16.5, 1.5},
    /* 19 */ {135, 17,   1.5},
    /* 20 */ {140, 18,   1.5},
    /* 21 */ {145, 0,    0},
});

// Left pulmonary artery, key: height, cm.
inline constexpr auto LpaVanMeurs = std::to_array<TNormRow>({
    // Row    Key  M     SD
    /*  0 */ {40,  3.5,  1},
    /*  1 */ {45,  4,    1.1},
    /*  2 */ {50,  4.5,  1.1},
    /*  3 */ {55,  5.5,  1.1},
    /*  4 */ {60,  6,    1.1},
    /*  5 */ {65,  7,    1.1},
    /*  6 */ {70,  7.5,  1.1},
    /*  7 */ {75,  8,    1.1},
    /*  8 */ {80,  9,    1},
    /*  9 */ {85,  9.5,  1.1},
    /* 10 */ {90,  10.5, 1.1},
    /* 11 */ {95,  11,   1.1},
    /* 12 */ {100, 11.5, 1.1},
    /* 13 */ {105, 12.5, 1.1},
    /* 14 */ {110, 13,   1.1},
    /* 15 */ {115, 14,   1.1},
    /* 16 */ {120, 14.5, 1.1},
    /* 17 */ {125, 15.5, 1},
    /* 18 */ {130, 16,   1.1},
    /* 19 */ {135, 16.5, 1.1},
    /* 20 */ {140, 17.5, 1.1},
    /* 21 */ {145, 0,    0},
});

// clang-format on

static_assert(SameKeys(PtVanMeurs, RpaVanMeurs, LpaVanMeurs));

// Every interval table of this parameter, by name.
inline constexpr auto PulmonaryArteryTables = std::to_array<TNamedTable>({
    NORMVALS_TABLE(PtVanMeurs),
    NORMVALS_TABLE(PtHurwitt),
    NORMVALS_TABLE(RpaVanMeurs),
    NORMVALS_TABLE(LpaVanMeurs),
});

// One table each; the table's bounds are the only limits, and neither sex nor
// weight plays a part. Van Meurs-Van Woezik: height only, at any age.
inline constexpr TNormRule PulmTrunkVanMeursRule = HeightTableRule(PtVanMeurs);
inline constexpr TNormRule PulmTrunkHurwittRule = AgeTableRule(PtHurwitt);
inline constexpr TNormRule RightPulmArtVanMeursRule = HeightTableRule(RpaVanMeurs);
inline constexpr TNormRule LeftPulmArtVanMeursRule = HeightTableRule(LpaVanMeurs);

inline constexpr TNormCalcFunc CalcPulmTrunkVanMeurs = RuleCalc<PulmTrunkVanMeursRule>;
inline constexpr TNormCalcFunc CalcPulmTrunkHurwitt = RuleCalc<PulmTrunkHurwittRule>;
inline constexpr TNormCalcFunc CalcRightPulmArtVanMeurs = RuleCalc<RightPulmArtVanMeursRule>;
inline constexpr TNormCalcFunc CalcLeftPulmArtVanMeurs = RuleCalc<LeftPulmArtVanMeursRule>;

// Hurwitt does not report the condition of the preparation: the dataset is
// listed for unfixed and for fixed preparations, with one rule. The kind is
// catalogue data: the Van Meurs-Van Woezik rows count as equations although
// their calculators read tables.
// clang-format off
inline constexpr auto PulmonaryArteryEntries = ParameterEntries(TParam::PulmonaryArtery, std::to_array({
    //    Rule                      Source                   Comment                                                                                 Fixed  Kind            Id
    Entry<PulmTrunkVanMeursRule>   (TSource::VanMeursKredit, "Pulmonary trunk, 1-2 cm above pulmonary valve",                                         false, nkEquation, "pulmonary-artery/van-meurs-kredit-1982-trunk", TLevel::PulmonaryTrunk),
    Entry<PulmTrunkHurwittRule>    (TSource::Hurwitt,        "Pulmonary trunk. Level of measurement and condition of preparation are not reported", false, nkMorphometric, "pulmonary-artery/hurwitt-1947-trunk", TLevel::PulmonaryTrunk),
    Entry<RightPulmArtVanMeursRule>(TSource::VanMeursKredit, "Right pulmonary artery, 1-2 cm distal to the pulmonary trunk bifurcation",              false, nkEquation, "pulmonary-artery/van-meurs-kredit-1982-right", TLevel::RightPulmonaryArtery),
    Entry<LeftPulmArtVanMeursRule> (TSource::VanMeursKredit, "Left pulmonary artery",                                                                 false, nkEquation, "pulmonary-artery/van-meurs-kredit-1982-left", TLevel::LeftPulmonaryArtery),
    Entry<PulmTrunkHurwittRule>    (TSource::Hurwitt,        "Pulmonary trunk. Level of measurement and condition of preparation are not reported", true,  nkMorphometric, "pulmonary-artery/hurwitt-1947-trunk-fixed", TLevel::PulmonaryTrunk),
}));
// clang-format on

} // namespace normvals

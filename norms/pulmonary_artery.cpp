#include "norms/pulmonary_artery.h"

namespace normvals {
namespace {

// clang-format off

// Van Meurs-Van Woezik & Kredit: height, cm, in 5 cm steps. The first key is 40
// itself, so a height of exactly 40 cm gets no value.
constexpr std::array<double, 22> VanMeursHeights = {
     40.0,  45.0,  50.0,  55.0,  60.0,  65.0,  70.0,  75.0,  80.0,  85.0,  90.0,
     95.0, 100.0, 105.0, 110.0, 115.0, 120.0, 125.0, 130.0, 135.0, 140.0, 145.0};

// Pulmonary trunk, key: height, cm (VanMeursHeights).
constexpr std::array<TValues, 22> PtVanMeursValues = {{
    // Row   M     SD         Key
    /*  0 */ {6.5,  1.5},  //  40
    /*  1 */ {7.5,  1.5},  //  45
    /*  2 */ {8.5,  1.5},  //  50
    /*  3 */ {9.5,  1.5},  //  55
    /*  4 */ {10.0, 1.6},  //  60
    /*  5 */ {11.0, 1.6},  //  65
    /*  6 */ {12.0, 1.6},  //  70
    /*  7 */ {13.0, 1.6},  //  75
    /*  8 */ {14.0, 1.6},  //  80
    /*  9 */ {15.0, 1.6},  //  85
    /* 10 */ {16.0, 1.6},  //  90
    /* 11 */ {17.0, 1.6},  //  95
    /* 12 */ {18.0, 1.6},  // 100
    /* 13 */ {18.5, 1.6},  // 105
    /* 14 */ {19.0, 1.6},  // 110
    /* 15 */ {20.0, 1.6},  // 115
    /* 16 */ {21.0, 1.6},  // 120
    /* 17 */ {22.0, 1.6},  // 125
    /* 18 */ {23.0, 1.6},  // 130
    /* 19 */ {24.0, 1.6},  // 135
    /* 20 */ {25.0, 1.6},  // 140
    /* 21 */ {0.0,  0.0},  // 145
}};

// Right pulmonary artery, key: height, cm (VanMeursHeights).
constexpr std::array<TValues, 22> RpaVanMeursValues = {{
    // Row   M     SD         Key
    /*  0 */ {3.5,  1.5},  //  40
    /*  1 */ {4.5,  1.5},  //  45
    /*  2 */ {5.0,  1.4},  //  50
    /*  3 */ {6.0,  1.5},  //  55
    /*  4 */ {6.5,  1.5},  //  60
    /*  5 */ {7.0,  1.4},  //  65
    /*  6 */ {8.0,  1.4},  //  70
    /*  7 */ {8.5,  1.5},  //  75
    /*  8 */ {9.5,  1.4},  //  80
    /*  9 */ {10.0, 1.4},  //  85
    /* 10 */ {10.5, 1.4},  //  90
    /* 11 */ {11.5, 1.5},  //  95
    /* 12 */ {12.0, 1.4},  // 100
    /* 13 */ {12.5, 1.4},  // 105
    /* 14 */ {13.5, 1.5},  // 110
    /* 15 */ {14.5, 1.5},  // 115
    /* 16 */ {15.0, 1.4},  // 120
    /* 17 */ {16.0, 1.5},  // 125
    /* 18 */ {16.5, 1.5},  // 130
    /* 19 */ {17.0, 1.5},  // 135
    /* 20 */ {18.0, 1.5},  // 140
    /* 21 */ {0.0,  0.0},  // 145
}};

// Left pulmonary artery, key: height, cm (VanMeursHeights).
constexpr std::array<TValues, 22> LpaVanMeursValues = {{
    // Row   M     SD         Key
    /*  0 */ {3.5,  1.0},  //  40
    /*  1 */ {4.0,  1.1},  //  45
    /*  2 */ {4.5,  1.1},  //  50
    /*  3 */ {5.5,  1.1},  //  55
    /*  4 */ {6.0,  1.1},  //  60
    /*  5 */ {7.0,  1.1},  //  65
    /*  6 */ {7.5,  1.1},  //  70
    /*  7 */ {8.0,  1.1},  //  75
    /*  8 */ {9.0,  1.0},  //  80
    /*  9 */ {9.5,  1.1},  //  85
    /* 10 */ {10.5, 1.1},  //  90
    /* 11 */ {11.0, 1.1},  //  95
    /* 12 */ {11.5, 1.1},  // 100
    /* 13 */ {12.5, 1.1},  // 105
    /* 14 */ {13.0, 1.1},  // 110
    /* 15 */ {14.0, 1.1},  // 115
    /* 16 */ {14.5, 1.1},  // 120
    /* 17 */ {15.5, 1.0},  // 125
    /* 18 */ {16.0, 1.1},  // 130
    /* 19 */ {16.5, 1.1},  // 135
    /* 20 */ {17.5, 1.1},  // 140
    /* 21 */ {0.0,  0.0},  // 145
}};

// Hurwitt, pulmonary trunk, key: age, years. From 6 years on the data carry no SD.
constexpr std::array<TNormRow, 18> PtHurwitt = {{
    // Row   Key    M     SD
    /*  0 */ {0.0,  7.9,  1.0},
    /*  1 */ {0.25, 9.1,  1.2},
    /*  2 */ {0.5,  9.9,  1.6},
    /*  3 */ {0.75, 10.5, 1.9},
    /*  4 */ {1.0,  11.1, 1.6},
    /*  5 */ {1.5,  11.6, 1.4},
    /*  6 */ {2.0,  13.1, 2.1},
    /*  7 */ {3.0,  13.2, 1.9},
    /*  8 */ {4.0,  13.7, 1.8},
    /*  9 */ {5.0,  14.3, 1.9},
    /* 10 */ {6.0,  14.1, 0.0},
    /* 11 */ {7.0,  15.9, 0.0},
    /* 12 */ {8.0,  16.7, 0.0},
    /* 13 */ {9.0,  16.4, 0.0},
    /* 14 */ {10.0, 17.1, 0.0},
    /* 15 */ {11.0, 17.2, 0.0},
    /* 16 */ {12.0, 17.8, 0.0},
    /* 17 */ {13.0, 0.0,  0.0},
}};

// clang-format on

constexpr auto PtVanMeurs = KeyedTable(VanMeursHeights, PtVanMeursValues);
constexpr auto RpaVanMeurs = KeyedTable(VanMeursHeights, RpaVanMeursValues);
constexpr auto LpaVanMeurs = KeyedTable(VanMeursHeights, LpaVanMeursValues);

static_assert(IsWellFormedTable(PtVanMeurs));
static_assert(IsWellFormedTable(PtHurwitt));
static_assert(IsWellFormedTable(RpaVanMeurs));
static_assert(IsWellFormedTable(LpaVanMeurs));

// The key looked up in one table; the table's bounds are the only limits, and
// neither sex nor weight plays a part.
void KeyTableRule(double& M, double& SD, double Key, TNormTable Table) {
    M = 0;
    SD = 0;
    LookupInterval(Table, Key, M, SD);
}

} // namespace

const std::array<TNamedTable, 4> PulmonaryArteryTables = {{
    {"PtVanMeurs", PtVanMeurs},
    {"PtHurwitt", PtHurwitt},
    {"RpaVanMeurs", RpaVanMeurs},
    {"LpaVanMeurs", LpaVanMeurs},
}};

// Van Meurs-Van Woezik: height only, at any age.
void CalcPulmTrunkVanMeurs(std::string_view, double& M, double& SD, double, double Height, double) {
    KeyTableRule(M, SD, Height, PtVanMeurs);
}

void CalcPulmTrunkHurwitt(std::string_view, double& M, double& SD, double Age, double, double) {
    KeyTableRule(M, SD, Age, PtHurwitt);
}

void CalcRightPulmArtVanMeurs(std::string_view, double& M, double& SD, double, double Height,
                              double) {
    KeyTableRule(M, SD, Height, RpaVanMeurs);
}

void CalcLeftPulmArtVanMeurs(std::string_view, double& M, double& SD, double, double Height,
                             double) {
    KeyTableRule(M, SD, Height, LpaVanMeurs);
}

} // namespace normvals

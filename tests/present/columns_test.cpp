#include <gtest/gtest.h>

#include <string>

#include "present/columns.h"

namespace normvals {
namespace {

TEST(Columns, TheGridsFiveColumns) {
    struct Expect {
        TColumnRole role;
        const char* caption;
        TColumnAlign align;
        bool wraps;
        int width;
    };
    const Expect expect[] = {
        {TColumnRole::Database, "Normative database", TColumnAlign::Left, true, 120},
        {TColumnRole::MeanSd, "M \u00b1 SD", TColumnAlign::Centre, false, 100},
        {TColumnRole::ZScore, "Z-score", TColumnAlign::Centre, false, 64},
        {TColumnRole::PctOfNorm, "% of norm", TColumnAlign::Left, false, 80},
        {TColumnRole::Commentary, "Commentary", TColumnAlign::Left, true, 64},
    };
    ASSERT_EQ(std::size(expect), static_cast<std::size_t>(ColumnCount));
    for (int i = 0; i < ColumnCount; ++i) {
        SCOPED_TRACE(expect[i].caption);
        const TColumn& c = Columns[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.Role, expect[i].role);
        EXPECT_EQ(ColumnRoleAt(i), expect[i].role);
        EXPECT_EQ(ColumnPosition(expect[i].role), i);
        EXPECT_EQ(&ColumnOf(expect[i].role), &c);
        EXPECT_EQ(c.Caption, expect[i].caption);
        EXPECT_EQ(c.HeaderAlign, expect[i].align);
        EXPECT_EQ(c.Wraps, expect[i].wraps);
        EXPECT_EQ(c.InitialWidth, expect[i].width);
    }
}

TEST(Columns, CellTextByRole) {
    TResRec capps{"S.B.Capps et al., 2000", "", 22.6, 1.7, -1.5294117647058831, 88.49557522123894,
                  nkMorphometric,           0,  true};
    TResRec kitzman{"D.W.Kitzman et al., 1988", "fixed",       22.0, 0, 0,
                    90.9090909090909,           nkMorphometric};
    TResRec negative{"Neg", "c", 0.125, 0.005, -10, -50, nkEquation, 0, true};
    // The value is the mean: a Z-score of 0, computed, shown as any other.
    TResRec atMean{"Mean", "", 22.6, 1.7, 0, 100, nkMorphometric, 0, true};
    TResRec noValue{"None", "", 22.6, 1.7, 0, 0, nkMorphometric, 0, false};
    struct Case {
        const TResRec* row;
        TColumnRole role;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {&capps, TColumnRole::Database, '.', "S.B.Capps et al., 2000"},
        {&capps, TColumnRole::MeanSd, '.', "22.60 \u00b1 1.70"},
        {&capps, TColumnRole::MeanSd, ',', "22,60 \u00b1 1,70"},
        {&capps, TColumnRole::ZScore, '.', "-1.53"},
        {&capps, TColumnRole::PctOfNorm, '.', "88.50"},
        {&capps, TColumnRole::Commentary, '.', ""},
        {&kitzman, TColumnRole::MeanSd, '.', "22.00"}, // SD 0: M alone
        {&kitzman, TColumnRole::ZScore, '.', ""},      // SD 0: no Z-score
        {&atMean, TColumnRole::ZScore, '.', "0.00"},
        {&atMean, TColumnRole::ZScore, ',', "0,00"},
        {&noValue, TColumnRole::ZScore, '.', ""},
        {&kitzman, TColumnRole::PctOfNorm, '.', "90.91"},
        {&kitzman, TColumnRole::Commentary, '.', "fixed"},
        {&negative, TColumnRole::MeanSd, '.', "0.13 \u00b1 0.01"}, // halves away from zero
        {&negative, TColumnRole::ZScore, '.', "-10.00"},
        {&negative, TColumnRole::PctOfNorm, '.', ""}, // a negative percentage is never shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row->DbName) + " / " + std::string(ColumnOf(c.role).Caption));
        EXPECT_EQ(CellText(*c.row, c.role, c.separator), c.text);
    }
}

TEST(Columns, KindLegends) {
    EXPECT_EQ(KindLegend(nkEquation), "Equation calculation");
    EXPECT_EQ(KindLegend(nkMorphometric), "Morphometric data");
    EXPECT_EQ(KindLegend(0), "");
    EXPECT_EQ(KindLegend(3), "");
}

} // namespace
} // namespace normvals

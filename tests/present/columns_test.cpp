#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "present/columns.h"

namespace normvals {
namespace {

// Every column can be shown and written: a caption of its own, a width, and
// for a row with every value present a cell text; where that text is not the
// row's own label or commentary it is a formatted number, and JSON and CSV need
// a key of its own for it. Position and role lead to the same column.
TEST(Columns, EveryColumnHasACaptionACellTextAndItsKey) {
    const TResRec full{
        "Database label", "Commentary text", 22.6, 1.7, -1.5, 88.5, nkEquation, 0, true};
    std::set<std::string_view> captions, keys;
    for (int i = 0; i < ColumnCount; ++i) {
        const TColumn& c = Columns[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(c.Caption));
        EXPECT_EQ(ColumnRoleAt(i), c.Role);
        EXPECT_EQ(ColumnPosition(c.Role), i);
        EXPECT_EQ(&ColumnOf(c.Role), &c);
        EXPECT_FALSE(c.Caption.empty());
        EXPECT_TRUE(captions.insert(c.Caption).second) << "caption twice";
        EXPECT_GT(c.InitialWidth, 0);
        const std::string text = CellText(full, c.Role, '.');
        EXPECT_FALSE(text.empty());
        const bool ownText = text == full.DbName || text == full.Comment;
        EXPECT_EQ(c.TextKey.empty(), ownText) << text;
        if (!c.TextKey.empty()) {
            EXPECT_TRUE(keys.insert(c.TextKey).second) << "key twice: " << c.TextKey;
        }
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

// A column for the width rule's tables: only wrapping and the cap count.
constexpr TColumn Fixed{TColumnRole::MeanSd, "F", TColumnAlign::Left, false, 10, 0, "f", "f"};
constexpr TColumn Wrapped{TColumnRole::Commentary, "W", TColumnAlign::Left, true, 10, 0, "", "w"};
constexpr TColumn Capped{TColumnRole::Database, "C", TColumnAlign::Left, true, 10, 250, "", "c"};

// The width rule on the column table and on tables of other shapes: the
// columns that do not wrap keep their widths wherever they stand, the wrapped
// ones share the rest, the capped one at most its cap (scaled), the last one
// the rest; no width below 0.
TEST(Columns, WidthRuleSharesTheRestAmongTheWrappedColumns) {
    struct Case {
        const char* name;
        std::vector<TColumn> table;
        int outer;
        double scale;
        std::vector<int> given; // widths of the columns that do not wrap; others ignored
        std::vector<int> widths;
    };
    // The dialog's layout: the label capped, three fixed, the commentary.
    const std::vector<TColumn> five{Capped, Fixed, Fixed, Fixed, Wrapped};
    const std::vector<int> design{-1, 100, 64, 80, -1};
    const std::vector<Case> cases = {
        {"dialog layout 797: capped", five, 797, 1, design, {250, 100, 64, 80, 303}},
        {"600: halves", five, 600, 1, design, {178, 100, 64, 80, 178}},
        {"601: odd, half pixel lost", five, 601, 1, design, {178, 100, 64, 80, 179}},
        {"743: just below the cap", five, 743, 1, design, {249, 100, 64, 80, 250}},
        {"744: exactly the cap", five, 744, 1, design, {250, 100, 64, 80, 250}},
        {"745: above the cap", five, 745, 1, design, {250, 100, 64, 80, 251}},
        {"244: middle columns only", five, 244, 1, design, {0, 100, 64, 80, 0}},
        {"243: truncates toward zero", five, 243, 1, design, {0, 100, 64, 80, 0}},
        {"200: narrower than middle", five, 200, 1, design, {0, 100, 64, 80, 0}},
        // 1.25 scales the cap to 313 (312.5 rounded away from zero).
        {"scaled layout", five, 996, 1.25, {-1, 125, 80, 100, -1}, {313, 125, 80, 100, 378}},
        {"one middle column", {Capped, Fixed, Wrapped}, 600, 1, {-1, 100, -1}, {250, 100, 250}},
        {"five middle columns",
         {Capped, Fixed, Fixed, Fixed, Fixed, Fixed, Wrapped},
         600,
         1,
         {-1, 50, 50, 50, 50, 50, -1},
         {175, 50, 50, 50, 50, 50, 175}},
        {"fixed columns at the edges",
         {Fixed, Capped, Fixed, Wrapped, Fixed},
         500,
         1,
         {40, -1, 60, -1, 100},
         {40, 150, 60, 150, 100}},
        {"three wrapped columns, one capped",
         {Capped, Fixed, Wrapped, Wrapped},
         1000,
         1,
         {-1, 100, -1, -1},
         {250, 100, 300, 350}},
        {"one wrapped column takes all", {Fixed, Wrapped}, 300, 1, {100, -1}, {100, 200}},
        {"no wrapped column", {Fixed, Fixed}, 300, 1, {100, 120}, {100, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> widths = c.given;
        FitWrappedColumns(c.table, c.outer, c.scale, widths);
        EXPECT_EQ(widths, c.widths);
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

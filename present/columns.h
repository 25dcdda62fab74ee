// The result columns: one table of roles with caption, alignment, wrapping and
// initial width, used by the grid, the document and every text output. A
// cell's text is chosen by its role, never by a column number.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/types.h"

namespace normvals {

// What a column shows; the value is its position, left to right.
enum class TColumnRole : std::uint8_t {
    Database,   // the normative database's label
    MeanSd,     // "M ± SD", or M alone when SD is 0
    ZScore,     // empty when not computed
    PctOfNorm,  // empty when 0 or negative
    Commentary, // level of measurement and the like
};

enum class TColumnAlign : std::uint8_t { Left, Centre };

struct TColumn {
    TColumnRole Role;
    std::string_view Caption;
    TColumnAlign HeaderAlign;
    bool Wraps;       // broken into lines at word boundaries; otherwise cut with an ellipsis
    int InitialWidth; // pixels at 96 dots per inch, before the grid's width rule
    int MaxWidth;     // a wrapped column's most pixels (96 dots per inch) by the width rule;
                      // 0: no limit
    std::string_view TextKey;   // key of the cell text in JSON and CSV; empty where the text is
                                // the row's own label or commentary
    std::string_view ClassName; // the web page's class for the column's cells
};

inline constexpr int ColumnCount = 5;

inline constexpr std::array<TColumn, ColumnCount> Columns = {{
    {TColumnRole::Database, "Normative database", TColumnAlign::Left, true, 120, 250, "",
     "database"},
    {TColumnRole::MeanSd, "M \u00b1 SD", TColumnAlign::Centre, false, 100, 0, "m_sd_text",
     "mean-sd"},
    {TColumnRole::ZScore, "Z-score", TColumnAlign::Centre, false, 64, 0, "z_text", "z-score"},
    {TColumnRole::PctOfNorm, "% of norm", TColumnAlign::Left, false, 80, 0, "pct_text",
     "pct-of-norm"},
    {TColumnRole::Commentary, "Commentary", TColumnAlign::Left, true, 64, 0, "", "commentary"},
}};

constexpr bool ColumnsInRoleOrder() {
    for (int i = 0; i < ColumnCount; ++i)
        if (static_cast<int>(Columns[static_cast<std::size_t>(i)].Role) != i)
            return false;
    return true;
}
static_assert(ColumnsInRoleOrder(), "a column's position is its role's value");

constexpr int ColumnPosition(TColumnRole Role) {
    return static_cast<int>(Role);
}
constexpr const TColumn& ColumnOf(TColumnRole Role) {
    return Columns[static_cast<std::size_t>(Role)];
}
// The role at a grid position; Position must be 0..ColumnCount - 1.
constexpr TColumnRole ColumnRoleAt(int Position) {
    return Columns[static_cast<std::size_t>(Position)].Role;
}

// The width rule of a grid OuterWidth pixels wide (its whole width, border
// included) with the columns of Table, Widths holding one width per column.
// The columns that do not wrap keep the widths Widths holds for them. The
// wrapped ones share what remains: A is the remainder divided by their number,
// truncated toward zero; each wrapped column but the last gets A, or its
// MaxWidth times Scale (rounded) when that is smaller; the last takes the rest.
// No width is below 0.
void FitWrappedColumns(std::span<const TColumn> Table, int OuterWidth, double Scale,
                       std::span<int> Widths);

// The cell text of a result row in the given role, as the grid shows it:
// "#0.00" numbers with the decimal separator.
std::string CellText(const TResRec& Row, TColumnRole Role, char DecimalSeparator);
void AppendCellText(std::string& Out, const TResRec& Row, TColumnRole Role, char DecimalSeparator);

// A colour as red, green and blue.
struct TRgb {
    std::uint8_t Red, Green, Blue;
};

// A norm's kind as every front end shows it: the background of its rows
// (the window's grid and swatch, the page's "kind-N" rows, the document's
// fill) and the legend that says what the colour means. Laid out as the
// legend reads.
struct TKindStyle {
    TNormKind Kind;
    TRgb Colour;
    std::string_view Legend;
};

inline constexpr std::string_view EquationLegend = "Equation calculation";
inline constexpr std::string_view MorphometricLegend = "Morphometric data";

inline constexpr std::array<TKindStyle, 2> KindStyles = {{
    {nkEquation, {205, 236, 255}, EquationLegend},         // light blue
    {nkMorphometric, {255, 232, 232}, MorphometricLegend}, // light pink
}};

// The style of Kind; nullptr for an unknown kind.
constexpr const TKindStyle* KindStyleOf(std::uint8_t Kind) {
    for (const TKindStyle& s : KindStyles)
        if (s.Kind == Kind)
            return &s;
    return nullptr;
}

// The legend of a norm's kind (the row colour's meaning); empty for an
// unknown kind.
constexpr std::string_view KindLegend(std::uint8_t Kind) {
    const TKindStyle* s = KindStyleOf(Kind);
    return s ? s->Legend : std::string_view();
}

// The row colour of a norm's kind; white for an unknown kind.
constexpr TRgb KindColour(std::uint8_t Kind) {
    const TKindStyle* s = KindStyleOf(Kind);
    return s ? s->Colour : TRgb{255, 255, 255};
}

} // namespace normvals

// Presentation rules of the results grid that need no window: cell colours,
// the common row height and a caption's width.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/types.h"
#include "present/columns.h"

namespace normvals {

// A cell of the grid: column and row, both 0-based.
struct TGridCell {
    int Column = 0;
    int Row = 0;
};

// Cell text indents, pixels: the text starts 6 right of the cell's left edge
// and 2 below its top, and keeps 6 free at the right edge.
inline constexpr int GridTextIndentLeft = 6;
inline constexpr int GridTextIndentRight = 6;
inline constexpr int GridTextIndentTop = 2;

// Colours the grid draws with.
inline const QColor GridNavy{0, 0, 128};
inline const QColor GridLineColour{0xC0, 0xC0, 0xC0};
inline const QColor GridHeaderBackground{0xF0, 0xF0, 0xF0};
inline const QColor GridHeaderText{128, 0, 0};
// Commentary text and the grid's empty line: a dark grey that keeps a contrast
// of at least 4.5:1 on both row colours and on white.
inline const QColor GridCommentText{96, 96, 96};

// The second marker of a finding (a Z-score outside the limits): a band at
// the cell's left in the whole-heart mark's dark red, at least 3:1 against
// white and both row colours; and the solid frame of the current row, shown
// with or without the focus, in navy (at least 3:1 on every row colour).
inline const QColor GridFindingBand{160, 0, 0};
inline constexpr int GridFindingBandWidth = 3;
inline constexpr int GridCurrentRowFrame = 2;

// Contrast ratio of two colours by their relative luminance, 1 to 21.
double ContrastRatio(const QColor& A, const QColor& B);

struct TCellColors {
    QColor Font;
    QColor Brush;
};

// The colours a cell's colours are chosen from. The two legend colours are read
// from the legend shapes each time, so that rows and legend always agree.
struct TGridColourSource {
    QColor Equation;     // rows of kind 1
    QColor Morphometric; // rows of kind 2
    QColor WindowText;   // text outside the commentary, outside the current row
};

// Sets the font and brush colour of a cell of a row of the given kind.
// Colors holds the grid's defaults on entry; a kind other than 1 or 2 keeps
// the default brush.
void NormGridCellColors(const TGridCell& Cell, std::uint8_t Kind, int CurrentRow,
                        const TGridColourSource& Source, TCellColors& Colors);

// Height, in pixels, of Text broken into lines at word boundaries to fit Width.
using TTextHeightFunc = std::function<int(std::string_view Text, int Width)>;

// The one row height for Rows in a grid of the columns of Table, ColumnWidths
// wide: the tallest cell text of a wrapped column, wrapped to its column less
// the indents, plus twice the top indent plus 2.
int NormGridRowHeight(std::span<const TResRec> Rows, std::span<const TColumn> Table,
                      std::span<const int> ColumnWidths, char DecimalSeparator,
                      const TTextHeightFunc& TextHeight);

// The width a column needs for its caption in the header font Metrics: the
// caption's advance and the text indents.
int CaptionWidth(const QFontMetrics& Metrics, const TColumn& Column);

// Height of Text drawn in Metrics' font, wrapped between words to Width (a word
// wider than Width is not split), as the grid draws the wrapped columns.
int WrappedTextHeight(const QFontMetrics& Metrics, const QString& Text, int Width);

// The alignment flags the grid draws a wrapped cell text with; measuring uses
// the same ones.
inline constexpr int GridWrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace normvals

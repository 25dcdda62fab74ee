/*
 * Colour and size helpers for the grid. NormGridCellColors always sets the font colour, but sets
 * the brush only for equation and morphometric rows and leaves Colors.Brush as given otherwise.
 * NormGridRowHeight measures every wrapping cell of every row and keeps the tallest, so one height
 * fits all rows.
 */
#include "ui/grid_rules.h"

#include <algorithm>
#include <cmath>

namespace normvals {

void NormGridCellColors(const TGridCell& Cell, std::uint8_t Kind, int CurrentRow,
                        const TGridColourSource& Source, TCellColors& Colors) {
    // Commentary keeps its own colour even in the current row.
    if (ColumnRoleAt(Cell.Column) == TColumnRole::Commentary)
        Colors.Font = GridCommentText;
    else
        Colors.Font = Cell.Row == CurrentRow ? GridNavy : Source.WindowText;
    if (Kind == nkEquation)
        Colors.Brush = Source.Equation;
    else if (Kind == nkMorphometric)
        Colors.Brush = Source.Morphometric;
}

int NormGridRowHeight(std::span<const TResRec> Rows, std::span<const TColumn> Table,
                      std::span<const int> ColumnWidths, char DecimalSeparator,
                      const TTextHeightFunc& TextHeight) {
    int h = 0;
    for (const TResRec& r : Rows) {
        for (std::size_t c = 0; c < Table.size(); ++c) {
            if (!Table[c].Wraps)
                continue;
            // ColumnWidths needs an entry for each column of Table.
            const int width = ColumnWidths[c] - GridTextIndentLeft - GridTextIndentRight;
            h = std::max(h, TextHeight(CellText(r, Table[c].Role, DecimalSeparator), width));
        }
    }
    // With no wrapping column h stays 0, leaving only the padding 2 * GridTextIndentTop + 2.
    return h + 2 * GridTextIndentTop + 2;
}

int CaptionWidth(const QFontMetrics& Metrics, const TColumn& Column) {
    const QString caption =
        QString::fromUtf8(Column.Caption.data(), static_cast<qsizetype>(Column.Caption.size()));
    return Metrics.horizontalAdvance(caption) + GridTextIndentLeft + GridTextIndentRight;
}

int WrappedTextHeight(const QFontMetrics& Metrics, const QString& Text, int Width) {
    // The tall area lets the text grow freely; a negative width is clamped to 0.
    const QRect area(0, 0, std::max(Width, 0), 1 << 20);
    return Metrics.boundingRect(area, GridWrapFlags, Text).height();
}

double ContrastRatio(const QColor& A, const QColor& B) {
    auto luminance = [](const QColor& C) {
        auto linear = [](int Channel) {
            const double c = Channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(C.red()) + 0.7152 * linear(C.green()) + 0.0722 * linear(C.blue());
    };
    const double a = luminance(A);
    const double b = luminance(B);
    // From 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace normvals

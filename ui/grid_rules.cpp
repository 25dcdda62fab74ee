#include "ui/grid_rules.h"

#include <algorithm>
#include <cmath>

namespace normvals {

void NormGridCellColors(const TGridCell& Cell, std::uint8_t Kind, int CurrentRow,
                        const TGridColourSource& Source, TCellColors& Colors) {
    if (ColumnRoleAt(Cell.Column) == TColumnRole::Commentary)
        Colors.Font = GridCommentText;
    else
        Colors.Font = Cell.Row == CurrentRow ? GridNavy : Source.WindowText;
    if (Kind == nkEquation)
        Colors.Brush = Source.Equation;
    else if (Kind == nkMorphometric)
        Colors.Brush = Source.Morphometric;
}

TEdgeColumnWidths NormGridEdgeWidths(int OuterWidth, int Middle1, int Middle2, int Middle3,
                                     int LabelCap) {
    const int middle = Middle1 + Middle2 + Middle3;
    const int half = (OuterWidth - middle) / 2; // truncates toward zero
    TEdgeColumnWidths w;
    w.Label = std::max(half >= LabelCap ? LabelCap : half, 0);
    // A column is never narrower than 0, also when the grid is narrower than its
    // middle columns.
    w.Comment = std::max(OuterWidth - w.Label - middle, 0);
    return w;
}

int NormGridRowHeight(std::span<const TResRec> Rows, int LabelColumnWidth, int CommentColumnWidth,
                      const TTextHeightFunc& TextHeight) {
    const int labelWidth = LabelColumnWidth - GridTextIndentLeft - GridTextIndentRight;
    const int commentWidth = CommentColumnWidth - GridTextIndentLeft - GridTextIndentRight;
    int h = 0;
    for (const TResRec& r : Rows) {
        h = std::max(h, TextHeight(r.Comment, commentWidth));
        h = std::max(h, TextHeight(r.DbName, labelWidth));
    }
    return h + 2 * GridTextIndentTop + 2;
}

int WrappedTextHeight(const QFontMetrics& Metrics, const QString& Text, int Width) {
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
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace normvals

/*
 * Derives the grid's column widths and the text of a result row's cells. FitWrappedColumns takes
 * what the non-wrapping columns leave of the outer width and splits it among the wrapping ones.
 * AppendCellText picks the row field by role and writes numbers with two decimals, and CellText
 * returns that text as a new string.
 */
#include "present/columns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/text.h"
#include "present/rows.h"

namespace normvals {

void FitWrappedColumns(std::span<const TColumn> Table, int OuterWidth, double Scale,
                       std::span<int> Widths) {
    int remainder = OuterWidth;
    int wrapped = 0;
    // Read only after the early return, so whenever it is used it names a wrapping column.
    std::size_t last = Table.size();
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (Table[i].Wraps) {
            ++wrapped;
            last = i;
        } else {
            remainder -= Widths[i];
        }
    }
    if (wrapped == 0)
        return;
    // With an outer width of 500 and fixed widths of 100, 64 and 80, the remainder is 256 and the
    // share is 128 for two wrapped columns.
    const int share = remainder / wrapped; // truncates toward zero
    for (std::size_t i = 0; i < last; ++i) {
        if (!Table[i].Wraps)
            continue;
        const int cap = static_cast<int>(std::lround(Table[i].MaxWidth * Scale));
        // The cap applies only when MaxWidth is set and the share reaches it; at Scale 1 the first
        // wrapped column gets 128 (below its cap of 250), leaving 128 for the last.
        Widths[i] = std::max(Table[i].MaxWidth > 0 && share >= cap ? cap : share, 0);
        remainder -= Widths[i];
    }
    Widths[last] = std::max(remainder, 0);
}

std::string CellText(const TResRec& Row, TColumnRole Role, char DecimalSeparator) {
    std::string s;
    AppendCellText(s, Row, Role, DecimalSeparator);
    return s;
}

void AppendCellText(std::string& Out, const TResRec& Row, TColumnRole Role, char DecimalSeparator) {
    switch (Role) {
    case TColumnRole::Database:
        Out += Row.DbName;
        break;
    case TColumnRole::MeanSd:
        AppendFixed2(Out, Row.M, DecimalSeparator);
        // An SD of 0 or below shows M alone.
        if (Row.SD > 0) {
            Out += " \u00b1 ";
            AppendFixed2(Out, Row.SD, DecimalSeparator);
        }
        break;
    case TColumnRole::ZScore:
        if (ZScoreComputed(Row))
            AppendFixed2(Out, Row.ZScore, DecimalSeparator);
        break;
    case TColumnRole::PctOfNorm:
        if (Row.PctOfNorm > 0)
            AppendFixed2(Out, Row.PctOfNorm, DecimalSeparator);
        break;
    case TColumnRole::Commentary:
        Out += Row.Comment;
        break;
    }
}

} // namespace normvals

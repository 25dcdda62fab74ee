/*
 * Renders one result row's cell for a grid column; AppendCellText writes into the caller's string
 * so a whole row can be built in one buffer, and CellText wraps it.
 */
#include "core/cells.h"

#include "core/text.h"

namespace normvals {

std::string CellText(const TResRec& R, int Column, char DecimalSeparator) {
    std::string s;
    AppendCellText(s, R, Column, DecimalSeparator);
    return s;
}

void AppendCellText(std::string& Out, const TResRec& R, int Column, char DecimalSeparator) {
    switch (Column) {
    case 0:
        Out += R.DbName;
        break;
    case 1:
        AppendFixed2(Out, R.M, DecimalSeparator);
        // The ± SD part appears only for a positive SD, so a norm without one shows just its mean.
        if (R.SD > 0) {
            Out += " \u00b1 ";
            AppendFixed2(Out, R.SD, DecimalSeparator);
        }
        break;
    case 2:
        // A Z-score of 0, which EvaluateNorms stores when it computes none, leaves the cell empty.
        if (R.ZScore != 0)
            AppendFixed2(Out, R.ZScore, DecimalSeparator);
        break;
    case 3:
        if (R.PctOfNorm > 0)
            AppendFixed2(Out, R.PctOfNorm, DecimalSeparator);
        break;
    case 4:
        Out += R.Comment;
        break;
    default:
        break;
    }
}

} // namespace normvals

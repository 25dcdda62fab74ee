#include "core/cells.h"

#include "core/text.h"

namespace normvals {

std::string CellText(const TResRec& R, int Column, char DecimalSeparator) {
    switch (Column) {
    case 0:
        return std::string(R.DbName);
    case 1: {
        std::string s = FormatFixed2(R.M, DecimalSeparator);
        if (R.SD > 0) {
            s += " \u00b1 ";
            s += FormatFixed2(R.SD, DecimalSeparator);
        }
        return s;
    }
    case 2:
        return R.ZScore != 0 ? FormatFixed2(R.ZScore, DecimalSeparator) : std::string();
    case 3:
        return R.PctOfNorm > 0 ? FormatFixed2(R.PctOfNorm, DecimalSeparator) : std::string();
    case 4:
        return std::string(R.Comment);
    default:
        return {};
    }
}

} // namespace normvals

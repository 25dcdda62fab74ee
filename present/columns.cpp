#include "present/columns.h"

#include "core/text.h"
#include "present/rows.h"

namespace normvals {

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

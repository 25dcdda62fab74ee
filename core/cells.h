// The results grid's columns and cell texts, shared by the window, the command
// line and the document export.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/types.h"

namespace normvals {

inline constexpr int GridColumnCount = 5;

inline constexpr std::array<std::string_view, GridColumnCount> GridCaptions = {
    "Normative database", "M \u00b1 SD", "Z-score", "% of norm", "Commentary"};

inline constexpr std::string_view EquationLegend = "Equation calculation";
inline constexpr std::string_view MorphometricLegend = "Morphometric data";

// Text of column Column (0..4) of a result row.
std::string CellText(const TResRec& R, int Column, char DecimalSeparator);
// The same, appended to Out.
void AppendCellText(std::string& Out, const TResRec& R, int Column, char DecimalSeparator);

} // namespace normvals

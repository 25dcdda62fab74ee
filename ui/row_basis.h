// What the window shows about one result row beyond its cells: the paragraph
// with its basis, percentile and normal limits, and the chart of its norm as
// SVG. Both come from the presentation layer, so the window, the command line
// and the document say the same.
#pragma once

#include <string>

#include "core/types.h"

namespace normvals {

// The row's paragraph, one line of plain text.
std::string RowBasisText(const TResRec& Row, const TPatientInput& Input, char DecimalSeparator);

// The chart of the row's norm with the patient on it, a whole SVG document;
// empty when the row's entry has no rule to draw.
std::string RowChartSvg(const TResRec& Row, const TPatientInput& Input, char DecimalSeparator);

} // namespace normvals

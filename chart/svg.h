// The chart as a self-contained SVG 1.1 document.
#pragma once

#include <string>
#include <string_view>

#include "chart/chart.h"
#include "chart/heart_charts.h"

namespace normvals {

// The whole document, UTF-8, with the chart's title and description as <title>
// and <desc>. Draws nothing that needs a style sheet, a clip path or a font file.
std::string RenderSvg(const TChartGeometry& Chart);

// The profile or the comparison (heart_charts.h) as a whole document, drawn
// the same way.
std::string RenderStripSvg(const TStripGeometry& Chart);

// Text for XML character data and quoted attribute values: XmlSafeText, with
// &, <, > , " and ' escaped.
std::string EscapeXml(std::string_view Text);

} // namespace normvals

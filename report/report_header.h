// The patient header that precedes the result table in the exported document.
#pragma once

#include <QString>

#include "report/report_data.h"

namespace normvals {

// Line break of the header text: CR LF.
inline constexpr char16_t HeaderLineBreak[] = u"\r\n";

// The header as one text: the field texts exactly as shown, joined by fixed
// literals, lines separated by CR LF. Ends with the measured value, or with
// "  (fixed preparation)" and a line break for a fixed preparation.
QString ReportHeaderText(const TReportData& Data);

} // namespace normvals

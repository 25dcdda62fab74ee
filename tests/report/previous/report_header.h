// The patient header that precedes the result table in the exported document,
// and the document's data from the presentation layer's report.
#pragma once

#include <QString>

#include "present/report.h"
#include "previous/report_data.h"

namespace normvals::previous {

// Line break of the header text: CR LF.
inline constexpr char16_t HeaderLineBreak[] = u"\r\n";

// The header as one text (see the presentation layer's ReportHeaderText): the
// field texts exactly as shown, joined by fixed literals, lines separated by
// CR LF. Ends with the measured value, or with "  (fixed preparation)" and a
// line break for a fixed preparation.
QString ReportHeaderText(const TReportData& Data);

// The header's patient lines, up to and with the empty line (see the
// presentation layer's ReportPatientText).
QString ReportPatientText(const TReportData& Data);

// The document's data for a report: its field texts, the column captions in
// column order and its cell texts.
TReportData ReportDataFrom(const TReport& Report);

} // namespace normvals::previous

// The export button's action: the shown result as a new document in the user's
// word processor.
#pragma once

#include <QWidget>

#include "report/report_data.h"

namespace normvals {

// Builds the document and opens it; on failure shows a message box over Parent
// and returns false. Changes nothing in the window.
bool ExportToWord(QWidget* Parent, const TReportData& Data);

} // namespace normvals

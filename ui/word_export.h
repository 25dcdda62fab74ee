// The export button's action: the shown result as a new document in the user's
// word processor.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

#include "report/report_data.h"

namespace normvals {

// Builds the document and opens it; on failure shows a message box over Parent
// and returns false. Changes nothing in the window.
bool ExportToWord(QWidget* Parent, const TReportData& Data);

// The same with the step that hands the written file to an application given:
// Open returns false when no application could open it.
bool ExportToWord(QWidget* Parent, const TReportData& Data,
                  const std::function<bool(const QUrl&)>& Open);

// Folder of the exported documents: a per-user folder in the temporary folder;
// empty when there is no temporary folder.
QString ExportFolderPath();

} // namespace normvals

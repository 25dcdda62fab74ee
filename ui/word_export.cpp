#include "ui/word_export.h"

#include <QMessageBox>

namespace normvals {

// Placeholder until the document writer lands.
bool ExportToWord(QWidget* Parent, const TReportData&) {
    QMessageBox::warning(Parent, "Export", "The export is not available in this build.");
    return false;
}

} // namespace normvals

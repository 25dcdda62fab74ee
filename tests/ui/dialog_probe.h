// The tests' view of the window: what a test reads or replaces beyond what a
// user sees. Controls are found by their object names, as in the control table.
#pragma once

#include <QWidget>

#include <functional>

#include "ui/norm_grid.h"
#include "ui/normal_values_dlg.h"
#include "ui/row_details_wnd.h"

namespace normvals {

class TDialogProbe {
public:
    explicit TDialogProbe(TNormalValuesDlg& Dialog) : Dlg(Dialog) {}

    // The control of that object name; nullptr when there is none.
    template <class T = QWidget> T* Control(const char* Name) const {
        return qobject_cast<T*>(Dlg.ControlNamed(Name));
    }

    bool Activated() const { return Dlg.Activated; }
    char DecimalSeparator() const { return Dlg.Separator; }
    double LayoutScale() const { return Dlg.Scale; }
    const TNormGridModel& Model() const { return *Dlg.GridModel; }
    TNormGridView& Grid() const { return *Dlg.NormGrid; }

    QString CellText(const TGridCell& Cell) const {
        QString value = QStringLiteral("unset");
        Dlg.NormGridGetCellText(Cell, value);
        return value;
    }
    TCellColors CellColors(const TGridCell& Cell, const TCellColors& Defaults) const {
        TCellColors colors = Defaults;
        Dlg.NormGridGetCellColors(Cell, colors);
        return colors;
    }
    TReport ReportData() const { return Dlg.ReportData(); }

    // The details window; nullptr until it has been opened once.
    TRowDetailsWnd* Details() const { return Dlg.Details; }

    // Replaces the export's work, so that a test sees what it would write.
    void SetExporter(std::function<void(QWidget*, const TReport&)> Exporter) {
        Dlg.Exporter = std::move(Exporter);
    }

    // Replaces the file dialog of Save document as.
    void SetDocumentPathAsker(std::function<QString(QWidget*)> Asker) {
        Dlg.AskDocumentPlace = std::move(Asker);
    }

private:
    TNormalValuesDlg& Dlg;
};

} // namespace normvals

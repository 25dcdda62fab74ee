// The program's one window: patient data, the measured parameter and value,
// the results grid and the export button.
#pragma once

#include <QWidget>

#include <vector>

#include "core/types.h"
#include "report/report_data.h"
#include "ui/grid_rules.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;

namespace normvals {

class TFlatEdit;
class TNormGridModel;
class TShape;

class TNormalValuesDlg : public QWidget {
    Q_OBJECT
public:
    explicit TNormalValuesDlg(QWidget* Parent = nullptr);
    ~TNormalValuesDlg() override;

    // Controls, owned by the window.
    QPushButton* WordBut = nullptr;
    QPushButton* ExitBut = nullptr;
    QLabel* Label2 = nullptr;
    TFlatEdit* AgyEdit = nullptr;
    QLabel* Label8 = nullptr;
    TFlatEdit* AgmEdit = nullptr;
    QLabel* Label9 = nullptr;
    TFlatEdit* AgdEdit = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* SexChb = nullptr;
    QLabel* Label3 = nullptr;
    TFlatEdit* LsmEdit = nullptr;
    QLabel* Label1 = nullptr;
    TFlatEdit* WkgEdit = nullptr;
    QLabel* Label5 = nullptr;
    TFlatEdit* SBDEdit = nullptr;
    QLabel* Label6 = nullptr;
    TFlatEdit* SBHEdit = nullptr;
    QLabel* ParamText = nullptr;
    TFlatEdit* ParEdit = nullptr;
    QCheckBox* FixpCmb = nullptr;
    QTableView* NormGrid = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* NormChb = nullptr;
    QLabel* Label11 = nullptr;
    TShape* CalcShp = nullptr;
    TShape* MorfShp = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;

    // True once the window has been activated for the first time.
    bool Activated = false;
    // The result rows; the grid's row count says how many are valid.
    TResRecs ResRecs{};

    // Event handlers.
    void FormActivate();
    void ExitButClick();
    void ParamChange();
    void LWEditChange();
    void AgyEditKeyPress(QLineEdit* Sender, QChar& Key);
    void EditKeyDown(QLineEdit* Sender, int Key);
    void FixpCmbKeyDown(int Key);
    void NormGridGetCellText(const TGridCell& Cell, QString& Value) const;
    void NormGridGetCellColors(const TGridCell& Cell, TCellColors& Colors) const;
    void NormGridDrawCell(QPainter& Canvas, const TGridCell& Cell, QRect& Rect,
                          bool& DefaultDrawing) const;
    void NormGridResize();
    void AdjustRowHeight();
    void WordButClick();

    // What the export writes: the fields as shown and the grid's texts.
    TReportData ReportData() const;

    // The decimal separator of the user's locale, as last read.
    char DecimalSeparator() const { return Separator; }
    // 1 (OK) once OK has been pressed, else 0.
    int ModalResult() const { return Result; }
    // The grid's model: its row count is the number of valid rows.
    const TNormGridModel& NormGridModel() const { return *GridModel; }
    // Horizontal factor from design pixels to laid-out pixels (1 with the
    // designed fonts; more when a wider substitute font is in use).
    double LayoutScale() const { return Scale; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    struct TDesignRect {
        QWidget* Widget;
        const char* Name;
        int Left, Top, Width, Height;
    };

    void CreateControls();
    void ApplyLayout();
    void SetTabOrder();
    void ReadDecimalSeparator();
    bool IsEdit(const QObject* Object) const;
    int DesignToPixels(int Design) const;

    std::vector<TDesignRect> Design;
    std::vector<QLineEdit*> Edits;
    TNormGridModel* GridModel = nullptr;
    char Separator = '.';
    int Result = 0;
    double Scale = 1.0;
};

} // namespace normvals

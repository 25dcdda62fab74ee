// The program's one window: patient data, the measured parameter and value,
// the results grid and the export button.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>

#include "core/types.h"
#include "present/pass.h"
#include "present/report.h"
#include "ui/grid_rules.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace normvals {

class TFlatEdit;
class TNormGridModel;
class TNormGridView;
class TRowDetailsWnd;
struct TRowDetails;
class TShape;
class TWholeHeartWindow;
struct TCasePatient;
struct TControlRow;

class TNormalValuesDlg : public QWidget {
    Q_OBJECT
public:
    explicit TNormalValuesDlg(QWidget* Parent = nullptr);
    ~TNormalValuesDlg() override;

    // Fills the fields as a user would: texts typed key by key through the
    // keystroke filter (an empty text keeps what a field holds), the lists
    // selected, the box ticked. Every change runs its pass, before or after
    // the first activation alike.
    void FillFields(const TTypedFields& Fields);

    // Places the window inside Available (the screen's work area, frame
    // included) at the place of the Slot-th running window: each further window
    // one title bar lower and to the right. When the window with its frame is
    // wider than Available, the label font is made smaller until it fits, down
    // to a least size; a window still larger than Available is made as large
    // as Available, and its controls scroll inside it.
    void PlaceOnScreen(const QRect& Available, int Slot);

    // 1 (OK) once OK has been pressed, else 0.
    int ModalResult() const { return Result; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    friend class TDialogProbe; // the tests' view of the window (tests/ui/dialog_probe.h)

    // Event handlers.
    void FormActivate();
    void ExitButClick();
    // Whether the program may end: asks while the whole heart holds values.
    bool MayLeave();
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
    void WordButClick();
    void SaveAsClick();
    void NormGridRowOpened();

    // The details window: it shows the row of catalogue entry DetailsEntry
    // while that row exists, and says so when it does not.
    void UpdateDetails();
    TRowDetails DetailsOfRow(int Row) const;
    int RowOfEntry(std::int32_t Entry) const;
    bool DetailsShown() const;
    // The row's paragraph as a tooltip.
    QString RowTip(int Row) const;

    void HeartButClick();
    // The datasets of the grid's rows compared, in a window like the details'
    // that follows every pass.
    void CompareOpened();
    void UpdateCompare();

    // The input fields as typed, the parameter and value included.
    TTypedFields TypedFields() const;
    // What the export writes: the fields as shown and the grid's texts.
    TReport ReportData() const;
    // The patient the whole-heart window follows.
    TCasePatient CasePatient() const;
    // The colours the grid's rows are drawn with.
    TGridColourSource GridColours() const;

    static std::span<const TControlRow> ControlTable();
    QWidget* ControlOf(const TControlRow& Row) const;
    QWidget* ControlNamed(const char* Name) const;
    void CreateControls();
    void ApplyLayout(int LabelPixelSize);
    // Scroll bars for the directions in which the laid-out controls do not
    // fit the window; none while they fit.
    void UpdateScrollBars();
    // Moves the controls so that Offset (in the layout) is the window's top left.
    void ScrollTo(QPoint Offset);
    // Scrolls Control into view, a small margin around it where there is room.
    void ScrollIntoView(const QWidget* Control);
    void SetTabOrder();
    void ReadDecimalSeparator();
    bool IsEdit(const QObject* Object) const;
    bool IsAgeField(const QObject* Object) const;
    int DesignToPixels(int Design) const;

    // Controls, owned by the window, in stacking order.
    QPushButton* WordBut = nullptr;
    QPushButton* ExitBut = nullptr;
    QPushButton* HeartBut = nullptr;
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
    TNormGridView* NormGrid = nullptr;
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

    // The size of the laid-out controls, the part of it scrolled past, and
    // the bars that scroll it (made when first needed).
    QSize LayoutSize;
    QPoint ScrollOffset;
    QScrollBar* HScroll = nullptr;
    QScrollBar* VScroll = nullptr;

    // True once the window has been activated for the first time.
    bool Activated = false;
    // The last pass: its rows are the grid's, its input the one the rows'
    // bases and charts refer to.
    TPass Pass;

    TNormGridModel* GridModel = nullptr;
    TRowDetailsWnd* Details = nullptr; // created when first opened
    std::int32_t DetailsEntry = -1;
    TRowDetailsWnd* Compare = nullptr; // created when first opened
    bool InPass = false;               // the pass is setting the grid's rows and current row
    char Separator = '.';
    int Result = 0;
    bool Leaving = false; // the user agreed to end the program
    // Horizontal factor from design pixels to laid-out pixels: 1 with fonts
    // that fit the design, more when a wider substitute font is in use.
    double Scale = 1.0;
    // Every parameter of the patient at once; made when first opened.
    TWholeHeartWindow* WholeHeart = nullptr;
    // Runs the export; the tests replace it.
    std::function<void(QWidget*, const TReport&)> Exporter;
    // Where Save document as writes; the tests replace the file dialog.
    std::function<QString(QWidget*)> AskDocumentPlace;
};

} // namespace normvals

#include "ui/whole_heart.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "chart/heart_charts.h"
#include "chart/svg.h"
#include "core/text.h"
#include "norms/catalogue.h"
#include "present/columns.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "ui/controls.h"
#include "ui/field_keys.h"
#include "ui/input_rules.h"
#include "ui/norm_grid.h"
#include "ui/row_details_wnd.h"
#include "ui/word_export.h"

namespace normvals {
namespace {

const QColor Maroon{128, 0, 0};
const QColor Navy{0, 0, 128};
// The mark of a value outside the limits: a dark red that keeps its contrast
// on white; the symbol and the words carry the meaning without it.
const QColor MarkColour{160, 0, 0};

// How the window names a measured value in the lines about it.
constexpr std::string_view ValueName = "Measured value";

constexpr int FieldWidth = 60;
// The parameters' column, and the profile beside it.
constexpr int WindowWidth = 820 + static_cast<int>(StripChartWidth) + 40;
constexpr int WindowHeight = 700;

QString FromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool AskToClear(QWidget* Parent) {
    return QMessageBox::question(Parent, QStringLiteral("Whole heart"),
                                 QStringLiteral("The patient has changed. Clear the measured "
                                                "values of the whole heart?"),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// The fields that tell one patient from another.
auto PatientKey(const TTypedFields& F) {
    return std::tie(F.Years, F.Months, F.Days, F.Sex, F.Height, F.Weight);
}

} // namespace

TWholeHeartWindow::TWholeHeartWindow(std::function<TGridColourSource()> GridColours,
                                     const QFont& LabelFont, const QFont& FieldFont,
                                     QWidget* Parent)
    : QWidget(Parent, Qt::Window), Colours(std::move(GridColours)), Ask(AskToClear),
      Open(OpenWithDesktop) {
    setObjectName(QStringLiteral("WholeHeart"));
    setWindowTitle(QStringLiteral("Whole heart"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Maroon);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(LabelFont);

    auto* outer = new QVBoxLayout(this);
    // The case's own texts, kept until the patient changes.
    auto* caseLine = new QHBoxLayout;
    auto addCaseField = [&](const QString& Caption, const char* Name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(Name));
        edit->setFont(FieldFont);
        auto* label = new QLabel(Caption, this);
        label->setBuddy(edit);
        edit->setAccessibleName(QString(Caption).remove(QLatin1Char(':')));
        caseLine->addWidget(label);
        caseLine->addWidget(edit, 1);
        return edit;
    };
    CaseIdEdit = addCaseField(QStringLiteral("Case number:"), "CaseIdEdit");
    ExaminerEdit = addCaseField(QStringLiteral("Examiner:"), "ExaminerEdit");
    outer->addLayout(caseLine);
    PatientLabel = new QLabel(this);
    PatientLabel->setObjectName(QStringLiteral("PatientLine"));
    PatientLabel->setTextFormat(Qt::PlainText);
    outer->addWidget(PatientLabel);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab and Enter walk the value fields only; the area scrolls to show the
    // field with the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(true);
    body->setPalette(pal);
    auto* column = new QVBoxLayout(body);
    for (int p = 0; p < ParameterCount; ++p) {
        CreateSection(p, body, LabelFont, FieldFont);
        TSection& s = Sections[static_cast<std::size_t>(p)];
        auto* line = new QHBoxLayout;
        line->addWidget(s.Name);
        line->addWidget(s.Field);
        line->addWidget(s.Mark, 1);
        column->addLayout(line);
        column->addWidget(s.Grid);
        column->addSpacing(8);
    }
    column->addStretch(1);
    // The value fields one under another.
    int nameWidth = 0;
    for (const TSection& s : Sections)
        nameWidth = std::max(nameWidth, s.Name->sizeHint().width());
    for (TSection& s : Sections)
        s.Name->setMinimumWidth(nameWidth);
    scroll->setWidget(body);
    // The profile beside the parameters, scrolled on its own when taller or
    // wider than its room (a small screen gives the parameters the most).
    auto* sideBySide = new QHBoxLayout;
    sideBySide->addWidget(scroll, 3);
    auto* profileScroll = new QScrollArea(this);
    profileScroll->setObjectName(QStringLiteral("ProfileScroll"));
    profileScroll->setFrameShape(QFrame::NoFrame);
    profileScroll->setFocusPolicy(Qt::NoFocus);
    Profile = new TChartView(profileScroll);
    Profile->setObjectName(QStringLiteral("ProfileChart"));
    Profile->setAccessibleName(QStringLiteral("Z-score profile"));
    profileScroll->setWidget(Profile);
    sideBySide->addWidget(profileScroll, 2);
    outer->addLayout(sideBySide, 1);

    auto* buttons = new QHBoxLayout;
    ExportBut = new QPushButton(QStringLiteral("Export to the word processor"), this);
    ExportBut->setObjectName(QStringLiteral("ExportBut"));
    ExportBut->setToolTip(QStringLiteral("One document with every measured parameter (Ctrl+E). ") +
                          ExportedFileNote());

    // As the dialog's buttons: reached by its shortcut, not by Tab or Enter.
    ExportBut->setFocusPolicy(Qt::NoFocus);
    ExportBut->setAutoDefault(false);
    ExportBut->setEnabled(false);
    connect(ExportBut, &QPushButton::clicked, this, [this] { Export(); });
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_E), [this] { Export(); });
    SaveAsBut = new QPushButton(QStringLiteral("Save document as\u2026"), this);
    SaveAsBut->setObjectName(QStringLiteral("SaveAsBut"));
    SaveAsBut->setToolTip(QStringLiteral("A document kept where you choose (Ctrl+S)"));
    SaveAsBut->setFocusPolicy(Qt::NoFocus);
    SaveAsBut->setAutoDefault(false);
    SaveAsBut->setEnabled(false);
    connect(SaveAsBut, &QPushButton::clicked, this, [this] { SaveAs(); });
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveAs(); });
    // Escape closes the window; its values stay for the next opening.
    auto* closeBut = new QPushButton(QStringLiteral("Close"), this);
    closeBut->setObjectName(QStringLiteral("CloseBut"));
    closeBut->setToolTip(QStringLiteral("Close this window; its values stay for the next "
                                        "opening (Esc)"));
    closeBut->setFocusPolicy(Qt::NoFocus);
    closeBut->setAutoDefault(false);
    connect(closeBut, &QPushButton::clicked, this, [this] { close(); });
    AddWindowCommand(this, QKeySequence(Qt::Key_Escape), [this] { close(); });
    buttons->addStretch(1);
    buttons->addWidget(SaveAsBut);
    buttons->addWidget(ExportBut);
    buttons->addWidget(closeBut);
    outer->addLayout(buttons);

    for (int p = 0; p + 1 < ParameterCount; ++p)
        QWidget::setTabOrder(Sections[static_cast<std::size_t>(p)].Field,
                             Sections[static_cast<std::size_t>(p) + 1].Field);
    resize(WindowWidth, WindowHeight);
}

TWholeHeartWindow::~TWholeHeartWindow() = default;

void TWholeHeartWindow::CreateSection(int ParamIndex, QWidget* Body, const QFont& LabelFont,
                                      const QFont& FieldFont) {
    TSection& s = Sections[static_cast<std::size_t>(ParamIndex)];
    const QString suffix = QString::number(ParamIndex);
    const QString text = FromView(Parameters[static_cast<std::size_t>(ParamIndex)].Text);

    s.Name = new QLabel(text + QStringLiteral(":"), Body);
    s.Name->setObjectName(QStringLiteral("Name") + suffix);
    s.Name->setTextFormat(Qt::PlainText);
    s.Name->setFont(LabelFont);

    s.Field = new TFlatEdit(Body);
    s.Field->setObjectName(QStringLiteral("ValueEdit") + suffix);
    s.Field->setAccessibleName(text + QStringLiteral(", measured value"));
    s.Field->setFont(FieldFont);
    QPalette fp = s.Field->palette();
    fp.setColor(QPalette::Text, Navy);
    fp.setColor(QPalette::Base, Qt::white);
    s.Field->setPalette(fp);
    s.Field->setFixedWidth(FieldWidth);
    // Characters come only as key presses, through the keystroke filter.
    s.Field->setAttribute(Qt::WA_InputMethodEnabled, false);
    s.Field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    s.Field->installEventFilter(this);
    s.Name->setBuddy(s.Field);
    // The field with the focus is scrolled into view, its rows below it as far
    // as they fit.
    connect(qApp, &QApplication::focusChanged, s.Field, [this, &s](QWidget*, QWidget* Now) {
        auto* area = findChild<QScrollArea*>();
        if (Now != s.Field || !area)
            return;
        area->ensureWidgetVisible(s.Grid, 0, 0);
        area->ensureWidgetVisible(s.Field);
    });
    connect(s.Field, &QLineEdit::textChanged, this, [this, ParamIndex] {
        Evaluate(ParamIndex);
        ExportBut->setEnabled(HasValues());
        SaveAsBut->setEnabled(HasValues());
    });
    // A value typed for the patient shown: the next change of the patient asks again.
    connect(s.Field, &QLineEdit::textEdited, this, [this] { AskArmed = true; });

    s.Mark = new QLabel(Body);
    s.Mark->setObjectName(QStringLiteral("Mark") + suffix);
    s.Mark->setTextFormat(Qt::PlainText);
    s.Mark->setFont(LabelFont);
    QPalette mp = s.Mark->palette();
    mp.setColor(QPalette::WindowText, MarkColour);
    s.Mark->setPalette(mp);

    s.Grid = new TNormGridView(Body);
    s.Grid->setObjectName(QStringLiteral("Grid") + suffix);
    s.Grid->setAccessibleName(text + QStringLiteral(", results"));
    s.Model = new TNormGridModel(
        s.Pass.Evaluation.Rows, [this] { return Patient.Separator; }, s.Grid);
    auto* delegate = new TNormGridDelegate(
        [&s](QPainter& Canvas, const TGridCell&, QRect& Rect, bool& DefaultDrawing) {
            Canvas.fillRect(Rect, s.Grid->palette().color(QPalette::Base));
            DefaultDrawing = true;
        },
        [this, &s](const TGridCell& Cell, TCellColors& Colors) {
            TGridColourSource source = Colours();
            source.WindowText = s.Grid->palette().color(QPalette::Text);
            NormGridCellColors(Cell, s.Model->Row(Cell.Row).Kind, s.Grid->currentIndex().row(),
                               source, Colors);
        },
        s.Grid);
    SetUpResultsGrid(*s.Grid, s.Model, delegate, FieldFont, Qt::white);
    s.Grid->horizontalHeader()->setFont(LabelFont);
    // The rows are read here, not worked in: the fields keep the focus.
    s.Grid->setFocusPolicy(Qt::NoFocus);
    s.Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.Grid->SetShowsEveryRow(true);
    s.Grid->installEventFilter(this);
}

int TWholeHeartWindow::SectionOf(const QObject* Object) const {
    for (int p = 0; p < ParameterCount; ++p) {
        const TSection& s = Sections[static_cast<std::size_t>(p)];
        if (Object == s.Field || Object == s.Grid)
            return p;
    }
    return -1;
}

QLineEdit* TWholeHeartWindow::ValueField(int ParamIndex) const {
    return Sections[static_cast<std::size_t>(ParamIndex)].Field;
}
TNormGridView* TWholeHeartWindow::Grid(int ParamIndex) const {
    return Sections[static_cast<std::size_t>(ParamIndex)].Grid;
}
const TNormGridModel& TWholeHeartWindow::Model(int ParamIndex) const {
    return *Sections[static_cast<std::size_t>(ParamIndex)].Model;
}
QLabel* TWholeHeartWindow::Mark(int ParamIndex) const {
    return Sections[static_cast<std::size_t>(ParamIndex)].Mark;
}

bool TWholeHeartWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::ShortcutOverride &&
        IsWindowCommand(this, *static_cast<QKeyEvent*>(Event))) {
        Event->ignore();
        return true;
    }
    const int p = SectionOf(Watched);
    if (p >= 0) {
        const TSection& s = Sections[static_cast<std::size_t>(p)];
        if (Event->type() == QEvent::KeyPress && Watched == s.Field) {
            // The dialog's keystroke filter and Enter navigation.
            const char sep = Patient.Separator;
            QLineEdit* field = s.Field;
            // Enter walks the value fields, from the last back to the first.
            QLineEdit* next = Sections[static_cast<std::size_t>((p + 1) % ParameterCount)].Field;
            if (FieldKeyPress(
                    *field, *static_cast<QKeyEvent*>(Event),
                    [next](int Key) {
                        if (IsEnterKey(Key))
                            next->setFocus(Qt::TabFocusReason);
                    },
                    [field, sep](QChar& Key) {
                        Key = FilterTypedChar(Key, false, field->text(), sep);
                    }))
                return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TWholeHeartWindow::SetPatient(const TCasePatient& NewPatient) {
    const bool changed = HavePatient && PatientKey(NewPatient.Fields) != PatientKey(Patient.Fields);
    Patient = NewPatient;
    HavePatient = true;
    // Another patient: the case's texts go with the values, or at once when
    // there are none.
    if (changed && !HasValues()) {
        CaseIdEdit->clear();
        ExaminerEdit->clear();
    }
    if (changed && AskArmed && HasValues()) {
        AskArmed = false;
        // The question takes the focus; the field being edited gets it back,
        // with its window, so that the next keys go where they went before.
        const QPointer<QWidget> editing = QApplication::focusWidget();
        if (Ask && Ask(this))
            ClearValues();
        if (editing && QApplication::focusWidget() != editing) {
            editing->window()->activateWindow();
            editing->setFocus(Qt::OtherFocusReason);
        }
    }
    for (int p = 0; p < ParameterCount; ++p)
        Evaluate(p);
    UpdatePatientLine();
}

bool TWholeHeartWindow::HasValues() const {
    return std::any_of(Sections.begin(), Sections.end(), [](const TSection& s) {
        return !TrimText(s.Field->text().toStdString()).empty();
    });
}

void TWholeHeartWindow::ClearValues() {
    for (TSection& s : Sections)
        s.Field->clear();
    CaseIdEdit->clear();
    ExaminerEdit->clear();
}

void TWholeHeartWindow::Evaluate(int ParamIndex) {
    // Read as the dialog reads its fields, with this parameter and its value.
    TSection& s = Sections[static_cast<std::size_t>(ParamIndex)];
    TTypedFields fields = Patient.Fields;
    fields.ParamIndex = ParamIndex;
    fields.Value = s.Field->text().toStdString();
    TFieldNames names = Patient.Names;
    names.Value = ValueName;
    s.Pass = EvaluatePass(fields, Patient.Separator, names);
    s.Model->SetRowCount(s.Pass.RowCount());
    s.Grid->SetEmptyText(QString::fromStdString(s.Pass.Note));
    s.Mark->setText(QString::fromStdString(s.Pass.Findings.Mark));
    s.Grid->FitRows();
    UpdateProfile();
}

void TWholeHeartWindow::UpdateProfile() {
    std::array<TPass, ParameterCount> passes;
    for (std::size_t i = 0; i < passes.size(); ++i)
        passes[i] = Sections[i].Pass;
    const TStripGeometry g = ProfileGeometry(passes);
    ProfileSvgBytes = QByteArray::fromStdString(RenderStripSvg(g));
    Profile->SetSvg(ProfileSvgBytes);
    Profile->setFixedSize(static_cast<int>(g.Width), static_cast<int>(std::ceil(g.Height)));
    Profile->setAccessibleDescription(QString::fromStdString(g.Description));
}

void TWholeHeartWindow::UpdatePatientLine() {
    const TPass& first = Sections.front().Pass;
    std::string text = ReportPatientText(first.Fields, first.Readouts);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    QString line = QString::fromStdString(text);
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line += Patient.Fields.Fixed ? QStringLiteral("\nFixed preparation")
                                 : QStringLiteral("\nNot fixed");
    PatientLabel->setText(line);
}

TCaseReport TWholeHeartWindow::Report() const {
    std::array<TPass, ParameterCount> passes;
    for (std::size_t i = 0; i < passes.size(); ++i)
        passes[i] = Sections[i].Pass;
    TCaseReport r = CaseReportOfPasses(passes);
    r.Fields.CaseId = CaseIdEdit->text().trimmed().toStdString();
    r.Fields.Examiner = ExaminerEdit->text().trimmed().toStdString();
    return r;
}

void TWholeHeartWindow::SaveAs() {
    if (!HasValues())
        return;
    if (AskPath)
        SaveCaseDocumentAs(this, Report(), AskPath);
    else
        SaveCaseDocumentAs(this, Report());
}

void TWholeHeartWindow::Export() {
    if (!HasValues())
        return;
    ExportCaseToWord(this, Report(), Open, AskPath ? AskPath : TAskDocumentPath(AskDocumentPath));
}

} // namespace normvals

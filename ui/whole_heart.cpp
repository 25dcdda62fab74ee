/*
 * Builds a window in which one case's values are typed, one field per measure from CaseMeasures.
 * Each value has its own norm grid and mark, a Z-score profile of all of them stands beside the
 * fields, and one document can be saved or exported from them. Each section holds one measure's
 * widgets and its last evaluation pass; typing re-evaluates that section and redraws the profile
 * from every section's pass. SetPatient re-evaluates every section. Owner records whose data the
 * typed text belongs to; when the patient changes while text is present, a question bar blocks
 * documents until Keep or Clear. Reports come from the sections' passes plus the checked case
 * number and examiner.
 */
#include "ui/whole_heart.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "chart/heart_charts.h"
#include "chart/svg.h"
#include "core/text.h"
#include "files/qt_text.h"
#include "norms/catalogue.h"
#include "present/columns.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "text/label_text.h"
#include "ui/controls.h"
#include "ui/field_keys.h"
#include "ui/input_rules.h"
#include "ui/norm_grid.h"
#include "ui/row_details_wnd.h"
#include "ui/word_export.h"

namespace normvals {
namespace {

// Maroon is the window's label text colour; Navy is the text colour of the value fields.
const QColor Maroon{128, 0, 0};
const QColor Navy{0, 0, 128};
// The mark of a value outside the limits: the grid's finding colour, a dark
// red that keeps its contrast on white; the symbol and the words carry the
// meaning without it.
const QColor MarkColour = GridFindingBand;

// How the window names a measured value in the lines about it.
constexpr std::string_view ValueName = "Measured value";

// Every value field has the same fixed width; a level's row is indented under its vessel heading,
// and the name labels are widened so that the fields still line up.
constexpr int FieldWidth = 60;
constexpr int LevelIndent = 16;
// The parameters' column, and the profile beside it.
constexpr int WindowWidth = 820 + static_cast<int>(StripChartWidth) + 40;
constexpr int WindowHeight = 700;

// The fields that tell one patient from another.
auto PatientKey(const TTypedFields& F) {
    // Compared as tuples of the typed texts, so any textual difference counts as another patient;
    // the parameter index and the value are not part of the key.
    return std::tie(F.Years, F.Months, F.Days, F.Sex, F.Height, F.Weight);
}

// The patient on one line: age, sex, height and body mass as typed.
QString PatientSummary(const TTypedFields& F) {
    // Example: Years "4", Months blank, Days "10" gives "age 4 years 10 days"; all three blank
    // gives "age not given".
    QStringList age;
    if (!TrimText(F.Years).empty())
        age << QString::fromStdString(F.Years) + QStringLiteral(" years");
    if (!TrimText(F.Months).empty())
        age << QString::fromStdString(F.Months) + QStringLiteral(" months");
    if (!TrimText(F.Days).empty())
        age << QString::fromStdString(F.Days) + QStringLiteral(" days");
    // Blank or whitespace-only text reads "not given"; any other text is kept as typed with the
    // unit appended. Sex is used as typed, even when empty.
    auto given = [](const std::string& Text, const char* Unit) {
        return TrimText(Text).empty() ? QStringLiteral("not given")
                                      : QString::fromStdString(Text) + QLatin1String(Unit);
    };
    return QStringLiteral("age %1, gender %2, height %3, body mass %4")
        .arg(age.isEmpty() ? QStringLiteral("not given") : age.join(QLatin1Char(' ')),
             QString::fromStdString(F.Sex), given(F.Height, " cm"), given(F.Weight, " kg"));
}

} // namespace

// Colours is called again for every grid cell painted, so colour changes show at the next repaint;
// Open starts as OpenWithDesktop and is handed to the export.
TWholeHeartWindow::TWholeHeartWindow(std::function<TGridColourSource()> GridColours,
                                     const QFont& LabelFont, const QFont& FieldFont,
                                     QWidget* Parent)
    : QWidget(Parent, Qt::Window), Colours(std::move(GridColours)), Open(OpenWithDesktop) {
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
    // Each case field's keys pass through eventFilter. Emptying a field hides a pending question
    // once no case text is left, since there is then nothing to keep or clear.
    auto addCaseField = [&](const QString& Caption, const char* Name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(Name));
        edit->setFont(FieldFont);
        auto* label = new QLabel(Caption, this);
        label->setBuddy(edit);
        edit->setAccessibleName(QString(Caption).remove(QLatin1Char(':')));
        // Enter moves on; the window's commands work here as in every field.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (Pending && !HasCaseText())
                HideQuestion();
        });
        caseLine->addWidget(label);
        caseLine->addWidget(edit, 1);
        return edit;
    };
    CaseIdEdit = addCaseField(QStringLiteral("Case number:"), "CaseIdEdit");
    ExaminerEdit = addCaseField(QStringLiteral("Examiner:"), "ExaminerEdit");
    outer->addLayout(caseLine);
    // Why the case number or the examiner cannot head a document.
    LabelProblemLine = new QLabel(this);
    LabelProblemLine->setObjectName(QStringLiteral("LabelProblemLine"));
    LabelProblemLine->setTextFormat(Qt::PlainText);
    LabelProblemLine->setWordWrap(true);
    LabelProblemLine->hide();
    outer->addWidget(LabelProblemLine);
    // The problem line follows both edits as they are typed in; LabelsRefused refreshes it once
    // more before any document is made.
    for (QLineEdit* edit : {CaseIdEdit, ExaminerEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            const QString problem = LabelProblem();
            LabelProblemLine->setText(problem);
            LabelProblemLine->setVisible(!problem.isEmpty());
        });
    PatientLabel = new QLabel(this);
    PatientLabel->setObjectName(QStringLiteral("PatientLine"));
    PatientLabel->setTextFormat(Qt::PlainText);
    outer->addWidget(PatientLabel);

    // The patient-changed question: a bar, not a box, so that it never takes
    // the keys typed into the dialog; its answers take no focus and are
    // reached by the mouse or by their Alt keys only, never by Tab or Enter.
    Bar = new QFrame(this);
    Bar->setObjectName(QStringLiteral("QuestionBar"));
    Bar->setFrameShape(QFrame::Box);
    Bar->setAutoFillBackground(true);
    QPalette bp = Bar->palette();
    bp.setColor(QPalette::Window, QColor(255, 244, 206));
    bp.setColor(QPalette::WindowText, Qt::black);
    Bar->setPalette(bp);
    auto* barLine = new QHBoxLayout(Bar);
    BarText = new QLabel(Bar);
    BarText->setObjectName(QStringLiteral("QuestionText"));
    BarText->setTextFormat(Qt::PlainText);
    BarText->setWordWrap(true);
    BarText->setFocusPolicy(Qt::NoFocus);
    barLine->addWidget(BarText, 1);
    KeepBut = new QPushButton(QStringLiteral("&Keep"), Bar);
    KeepBut->setObjectName(QStringLiteral("KeepBut"));
    KeepBut->setToolTip(QStringLiteral("The values belong to the patient now shown (Alt+K)"));
    ClearBut = new QPushButton(QStringLiteral("C&lear"), Bar);
    ClearBut->setObjectName(QStringLiteral("ClearBut"));
    ClearBut->setToolTip(
        QStringLiteral("Clear the values, the case number and the examiner (Alt+L)"));
    // No auto-default keeps Enter in a field from pressing either answer. The tool tip doubles as
    // the accessible description, so the Alt keys are announced too.
    for (QPushButton* b : {KeepBut, ClearBut}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setAccessibleDescription(b->toolTip());
        barLine->addWidget(b);
    }
    connect(KeepBut, &QPushButton::clicked, this, [this] { Keep(); });
    connect(ClearBut, &QPushButton::clicked, this, [this] { Clear(); });
    // Pending holds the question's state; the bar only shows it, through ShowQuestion and
    // HideQuestion.
    Bar->hide();
    outer->addWidget(Bar);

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
    // Sections is sized before any CreateSection call, because CreateSection fills Sections[m] by
    // index and its lambdas keep references to the elements. Sections must therefore never be
    // resized afterwards.
    const std::span<const TCaseMeasure> measures = CaseMeasures();
    Sections.resize(measures.size());
    for (std::size_t m = 0; m < measures.size(); ++m) {
        Sections[m].Measure = measures[m];
        CreateSection(static_cast<int>(m), body, LabelFont, FieldFont);
        TSection& s = Sections[m];
        if (s.Heading)
            column->addWidget(s.Heading);
        auto* line = new QHBoxLayout;
        // A vessel's levels stand indented under its heading.
        if (s.Measure.Level != TLevel::None)
            line->addSpacing(LevelIndent);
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
    // Example: the widest plain name is 120 px, and a level's name is 110 px + 16 = 126. nameWidth
    // is then 126, plain names get 126 and level names 110, so every field starts at the same x.
    for (const TSection& s : Sections)
        nameWidth = std::max(nameWidth, s.Name->sizeHint().width() +
                                            (s.Measure.Level == TLevel::None ? 0 : LevelIndent));
    for (TSection& s : Sections)
        s.Name->setMinimumWidth(s.Measure.Level == TLevel::None ? nameWidth
                                                                : nameWidth - LevelIndent);
    scroll->setWidget(body);
    // The profile beside the parameters, scrolled on its own when taller or
    // wider than its room (a small screen gives the parameters the most).
    auto* sideBySide = new QHBoxLayout;
    // The parameters take three fifths of the width and the profile two fifths.
    sideBySide->addWidget(scroll, 3);
    auto* profileScroll = new QScrollArea(this);
    profileScroll->setObjectName(QStringLiteral("ProfileScroll"));
    profileScroll->setFrameShape(QFrame::NoFrame);
    profileScroll->setFocusPolicy(Qt::NoFocus);
    // UpdateProfile gives the chart a fixed size, so its scroll area scrolls when the chart is
    // larger than the room it has.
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
    // Enabled only while some field holds a value; each field's textChanged sets both buttons
    // again.
    ExportBut->setEnabled(false);
    connect(ExportBut, &QPushButton::clicked, this, [this] { Export(); });
    // This works even while a field has the focus, because eventFilter answers a window command's
    // ShortcutOverride before the field can claim the key.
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

    // Tab runs from the case number to the examiner, then through each value field followed by its
    // grid. Sections[0] is used here, in eventFilter and in UpdatePatientLine, so at least one
    // measure is required.
    QWidget::setTabOrder(CaseIdEdit, ExaminerEdit);
    QWidget::setTabOrder(ExaminerEdit, Sections[0].Field);
    for (std::size_t m = 0; m < Sections.size(); ++m) {
        const TSection& s = Sections[m];
        QWidget::setTabOrder(s.Field, s.Grid);
        if (m + 1 < Sections.size())
            QWidget::setTabOrder(s.Grid, Sections[m + 1].Field);
    }
    // Every control that has the focus shows it, however it got there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        // Sets the attribute that styles check before drawing a focus frame, so a focus reached by
        // the mouse is framed as well.
        if (Now && Now->window() == this)
            setAttribute(Qt::WA_KeyboardFocusChange);
    });
    setAttribute(Qt::WA_KeyboardFocusChange);
    resize(WindowWidth, WindowHeight);
}

// Only the per-field focusChanged connections are cut; each was made with its field as context.
TWholeHeartWindow::~TWholeHeartWindow() {
    // The sections go before their widgets do: the application's focus
    // changes while the widgets are hidden must not reach them.
    for (const TSection& s : Sections)
        if (s.Field)
            QObject::disconnect(qApp, nullptr, s.Field, nullptr);
}

// Builds one section's widgets in Body and wires them. Object names carry the measure's index as a
// suffix, and the lambdas hold s by reference.
void TWholeHeartWindow::CreateSection(int Measure, QWidget* Body, const QFont& LabelFont,
                                      const QFont& FieldFont) {
    TSection& s = Sections[static_cast<std::size_t>(Measure)];
    const QString suffix = QString::number(Measure);
    // The measure in full (the parameter, and its level) names the field.
    const QString text = QString::fromStdString(CaseMeasureText(s.Measure));

    // Only measures with a heading get one; for the rest Heading stays null, which the constructor
    // checks and Heading() passes on.
    if (const std::string heading = CaseMeasureHeading(s.Measure); !heading.empty()) {
        s.Heading = new QLabel(QString::fromStdString(heading) + QStringLiteral(":"), Body);
        s.Heading->setObjectName(QStringLiteral("Heading") + suffix);
        s.Heading->setTextFormat(Qt::PlainText);
        s.Heading->setFont(LabelFont);
    }
    s.Name =
        new QLabel(QString::fromStdString(CaseMeasureLabel(s.Measure)) + QStringLiteral(":"), Body);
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
    // The separator is read from Patient at each paste, so a later SetPatient changes it without
    // any rewiring.
    s.Field->SetPasteRule(false, [this] { return Patient.Separator; });
    // A refused paste is explained in the grid's empty text; the next Evaluate replaces that text
    // with the pass's note.
    connect(s.Field, &TFlatEdit::PasteRefused, this, [this, &s, text](const QString& Pasted) {
        s.Grid->SetEmptyText(QString::fromStdString(PasteRefusedText(
            (text + QStringLiteral(", measured value")).toStdString(), Pasted.toStdString())));
    });
    s.Name->setBuddy(s.Field);
    // The field with the focus is scrolled into view, its rows below it as far
    // as they fit.
    connect(qApp, &QApplication::focusChanged, s.Field, [this, &s](QWidget*, QWidget* Now) {
        auto* area = findChild<QScrollArea*>();
        if ((Now != s.Field && Now != s.Grid) || !area)
            return;
        // The grid is brought into view first and the field last, so the field always ends up
        // visible while its rows show only as far as there is room.
        area->ensureWidgetVisible(s.Grid, 0, 0);
        area->ensureWidgetVisible(s.Field);
    });
    // Each change re-evaluates only its own measure, but that also redraws the whole profile.
    connect(s.Field, &QLineEdit::textChanged, this, [this, Measure] {
        Evaluate(Measure);
        ExportBut->setEnabled(HasValues());
        SaveAsBut->setEnabled(HasValues());
        if (Pending && !HasCaseText())
            HideQuestion(); // nothing left to keep or clear
    });

    s.Mark = new QLabel(Body);
    s.Mark->setObjectName(QStringLiteral("Mark") + suffix);
    s.Mark->setTextFormat(Qt::PlainText);
    s.Mark->setWordWrap(true);
    s.Mark->setFont(LabelFont);
    QPalette mp = s.Mark->palette();
    mp.setColor(QPalette::WindowText, MarkColour);
    s.Mark->setPalette(mp);

    s.Grid = new TNormGridView(Body);
    s.Grid->setObjectName(QStringLiteral("Grid") + suffix);
    s.Grid->setAccessibleName(text + QStringLiteral(", results"));
    // Evaluate sets the row count after each new pass; the separator is read from the patient
    // every time.
    s.Model = new TNormGridModel(
        s.Pass.Evaluation.Rows, [this] { return Patient.Separator; }, s.Grid);
    // The first lambda fills the cell with the grid's base colour and then lets default drawing go
    // on. The second takes the current colours but uses the grid's text colour for the window
    // text, and passes the current row along.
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
    // Tab reaches the rows after their field, so that a screen reader reads
    // them and the grid shows its focus; Enter walks the fields only.
    s.Grid->setFocusPolicy(Qt::StrongFocus);
    // The grid has no vertical scroll bar of its own; the outer area does all the scrolling.
    s.Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.Grid->SetShowsEveryRow(true);
    s.Grid->installEventFilter(this);
}

// A linear search; it returns -1 for the case fields and for anything outside the sections.
int TWholeHeartWindow::SectionOf(const QObject* Object) const {
    for (std::size_t m = 0; m < Sections.size(); ++m) {
        const TSection& s = Sections[m];
        if (Object == s.Field || Object == s.Grid)
            return static_cast<int>(m);
    }
    return -1;
}

// These accessors do not check their index: Measure must lie in 0 to MeasureCount() - 1.
QLineEdit* TWholeHeartWindow::ValueField(int Measure) const {
    return Sections[static_cast<std::size_t>(Measure)].Field;
}
TNormGridView* TWholeHeartWindow::Grid(int Measure) const {
    return Sections[static_cast<std::size_t>(Measure)].Grid;
}
const TNormGridModel& TWholeHeartWindow::Model(int Measure) const {
    return *Sections[static_cast<std::size_t>(Measure)].Model;
}
QLabel* TWholeHeartWindow::Mark(int Measure) const {
    return Sections[static_cast<std::size_t>(Measure)].Mark;
}
QLabel* TWholeHeartWindow::NameLabel(int Measure) const {
    return Sections[static_cast<std::size_t>(Measure)].Name;
}
QLabel* TWholeHeartWindow::Heading(int Measure) const {
    return Sections[static_cast<std::size_t>(Measure)].Heading;
}

bool TWholeHeartWindow::eventFilter(QObject* Watched, QEvent* Event) {
    // Swallowing the override, ignored, leaves the key to the window's shortcut instead of the
    // focused widget.
    if (Event->type() == QEvent::ShortcutOverride &&
        IsWindowCommand(this, *static_cast<QKeyEvent*>(Event))) {
        Event->ignore();
        return true;
    }
    // Enter in the case number goes to the examiner; Enter in the examiner goes to the first value
    // field.
    if ((Watched == CaseIdEdit || Watched == ExaminerEdit) && Event->type() == QEvent::KeyPress &&
        IsEnterKey(static_cast<QKeyEvent*>(Event)->key())) {
        // On to the examiner, then to the first value.
        if (Watched == CaseIdEdit)
            ExaminerEdit->setFocus(Qt::TabFocusReason);
        else
            Sections[0].Field->setFocus(Qt::TabFocusReason);
        return true;
    }
    // The rest applies only to section widgets; a grid gets nothing from here but the shortcut
    // step above.
    const int p = SectionOf(Watched);
    if (p >= 0) {
        const TSection& s = Sections[static_cast<std::size_t>(p)];
        if (Event->type() == QEvent::KeyPress && Watched == s.Field) {
            // The dialog's keystroke filter and Enter navigation.
            const char sep = Patient.Separator;
            QLineEdit* field = s.Field;
            // Enter walks the value fields, from the last back to the first.
            QLineEdit* next = Sections[(static_cast<std::size_t>(p) + 1) % Sections.size()].Field;
            // Example: with five sections, Enter in field 4 moves to field 0 by the modulo. A key
            // that FieldKeyPress reports as handled never reaches the field; any other key falls
            // through to QWidget's filter.
            if (FieldKeyPress(
                    *field, *static_cast<QKeyEvent*>(Event),
                    [next](int Key) {
                        if (IsEnterKey(Key))
                            next->setFocus(Qt::TabFocusReason);
                    },
                    [field, sep](QChar& Key) {
                        Key =
                            FilterTypedChar(Key, false, field->text(), field->selectedText(), sep);
                    }))
                return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Owner is the patient the typed text belongs to, and it is compared with each new patient.
// Example: values typed at age 4 years, then 5 years shows the question, and going back to 4 years
// hides it again.
void TWholeHeartWindow::SetPatient(const TCasePatient& NewPatient) {
    Patient = NewPatient;
    // On the first call, or when there is neither text nor a question, the new patient simply
    // takes ownership, so other is then false.
    if (!HavePatient || (!Pending && !HasCaseText()))
        Owner = Patient.Fields; // nothing typed yet belongs to anyone else
    HavePatient = true;
    // Once the question is settled, a change outside the key, or one with no text, moves Owner to
    // the new fields.
    const bool other = PatientKey(Patient.Fields) != PatientKey(Owner);
    if (other && HasCaseText())
        ShowQuestion(); // also names the patient again as the shown one changes
    else if (Pending && !other)
        HideQuestion(); // back to the patient the values were typed for
    else if (!other)
        Owner = Patient.Fields; // the read-outs and the fixed flag follow
    for (int m = 0; m < MeasureCount(); ++m)
        Evaluate(m);
    UpdatePatientLine();
}

// Whitespace-only text counts as no value.
bool TWholeHeartWindow::HasValues() const {
    return std::any_of(Sections.begin(), Sections.end(), [](const TSection& s) {
        return !TrimText(s.Field->text().toStdString()).empty();
    });
}

bool TWholeHeartWindow::HasCaseText() const {
    return HasValues() || !CaseIdEdit->text().trimmed().isEmpty() ||
           !ExaminerEdit->text().trimmed().isEmpty();
}

void TWholeHeartWindow::ClearValues() {
    for (TSection& s : Sections)
        s.Field->clear();
    CaseIdEdit->clear();
    ExaminerEdit->clear();
}

// The text is rewritten on every call, so a further change names the latest patient. The alert and
// QuestionAsked come only when the question first appears.
void TWholeHeartWindow::ShowQuestion() {
    const bool was = Pending;
    Pending = true;
    BarText->setText(QStringLiteral("The patient has changed. The values, case number and "
                                    "examiner below were typed for the patient with %1. Keep "
                                    "them for the patient now shown (%2), or clear them?")
                         .arg(PatientSummary(Owner), PatientSummary(Patient.Fields)));
    BarText->setAccessibleName(BarText->text());
    Bar->setAccessibleName(BarText->text());
    Bar->show();
    if (!was) {
        QAccessibleEvent alert(Bar, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        emit QuestionAsked();
    }
}

// Hands the text to the patient now shown; Keep, Clear, and emptying every field all end here.
void TWholeHeartWindow::HideQuestion() {
    Pending = false;
    Owner = Patient.Fields;
    Bar->hide();
}

void TWholeHeartWindow::Keep() {
    HideQuestion();
}

// The fields' textChanged handlers run while Pending is still set and may hide the question as the
// last text goes; the final HideQuestion call then repeats harmlessly.
void TWholeHeartWindow::Clear() {
    ClearValues();
    HideQuestion();
}

// Returns true after bringing the window forward and explaining why, so SaveAs and Export stop
// before any document is made.
bool TWholeHeartWindow::RefusedWhilePending() {
    if (!Pending)
        return false;
    show();
    raise();
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("The values were typed for the patient with %1. "
                                            "Answer Keep or Clear above before a document is "
                                            "made for the patient with %2.")
                                 .arg(PatientSummary(Owner), PatientSummary(Patient.Fields)));
    return true;
}

// Copies the patient's fields with this measure's own parameter index and value text, and renames
// the value in messages. The new pass replaces the section's old one, and the grid, note, mark and
// profile are then updated from it.
void TWholeHeartWindow::Evaluate(int Measure) {
    // Read as the dialog reads its fields, with this parameter and its value;
    // a level's value against that level's rows only.
    TSection& s = Sections[static_cast<std::size_t>(Measure)];
    TTypedFields fields = Patient.Fields;
    fields.ParamIndex = s.Measure.ParamIndex;
    fields.Value = s.Field->text().toStdString();
    TFieldNames names = InputFieldNames;
    names.Value = ValueName;
    s.Pass = EvaluatePass(fields, Patient.Separator, names, s.Measure.Level);
    s.Model->SetRowCount(s.Pass.RowCount());
    s.Grid->SetEmptyText(QString::fromStdString(s.Pass.Note));
    const QString shown = QString::fromStdString(s.Pass.Findings.Mark);
    s.Mark->setText(shown);
    // The mark belongs to its field: the field's description, said as it changes.
    if (s.Field->accessibleDescription() != shown) {
        // The description is compared first, so an unchanged mark raises no event; a hidden field
        // is updated silently.
        s.Field->setAccessibleDescription(shown);
        if (s.Field->isVisible()) {
            QAccessibleEvent changed(s.Field, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
    // The profile is rebuilt from every section on each call, so SetPatient redraws it once per
    // measure.
    s.Grid->FitColumns();
    UpdateProfile();
}

// The SVG bytes are kept in ProfileSvgBytes beside the chart.
void TWholeHeartWindow::UpdateProfile() {
    std::vector<TPass> passes;
    passes.reserve(Sections.size());
    for (const TSection& s : Sections)
        passes.push_back(s.Pass);
    const TStripGeometry g = ProfileGeometry(passes);
    ProfileSvgBytes = QByteArray::fromStdString(RenderStripSvg(g));
    Profile->SetSvg(ProfileSvgBytes);
    // The height is rounded up, so a fractional chart height is never cut off at the bottom.
    Profile->setFixedSize(static_cast<int>(g.Width), static_cast<int>(std::ceil(g.Height)));
    Profile->setAccessibleDescription(QString::fromStdString(g.Description));
}

// Every section is evaluated with the same patient fields, so the first section's pass is enough
// to describe the patient.
void TWholeHeartWindow::UpdatePatientLine() {
    PatientLabel->setText(QString::fromStdString(CasePatientLines(Sections.front().Pass)));
}

namespace {

// A field's text as UTF-8, a lone surrogate kept as its three-byte form so
// that the text rule names it.
std::string LabelBytes(const QLineEdit* Edit) {
    const QString text = Edit->text();
    std::string out;
    AppendUtf16AsUtf8(out, reinterpret_cast<const char16_t*>(text.utf16()),
                      static_cast<std::size_t>(text.size()));
    return out;
}

} // namespace

// Example: both texts refused gives two lines, each ending with a full stop; none refused gives an
// empty string, which hides the line.
QString TWholeHeartWindow::LabelProblem() const {
    QString problems;
    for (const auto& [edit, kind] : {std::pair{CaseIdEdit, TLabelKind::CaseNumber},
                                     std::pair{ExaminerEdit, TLabelKind::Examiner}}) {
        const std::string bytes = LabelBytes(edit);
        const TLabelCheck c = CheckLabel(bytes, kind);
        if (c.Problem == TLabelProblem::None)
            continue;
        problems += (problems.isEmpty() ? QString() : QStringLiteral("\n")) +
                    QString::fromStdString(LabelProblemText(c, kind)) + QLatin1Char('.');
    }
    return problems;
}

// The report is built from every section's pass, including passes for sections left empty.
TCaseReport TWholeHeartWindow::Report() const {
    std::vector<TPass> passes;
    passes.reserve(Sections.size());
    for (const TSection& s : Sections)
        passes.push_back(s.Pass);
    TCaseReport r = CaseReportOfPasses(passes);
    // Blank means absent; a refused text heads no document (see LabelProblem).
    const std::string caseId = LabelBytes(CaseIdEdit);
    const std::string examiner = LabelBytes(ExaminerEdit);
    // SaveAs and Export call LabelsRefused first, so through them only accepted texts reach
    // CheckLabel here.
    r.Fields.CaseId = CheckLabel(caseId, TLabelKind::CaseNumber).Text;
    r.Fields.Examiner = CheckLabel(examiner, TLabelKind::Examiner).Text;
    return r;
}

// Shows the current problems, or hides the line, and returns whether there were any.
bool TWholeHeartWindow::LabelsRefused() {
    const QString problem = LabelProblem();
    LabelProblemLine->setText(problem);
    LabelProblemLine->setVisible(!problem.isEmpty());
    return !problem.isEmpty();
}

// Checks run in order: any value, then the labels, then the pending question; each refusal stops
// before any file dialog opens.
void TWholeHeartWindow::SaveAs() {
    if (!HasValues() || LabelsRefused() || RefusedWhilePending())
        return;
    // A set AskPath is passed on; otherwise the overload without a chooser is used.
    if (AskPath)
        SaveCaseDocumentAs(this, Report(), AskPath);
    else
        SaveCaseDocumentAs(this, Report());
}

void TWholeHeartWindow::Export() {
    if (!HasValues() || LabelsRefused() || RefusedWhilePending())
        return;
    // With no AskPath set, AskDocumentPath is wrapped as the chooser.
    ExportCaseToWord(this, Report(), Open, AskPath ? AskPath : TAskDocumentPath(AskDocumentPath));
}

} // namespace normvals

#include "ui/normal_values_dlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "chart/heart_charts.h"
#include "chart/row_chart.h"
#include "chart/svg.h"
#include "core/text.h"
#include "files/qt_text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/columns.h"
#include "present/empty_grid.h"
#include "present/fields.h"
#include "present/report.h"
#include "present/rows.h"
#include "ui/controls.h"
#include "ui/field_keys.h"
#include "ui/input_rules.h"
#include "ui/norm_grid.h"
#include "ui/row_details_wnd.h"
#include "ui/screen_fit.h"
#include "ui/whole_heart.h"
#include "ui/word_export.h"

namespace normvals {

// ---- The control table ------------------------------------------------------

template <class T> using TMember = T* TNormalValuesDlg::*;
using TControlMember =
    std::variant<TMember<QPushButton>, TMember<QLabel>, TMember<TFlatEdit>, TMember<QComboBox>,
                 TMember<QCheckBox>, TMember<TNormGridView>, TMember<TShape>, TMember<QFrame>>;

// Position and size as designed: client pixels at 96 dots per inch.
struct TDesignRect {
    int Left, Top, Width, Height;
};

// What a change of the control runs.
enum class TOnChange : std::uint8_t { Nothing, ParamChange, LWEditChange };

enum TControlFlag : unsigned {
    cfRightAligned = 1u << 0, // a label whose text ends at its right edge
    cfAgeField = 1u << 1,     // whole numbers, as long as the option's field length allows
    cfReadOnly = 1u << 2,     // written by the pass only; selectable and copyable
};

struct TControlRow {
    TControlMember Member;
    const char* Name; // object name, as the member
    // A label's or button's caption; for any other control its name for
    // assistive technology and for messages about it.
    std::string_view Text;
    TDesignRect Design;
    const char* Buddy; // a label's control: a click on the label acts on it
    int Tab;           // position in the tab order; -1 for a control without focus
    TOnChange Change;
    unsigned Flags;
    TPatientOption Option; // the patient option the field shows; PatientOptionCount for none
};

namespace {

constexpr std::size_t NameLength(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}

constexpr bool SameName(const char* a, const char* b) {
    const std::size_t n = NameLength(a);
    if (n != NameLength(b))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Every buddy names a control of the table; the tab positions are 0..n-1,
// each once.
template <std::size_t N> constexpr bool TableIsConsistent(const TControlRow (&Rows)[N]) {
    int tabs = 0;
    for (const TControlRow& r : Rows) {
        if (r.Tab >= 0)
            ++tabs;
        if (r.Buddy) {
            bool found = false;
            for (const TControlRow& b : Rows)
                found = found || SameName(r.Buddy, b.Name);
            if (!found)
                return false;
        }
    }
    for (int t = 0; t < tabs; ++t) {
        int seen = 0;
        for (const TControlRow& r : Rows)
            seen += r.Tab == t ? 1 : 0;
        if (seen != 1)
            return false;
    }
    return true;
}

} // namespace

std::span<const TControlRow> TNormalValuesDlg::ControlTable() {
    using D = TNormalValuesDlg;
    constexpr TOnChange no = TOnChange::Nothing;
    constexpr TOnChange pc = TOnChange::ParamChange;
    constexpr TOnChange lw = TOnChange::LWEditChange;
    constexpr TPatientOption none = PatientOptionCount;
    // In stacking order. Geometry as designed; the tab order is the table's
    // Tab column.
    // clang-format off
    static constexpr TControlRow Rows[] = {
        {&D::WordBut,   "WordBut",   "",                                   {725, 116,  60,  52}, nullptr,   -1, no, 0, none},
        {&D::ExitBut,   "ExitBut",   "OK",                                 {725,   7,  60,  53}, nullptr,   -1, no, 0, none},
        {&D::HeartBut,  "HeartBut",  "Whole heart",                        {681, 489, 120,  26}, nullptr,   -1, no, 0, none}, // right of the legend
        {&D::Label2,    "Label2",    "Age:",                               { 24,  10,  27,  18}, "AgyEdit", -1, no, 0, none},
        {&D::AgyEdit,   "AgyEdit",   InputFieldNames.Years,                { 57,   8,  28,  21}, nullptr,    0, pc, cfAgeField, poYears},
        {&D::Label8,    "Label8",    "years",                              { 89,  10,  34,  18}, "AgyEdit", -1, no, 0, none},
        {&D::AgmEdit,   "AgmEdit",   InputFieldNames.Months,               {134,   8,  28,  21}, nullptr,    1, pc, cfAgeField, poMonths},
        {&D::Label9,    "Label9",    "months",                             {166,  10,  44,  18}, "AgmEdit", -1, no, 0, none},
        {&D::AgdEdit,   "AgdEdit",   InputFieldNames.Days,                 {220,   8,  28,  21}, nullptr,    2, pc, cfAgeField, poDays},
        {&D::Label10,   "Label10",   "days",                               {252,  10,  29,  18}, "AgdEdit", -1, no, 0, none},
        {&D::Label7,    "Label7",    "Gender:",                            {296,  10,  49,  18}, "SexChb",  -1, no, 0, none},
        {&D::SexChb,    "SexChb",    "Gender",                             {349,   8,  36,  22}, nullptr,    3, pc, 0, poSex},
        {&D::Label3,    "Label3",    "Height (cm):",                       {406,  10,  76,  18}, "LsmEdit", -1, no, cfRightAligned, none},
        {&D::LsmEdit,   "LsmEdit",   InputFieldNames.Height,               {486,   8,  40,  21}, nullptr,    4, lw, 0, poHeight},
        {&D::Label1,    "Label1",    "Body mass (kg):",                    {537,  10,  98,  18}, "WkgEdit", -1, no, cfRightAligned, none},
        {&D::WkgEdit,   "WkgEdit",   InputFieldNames.Weight,               {639,   8,  40,  21}, nullptr,    5, lw, 0, poWeight},
        {&D::Label5,    "Label5",    "D.Du Bois, 1916",                    {533,  53,  98,  18}, "SBDEdit", -1, no, cfRightAligned, none},
        {&D::SBDEdit,   "SBDEdit",   "Body surface area, D.Du Bois (m\u00b2)",  {639,  50,  40,  21}, nullptr,    6, no, cfReadOnly, none},
        {&D::Label6,    "Label6",    "G.B.Haycock, 1978",                  {512,  80, 118,  18}, "SBHEdit", -1, no, cfRightAligned, none},
        {&D::SBHEdit,   "SBHEdit",   "Body surface area, G.B.Haycock (m\u00b2)", {639,  77,  40,  21}, nullptr,    7, no, cfReadOnly, none},
        {&D::ParamText, "ParamText", "Actual (measured) value:",           { 24, 150, 155,  18}, "ParEdit", -1, no, 0, none},
        {&D::ParEdit,   "ParEdit",   InputFieldNames.Value,                {190, 149,  40,  21}, nullptr,    9, pc, 0, poValue},
        {&D::FixpCmb,   "FixpCmb",   "Fixes preparation",                  {664, 150,  15,  17}, nullptr,   10, pc, 0, poFixed},
        {&D::NormGrid,  "NormGrid",  "Results",                            {  4, 184, 797, 297}, nullptr,   11, no, 0, none},
        {&D::Label4,    "Label4",    "Body surface area (m",               {369,  53, 132,  18}, nullptr,   -1, no, cfRightAligned, none},
        {&D::NormChb,   "NormChb",   "Parameter",                          {102, 117, 577,  22}, nullptr,    8, pc, 0, poParameter},
        {&D::Label11,   "Label11",   "Parameter:",                         { 24, 120,  72,  18}, "NormChb", -1, no, 0, none},
        {&D::CalcShp,   "CalcShp",   EquationLegend,                       {  4, 493,  21,  18}, nullptr,   -1, no, 0, none},
        {&D::MorfShp,   "MorfShp",   MorphometricLegend,                   {190, 493,  21,  18}, nullptr,   -1, no, 0, none},
        {&D::Label12,   "Label12",   EquationLegend,                       { 31, 493, 126,  18}, nullptr,   -1, no, 0, none},
        {&D::Label13,   "Label13",   MorphometricLegend,                   {217, 493, 119,  18}, nullptr,   -1, no, 0, none},
        {&D::Bevel1,    "Bevel1",    "",                                   {349,  40, 353,  68}, nullptr,   -1, no, 0, none},
        {&D::Label14,   "Label14",   "Fixes preparation",                  {548, 150, 111,  18}, "FixpCmb", -1, no, 0, none},
        {&D::Label15,   "Label15",   "2",                                  {500,  49,   8,  18}, nullptr,   -1, no, 0, none}, // 4 up: superscript
        {&D::Label16,   "Label16",   "):",                                 {507,  53,  10,  18}, nullptr,   -1, no, 0, none},
    };
    // clang-format on
    static_assert(TableIsConsistent(Rows), "buddies name controls; tab positions 0..n-1 once");
    return Rows;
}

namespace {

// Client area as designed, pixels at 96 dots per inch.
constexpr int DesignClientWidth = 805;
constexpr int DesignClientHeight = 519;
// Designed character heights, pixels.
constexpr int LabelPixelSize = 13;
constexpr int FieldPixelSize = 12;
// The label font is never made smaller than this to fit a small screen.
constexpr int LeastLabelPixelSize = 9;

const QColor Maroon{128, 0, 0};
const QColor Navy{0, 0, 128};
// Legend colours: equation rows light blue, morphometric rows light pink.
QColor Colour(TRgb C) {
    return QColor(C.Red, C.Green, C.Blue);
}

// The designed fonts first, then free fonts of about their width, narrowest
// first: Liberation Sans Narrow sets every label inside its designed box, so
// the layout keeps its designed size; the DejaVu faces need it stretched.
const QStringList LabelFamilies = {
    QStringLiteral("Trebuchet MS"), QStringLiteral("Liberation Sans Narrow"),
    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
// Wine's Tahoma has Tahoma's metrics.
const QStringList FieldFamilies = {QStringLiteral("Tahoma"),
                                   QStringLiteral("DejaVu Sans Condensed"),
                                   QStringLiteral("DejaVu Sans")};

// Wine's metric-compatible Tahoma, where it is installed but not registered
// with the system's fonts.
void LoadTahomaSubstitute() {
    static const bool Loaded = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
            return true;
        bool any = false;
        for (const char* file :
             {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFile::exists(QLatin1String(file)))
                any = QFontDatabase::addApplicationFont(QLatin1String(file)) >= 0 || any;
        return any;
    }();
    (void)Loaded;
}

QFont DesignFont(const QStringList& Families, int PixelSize, bool BoldItalic) {
    QFont f;
    f.setFamilies(Families);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(PixelSize);
    f.setBold(BoldItalic);
    f.setItalic(BoldItalic);
    return f;
}

QFont LabelFont(int PixelSize = LabelPixelSize) {
    return DesignFont(LabelFamilies, PixelSize, true);
}
QFont FieldFont() {
    return DesignFont(FieldFamilies, FieldPixelSize, false);
}

QPixmap RenderSvg(const QString& Path, int Size) {
    QSvgRenderer renderer(Path);
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p);
    return pm;
}

QIcon SvgIcon(const QString& Normal, const QString& Disabled = {}) {
    QIcon icon;
    for (int size : {16, 32}) {
        icon.addPixmap(RenderSvg(Normal, size), QIcon::Normal);
        if (!Disabled.isEmpty())
            icon.addPixmap(RenderSvg(Disabled, size), QIcon::Disabled);
    }
    return icon;
}

// Items of a drop-down list at least 14 pixels high.
class TItemHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        s.setHeight(std::max(14, Option.fontMetrics.height()));
        return s;
    }
};

bool IsEnter(int Key) {
    return IsEnterKey(Key);
}

// Sends Text to Edit one key press at a time, as typed.
void TypeInto(QLineEdit* Edit, const QString& Text) {
    for (const QChar c : Text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(Edit, &release);
    }
}

} // namespace

// ---- Creation ---------------------------------------------------------------

TNormalValuesDlg::TNormalValuesDlg(QWidget* Parent) : QWidget(Parent) {
    LoadTahomaSubstitute();
    setWindowTitle(QStringLiteral("Normal values"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Maroon);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(LabelFont());
    ReadDecimalSeparator();
    Exporter = [this](QWidget* Owner, const TReport& Data) {
        ExportToWord(Owner, Data, OpenWithDesktop,
                     AskDocumentPlace ? AskDocumentPlace : TAskDocumentPath(AskDocumentPath));
    };

    CreateControls();
    ApplyLayout(LabelPixelSize);
    SetTabOrder();
    move(0, 0);

    // Every change of an input runs its pass; connected only now, so that
    // filling the lists above runs none.
    for (const TControlRow& row : ControlTable()) {
        if (row.Change == TOnChange::Nothing)
            continue;
        auto run = [this, change = row.Change] {
            if (change == TOnChange::LWEditChange)
                LWEditChange();
            else
                ParamChange();
        };
        QWidget* w = ControlOf(row);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, run);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::currentIndexChanged, this, run);
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            connect(b, &QCheckBox::toggled, this, run);
    }
    connect(ExitBut, &QPushButton::clicked, this, [this] { ExitButClick(); });
    connect(WordBut, &QPushButton::clicked, this, [this] { WordButClick(); });
    connect(HeartBut, &QPushButton::clicked, this, [this] { HeartButClick(); });
    connect(NormGrid->selectionModel(), &QItemSelectionModel::currentRowChanged,
            NormGrid->viewport(), [this](const QModelIndex& Current) {
                NormGrid->viewport()->update();
                // The open details follow the row the user moves to.
                if (!InPass && DetailsShown() && Current.isValid() &&
                    Current.row() < GridModel->RowCount()) {
                    DetailsEntry = Pass.Rows()[static_cast<std::size_t>(Current.row())].Entry;
                    UpdateDetails();
                }
            });
    connect(NormGrid, &TNormGridView::RowOpened, this, [this] { NormGridRowOpened(); });
    connect(NormGrid, &TNormGridView::CompareOpened, this, [this] { CompareOpened(); });
    // Every control that has the focus shows it, however it got there: the
    // style draws focus frames only after a focus change by keyboard.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && Now->window() == this)
            setAttribute(Qt::WA_KeyboardFocusChange);
        // The control that takes the focus is scrolled into view, unless a
        // mouse button is down on it: what was clicked stays under the pointer.
        if (Now && HScroll && QGuiApplication::mouseButtons() == Qt::NoButton)
            for (QWidget* w = Now; w && w != this; w = w->parentWidget())
                if (w->parentWidget() == this) {
                    ScrollIntoView(w);
                    break;
                }
    });
    setAttribute(Qt::WA_KeyboardFocusChange);

    AgyEdit->setFocus();
    ParamChange(); // the empty grid's line; no rows yet
}

TNormalValuesDlg::~TNormalValuesDlg() = default;

QWidget* TNormalValuesDlg::ControlOf(const TControlRow& Row) const {
    return std::visit([this](auto Member) -> QWidget* { return this->*Member; }, Row.Member);
}

QWidget* TNormalValuesDlg::ControlNamed(const char* Name) const {
    for (const TControlRow& row : ControlTable())
        if (std::strcmp(row.Name, Name) == 0)
            return ControlOf(row);
    return nullptr;
}

void TNormalValuesDlg::CreateControls() {
    const QFont fieldFont = FieldFont();
    auto create = [&](const TControlRow& Row, auto Member) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(this->*Member)>>;
        const QString text = FromView(Row.Text);
        T* w = nullptr;
        if constexpr (std::is_same_v<T, QPushButton>) {
            w = new QPushButton(text, this);
            w->setFocusPolicy(Qt::NoFocus);
            w->setIconSize(QSize(16, 16));
            w->setAutoDefault(false);
        } else if constexpr (std::is_same_v<T, QLabel>) {
            w = new QLabel(text, this);
            w->setTextFormat(Qt::PlainText);
            w->setAlignment(((Row.Flags & cfRightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
            w->installEventFilter(this); // a click acts on its buddy
        } else if constexpr (std::is_same_v<T, TFlatEdit>) {
            w = new TFlatEdit(this);
            w->setFont(fieldFont);
            QPalette p = w->palette();
            p.setColor(QPalette::Text, Navy);
            p.setColor(QPalette::Base, Qt::white);
            w->setPalette(p);
            if (Row.Option != PatientOptionCount && FieldMaxLength(Row.Option) > 0)
                w->setMaxLength(FieldMaxLength(Row.Option));
            // The read-outs show what the pass used; the keyboard can select
            // and copy them but not change them.
            w->setReadOnly((Row.Flags & cfReadOnly) != 0);
            // Characters come only as key presses, through the keystroke filter.
            w->setAttribute(Qt::WA_InputMethodEnabled, false);
            w->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            w->installEventFilter(this);
            w->SetPasteRule((Row.Flags & cfAgeField) != 0, [this] { return Separator; });
            // Said where the warnings show, until the next change.
            connect(w, &TFlatEdit::PasteRefused, this,
                    [this, name = Row.Text](const QString& Pasted) {
                        NormGrid->SetEmptyText(
                            QString::fromStdString(PasteRefusedText(name, Pasted.toStdString())));
                    });
        } else if constexpr (std::is_same_v<T, QComboBox>) {
            w = new QComboBox(this);
            w->setFont(fieldFont);
            QPalette p = w->palette();
            p.setColor(QPalette::Text, Navy);
            p.setColor(QPalette::ButtonText, Navy);
            p.setColor(QPalette::Button, Qt::white);
            w->setPalette(p);
            w->setItemDelegate(new TItemHeightDelegate(w));
            // The wheel turns a list only while it has the focus, and never
            // gives it the focus.
            w->setFocusPolicy(Qt::StrongFocus);
            w->installEventFilter(this);
            // Escape on the open list closes the list only.
            w->view()->installEventFilter(this);
        } else if constexpr (std::is_same_v<T, QCheckBox>) {
            w = new QCheckBox(this);
            w->installEventFilter(this);
        } else if constexpr (std::is_same_v<T, TNormGridView>) {
            w = new TNormGridView(this);
            w->installEventFilter(this);
        } else if constexpr (std::is_same_v<T, TShape>) {
            // A legend shape: its text is the legend it colours.
            w = new TShape(
                Colour(KindColour(Row.Text == EquationLegend ? nkEquation : nkMorphometric)), this);
        } else if constexpr (std::is_same_v<T, QFrame>) {
            w = new QFrame(this);
            w->setFrameShape(QFrame::Box);
            w->setFrameShadow(QFrame::Sunken);
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        w->setObjectName(QLatin1String(Row.Name));
        if (Row.Tab >= 0)
            w->setAccessibleName(text);
        this->*Member = w;
    };
    for (const TControlRow& row : ControlTable())
        std::visit([&](auto Member) { create(row, Member); }, row.Member);

    for (const TControlRow& row : ControlTable())
        if (row.Buddy)
            static_cast<QLabel*>(ControlOf(row))->setBuddy(ControlNamed(row.Buddy));

    WordBut->setIcon(SvgIcon(QStringLiteral(":/glyphs/word.svg")));
    WordBut->setToolTip(QStringLiteral("Export to the word processor (Ctrl+E); Save document "
                                       "as\u2026 (Ctrl+S) on its menu. ") +
                        ExportedFileNote());
    WordBut->setAccessibleName(QStringLiteral("Export to the word processor"));

    ExitBut->setIcon(
        SvgIcon(QStringLiteral(":/glyphs/ok.svg"), QStringLiteral(":/glyphs/ok_disabled.svg")));
    HeartBut->setToolTip(QStringLiteral("Every parameter of this patient at once (Ctrl+H)"));
    HeartBut->setAccessibleName(QStringLiteral("Whole heart"));

    ExitBut->setToolTip(QStringLiteral("Close the window (Esc)"));
    // The buttons take no focus; their commands work wherever the focus is
    // in this window.
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_E), [this] { WordButClick(); });
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_H), [this] { HeartButClick(); });
    AddWindowCommand(this, QKeySequence(Qt::Key_Escape), [this] { ExitButClick(); });
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveAsClick(); });
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_K), [this] { CompareOpened(); });
    // The details of the grid's current row (the first when none is current).
    AddWindowCommand(this, QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        if (GridModel->RowCount() == 0)
            return;
        if (!NormGrid->currentIndex().isValid())
            NormGrid->setCurrentIndex(GridModel->index(0, 0));
        NormGridRowOpened();
    });
    NormGrid->SetKeysText(TNormGridView::DetailsKeysText());
    // Save document as on the export button's context menu, its key named.
    WordBut->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* saveAs = new QAction(QStringLiteral("Save document as\u2026"), WordBut);
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs->setShortcutContext(Qt::WidgetShortcut); // the window's command runs it by key
    connect(saveAs, &QAction::triggered, this, [this] { SaveAsClick(); });
    WordBut->addAction(saveAs);
    for (QPushButton* b : {ExitBut, HeartBut}) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Maroon);
        b->setPalette(p);
    }
    Bevel1->lower();

    SexChb->addItems({FromView(SexCodeOfIndex(0)), FromView(SexCodeOfIndex(1))});
    SexChb->setCurrentIndex(0);
    for (const TParameter& p : Parameters)
        NormChb->addItem(FromView(p.Text));
    NormChb->setCurrentIndex(0);
    NormChb->setMaxVisibleItems(12);

    GridModel = new TNormGridModel(
        Pass.Evaluation.Rows, [this] { return Separator; }, NormGrid);
    GridModel->SetRowTip([this](int Row) { return RowTip(Row); });
    SetUpResultsGrid(
        *NormGrid, GridModel,
        new TNormGridDelegate(
            [this](QPainter& Canvas, const TGridCell& Cell, QRect& Rect, bool& DefaultDrawing) {
                NormGridDrawCell(Canvas, Cell, Rect, DefaultDrawing);
            },
            [this](const TGridCell& Cell, TCellColors& Colors) {
                NormGridGetCellColors(Cell, Colors);
            },
            NormGrid),
        fieldFont, QWidget::palette().color(QPalette::Base));
}

int TNormalValuesDlg::DesignToPixels(int Design) const {
    return static_cast<int>(std::lround(Design * Scale));
}

void TNormalValuesDlg::ApplyLayout(int LabelSize) {
    // A substitute font may run wider than the designed one; then every
    // horizontal position and width grows by the same factor, so that the
    // widest-running label (or middle column caption) just fits and the
    // proportions stay as designed. Heights are unchanged.
    const QFont labelFont = LabelFont(LabelSize);
    setFont(labelFont);
    NormGrid->horizontalHeader()->setFont(labelFont);
    const QFontMetrics fm(labelFont);
    ScrollTo({0, 0});
    Scale = 1.0;
    int overhang = 0;
    for (const TControlRow& row : ControlTable()) {
        const auto* l = qobject_cast<const QLabel*>(ControlOf(row));
        if (!l)
            continue;
        const int advance = fm.horizontalAdvance(l->text());
        Scale = std::max(Scale, static_cast<double>(advance) / row.Design.Width);
        // Slanted glyphs may reach past the advance on either side.
        const QRect ink = fm.boundingRect(l->text());
        overhang = std::max({overhang, ink.right() + 1 - advance, -ink.left()});
    }
    for (const TColumn& column : Columns) {
        if (column.Wraps)
            continue; // the width rule sizes the wrapped columns
        Scale =
            std::max(Scale, static_cast<double>(CaptionWidth(fm, column)) / column.InitialWidth);
    }

    for (const TControlRow& row : ControlTable()) {
        const TDesignRect& d = row.Design;
        const int left = DesignToPixels(d.Left);
        const int right = DesignToPixels(d.Left + d.Width);
        QRect r(left, d.Top, right - left, d.Height);
        QWidget* w = ControlOf(row);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Room for the slant of italic glyphs at either end; the text stays
            // where it was designed.
            r.adjust(-overhang, 0, overhang, 0);
            l->setContentsMargins(overhang, 0, overhang, 0);
        }
        w->setGeometry(r);
    }
    NormGrid->SetLayoutScale(Scale);
    LayoutSize = QSize(DesignToPixels(DesignClientWidth), DesignClientHeight);
    setFixedSize(LayoutSize);
    UpdateScrollBars();
    NormGridResize();
}

void TNormalValuesDlg::UpdateScrollBars() {
    // A bar takes room from the other direction.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = LayoutSize.width() > width();
    const bool down = LayoutSize.height() > height() - (across ? bar : 0);
    across = across || (down && LayoutSize.width() > width() - bar);
    if (!across && !down && !HScroll)
        return;
    if (!HScroll) {
        HScroll = new QScrollBar(Qt::Horizontal, this);
        HScroll->setObjectName(QStringLiteral("HorizontalScroll"));
        VScroll = new QScrollBar(Qt::Vertical, this);
        VScroll->setObjectName(QStringLiteral("VerticalScroll"));
        for (QScrollBar* b : {HScroll, VScroll}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setSingleStep(LabelPixelSize * 2);
            connect(b, &QScrollBar::valueChanged, this, [this] {
                ScrollTo({HScroll->value(), VScroll->value()});
            });
        }
    }
    const QSize view(width() - (down ? bar : 0), height() - (across ? bar : 0));
    HScroll->setRange(0, across ? LayoutSize.width() - view.width() : 0);
    HScroll->setPageStep(view.width());
    HScroll->setGeometry(across ? QRect(0, view.height(), view.width(), bar) : QRect());
    HScroll->setVisible(across);
    VScroll->setRange(0, down ? LayoutSize.height() - view.height() : 0);
    VScroll->setPageStep(view.height());
    VScroll->setGeometry(down ? QRect(view.width(), 0, bar, view.height()) : QRect());
    VScroll->setVisible(down);
    HScroll->raise();
    VScroll->raise();
    ScrollTo({HScroll->value(), VScroll->value()});
}

void TNormalValuesDlg::ScrollTo(QPoint Offset) {
    const QPoint by = Offset - ScrollOffset;
    if (by.isNull())
        return;
    ScrollOffset = Offset;
    for (const TControlRow& row : ControlTable()) {
        QWidget* w = ControlOf(row);
        w->move(w->pos() - by);
    }
}

void TNormalValuesDlg::ScrollIntoView(const QWidget* Control) {
    if (!HScroll)
        return;
    const QSize view(width() - (VScroll->isVisible() ? VScroll->width() : 0),
                     height() - (HScroll->isVisible() ? HScroll->height() : 0));
    const QRect r = Control->geometry().translated(ScrollOffset);
    const int margin = 4;
    // Along one direction: the far edge in view, then the near one, which wins
    // for a control larger than the view.
    auto along = [margin](int Now, int Near, int Far, int View) {
        if (Far + margin >= Now + View)
            Now = Far + margin - View + 1;
        if (Near - margin < Now)
            Now = Near - margin;
        return Now;
    };
    HScroll->setValue(along(HScroll->value(), r.left(), r.right(), view.width()));
    VScroll->setValue(along(VScroll->value(), r.top(), r.bottom(), view.height()));
}

void TNormalValuesDlg::SetTabOrder() {
    std::vector<QWidget*> order;
    for (const TControlRow& row : ControlTable()) {
        if (row.Tab < 0)
            continue;
        if (order.size() <= static_cast<std::size_t>(row.Tab))
            order.resize(static_cast<std::size_t>(row.Tab) + 1);
        order[static_cast<std::size_t>(row.Tab)] = ControlOf(row);
    }
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TNormalValuesDlg::PlaceOnScreen(const QRect& Available, int Slot) {
    // The frame a window manager adds: the one the window has, else the
    // style's title bar and thin borders.
    const QMargins frame = WindowFrame(*this);
    const int frameW = frame.left() + frame.right();
    const int frameH = frame.top() + frame.bottom();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // A smaller label font makes the window narrower only while the layout is
    // stretched for it.
    for (int size = LabelPixelSize;
         size > LeastLabelPixelSize && Scale > 1.0 && width() + frameW > Available.width(); --size)
        ApplyLayout(size - 1);
    // Still larger than the room: as large as the room, the controls
    // scrolling inside; a scroll bar's room is added where there is room.
    const QSize room(Available.width() - frameW, Available.height() - frameH);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize wanted = LayoutSize;
    const bool across = wanted.width() > room.width();
    const bool down = wanted.height() + (across ? bar : 0) > room.height();
    if (across)
        wanted.rheight() += bar;
    if (down)
        wanted.rwidth() += bar;
    if (down && !across && wanted.width() > room.width())
        wanted.rheight() += bar;
    const QRect fitted = FittedGeometry(wanted, QSize(1, 1), Available.topLeft(), frame, Available);
    setFixedSize(fitted.size());
    UpdateScrollBars();
    // Each further window one title bar lower and to the right, round again
    // once the cascade would leave the screen.
    const int roomX = std::max(0, Available.width() - width() - frameW);
    const int roomY = std::max(0, Available.height() - height() - frameH);
    const int steps = std::max(1, std::min(roomX, roomY) / std::max(1, titleBar) + 1);
    const int offset = (std::max(0, Slot) % steps) * titleBar;
    move(Available.left() + std::min(offset, roomX), Available.top() + std::min(offset, roomY));
}

void TNormalValuesDlg::FillFields(const TTypedFields& Fields) {
    auto type = [](const std::string& Text, QLineEdit* Edit) {
        TypeInto(Edit, QString::fromStdString(Text));
    };
    type(Fields.Years, AgyEdit);
    type(Fields.Months, AgmEdit);
    type(Fields.Days, AgdEdit);
    SexChb->setCurrentIndex(SexIndexOf(Fields.Sex));
    type(Fields.Height, LsmEdit);
    type(Fields.Weight, WkgEdit);
    NormChb->setCurrentIndex(Fields.ParamIndex);
    FixpCmb->setChecked(Fields.Fixed);
    type(Fields.Value, ParEdit);
}

void TNormalValuesDlg::ReadDecimalSeparator() {
    Separator = DecimalSeparatorOf(QLocale::system());
}

bool TNormalValuesDlg::IsEdit(const QObject* Object) const {
    return qobject_cast<const TFlatEdit*>(Object) != nullptr && Object->parent() == this;
}

bool TNormalValuesDlg::IsAgeField(const QObject* Object) const {
    for (const TControlRow& row : ControlTable())
        if ((row.Flags & cfAgeField) && ControlOf(row) == Object)
            return true;
    return false;
}

// ---- Events -----------------------------------------------------------------

bool TNormalValuesDlg::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(Event);
}

void TNormalValuesDlg::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::LocaleChange) {
        ReadDecimalSeparator();
        NormGrid->viewport()->update();
        if (DetailsShown())
            UpdateDetails();
        UpdateCompare();
    }
    QWidget::changeEvent(Event);
}

void TNormalValuesDlg::wheelEvent(QWheelEvent* Event) {
    // A wheel turned over the window scrolls the controls when they do not fit.
    QScrollBar* bar = nullptr;
    if (VScroll && VScroll->isVisible() && !(Event->modifiers() & Qt::ShiftModifier))
        bar = VScroll;
    else if (HScroll && HScroll->isVisible())
        bar = HScroll;
    if (!bar) {
        QWidget::wheelEvent(Event);
        return;
    }
    QCoreApplication::sendEvent(bar, Event);
}

void TNormalValuesDlg::closeEvent(QCloseEvent* Event) {
    // Closing the window ends the program, as OK does, once the user agrees
    // to lose the whole heart's values.
    if (!Leaving && !MayLeave()) {
        Event->ignore();
        return;
    }
    Leaving = true;
    Event->accept();
    QCoreApplication::quit();
}

bool TNormalValuesDlg::MayLeave() {
    if (!WholeHeart || !WholeHeart->HasValues())
        return true;
    return QMessageBox::question(this, windowTitle(),
                                 QStringLiteral("Measured values are typed in the whole-heart "
                                                "window. Close the program and lose them?"),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool TNormalValuesDlg::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::ShortcutOverride: {
        // While a list is open, Escape is the list's, not the window's
        // shortcut: the list takes it as a key press and closes.
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Escape &&
            (Watched == SexChb->view() || Watched == NormChb->view())) {
            Event->accept();
            return true;
        }
        // The window's commands come before what a control would do with
        // the key (Ctrl+E ends a text field's line, Ctrl+H deletes).
        if (IsWindowCommand(this, *key)) {
            Event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (Watched == FixpCmb) {
            FixpCmbKeyDown(key->key());
            return IsEnter(key->key());
        }
        if ((Watched == SexChb || Watched == NormChb) && IsEnter(key->key())) {
            FocusNextInTabOrder(static_cast<QWidget*>(Watched));
            return true;
        }
        if (!IsEdit(Watched))
            break;
        auto* edit = static_cast<QLineEdit*>(Watched);
        if (FieldKeyPress(
                *edit, *key, [&](int Key) { EditKeyDown(edit, Key); },
                [&](QChar& Key) { AgyEditKeyPress(edit, Key); }))
            return true;
        break;
    }
    case QEvent::Wheel:
        // A list passed over by the pointer keeps its item.
        if (qobject_cast<QComboBox*>(Watched) && !static_cast<QWidget*>(Watched)->hasFocus())
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        // A click on a label acts on the control it names: a box is ticked or
        // cleared, any other control takes the focus.
        const auto* label = qobject_cast<QLabel*>(Watched);
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (!label || !label->buddy() || mouse->button() != Qt::LeftButton ||
            !label->rect().contains(mouse->position().toPoint()))
            break;
        QWidget* buddy = label->buddy();
        if (!buddy->isEnabled())
            break;
        buddy->setFocus(Qt::MouseFocusReason);
        if (auto* box = qobject_cast<QCheckBox*>(buddy))
            box->click();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TNormalValuesDlg::FormActivate() {
    if (Activated)
        return;
    Activated = true;
    NormGridResize();
    // Shown exactly when rows exist, also when the fields were filled before.
    const bool rows = GridModel->RowCount() > 0;
    WordBut->setVisible(rows);
    WordBut->setEnabled(rows);
}

void TNormalValuesDlg::ExitButClick() {
    if (!Leaving && !MayLeave())
        return;
    Leaving = true;
    Result = 1;
    QCoreApplication::quit();
}

void TNormalValuesDlg::ParamChange() {
    // The current row stays where it was within the new rows; while the
    // details are open, on their dataset where it gives a row.
    const int current = NormGrid->currentIndex().row();
    const std::int32_t keep = DetailsShown() ? DetailsEntry : -1;
    Pass = EvaluatePass(TypedFields(), Separator, InputFieldNames);
    const int count = Pass.RowCount();

    InPass = true;
    GridModel->SetRowCount(count);
    if (count > 0) {
        const int kept = RowOfEntry(keep);
        NormGrid->setCurrentIndex(
            GridModel->index(kept >= 0 ? kept : std::clamp(current, 0, count - 1), 0));
    }
    InPass = false;
    NormGrid->SetEmptyText(QString::fromStdString(Pass.Note));
    if (DetailsShown())
        UpdateDetails();
    UpdateCompare();
    NormGridResize(); // the columns as wide as the new rows' texts, then the row height
    NormGrid->viewport()->update();
    WordBut->setVisible(count > 0);
    WordBut->setEnabled(count > 0);
    if (WholeHeart)
        WholeHeart->SetPatient(CasePatient());
}

void TNormalValuesDlg::LWEditChange() {
    ParamChange();
    SBDEdit->setText(QString::fromStdString(Pass.Readouts.DuBois));
    SBHEdit->setText(QString::fromStdString(Pass.Readouts.Haycock));
}

void TNormalValuesDlg::AgyEditKeyPress(QLineEdit* Sender, QChar& Key) {
    Key =
        FilterTypedChar(Key, IsAgeField(Sender), Sender->text(), Sender->selectedText(), Separator);
}

void TNormalValuesDlg::EditKeyDown(QLineEdit* Sender, int Key) {
    if (IsEnter(Key))
        FocusNextInTabOrder(Sender);
}

void TNormalValuesDlg::FixpCmbKeyDown(int Key) {
    if (IsEnter(Key))
        AgyEdit->setFocus(Qt::TabFocusReason);
}

// ---- The grid ---------------------------------------------------------------

void TNormalValuesDlg::NormGridGetCellText(const TGridCell& Cell, QString& Value) const {
    Value = GridModel->CellText(Cell);
}

TGridColourSource TNormalValuesDlg::GridColours() const {
    return {CalcShp->BrushColor(), MorfShp->BrushColor(),
            NormGrid->palette().color(QPalette::Text)};
}

void TNormalValuesDlg::NormGridGetCellColors(const TGridCell& Cell, TCellColors& Colors) const {
    NormGridCellColors(Cell, GridModel->Row(Cell.Row).Kind, NormGrid->currentIndex().row(),
                       GridColours(), Colors);
}

void TNormalValuesDlg::NormGridDrawCell(QPainter& Canvas, const TGridCell&, QRect& Rect,
                                        bool& DefaultDrawing) const {
    Canvas.fillRect(Rect, NormGrid->palette().color(QPalette::Base));
    DefaultDrawing = true;
}

void TNormalValuesDlg::NormGridResize() {
    NormGrid->FitColumns();
}

// ---- Export -----------------------------------------------------------------

TTypedFields TNormalValuesDlg::TypedFields() const {
    TTypedFields f;
    f.Years = AgyEdit->text().toStdString();
    f.Months = AgmEdit->text().toStdString();
    f.Days = AgdEdit->text().toStdString();
    f.Sex = SexCodeOfIndex(SexChb->currentIndex());
    f.Height = LsmEdit->text().toStdString();
    f.Weight = WkgEdit->text().toStdString();
    f.Value = ParEdit->text().toStdString();
    f.ParamIndex = NormChb->currentIndex();
    f.Fixed = FixpCmb->isChecked();
    return f;
}

TReport TNormalValuesDlg::ReportData() const {
    // The fields as read, the read-outs, the warnings and the grid's texts of
    // the last pass.
    return MakeReport(Pass);
}

// ---- Row details ----------------------------------------------------------

QString TNormalValuesDlg::RowTip(int Row) const {
    if (Row < 0 || Row >= GridModel->RowCount())
        return {};
    // As rich text, so that the tip wraps; the words are the paragraph's.
    const QString text = QString::fromStdString(
        BasisParagraph(Pass.Rows()[static_cast<std::size_t>(Row)], Pass.Input(), Separator));
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

int TNormalValuesDlg::RowOfEntry(std::int32_t Entry) const {
    if (Entry < 0)
        return -1;
    for (int r = 0; r < GridModel->RowCount(); ++r)
        if (Pass.Rows()[static_cast<std::size_t>(r)].Entry == Entry)
            return r;
    return -1;
}

bool TNormalValuesDlg::DetailsShown() const {
    return Details && Details->isVisible();
}

TRowDetails TNormalValuesDlg::DetailsOfRow(int Row) const {
    const TResRec& r = Pass.Rows()[static_cast<std::size_t>(Row)];
    TRowDetails d;
    d.Title = FromView(r.DbName);
    d.Text = QString::fromStdString(BasisParagraph(r, Pass.Input(), Separator));
    d.Svg = QByteArray::fromStdString(RowChartSvg(r, Pass.Input(), Separator));
    const TValuesAtZTable at = DetailsValuesAtZ(r, Separator);
    for (std::size_t i = 0; i < at.Z.size(); ++i) {
        d.AtZHeads << QString::fromStdString(at.Z[i]);
        if (at.Reason.empty())
            d.AtZValues << QString::fromStdString(at.Value[i]);
    }
    d.AtZReason = QString::fromStdString(at.Reason);
    return d;
}

void TNormalValuesDlg::UpdateDetails() {
    if (!Details)
        return;
    int row = RowOfEntry(DetailsEntry);
    const bool entryKnown =
        DetailsEntry >= 0 && static_cast<std::size_t>(DetailsEntry) < CalcRecs.size();
    const TCalcRec* entry =
        entryKnown ? &CalcRecs[static_cast<std::size_t>(DetailsEntry)] : nullptr;
    // Another parameter or preparation state: the details move to the grid's
    // current row.
    const bool sameList =
        entry && entry->ParamIndex == Pass.Input().ParamIndex && entry->Fixed == Pass.Input().Fixed;
    if (row < 0 && !sameList && GridModel->RowCount() > 0) {
        row = std::max(0, NormGrid->currentIndex().row());
        DetailsEntry = Pass.Rows()[static_cast<std::size_t>(row)].Entry;
    }
    if (row >= 0) {
        Details->ShowDetails(DetailsOfRow(row));
        return;
    }
    TRowDetails none;
    QString why = NormGrid->EmptyText();
    if (sameList) {
        none.Title = FromView(entry->DbName);
        const QString gone = QStringLiteral("No row: this dataset gives no norm for the current "
                                            "inputs.");
        none.Text = why.isEmpty() ? gone : gone + QLatin1Char(' ') + why;
    } else {
        none.Title = NormChb->currentText();
        none.Text = why.isEmpty() ? QStringLiteral("No row for the current inputs.")
                                  : QStringLiteral("No row: ") + why;
    }
    Details->ShowDetails(none);
}

void TNormalValuesDlg::NormGridRowOpened() {
    const int row = NormGrid->currentIndex().row();
    if (row < 0 || row >= GridModel->RowCount())
        return;
    DetailsEntry = Pass.Rows()[static_cast<std::size_t>(row)].Entry;
    if (!Details)
        Details = new TRowDetailsWnd(this);
    UpdateDetails();
    if (!Details->isVisible()) {
        // Beside the grid's window, frame and all within the screen; smaller
        // than it would like where the screen is small (the chart scales).
        FitOnScreen(*Details, Details->sizeHint().expandedTo(QSize(680, 560)),
                    frameGeometry().topRight() + QPoint(8, 0));
    }
    const bool opening = !Details->isVisible();
    Details->show();
    Details->raise();
    Details->activateWindow();
    if (opening)
        Details->FocusFirst();
}

void TNormalValuesDlg::UpdateCompare() {
    if (!Compare || !Compare->isVisible())
        return;
    const TStripGeometry g = ComparisonGeometry(Pass);
    TRowDetails d;
    d.Title = QString::fromStdString(g.Name);
    d.Text = QString::fromStdString(g.Description);
    d.Svg = QByteArray::fromStdString(RenderStripSvg(g));
    Compare->ShowDetails(d);
}

void TNormalValuesDlg::CompareOpened() {
    if (!Compare) {
        Compare = new TRowDetailsWnd(this);
        Compare->setObjectName(QStringLiteral("CompareWnd"));
    }
    const bool opening = !Compare->isVisible();
    if (opening)
        FitOnScreen(*Compare, QSize(560, 640), frameGeometry().topRight() + QPoint(24, 24));
    Compare->show();
    UpdateCompare();
    Compare->raise();
    Compare->activateWindow();
    if (opening)
        Compare->FocusFirst();
}

TCasePatient TNormalValuesDlg::CasePatient() const {
    TCasePatient p;
    p.Fields = TypedFields();
    p.Fields.Value.clear();
    p.Separator = Separator;
    return p;
}

void TNormalValuesDlg::HeartButClick() {
    if (!WholeHeart) {
        WholeHeart =
            new TWholeHeartWindow([this] { return GridColours(); }, font(), AgyEdit->font(), this);
        WholeHeart->SetPatient(CasePatient());
        // One title bar below and right of this window, within the screen;
        // its parameters scroll when the screen is lower than it would like.
        const int step = WindowFrame(*this).top();
        FitOnScreen(*WholeHeart, WholeHeart->size(),
                    frameGeometry().topLeft() + QPoint(step, step));
    }
    WholeHeart->show();
    WholeHeart->raise();
    WholeHeart->activateWindow();
}

void TNormalValuesDlg::SaveAsClick() {
    if (GridModel->RowCount() == 0)
        return;
    if (AskDocumentPlace)
        SaveDocumentAs(this, ReportData(), AskDocumentPlace);
    else
        SaveDocumentAs(this, ReportData());
}

void TNormalValuesDlg::WordButClick() {
    // Never an export without rows.
    if (GridModel->RowCount() == 0)
        return;
    Exporter(this, ReportData());
}

} // namespace normvals

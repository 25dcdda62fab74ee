#include "ui/normal_values_dlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "core/cells.h"
#include "core/evaluate.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "ui/controls.h"
#include "ui/input_rules.h"
#include "ui/norm_grid.h"
#include "ui/word_export.h"

namespace normvals {
namespace {

// Client area as designed, pixels at 96 dots per inch.
constexpr int DesignClientWidth = 805;
constexpr int DesignClientHeight = 519;

const QColor Maroon{128, 0, 0};
const QColor Navy{0, 0, 128};
// Legend colours: equation rows light blue, morphometric rows light pink.
const QColor EquationColour{205, 236, 255};
const QColor MorphometricColour{255, 232, 232};

// The designed fonts, then the nearest free sans serif the system has; the
// pixel size stays as designed.
QFont DesignFont(const QString& Family, int PixelSize, bool BoldItalic) {
    QFont f;
    f.setFamilies({Family, QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(PixelSize);
    f.setBold(BoldItalic);
    f.setItalic(BoldItalic);
    return f;
}

QFont LabelFont() {
    return DesignFont(QStringLiteral("Trebuchet MS"), 13, true);
}
QFont FieldFont() {
    return DesignFont(QStringLiteral("Tahoma"), 12, false);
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
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

QString FromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

TNormalValuesDlg::TNormalValuesDlg(QWidget* Parent) : QWidget(Parent) {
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

    CreateControls();
    ApplyLayout();
    SetTabOrder();
    move(0, 0);

    // Every change of an input runs the evaluation pass; connected only now, so
    // that filling the lists above runs none.
    for (QLineEdit* e : {static_cast<QLineEdit*>(AgyEdit), static_cast<QLineEdit*>(AgmEdit),
                         static_cast<QLineEdit*>(AgdEdit), static_cast<QLineEdit*>(ParEdit)})
        connect(e, &QLineEdit::textChanged, this, [this] { ParamChange(); });
    for (QLineEdit* e : {static_cast<QLineEdit*>(LsmEdit), static_cast<QLineEdit*>(WkgEdit)})
        connect(e, &QLineEdit::textChanged, this, [this] { LWEditChange(); });
    connect(SexChb, &QComboBox::currentIndexChanged, this, [this] { ParamChange(); });
    connect(NormChb, &QComboBox::currentIndexChanged, this, [this] { ParamChange(); });
    connect(FixpCmb, &QCheckBox::toggled, this, [this] { ParamChange(); });
    connect(ExitBut, &QPushButton::clicked, this, [this] { ExitButClick(); });
    connect(WordBut, &QPushButton::clicked, this, [this] { WordButClick(); });
    connect(NormGrid->selectionModel(), &QItemSelectionModel::currentRowChanged,
            NormGrid->viewport(), [this] { NormGrid->viewport()->update(); });

    for (QLineEdit* e : Edits)
        e->installEventFilter(this);
    FixpCmb->installEventFilter(this);
    NormGrid->installEventFilter(this);

    AgyEdit->setFocus();
}

TNormalValuesDlg::~TNormalValuesDlg() = default;

void TNormalValuesDlg::CreateControls() {
    auto button = [this](const QString& Caption) {
        auto* b = new QPushButton(this);
        b->setText(Caption);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(16, 16));
        b->setAutoDefault(false);
        return b;
    };
    auto label = [this](std::string_view Text, Qt::Alignment Align = Qt::AlignLeft) {
        auto* l =
            new QLabel(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())), this);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Align | Qt::AlignTop);
        return l;
    };
    auto edit = [this](int MaxLength = 32767) {
        auto* e = new TFlatEdit(this);
        e->setFont(FieldFont());
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Navy);
        p.setColor(QPalette::Base, Qt::white);
        e->setPalette(p);
        e->setMaxLength(MaxLength);
        // Characters come only as key presses, through the keystroke filter.
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        Edits.push_back(e);
        return e;
    };
    auto list = [this](const QStringList& Items) {
        auto* c = new QComboBox(this);
        c->setFont(FieldFont());
        QPalette p = c->palette();
        p.setColor(QPalette::Text, Navy);
        p.setColor(QPalette::ButtonText, Navy);
        p.setColor(QPalette::Button, Qt::white);
        c->setPalette(p);
        c->setItemDelegate(new TItemHeightDelegate(c));
        c->addItems(Items);
        c->setCurrentIndex(0);
        return c;
    };

    // Fields in declaration order, which is also the stacking order.
    WordBut = button({});
    WordBut->setIcon(SvgIcon(QStringLiteral(":/glyphs/word.svg")));
    ExitBut = button(QStringLiteral("OK"));
    ExitBut->setIcon(
        SvgIcon(QStringLiteral(":/glyphs/ok.svg"), QStringLiteral(":/glyphs/ok_disabled.svg")));
    {
        QPalette p = ExitBut->palette();
        p.setColor(QPalette::ButtonText, Maroon);
        ExitBut->setPalette(p);
    }
    Label2 = label("Age:");
    AgyEdit = edit(2);
    Label8 = label("years");
    AgmEdit = edit(2);
    Label9 = label("months");
    AgdEdit = edit(2);
    Label10 = label("days");
    Label7 = label("Gender:");
    SexChb = list({QStringLiteral("M"), QStringLiteral("F")});
    Label3 = label("Height (cm):", Qt::AlignRight);
    LsmEdit = edit();
    Label1 = label("Body mass (kg):", Qt::AlignRight);
    WkgEdit = edit();
    Label5 = label("D.Du Bois, 1916", Qt::AlignRight);
    SBDEdit = edit();
    Label6 = label("G.B.Haycock, 1978", Qt::AlignRight);
    SBHEdit = edit();
    ParamText = label("Actual (measured) value:");
    ParEdit = edit();
    FixpCmb = new QCheckBox(this);

    NormGrid = new QTableView(this);
    GridModel = new TNormGridModel(
        ResRecs, [this] { return Separator; }, NormGrid);
    NormGrid->setHorizontalHeader(new TNormGridHeader(NormGrid));
    NormGrid->setModel(GridModel);
    NormGrid->setItemDelegate(new TNormGridDelegate(
        [this](QPainter& Canvas, const TGridCell& Cell, QRect& Rect, bool& DefaultDrawing) {
            NormGridDrawCell(Canvas, Cell, Rect, DefaultDrawing);
        },
        [this](const TGridCell& Cell, TCellColors& Colors) { NormGridGetCellColors(Cell, Colors); },
        NormGrid));
    NormGrid->setFont(FieldFont());
    {
        QPalette p = NormGrid->palette();
        // The flat border's line colour.
        p.setColor(QPalette::WindowText, QColor(160, 160, 160));
        p.setColor(QPalette::Base, QWidget::palette().color(QPalette::Base));
        NormGrid->setPalette(p);
    }
    NormGrid->setFrameShape(QFrame::Box);
    NormGrid->setFrameShadow(QFrame::Plain);
    NormGrid->setLineWidth(1);
    NormGrid->setShowGrid(false);
    NormGrid->setWordWrap(false);
    NormGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NormGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    NormGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NormGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NormGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    NormGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    NormGrid->setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control instead of walking its cells.
    NormGrid->setTabKeyNavigation(false);
    NormGrid->verticalHeader()->hide();
    NormGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    NormGrid->verticalHeader()->setMinimumSectionSize(0);
    NormGrid->verticalHeader()->setDefaultSectionSize(30);
    {
        QHeaderView* header = NormGrid->horizontalHeader();
        QFont f = LabelFont();
        header->setFont(f);
        header->setFixedHeight(30);
        for (int c = 0; c < GridColumnCount; ++c)
            header->resizeSection(c, GridInitialWidths[c]);
    }

    Label4 = label("Body surface area (m", Qt::AlignRight);
    NormChb = list([] {
        QStringList items;
        for (const TParameter& p : Parameters)
            items << FromView(p.Text);
        return items;
    }());
    NormChb->setMaxVisibleItems(12);
    Label11 = label("Parameter:");
    CalcShp = new TShape(EquationColour, this);
    MorfShp = new TShape(MorphometricColour, this);
    Label12 = label(EquationLegend);
    Label13 = label(MorphometricLegend);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Bevel1->lower();
    Label14 = label("Fixes preparation");
    Label15 = label("2");
    Label16 = label("):");

    // Each field is named by its label for assistive technology.
    Label2->setBuddy(AgyEdit);
    Label8->setBuddy(AgyEdit);
    Label9->setBuddy(AgmEdit);
    Label10->setBuddy(AgdEdit);
    Label7->setBuddy(SexChb);
    Label3->setBuddy(LsmEdit);
    Label1->setBuddy(WkgEdit);
    Label5->setBuddy(SBDEdit);
    Label6->setBuddy(SBHEdit);
    ParamText->setBuddy(ParEdit);
    Label14->setBuddy(FixpCmb);
    Label11->setBuddy(NormChb);

    // clang-format off
    Design = {
        {WordBut,   "WordBut",   725, 116,  60,  52},
        {ExitBut,   "ExitBut",   725,   7,  60,  53},
        {Label2,    "Label2",     24,  10,  27,  18},
        {AgyEdit,   "AgyEdit",    57,   8,  28,  21},
        {Label8,    "Label8",     89,  10,  34,  18},
        {AgmEdit,   "AgmEdit",   134,   8,  28,  21},
        {Label9,    "Label9",    166,  10,  44,  18},
        {AgdEdit,   "AgdEdit",   220,   8,  28,  21},
        {Label10,   "Label10",   252,  10,  29,  18},
        {Label7,    "Label7",    296,  10,  49,  18},
        {SexChb,    "SexChb",    349,   8,  36,  22},
        {Label3,    "Label3",    406,  10,  76,  18},
        {LsmEdit,   "LsmEdit",   486,   8,  40,  21},
        {Label1,    "Label1",    537,  10,  98,  18},
        {WkgEdit,   "WkgEdit",   639,   8,  40,  21},
        {Label5,    "Label5",    533,  53,  98,  18},
        {SBDEdit,   "SBDEdit",   639,  50,  40,  21},
        {Label6,    "Label6",    512,  80, 118,  18},
        {SBHEdit,   "SBHEdit",   639,  77,  40,  21},
        {ParamText, "ParamText",  24, 150, 155,  18},
        {ParEdit,   "ParEdit",   190, 149,  40,  21},
        {FixpCmb,   "FixpCmb",   664, 150,  15,  17},
        {NormGrid,  "NormGrid",    4, 184, 797, 297},
        {Label4,    "Label4",    369,  53, 132,  18},
        {NormChb,   "NormChb",   102, 117, 577,  22},
        {Label11,   "Label11",    24, 120,  72,  18},
        {CalcShp,   "CalcShp",     4, 493,  21,  18},
        {MorfShp,   "MorfShp",   190, 493,  21,  18},
        {Label12,   "Label12",    31, 493, 126,  18},
        {Label13,   "Label13",   217, 493, 119,  18},
        {Bevel1,    "Bevel1",    349,  40, 353,  68},
        {Label14,   "Label14",   548, 150, 111,  18},
        {Label15,   "Label15",   500,  49,   8,  18},   // 4 pixels up: a superscript 2
        {Label16,   "Label16",   507,  53,  10,  18},
    };
    // clang-format on
    for (const TDesignRect& d : Design)
        d.Widget->setObjectName(QLatin1String(d.Name));
}

int TNormalValuesDlg::DesignToPixels(int Design) const {
    return static_cast<int>(std::lround(Design * Scale));
}

void TNormalValuesDlg::ApplyLayout() {
    // The layout is designed for Trebuchet MS and Tahoma. A substitute font is
    // usually wider; then every horizontal position and width grows by the same
    // factor, so that the widest-running label (or middle column caption) just
    // fits and the proportions stay as designed. Heights are unchanged: the
    // pixel sizes of the fonts are the designed ones.
    Scale = 1.0;
    int overhang = 0;
    for (const TDesignRect& d : Design) {
        const auto* l = qobject_cast<const QLabel*>(d.Widget);
        if (!l)
            continue;
        const QFontMetrics fm = l->fontMetrics();
        const int advance = fm.horizontalAdvance(l->text());
        Scale = std::max(Scale, static_cast<double>(advance) / d.Width);
        // Slanted glyphs may reach past the advance on either side.
        const QRect ink = fm.boundingRect(l->text());
        overhang = std::max({overhang, ink.right() + 1 - advance, -ink.left()});
    }
    {
        const QFontMetrics fm(NormGrid->horizontalHeader()->font());
        for (int c = 1; c <= 3; ++c) {
            const QString caption = GridModel->headerData(c, Qt::Horizontal).toString();
            const int need =
                fm.horizontalAdvance(caption) + GridTextIndentLeft + GridTextIndentRight;
            Scale = std::max(Scale, static_cast<double>(need) / GridInitialWidths[c]);
        }
    }

    for (const TDesignRect& d : Design) {
        const int left = DesignToPixels(d.Left);
        const int right = DesignToPixels(d.Left + d.Width);
        QRect r(left, d.Top, right - left, d.Height);
        if (auto* l = qobject_cast<QLabel*>(d.Widget)) {
            // Room for the slant of italic glyphs at either end; the text stays
            // where it was designed.
            r.adjust(-overhang, 0, overhang, 0);
            l->setContentsMargins(overhang, 0, overhang, 0);
        }
        d.Widget->setGeometry(r);
    }
    QHeaderView* header = NormGrid->horizontalHeader();
    for (int c = 0; c < GridColumnCount; ++c)
        header->resizeSection(c, DesignToPixels(GridInitialWidths[c]));
    setFixedSize(DesignToPixels(DesignClientWidth), DesignClientHeight);
}

void TNormalValuesDlg::SetTabOrder() {
    const QWidget* order[] = {AgyEdit, AgmEdit, AgdEdit, SexChb,  LsmEdit,  WkgEdit,
                              SBDEdit, SBHEdit, ParEdit, FixpCmb, NormGrid, NormChb};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
}

void TNormalValuesDlg::ReadDecimalSeparator() {
    Separator = DecimalSeparatorOf(QLocale::system());
}

bool TNormalValuesDlg::IsEdit(const QObject* Object) const {
    return std::find(Edits.begin(), Edits.end(), Object) != Edits.end();
}

bool TNormalValuesDlg::event(QEvent* Event) {
    if (Event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(Event);
}

void TNormalValuesDlg::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::LocaleChange) {
        ReadDecimalSeparator();
        NormGrid->viewport()->update();
    }
    QWidget::changeEvent(Event);
}

void TNormalValuesDlg::closeEvent(QCloseEvent* Event) {
    // Closing the window ends the program, as OK does.
    Event->accept();
    QCoreApplication::quit();
}

bool TNormalValuesDlg::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (Watched == FixpCmb) {
            FixpCmbKeyDown(key->key());
            return IsEnter(key->key());
        }
        if (IsEdit(Watched)) {
            auto* edit = static_cast<QLineEdit*>(Watched);
            EditKeyDown(edit, key->key());
            const std::optional<QChar> typed = TypedCharOf(*key);
            if (!typed)
                return false;
            QChar ch = *typed;
            AgyEditKeyPress(edit, ch);
            if (ch.isNull())
                return true;
            if (ch != *typed) {
                // The edit inserts the replacement as if it had been typed.
                QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), QString(ch),
                                   key->isAutoRepeat(), key->count());
                QCoreApplication::sendEvent(edit, &replaced);
                return true;
            }
            return false;
        }
    } else if (Event->type() == QEvent::Resize && Watched == NormGrid) {
        NormGridResize();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TNormalValuesDlg::FormActivate() {
    if (Activated)
        return;
    Activated = true;
    NormGridResize();
    WordBut->hide();
    WordBut->setEnabled(false);
}

void TNormalValuesDlg::ExitButClick() {
    Result = 1;
    QCoreApplication::quit();
}

void TNormalValuesDlg::ParamChange() {
    const std::string years = AgyEdit->text().toStdString();
    const std::string months = AgmEdit->text().toStdString();
    const std::string days = AgdEdit->text().toStdString();
    const std::string weight = WkgEdit->text().toStdString();
    const std::string height = LsmEdit->text().toStdString();
    const std::string value = ParEdit->text().toStdString();
    TPatientTexts texts;
    texts.Years = years;
    texts.Months = months;
    texts.Days = days;
    texts.SexIndex = SexChb->currentIndex();
    texts.Weight = weight;
    texts.Height = height;
    texts.Value = value;
    texts.ParamIndex = NormChb->currentIndex();
    texts.Fixed = FixpCmb->isChecked();
    const TPatientInput input = ReadPatientInput(texts, Separator);
    const int count = EvaluateNorms(input, ResRecs);

    // The focused row stays where it was, within the new rows.
    const int current = NormGrid->currentIndex().row();
    GridModel->SetRowCount(count);
    if (count > 0)
        NormGrid->setCurrentIndex(GridModel->index(std::clamp(current, 0, count - 1), 0));
    AdjustRowHeight();
    NormGrid->viewport()->update();
    WordBut->setVisible(count > 0);
    WordBut->setEnabled(count > 0);
}

void TNormalValuesDlg::LWEditChange() {
    const TBsaReadouts r =
        BsaReadouts(WkgEdit->text().toStdString(), LsmEdit->text().toStdString(), Separator);
    SBDEdit->setText(QString::fromStdString(r.DuBois));
    SBHEdit->setText(QString::fromStdString(r.Haycock));
    ParamChange();
}

void TNormalValuesDlg::AgyEditKeyPress(QLineEdit* Sender, QChar& Key) {
    const bool ageField = Sender == AgyEdit || Sender == AgmEdit || Sender == AgdEdit;
    Key = FilterTypedChar(Key, ageField, Sender->text(), Separator);
}

void TNormalValuesDlg::EditKeyDown(QLineEdit* Sender, int Key) {
    if (!IsEnter(Key))
        return;
    // The next control in tab order that can take the focus, wrapping around.
    for (QWidget* w = Sender->nextInFocusChain(); w && w != Sender; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TNormalValuesDlg::FixpCmbKeyDown(int Key) {
    if (IsEnter(Key))
        AgyEdit->setFocus(Qt::TabFocusReason);
}

void TNormalValuesDlg::NormGridGetCellText(const TGridCell& Cell, QString& Value) const {
    Value = GridModel->CellText(Cell);
}

void TNormalValuesDlg::NormGridGetCellColors(const TGridCell& Cell, TCellColors& Colors) const {
    const QPalette& pal = NormGrid->palette();
    const TGridColourSource source{CalcShp->BrushColor(), MorfShp->BrushColor(),
                                   pal.color(QPalette::Text), pal.color(QPalette::Shadow)};
    NormGridCellColors(Cell, GridModel->Row(Cell.Row).Kind, NormGrid->currentIndex().row(), source,
                       Colors);
}

void TNormalValuesDlg::NormGridDrawCell(QPainter& Canvas, const TGridCell&, QRect& Rect,
                                        bool& DefaultDrawing) const {
    Canvas.fillRect(Rect, NormGrid->palette().color(QPalette::Base));
    DefaultDrawing = true;
}

void TNormalValuesDlg::NormGridResize() {
    QHeaderView* header = NormGrid->horizontalHeader();
    const TEdgeColumnWidths w =
        NormGridEdgeWidths(NormGrid->width(), header->sectionSize(1), header->sectionSize(2),
                           header->sectionSize(3), DesignToPixels(GridLabelWidthCap));
    header->resizeSection(0, w.Label);
    header->resizeSection(4, w.Comment);
    AdjustRowHeight();
}

void TNormalValuesDlg::AdjustRowHeight() {
    const QHeaderView* header = NormGrid->horizontalHeader();
    const QFontMetrics fm(NormGrid->font());
    const int height = NormGridRowHeight(
        std::span<const TResRec>(ResRecs.data(), static_cast<std::size_t>(GridModel->RowCount())),
        header->sectionSize(0), header->sectionSize(4), [&fm](std::string_view Text, int Width) {
            return WrappedTextHeight(fm, FromView(Text), Width);
        });
    NormGrid->verticalHeader()->setDefaultSectionSize(height);
}

TReportData TNormalValuesDlg::ReportData() const {
    TReportData d;
    d.Years = AgyEdit->text();
    d.Months = AgmEdit->text();
    d.Days = AgdEdit->text();
    d.Sex = SexChb->currentText();
    d.Height = LsmEdit->text();
    d.Weight = WkgEdit->text();
    d.DuBois = SBDEdit->text();
    d.Haycock = SBHEdit->text();
    d.Parameter = NormChb->currentText();
    d.Value = ParEdit->text();
    d.Fixed = FixpCmb->isChecked();
    const int columns = GridModel->columnCount();
    for (int c = 0; c < columns; ++c)
        d.Captions << GridModel->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < GridModel->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            QString text;
            NormGridGetCellText({c, r}, text);
            row << text;
        }
        d.Cells << row;
    }
    return d;
}

void TNormalValuesDlg::WordButClick() {
    ExportToWord(this, ReportData());
}

} // namespace normvals

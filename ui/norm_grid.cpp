/*
 * Builds the results grid on Qt's model/view classes. TNormGridModel reads cell text and findings
 * from the caller's row vector, up to the valid count. TNormGridDelegate paints each cell through
 * the caller's draw and colour hooks. TNormGridView fits the column widths and the single row
 * height, draws the grey line and the current-row frame, and turns Enter, a double click and the
 * context menu into RowOpened. FitColumns and FitRows do nothing until a TNormGridModel is set,
 * and FitColumns ends by calling FitRows.
 */
#include "ui/norm_grid.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "files/qt_text.h"
#include "present/columns.h"
#include "present/pass.h"
#include "present/rows.h"

namespace normvals {

namespace {

// The line below the rows, or the line of a grid without rows.
constexpr int GridEmptyLineHeight = 24;

} // namespace

// Recs refers to Rows rather than copying it. Count starts at 0, so the grid shows no rows until
// SetRowCount is called.
TNormGridModel::TNormGridModel(const std::vector<TResRec>& Rows, std::function<char()> Separator,
                               QObject* Parent, std::span<const TColumn> Shown)
    : QAbstractTableModel(Parent), Recs(Rows), Table(Shown),
      DecimalSeparator(std::move(Separator)) {}

int TNormGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Count;
}

int TNormGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : static_cast<int>(Table.size());
}

QVariant TNormGridModel::data(const QModelIndex& Index, int Role) const {
    // Rows() is capped at the vector's size, so a Count larger than the vector yields empty cells
    // instead of reads past its end.
    if (!Index.isValid() || Index.row() >= static_cast<int>(Rows().size()))
        return {};
    if (Role == Qt::DisplayRole)
        return CellText({Index.column(), Index.row()});
    // Without a RowTip set, no tooltip is given.
    if (Role == Qt::ToolTipRole && RowTip)
        return RowTip(Index.row());
    // For assistive technology: a finding is said, not only drawn; the row's
    // kind by the legend's words, not by its colour alone.
    if (Role == Qt::AccessibleTextRole) {
        const TGridCell cell{Index.column(), Index.row()};
        const QString text = CellText(cell);
        // A finding reads as, for example, the cell text, then ", ", then the finding words.
        return CellIsFinding(cell) ? text + QStringLiteral(", ") + FindingWords() : text;
    }
    if (Role == Qt::AccessibleDescriptionRole) {
        const TResRec& r = Row(Index.row());
        const std::string_view legend = KindLegend(r.Kind);
        QString d = QString::fromUtf8(legend.data(), static_cast<qsizetype>(legend.size()));
        // The legend comes first; "; " is inserted only when the legend is not empty.
        if (ZScoreOutsideLimits(r))
            d += (d.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("Z-score ") +
                 FindingWords();
        return d;
    }
    return {};
}

QString TNormGridModel::FindingWords() {
    return FromView(normvals::FindingWords());
}

QVariant TNormGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    // Only horizontal sections in range have data; the vertical header is hidden anyway.
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount())
        return {};
    const TColumn& column = Column(Section);
    if (Role == Qt::DisplayRole)
        return QString::fromUtf8(column.Caption.data(),
                                 static_cast<qsizetype>(column.Caption.size()));
    if (Role == Qt::TextAlignmentRole) {
        const bool centred = column.HeaderAlign == TColumnAlign::Centre;
        return QVariant::fromValue(
            Qt::Alignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return {};
}

void TNormGridModel::SetRowCount(int NewCount) {
    // A model reset rather than row inserts: every view drops its indexes and asks again for every
    // cell.
    beginResetModel();
    Count = NewCount;
    endResetModel();
}

bool TNormGridModel::CellIsFinding(const TGridCell& Cell) const {
    // The bounds are checked first, so any cell outside the valid rows or columns is simply not a
    // finding instead of being indexed.
    return Cell.Row >= 0 && Cell.Row < static_cast<int>(Rows().size()) && Cell.Column >= 0 &&
           Cell.Column < columnCount() && Column(Cell.Column).Role == TColumnRole::ZScore &&
           ZScoreOutsideLimits(Row(Cell.Row));
}

QString TNormGridModel::CellText(const TGridCell& Cell) const {
    if (Cell.Row < 0 || Cell.Row >= static_cast<int>(Rows().size()) || Cell.Column < 0 ||
        Cell.Column >= columnCount())
        return {};
    // The separator is asked for on each call, so a change shows at the next paint.
    return QString::fromStdString(
        normvals::CellText(Row(Cell.Row), Column(Cell.Column).Role, DecimalSeparator()));
}

TNormGridDelegate::TNormGridDelegate(TDrawCell OnDrawCell, TGetCellColors OnGetCellColors,
                                     QObject* Parent)
    : QStyledItemDelegate(Parent), DrawCell(std::move(OnDrawCell)),
      GetCellColors(std::move(OnGetCellColors)) {}

void TNormGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    // Order of work: the hook, then brush, band and text, then the grid line. The line is drawn
    // even when the hook declines default drawing, and save/restore keeps the hook's pen and font
    // from leaking into other cells.
    const TGridCell cell{Index.column(), Index.row()};
    QRect rect = Option.rect;
    bool defaultDrawing = true;
    Painter->save();
    // The hook may move rect and clear defaultDrawing; the grid line below uses the possibly
    // changed rect.
    DrawCell(*Painter, cell, rect, defaultDrawing);
    if (defaultDrawing) {
        // The colours start from the palette's text and base colours, and GetCellColors may
        // override either one.
        TCellColors colors{Option.palette.color(QPalette::Text),
                           Option.palette.color(QPalette::Base)};
        GetCellColors(cell, colors);
        // The bottom pixel row of a cell is the grid line.
        Painter->fillRect(rect.adjusted(0, 0, 0, -1), colors.Brush);
        // For example, a cell 100 by 30 gives a text area from x 6, y 2, 88 wide and 27 high.
        const QRect textRect =
            rect.adjusted(GridTextIndentLeft, GridTextIndentTop, -GridTextIndentRight, -1);
        const QString text = Index.data(Qt::DisplayRole).toString();
        QFont font = Option.font;
        const auto* model = qobject_cast<const TNormGridModel*>(Index.model());
        // With a model of another type there are no findings, and every column is elided.
        const bool finding = model && model->CellIsFinding(cell);
        font.setBold(finding);
        if (finding) {
            // A second marker that no font can lose: a band in the mark's
            // colour at the cell's left, inside the text indent.
            Painter->fillRect(
                QRect(rect.left() + 1, rect.top() + 1, GridFindingBandWidth, rect.height() - 2),
                GridFindingBand);
        }
        Painter->setFont(font);
        Painter->setPen(colors.Font);
        if (model && model->Column(cell.Column).Wraps) {
            Painter->drawText(textRect, GridWrapFlags, text);
        } else {
            // Measured in the bold font for a finding, as FitColumns measures it, so a fitted
            // column shows no ellipsis.
            const QString shown =
                QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width());
            Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        }
    }
    // The line goes on the bottom pixel row that the brush left unfilled.
    Painter->setPen(GridLineColour);
    Painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    Painter->restore();
}

TNormGridView::TNormGridView(QWidget* Parent) : QTableView(Parent) {}

const TNormGridModel* TNormGridView::GridModel() const {
    return qobject_cast<const TNormGridModel*>(model());
}

void TNormGridView::SetLayoutScale(double Scale) {
    LayoutScale = Scale;
}

void TNormGridView::SetShowsEveryRow(bool Every) {
    ShowsEveryRow = Every;
}

void TNormGridView::FitColumns() {
    const TNormGridModel* m = GridModel();
    if (!m)
        return;
    // Non-wrapping columns get their width here; wrapped columns keep 0 until FitWrappedColumns.
    const std::span<const TColumn> table = m->ColumnTable();
    const QFontMetrics captions(horizontalHeader()->font());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics cells(font());
    const QFontMetrics bold(boldFont);
    std::vector<int> widths(table.size());
    for (std::size_t c = 0; c < table.size(); ++c) {
        if (table[c].Wraps)
            continue;
        // For example, InitialWidth 80 at scale 1.25 gives 100; a caption needing 110 widens it to
        // 110; a widest text of 120 then gives 132 once the 12 pixels of indents are added.
        widths[c] = std::max(static_cast<int>(std::lround(table[c].InitialWidth * LayoutScale)),
                             CaptionWidth(captions, table[c]));
        // Never a cut number: as wide as the widest text of the rows shown,
        // measured in the font it is drawn in.
        for (int r = 0; r < m->RowCount(); ++r) {
            const TGridCell cell{static_cast<int>(c), r};
            // Findings are drawn bold, so their text is measured bold too.
            const QFontMetrics& fm = m->CellIsFinding(cell) ? bold : cells;
            widths[c] = std::max(widths[c], fm.horizontalAdvance(m->CellText(cell)) +
                                                GridTextIndentLeft + GridTextIndentRight);
        }
    }
    FitWrappedColumns(table, width(), LayoutScale, widths);
    for (std::size_t c = 0; c < table.size(); ++c)
        horizontalHeader()->resizeSection(static_cast<int>(c), widths[c]);
    // Rows come after columns because the row height depends on the wrapped columns' widths.
    FitRows();
}

void TNormGridView::FitRows() {
    const TNormGridModel* m = GridModel();
    if (!m)
        return;
    const std::span<const TColumn> table = m->ColumnTable();
    std::vector<int> widths(table.size());
    for (std::size_t c = 0; c < table.size(); ++c)
        widths[c] = horizontalHeader()->sectionSize(static_cast<int>(c));
    const QFontMetrics fm(font());
    const int rows = m->RowCount();
    // Measured in the cell font, not bold, since the delegate bolds only findings, which are
    // Z-score cells.
    const int height = NormGridRowHeight(
        m->Rows(), table, widths, m->Separator(), [&fm](std::string_view Text, int Width) {
            return WrappedTextHeight(
                fm, QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())), Width);
        });
    verticalHeader()->setDefaultSectionSize(height);
    if (ShowsEveryRow) {
        const int line = Empty.isEmpty() ? 0 : GridEmptyLineHeight;
        // For example, 3 rows of 40 with a grey line give 144; without rows the body is 24 whether
        // or not there is a line. Header height and both frame widths are added.
        const int body = rows > 0 ? rows * height + line : GridEmptyLineHeight;
        setFixedHeight(horizontalHeader()->height() + body + 2 * frameWidth());
    }
}

void TNormGridView::resizeEvent(QResizeEvent* Event) {
    // The base class runs first so width() is already the new width when the columns are refitted.
    QTableView::resizeEvent(Event);
    FitColumns();
}

QString TNormGridView::DetailsActionText() {
    return QStringLiteral("Details of this row\u2026");
}

QString TNormGridView::DetailsKeysText() {
    return QStringLiteral("Details of a row: Enter on the row, or Ctrl+D anywhere in the window; "
                          "the datasets compared: Ctrl+K");
}

void TNormGridView::keyPressEvent(QKeyEvent* Event) {
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // Either Enter key, the keypad's too.
    const bool plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Without a current index, Enter gets the base class's handling.
    if (enter && plain && currentIndex().isValid()) {
        Event->accept();
        emit RowOpened();
        return;
    }
    QTableView::keyPressEvent(Event);
}

void TNormGridView::mouseDoubleClickEvent(QMouseEvent* Event) {
    const QModelIndex at = indexAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton && at.isValid()) {
        // The clicked row is made current before the signal, so a receiver reading the current
        // index sees that row.
        setCurrentIndex(at);
        Event->accept();
        emit RowOpened();
        return;
    }
    // A double click on empty space or with another button is left to the base class.
    QTableView::mouseDoubleClickEvent(Event);
}

void TNormGridView::contextMenuEvent(QContextMenuEvent* Event) {
    // By mouse the row under the pointer, by keyboard the current row.
    QModelIndex at = currentIndex();
    // By keyboard the menu opens at the centre of the current cell instead of at the reported
    // position.
    QPoint where = Event->globalPos();
    if (Event->reason() == QContextMenuEvent::Mouse) {
        at = indexAt(Event->pos());
    } else if (at.isValid()) {
        where = viewport()->mapToGlobal(visualRect(at).center());
    }
    // No menu at all when there is no row under the pointer or no current row.
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    // Parented to the grid and deleted when it closes, so each right click builds a fresh menu.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* details = menu->addAction(DetailsActionText(), this, [this] { emit RowOpened(); });
    details->setShortcut(QKeySequence(Qt::Key_Enter));
    details->setToolTip(DetailsKeysText());
    QAction* compare = menu->addAction(QStringLiteral("Compare the datasets"), this,
                                       [this] { emit CompareOpened(); });
    compare->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    menu->setToolTipsVisible(true);
    menu->setDefaultAction(details);
    // The default item is drawn bold, but styles (Fusion among them) size an
    // item that shows its key by the normal font: without the difference the
    // bold label is cut.
    QFont bold = menu->font();
    bold.setBold(true);
    // For example, a bold label 10 pixels wider than the normal one adds 10 to the minimum width;
    // a negative difference adds nothing.
    const int boldExtra = QFontMetrics(bold).horizontalAdvance(details->text()) -
                          QFontMetrics(menu->font()).horizontalAdvance(details->text());
    menu->setMinimumWidth(menu->sizeHint().width() + std::max(0, boldExtra));
    // Opens with the details item already active.
    menu->popup(where, details);
    Event->accept();
}

void TNormGridView::SetEmptyText(const QString& Text) {
    // An unchanged text returns early, so the same line is not announced again.
    if (Text == Empty)
        return;
    Empty = Text;
    viewport()->update();
    // The line is said as it changes: it is the grid's description, the
    // keys that open a row's details after it.
    QString description = Text;
    if (!Keys.isEmpty())
        description += (description.isEmpty() ? QString() : QStringLiteral("  ")) + Keys;
    setAccessibleDescription(description);
    // Only a non-empty text on a visible grid is announced, both as a description change and as an
    // alert.
    if (!Text.isEmpty() && isVisible()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void TNormGridView::SetKeysText(const QString& Text) {
    Keys = Text;
    // Built as in SetEmptyText: two spaces between the two parts, or either part alone when the
    // other is empty.
    setAccessibleDescription(Empty.isEmpty()  ? Keys
                             : Keys.isEmpty() ? Empty
                                              : Empty + QStringLiteral("  ") + Keys);
}

void TNormGridView::paintEvent(QPaintEvent* Event) {
    // The base class paints the cells first, so the grey line and the frames lie over them.
    QTableView::paintEvent(Event);
    const int rows = model() ? model()->rowCount() : 0;
    QPainter p(viewport());
    if (!Empty.isEmpty()) {
        // At the top without rows, else below the last row.
        const int top = rows == 0 ? 0 : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
        p.setFont(font());
        p.setPen(GridCommentText);
        const QRect line = viewport()->rect().adjusted(
            GridTextIndentLeft, top + GridTextIndentTop + 4, -GridTextIndentRight, 0);
        p.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   fontMetrics().elidedText(Empty, Qt::ElideRight, line.width()));
    }
    // The current row: a solid frame that shows also without the focus; the
    // focus: a dotted frame inside it, or inside a grid without rows.
    const int current = currentIndex().row();
    p.setBrush(Qt::NoBrush);
    // A current index left over beyond the row count draws no frame.
    if (current >= 0 && current < rows) {
        const QRect first = visualRect(model()->index(current, 0));
        const QRect last = visualRect(model()->index(current, model()->columnCount() - 1));
        const QRect row = first.united(last);
        p.setPen(QPen(GridNavy, GridCurrentRowFrame));
        // The inset keeps the 2-pixel pen inside the row's rectangle; the dotted focus frame sits
        // 3 pixels further in.
        p.drawRect(row.adjusted(1, 1, -2, -2));
        if (hasFocus()) {
            p.setPen(QPen(GridNavy, 1, Qt::DotLine));
            p.drawRect(row.adjusted(4, 4, -5, -5));
        }
    } else if (hasFocus() && rows == 0) {
        p.setPen(QPen(GridNavy, 1, Qt::DotLine));
        p.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
    }
}

void TNormGridView::focusInEvent(QFocusEvent* Event) {
    QTableView::focusInEvent(Event);
    // The dotted frame depends on hasFocus, so the viewport is repainted on each focus change,
    // here and in focusOutEvent.
    viewport()->update();
}

void TNormGridView::focusOutEvent(QFocusEvent* Event) {
    QTableView::focusOutEvent(Event);
    viewport()->update();
}

void SetUpResultsGrid(TNormGridView& Grid, TNormGridModel* Model, TNormGridDelegate* Delegate,
                      const QFont& Font, const QColor& Base) {
    // The grid takes ownership of the new header.
    Grid.setHorizontalHeader(new TNormGridHeader(&Grid));
    Grid.setModel(Model);
    Grid.setItemDelegate(Delegate);
    Grid.setFont(Font);
    {
        QPalette p = Grid.palette();
        // The flat border's line colour.
        p.setColor(QPalette::WindowText, QColor(160, 160, 160));
        p.setColor(QPalette::Base, Base);
        Grid.setPalette(p);
    }
    Grid.setFrameShape(QFrame::Box);
    Grid.setFrameShadow(QFrame::Plain);
    Grid.setLineWidth(1);
    Grid.setShowGrid(false);
    // The delegate does its own wrapping and eliding.
    Grid.setWordWrap(false);
    Grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid.setSelectionMode(QAbstractItemView::SingleSelection);
    Grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grid.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    Grid.setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control instead of walking its cells.
    Grid.setTabKeyNavigation(false);
    Grid.verticalHeader()->hide();
    // Fixed rows with no minimum size, so the height from FitRows is used as it is, even when
    // small.
    Grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid.verticalHeader()->setMinimumSectionSize(0);
    Grid.verticalHeader()->setDefaultSectionSize(30);
    Grid.horizontalHeader()->setFixedHeight(30);
}

TNormGridHeader::TNormGridHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
    // Sections are fixed, unclickable and unmovable, so only FitColumns changes their widths;
    // minimum 0 lets a narrow wrapped column shrink.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
}

void TNormGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int Section) const {
    Painter->save();
    // A flat fill with a line on the right and at the bottom instead of the style's section
    // drawing.
    Painter->fillRect(Rect, GridHeaderBackground);
    Painter->setPen(GridLineColour);
    Painter->drawLine(Rect.right(), Rect.top(), Rect.right(), Rect.bottom());
    Painter->drawLine(Rect.left(), Rect.bottom(), Rect.right(), Rect.bottom());
    const QString caption =
        model() ? model()->headerData(Section, Qt::Horizontal).toString() : QString();
    const auto align = model() ? model()
                                     ->headerData(Section, Qt::Horizontal, Qt::TextAlignmentRole)
                                     .value<Qt::Alignment>()
                               : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    Painter->setFont(font());
    Painter->setPen(GridHeaderText);
    // The same side indents as the cells; the -1 keeps the caption off the bottom line.
    Painter->drawText(Rect.adjusted(GridTextIndentLeft, 0, -GridTextIndentRight, -1),
                      static_cast<int>(align | Qt::TextSingleLine), caption);
    Painter->restore();
}

} // namespace normvals

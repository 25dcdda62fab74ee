#include "ui/norm_grid.h"

#include <QPainter>

#include <string>

#include "core/cells.h"

namespace normvals {

TNormGridModel::TNormGridModel(const TResRecs& Recs, std::function<char()> DecimalSeparator,
                               QObject* Parent)
    : QAbstractTableModel(Parent), Recs(Recs), DecimalSeparator(std::move(DecimalSeparator)) {}

int TNormGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Count;
}

int TNormGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : GridColumnCount;
}

QVariant TNormGridModel::data(const QModelIndex& Index, int Role) const {
    if (Role != Qt::DisplayRole || !Index.isValid() || Index.row() >= Count)
        return {};
    return CellText({Index.column(), Index.row()});
}

QVariant TNormGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= GridColumnCount)
        return {};
    if (Role == Qt::DisplayRole) {
        const std::string_view caption = GridCaptions[static_cast<std::size_t>(Section)];
        return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    }
    if (Role == Qt::TextAlignmentRole) {
        const bool centred = Section == 1 || Section == 2;
        return QVariant::fromValue(
            Qt::Alignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return {};
}

void TNormGridModel::SetRowCount(int NewCount) {
    beginResetModel();
    Count = NewCount;
    endResetModel();
}

QString TNormGridModel::CellText(const TGridCell& Cell) const {
    if (Cell.Row < 0 || Cell.Row >= Count)
        return {};
    return QString::fromStdString(
        normvals::CellText(Row(Cell.Row), Cell.Column, DecimalSeparator()));
}

TNormGridDelegate::TNormGridDelegate(TDrawCell DrawCell, TGetCellColors GetCellColors,
                                     QObject* Parent)
    : QStyledItemDelegate(Parent), DrawCell(std::move(DrawCell)),
      GetCellColors(std::move(GetCellColors)) {}

void TNormGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    const TGridCell cell{Index.column(), Index.row()};
    QRect rect = Option.rect;
    bool defaultDrawing = true;
    Painter->save();
    DrawCell(*Painter, cell, rect, defaultDrawing);
    if (defaultDrawing) {
        TCellColors colors{Option.palette.color(QPalette::Text),
                           Option.palette.color(QPalette::Base)};
        GetCellColors(cell, colors);
        // The bottom pixel row of a cell is the grid line.
        Painter->fillRect(rect.adjusted(0, 0, 0, -1), colors.Brush);
        const QRect textRect =
            rect.adjusted(GridTextIndentLeft, GridTextIndentTop, -GridTextIndentRight, -1);
        const QString text = Index.data(Qt::DisplayRole).toString();
        Painter->setFont(Option.font);
        Painter->setPen(colors.Font);
        if (GridColumnWraps(cell.Column)) {
            Painter->drawText(textRect, GridWrapFlags, text);
        } else {
            const QString shown =
                Option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
            Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        }
    }
    Painter->setPen(GridLineColour);
    Painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    Painter->restore();
}

TNormGridHeader::TNormGridHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
}

void TNormGridHeader::paintSection(QPainter* Painter, const QRect& Rect, int Section) const {
    Painter->save();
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
    Painter->drawText(Rect.adjusted(GridTextIndentLeft, 0, -GridTextIndentRight, -1),
                      static_cast<int>(align | Qt::TextSingleLine), caption);
    Painter->restore();
}

} // namespace normvals

// The results grid of the dialog and of the whole-heart window: a table view
// over result rows, its columns, their widths, wrapping and alignment all
// taken from a column table. The model holds no copy of the results; it reads
// the rows by index while the view paints, and its row count is the number of
// valid rows.
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "core/types.h"
#include "ui/grid_rules.h"

namespace normvals {

class TNormGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows and Table must outlive the model; Separator gives the current
    // decimal separator; Table gives the columns, left to right.
    TNormGridModel(const std::vector<TResRec>& Rows, std::function<char()> Separator,
                   QObject* Parent = nullptr, std::span<const TColumn> Table = Columns);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

    // Sets the number of valid rows; the views then ask again for every cell.
    void SetRowCount(int Count);
    // Whether the cell's text is emphasised (bold and a band in the mark's
    // colour): a Z-score outside the normal limits.
    bool CellIsFinding(const TGridCell& Cell) const;
    // What assistive technology says after a finding's text.
    static QString FindingWords();
    int RowCount() const { return Count; }

    QString CellText(const TGridCell& Cell) const;
    // The column table and the column at a position (which must be valid).
    std::span<const TColumn> ColumnTable() const { return Table; }
    const TColumn& Column(int Position) const { return Table[static_cast<std::size_t>(Position)]; }
    char Separator() const { return DecimalSeparator(); }

    // The tooltip of a row, asked for by row index while the row is valid.
    void SetRowTip(std::function<QString(int)> Tip) { RowTip = std::move(Tip); }
    const TResRec& Row(int Index) const { return Recs[static_cast<std::size_t>(Index)]; }
    // The valid rows.
    std::span<const TResRec> Rows() const {
        return std::span<const TResRec>(Recs).first(
            std::min(static_cast<std::size_t>(Count), Recs.size()));
    }

private:
    const std::vector<TResRec>& Recs;
    std::span<const TColumn> Table;
    std::function<char()> DecimalSeparator;
    std::function<QString(int)> RowTip;
    int Count = 0;
};

// Draws the cells: the draw-cell hook first, then (unless it declines) the
// cell's brush over the text area, the text with the cell's font colour, word
// wrapped in the columns the table marks so and ended with an ellipsis in the
// others, and the horizontal grid line at the bottom.
class TNormGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TDrawCell = std::function<void(QPainter&, const TGridCell&, QRect&, bool&)>;
    using TGetCellColors = std::function<void(const TGridCell&, TCellColors&)>;

    TNormGridDelegate(TDrawCell DrawCell, TGetCellColors GetCellColors, QObject* Parent = nullptr);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;

private:
    TDrawCell DrawCell;
    TGetCellColors GetCellColors;
};

// The grid itself: a table view that shows where its focus is (a dotted frame
// around the current row while the grid has the focus) and one grey line:
// while it has no rows, why; below its rows, what to know about the input. Enter, a double click on
// a row and the context menu's item open the current row's details.
//
// Its widths follow its model's column table: a column that does not wrap is
// its initial width times the layout scale (rounded), wider where its caption
// needs it in the header font; the wrapped columns share the rest by the width
// rule (FitWrappedColumns), on every resize. The one row height fits the
// tallest wrapped text.
class TNormGridView : public QTableView {
    Q_OBJECT
public:
    explicit TNormGridView(QWidget* Parent = nullptr);

    // The grey line; empty for none. It is also the grid's accessible
    // description (with the keys text after it), announced as it changes.
    void SetEmptyText(const QString& Text);
    QString EmptyText() const { return Empty; }
    // What the grid's description says after the grey line: its keys.
    void SetKeysText(const QString& Text);

    // The factor from designed pixels to pixels; 1 unless set.
    void SetLayoutScale(double Scale);
    // With true the grid is as tall as its header, every row and the grey line,
    // so that whatever holds it scrolls, not the grid.
    void SetShowsEveryRow(bool Every);
    // The width rule, then FitRows.
    void FitColumns();
    // The one row height for the model's valid rows (and, showing every row,
    // the grid's height).
    void FitRows();

    // The context menu's item that opens the details.
    static QString DetailsActionText();
    // Which keys open the details, as the window names them.
    static QString DetailsKeysText();

signals:
    void RowOpened();
    // The datasets of every row compared in one chart.
    void CompareOpened();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    const TNormGridModel* GridModel() const;

    QString Empty;
    QString Keys;
    double LayoutScale = 1.0;
    bool ShowsEveryRow = false;
};

// A flat header in its own colours and font, one section per column.
class TNormGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TNormGridHeader(QWidget* Parent = nullptr);

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int Section) const override;
};

// Sets up Grid as the results grid: its header, Model and Delegate (both then
// owned by Grid or as given; the grid's columns are Model's), Font for the cells, Base behind them,
// a flat frame, whole rows selected one at a time, no editing, no horizontal scroll bar, Tab
// leaving the grid, no row numbers, rows and header 30 pixels high until the row height is fitted.
void SetUpResultsGrid(TNormGridView& Grid, TNormGridModel* Model, TNormGridDelegate* Delegate,
                      const QFont& Font, const QColor& Base);

} // namespace normvals

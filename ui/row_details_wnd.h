// The details of one result row in a window of its own: the paragraph with the
// row's basis, percentile and normal limits, and the chart of its norm, which
// can be saved as SVG or PNG.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSvgRenderer;

namespace normvals {

// What the window shows. Without a row, Text says why and Svg is empty.
struct TRowDetails {
    QString Title; // the dataset's label, or what has no row
    QString Text;  // the row's paragraph, or why there is no row
    QByteArray Svg;
    // The small table of the row's values at Z = -3 ... +3: the Z-scores and
    // the values, or why there are none (AtZReason, AtZValues then empty).
    // All empty without a row.
    QStringList AtZHeads;
    QStringList AtZValues;
    QString AtZReason;
};

enum class TChartFormat { Svg, Png };

struct TChartTarget {
    QString Path;
    TChartFormat Format;
};

// The file a chart goes to: a name ending in ".svg" or ".png" (any case) keeps
// its name and takes that format; any other name gets the chosen format and
// its ending appended.
TChartTarget ChartTargetOf(const QString& Path, TChartFormat Chosen);

// Writes the chart to Target whole or not at all: an existing file is replaced
// only by a complete new one. A PNG is drawn at twice the chart's size on
// white. On failure returns false, leaves no file of its own and says why in
// Error.
bool SaveChart(const TChartTarget& Target, const QByteArray& Svg, QString& Error);

// Draws an SVG document scaled to the widget, keeping its proportions.
class TChartView : public QWidget {
    Q_OBJECT
public:
    explicit TChartView(QWidget* Parent = nullptr);
    // False when Svg is not empty and does not parse.
    bool SetSvg(const QByteArray& Svg);
    bool HasChart() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QSvgRenderer* Renderer;
};

class TRowDetailsWnd : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by Owner and closed with it.
    explicit TRowDetailsWnd(QWidget* Owner);

    void ShowDetails(const TRowDetails& Details);
    // Gives the focus to the first button that acts.
    void FocusFirst();
    const TRowDetails& Details() const { return Shown; }
    // The outcome of the last save, one line; empty before any.
    QString Status() const;

    // Asks where to save the chart; nullopt when the user cancels. The tests
    // replace it.
    using TChooseFile = std::function<std::optional<TChartTarget>(QWidget*, const QString&)>;
    void SetChooseFile(TChooseFile Choose) { ChooseFile = std::move(Choose); }

    // The save button's action: asks for the file, writes it, reports.
    void SaveChartAs();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TRowDetails Shown;
    QLabel* TitleLabel;
    QLabel* TextLabel;
    QWidget* AtZTable;
    QList<QLabel*> AtZHeadLabels;
    QList<QLabel*> AtZValueLabels;
    QLabel* AtZReasonLabel;
    TChartView* Chart;
    QLabel* StatusLabel;
    QPushButton* SaveBut;
    QPushButton* CloseBut;
    TChooseFile ChooseFile;
    QString LastFolder;
};

} // namespace normvals

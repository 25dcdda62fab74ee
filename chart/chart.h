// The chart of a norm: M as a line, M ± 1 SD and M ± 2 SD as bands, the
// patient's measured value as a marked point. The input is plain data; the
// layout turns it into pixel geometry that any renderer can draw as it is.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/interval.h"

namespace normvals {

// ---- Input --------------------------------------------------------------------

// One interval (X0, X1] of a table with its norm, or a constant over a display
// range: drawn flat, its edges visible as steps.
struct TNormStep {
    double X0;
    double X1;
    double M;
    double SD;
};

// One sample of an equation's norm at X.
struct TNormSample {
    double X;
    double M;
    double SD;
};

// A smooth stretch of an equation's norm: samples in ascending X, joined by
// straight segments.
struct TNormCurve {
    std::vector<TNormSample> Samples;
};

using TNormPiece = std::variant<TNormStep, TNormCurve>;

struct TChartPoint {
    double X;
    double Y;
};

struct TChartInterval {
    double Lo;
    double Hi;
};

struct TChartText {
    std::string Title;    // the dataset's label
    std::string Subtitle; // optional second line, e.g. the sex and the patient's index value
    std::string XTitle;   // the index variable with its unit
    std::string YTitle;   // the parameter with its unit
};

struct TChartInput {
    TChartText Text;
    // Pieces whose ends meet (X1 of one equal to the start of the next) join into
    // one line; a gap between pieces breaks the line and the bands.
    std::vector<TNormPiece> Pieces;
    std::optional<TChartPoint> Patient;   // (index value, measured value)
    std::optional<TChartInterval> Served; // the table interval that gave this patient's norm
};

// ---- Building the input from a norm ---------------------------------------------

// Steps of an interval table (row j serves Key[j] < x <= Key[j+1]); intervals
// without a value (M <= 0) are left out, as the lookup would give none there.
std::vector<TNormStep> StepsOfTable(TNormTable Rows);

TChartInput ChartForTable(TChartText Text, std::span<const TNormStep> Steps);
TChartInput ChartForTable(TChartText Text, TNormTable Rows);

// The norm of an equation at x: (M, SD), or no value (nullopt, or M <= 0 or not
// a number) outside the equation's guards.
using TNormAt = std::function<std::optional<std::pair<double, double>>(double x)>;

// Samples NormAt at Samples evenly spaced points of [Lo, Hi] (at least 2). An
// end that gives no value is tried again just inside the range, so an open
// guard (x > Lo) still draws up to its bound. Stretches without a value split
// the curve into separate pieces.
TChartInput ChartForCurve(TChartText Text, const TNormAt& NormAt, double Lo, double Hi,
                          int Samples);

// A fixed value, drawn flat over the display range [Lo, Hi].
TChartInput ChartForConstant(TChartText Text, double M, double SD, double Lo, double Hi);

// ---- Geometry -------------------------------------------------------------------

// Pixel coordinates: origin at the top left, Y growing downwards.
struct TPixel {
    double X;
    double Y;
};

struct TPixelRect {
    double Left;
    double Top;
    double Width;
    double Height;
};

struct TTick {
    double Value;
    double Pixel; // X for the horizontal axis, Y for the vertical one
    std::string Label;
};

struct TChartAxis {
    double Min;
    double Max;
    double Step; // 1, 2 or 5 times a power of ten
    std::vector<TTick> Ticks;
    std::string Title;
};

// A closed outline, filled: M + k SD along the top, M - k SD back along the bottom.
struct TChartBand {
    int Sds; // k: 1 or 2
    std::vector<TPixel> Outline;
};

enum class TTextAnchor { Start, Middle, End };

struct TChartLabel {
    TPixel At; // the left, middle or right end of the baseline, by Anchor
    TTextAnchor Anchor;
    std::string Text;
    double Size = 12; // font size in pixels
    bool Bold = false;
};

struct TPatientMark {
    TPixel At;
    double Size; // half the diagonal of the diamond marker
    TChartLabel Label;
};

enum class TLegendSymbol { MeanLine, Band1, Band2, Patient, Served };

struct TLegendEntry {
    TLegendSymbol Symbol;
    TPixel At; // top left corner of the symbol's box
    TChartLabel Label;
};

struct TChartGeometry {
    double Width;
    double Height;
    TChartLabel Title;
    std::optional<TChartLabel> Subtitle;
    std::optional<TChartLabel> SubtitleMore; // its second line, where one is too narrow
    std::string Name;                        // the whole title, never cut: the picture's name
    std::string Description;                 // the chart in words, for readers that cannot see it
    TPixelRect Plot;
    TChartAxis XAxis;
    TChartAxis YAxis;
    TChartLabel XTitle;
    TChartLabel YTitle;                    // drawn turned a quarter turn anticlockwise about At
    std::optional<TChartLabel> YTitleMore; // its second line, likewise, where one is too short
    std::optional<TPixelRect> Served;
    std::vector<TChartBand> Bands;              // all ±2 SD bands first, then the ±1 SD bands
    std::vector<std::vector<TPixel>> MeanLines; // polylines
    std::optional<TPatientMark> Patient;
    std::vector<TLegendEntry> Legend;
    double LegendSymbolWidth;
    double LegendSymbolHeight;
    double FontSize; // the tick labels
};

// Lays the chart out in a Width x Height picture (each at least 320 x 240;
// anything smaller or not a number is raised to that). Tick labels and the
// patient's value use DecimalSeparator. Values that are not numbers are left
// out; the geometry itself never holds one. A title too long for its room is
// set smaller, down to 9 pixels, and then cut with an ellipsis; the whole text
// stays in the title and description.
TChartGeometry LayoutChart(const TChartInput& Input, double Width, double Height,
                           char DecimalSeparator);

// Tick step: the least of 1, 2 or 5 times a power of ten that splits Span into
// at most MaxIntervals intervals. Span must be finite and above 0.
double NiceStep(double Span, int MaxIntervals);

// The width a sans-serif text takes as the layouts reckon it: an average glyph
// of 0.6 em per character, 0.66 em in bold.
double EstimatedTextWidth(std::string_view Text, double Size, bool Bold = false);

// Value with Decimals decimals and DecimalSeparator; never "-0".
std::string FormatTick(double Value, int Decimals, char DecimalSeparator);

} // namespace normvals

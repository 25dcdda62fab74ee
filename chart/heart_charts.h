// Two charts of many rows at once, each a column of strips on one horizontal
// scale with a label above every strip:
// - the Z-score profile of a whole heart: a strip per measured parameter (and
//   level), every dataset's Z-score as a point, the normal limits -2 to +2 as a
//   band;
// - the datasets compared for one parameter: a strip per row, its normal range
//   M ± 2 SD as a bar, M as a tick, the measured value as one line across all.
// The input is plain data; the layout gives pixel geometry; svg.h draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "core/types.h"

namespace normvals {

struct TPass;

// ---- Input --------------------------------------------------------------------

struct TProfilePoint {
    double Z = 0;
    std::uint8_t Kind = 0; // TNormKind: the point's colour and shape
    bool Finding = false;  // outside the normal limits: drawn filled and labelled
    std::string ZText;     // the Z-score as the grid shows it
    std::string Dataset;   // the dataset's label, for the description
};

struct TProfileLine {
    std::string Label; // the parameter, with the level where it has levels
    std::vector<TProfilePoint> Points;
    std::string NoZ; // without points: why there is no Z-score
};

struct TProfileInput {
    std::string Title;
    std::vector<TProfileLine> Lines; // in parameter order, levels in level order
};

struct TComparisonRow {
    std::string Label; // the dataset, with the level where it has levels
    double M = 0;
    double SD = 0;         // 0: M only
    std::uint8_t Kind = 0; // TNormKind
    std::string MText;     // "M ± SD" (or M) as the grid shows it
};

struct TComparisonInput {
    std::string Title;    // the parameter with its unit
    std::string Subtitle; // the measured value, or that none was measured
    std::vector<TComparisonRow> Rows;
    std::optional<double> Value; // the measured value, drawn when above 0
    std::string ValueText;       // as typed
};

// ---- From the evaluation pass ---------------------------------------------------

// The profile of the passes whose measured value is not blank, one pass per
// parameter: a line per level of the pass's rows (in level order), a point per
// row with a Z-score; a pass without any names why (its missing-result or
// no-rows line). Findings follow ZScoreOutsideLimits.
TProfileInput ProfileOfPasses(std::span<const TPass> Passes);

// The datasets of one pass compared: a row per result row with M > 0.
TComparisonInput ComparisonOfPass(const TPass& Pass);

// ---- Geometry -------------------------------------------------------------------

// The drawn range of the profile's Z-scores: points beyond are clamped to it.
inline constexpr double ProfileZLimit = 5;

// The width both charts are laid out at everywhere: a phone's width, so that
// the text stays at least 11 pixels when the page shows it there; wider
// screens scale the picture up.
inline constexpr double StripChartWidth = 360;

enum class TMarkerShape : std::uint8_t { Circle, Square, Diamond };

// The shape of a kind's points: equations circles, morphometric data squares.
TMarkerShape ShapeOfKind(std::uint8_t Kind);

struct TStripMarker {
    TPixel At;
    TMarkerShape Shape;
    std::uint8_t Kind;
    bool Finding;
    int Clamped; // -1 at the left edge, +1 at the right edge, 0 inside
    double Size; // half the marker's width
};

// A normal range as a bar, M as a tick, in one strip.
struct TStripBar {
    std::optional<TPixelRect> Range; // M ± 2 SD; none without SD
    double MX;                       // the tick at M
    double Top;
    double Bottom;
    std::uint8_t Kind;
};

enum class TStripLegendSymbol : std::uint8_t {
    Band,         // the profile's normal limits
    KindPoint,    // a point of Kind
    FindingPoint, // a finding: filled
    Range,        // M ± 2 SD
    Mean,         // M
    Value,        // the measured value
};

struct TStripLegendEntry {
    TStripLegendSymbol Symbol;
    std::uint8_t Kind;
    TPixel At; // the symbol's centre
};

struct TStripRow {
    double Top;        // the strip's top: the label lies above
    double Bottom;     // the strip's bottom
    double Y;          // the strip's middle
    bool Scale = true; // false for a line that says why it has no points
};

struct TStripGeometry {
    double Width = 0;
    double Height = 0;
    std::string Name;              // the title, whole
    std::string Description;       // every number the chart shows, in words
    double Left = 0;               // X of Axis.Min
    double Right = 0;              // X of Axis.Max
    double Top = 0;                // the first strip's top
    double Bottom = 0;             // the last strip's bottom
    TChartAxis Axis;               // tick pixels are X
    std::vector<TPixelRect> Bands; // the profile's -2..+2, one per strip with points
    std::optional<double> ValueX;  // the comparison's measured value
    std::vector<TStripRow> Rows;   // one per line or row of the input
    std::vector<TStripMarker> Markers;
    std::vector<TStripBar> Bars;
    std::vector<TStripLegendEntry> Legend;
    std::vector<TChartLabel> Texts; // every text, none overlapping another
};

// Lays the profile out Width pixels wide (at least 240); the height follows
// from the lines. Without lines the chart says that nothing was measured.
TStripGeometry LayoutProfile(const TProfileInput& Input, double Width, char DecimalSeparator);

// Lays the comparison out Width pixels wide (at least 240). Without rows the
// chart says that no dataset gives a norm.
TStripGeometry LayoutComparison(const TComparisonInput& Input, double Width, char DecimalSeparator);

// The box a label takes, as the layout reckons the width of text.
TPixelRect LabelBox(const TChartLabel& Label);

// Both charts laid out at StripChartWidth with the passes' decimal separator,
// and as SVG.
TStripGeometry ProfileGeometry(std::span<const TPass> Passes);
TStripGeometry ComparisonGeometry(const TPass& Pass);
std::string ProfileSvg(std::span<const TPass> Passes);
std::string ComparisonSvg(const TPass& Pass);

} // namespace normvals

/*
 * Builds two strip charts from evaluation passes: a Z-score profile over every measured parameter,
 * and a comparison of the datasets' M ± 2 SD ranges for one parameter. ProfileOfPasses and
 * ComparisonOfPass first reduce the passes to plain input. LayoutProfile and LayoutComparison then
 * stack the title, legend, tick labels and one row per line downwards on a running Y, writing
 * everything into a TStripGeometry. The anonymous-namespace helpers wrap text, flow the legend and
 * place tick labels, all from estimated text widths. XOf reads G.Left, G.Right and the axis range,
 * so those must be set before any tick, marker or bar gets its pixel.
 */
#include "chart/heart_charts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "chart/svg.h"
#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "present/columns.h"
#include "present/pass.h"

namespace normvals {

// ---- From the evaluation pass ---------------------------------------------------

namespace {

// Row.Entry indexes CalcRecs. A negative or too large index gives TLevel::None, so WithLevel adds
// no suffix for that row.
TLevel LevelOfRow(const TResRec& Row) {
    if (Row.Entry < 0 || static_cast<std::size_t>(Row.Entry) >= CalcRecs.size())
        return TLevel::None;
    return CalcRecs[static_cast<std::size_t>(Row.Entry)].Level;
}

// An index outside the parameter table gives an empty string, which then becomes an empty title or
// label.
std::string ParameterText(std::int32_t ParamIndex) {
    if (ParamIndex < 0 || ParamIndex >= ParameterCount)
        return {};
    return std::string(Parameters[static_cast<std::size_t>(ParamIndex)].Text);
}

// Only a real level is named. For example, a parameter text with a level becomes "text — level
// name"; with TLevel::None the text is returned unchanged.
std::string WithLevel(std::string Text, TLevel Level) {
    if (Level != TLevel::None) {
        Text += " \u2014 ";
        Text += LevelName(Level);
    }
    return Text;
}

} // namespace

// A pass whose value field is blank after trimming gives no line at all. Every other pass gives
// one line per level, or one line if it has no rows.
TProfileInput ProfileOfPasses(std::span<const TPass> Passes) {
    TProfileInput in;
    in.Title = "Z-scores of the measured parameters";
    for (const TPass& p : Passes) {
        if (TrimText(p.Fields.Value).empty())
            continue;
        const std::string param = ParameterText(p.Input().ParamIndex);
        // The rows by level, levels in level order; rows in the pass's order.
        std::map<TLevel, TProfileLine> byLevel;
        // Using byLevel[level] creates the level's line even when the row has no Z-score. A level
        // whose rows all lack one still yields a line, which later gets NoZ.
        for (std::size_t i = 0; i < p.Evaluation.Rows.size(); ++i) {
            const TResRec& r = p.Evaluation.Rows[i];
            const TLevel level = LevelOfRow(r);
            TProfileLine& line = byLevel[level];
            // The label is the same for every row of a level, so assigning it again on each row is
            // harmless.
            line.Label = WithLevel(param, level);
            // A row without a computed or finite Z-score adds no point, but its level's line still
            // exists.
            if (!ZScoreComputed(r) || !std::isfinite(r.ZScore))
                continue;
            line.Points.push_back({r.ZScore, r.Kind, ZScoreOutsideLimits(r),
                                   CellText(r, TColumnRole::ZScore, p.Separator),
                                   std::string(r.DbName)});
        }
        // The reason shown for a missing Z-score is the first non-empty one of NoRowsLine,
        // MissingResult and Problem. It is empty only when all three are empty.
        const std::string& why = !p.NoRowsLine.empty()      ? p.NoRowsLine
                                 : !p.MissingResult.empty() ? p.MissingResult
                                 : !p.Problem.empty()       ? p.Problem
                                                            : std::string();
        // With no rows, the label uses the pass's own level rather than a row's level.
        if (byLevel.empty()) {
            TProfileLine line;
            line.Label = WithLevel(param, p.Level); // a level's pass names its level
            line.NoZ = why.empty() ? "no dataset gives a norm" : why;
            in.Lines.push_back(std::move(line));
            continue;
        }
        // std::map iteration gives the lines in TLevel order, whatever the order of the rows.
        for (auto& [level, line] : byLevel) {
            if (line.Points.empty())
                line.NoZ = why.empty() ? "no dataset gives a Z-score" : why;
            in.Lines.push_back(std::move(line));
        }
    }
    return in;
}

// The value counts only when it is positive and finite. ValueText is the trimmed field as typed,
// not a reformatted number.
TComparisonInput ComparisonOfPass(const TPass& Pass) {
    TComparisonInput in;
    in.Title = ParameterText(Pass.Input().ParamIndex);
    const double v = Pass.Input().Value;
    if (v > 0 && std::isfinite(v)) {
        in.Value = v;
        in.ValueText = std::string(TrimText(Pass.Fields.Value));
        in.Subtitle = "Measured value " + in.ValueText;
    } else {
        in.Subtitle = "No measured value";
    }
    for (const TResRec& r : Pass.Rows()) {
        // Writing !(r.M > 0) also rejects NaN, so only rows with a positive, finite M appear.
        if (!(r.M > 0) || !std::isfinite(r.M))
            continue;
        TComparisonRow row;
        row.Label = WithLevel(std::string(r.DbName), LevelOfRow(r));
        row.M = r.M;
        // An SD that is not finite or not positive is stored as 0. The layout treats 0 as "no SD"
        // and then draws no range.
        row.SD = std::isfinite(r.SD) && r.SD > 0 ? r.SD : 0;
        row.Kind = r.Kind;
        row.MText = CellText(r, TColumnRole::MeanSd, Pass.Separator);
        in.Rows.push_back(std::move(row));
    }
    return in;
}

// ---- Layout ---------------------------------------------------------------------

TMarkerShape ShapeOfKind(std::uint8_t Kind) {
    // Equation norms get circles, morphometric ones squares, and every other kind a diamond.
    return Kind == nkEquation       ? TMarkerShape::Circle
           : Kind == nkMorphometric ? TMarkerShape::Square
                                    : TMarkerShape::Diamond;
}

// The box is only estimated from the text width. For example, Size 12 at baseline Y 100 gives top
// 90.4 and height 12, so the box ends at 102.4.
TPixelRect LabelBox(const TChartLabel& L) {
    const double w = EstimatedTextWidth(L.Text, L.Size, L.Bold);
    const double left = L.Anchor == TTextAnchor::Start    ? L.At.X
                        : L.Anchor == TTextAnchor::Middle ? L.At.X - w / 2
                                                          : L.At.X - w;
    // From the ascent above the baseline to the descent below it.
    return {left, L.At.Y - 0.8 * L.Size, w, L.Size};
}

namespace {

// Fit raises any finite width below this value to it.
constexpr double MinStripWidth = 240;
constexpr double Pad = 8;
constexpr double TitleSize = 14;
constexpr double LabelSize = 13;
constexpr double SmallSize = 12; // ticks, values, legend
constexpr double LineGap = 1.3;  // line height in font sizes
constexpr double MarkerHalf = 5;
// Findings are drawn larger than ordinary markers. The profile scale is inset by this half-size,
// so a point clamped to the edge stays inside the picture.
constexpr double FindingHalf = 6.5;
constexpr double LaneStep = 13;
constexpr double LegendSymbol = 16;

// Text broken at blanks into lines of at most Room pixels; a word longer than
// the room is cut after whole characters.
std::vector<std::string> WrapText(std::string_view Text, double Size, bool Bold, double Room) {
    // Wrapping is greedy: each word joins the current line while the joined text fits, otherwise
    // it starts a new line.
    std::vector<std::string> lines;
    std::string cur;
    auto fits = [&](std::string_view s) { return EstimatedTextWidth(s, Size, Bold) <= Room; };
    std::size_t i = 0;
    while (i < Text.size()) {
        // Runs of blanks are skipped, so repeated spaces never produce empty words or lines.
        while (i < Text.size() && Text[i] == ' ')
            ++i;
        std::size_t j = Text.find(' ', i);
        if (j == std::string_view::npos)
            j = Text.size();
        std::string word(Text.substr(i, j - i));
        i = j;
        if (word.empty())
            continue;
        const std::string joined = cur.empty() ? word : cur + " " + word;
        if (fits(joined)) {
            cur = joined;
            continue;
        }
        // The line built so far is closed before the word that did not fit is placed.
        if (!cur.empty())
            lines.push_back(std::move(cur));
        cur.clear();
        // A word wider than the room: cut between UTF-8 sequences.
        while (!fits(word)) {
            // cut becomes the longest prefix that ends before a UTF-8 lead byte and still fits.
            // Continuation bytes (10xxxxxx) are never tested, so a multi-byte character is never
            // split.
            std::size_t cut = 0, k = 0;
            for (; k < word.size(); ++k)
                if ((static_cast<unsigned char>(word[k]) & 0xC0) != 0x80) {
                    if (!fits(std::string_view(word).substr(0, k)))
                        break;
                    cut = k;
                }
            if (k == word.size())
                cut = word.size();
            if (cut == 0)
                cut = word.size(); // not even one character fits: keep it whole
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
            if (word.empty())
                break;
        }
        // Whatever is left of the word fits, and it starts the next line.
        cur = std::move(word);
    }
    if (!cur.empty())
        lines.push_back(std::move(cur));
    return lines;
}

// Adds Text wrapped to the width, left-aligned at Pad from baseline Y on;
// returns the Y below the last line.
double AddWrapped(TStripGeometry& G, std::string_view Text, double Y, double Size, bool Bold) {
    // The room is the width less Pad on both sides. Each line moves Y down by Size to its baseline
    // and then by 0.3 Size more. For example, Size 14 puts the baseline 14 below Y and the next
    // line's start 18.2 below it.
    for (std::string& l : WrapText(Text, Size, Bold, G.Width - 2 * Pad)) {
        Y += Size;
        G.Texts.push_back({{Pad, Y}, TTextAnchor::Start, std::move(l), Size, Bold});
        Y += Size * (LineGap - 1);
    }
    return Y;
}

// The legend's entries flowing in rows; returns the Y below it.
double AddLegend(TStripGeometry& G, const std::vector<std::pair<TStripLegendEntry, std::string>>& E,
                 double Y) {
    // 1.6 font sizes, that is 19.2 px at size 12.
    const double rowHeight = SmallSize * 1.6;
    double x = Pad;
    Y += 4;
    for (const auto& [entry, text] : E) {
        const double w = LegendSymbol + 5 + EstimatedTextWidth(text, SmallSize);
        // A new row starts only when the entry is not first in its row. An entry wider than the
        // room is therefore still placed, alone, rather than looping.
        if (x > Pad && x + w > G.Width - Pad) {
            x = Pad;
            Y += rowHeight;
        }
        TStripLegendEntry e = entry;
        // The entry's At is the centre of its symbol box, not its corner.
        e.At = {x + LegendSymbol / 2, Y + rowHeight / 2};
        G.Legend.push_back(e);
        // The text starts 5 px after the symbol. Its baseline sits 0.35 font sizes below the row's
        // middle, beside the symbol.
        G.Texts.push_back({{x + LegendSymbol + 5, Y + rowHeight / 2 + SmallSize * 0.35},
                           TTextAnchor::Start,
                           text,
                           SmallSize,
                           false});
        x += w + 14;
    }
    return Y + rowHeight;
}

// This is a linear map from the axis range onto [Left, Right] and needs Axis.Max > Axis.Min. For
// example, Left 20, Right 320, Min -5 and Max 5 take v = 0 to 170.
double XOf(const TStripGeometry& G, double v) {
    return G.Left + (v - G.Axis.Min) / (G.Axis.Max - G.Axis.Min) * (G.Right - G.Left);
}

// The axis's tick labels in a row with baseline Y, each centred on its tick
// and kept inside the picture; a label that would touch the one before is
// left out. Returns the Y below the row.
double AddTickLabels(TStripGeometry& G, double Y) {
    // Starting far to the left means the first label is always kept.
    double lastRight = -1e9;
    Y += SmallSize;
    for (const TTick& t : G.Axis.Ticks) {
        TChartLabel l{{t.Pixel, Y}, TTextAnchor::Middle, t.Label, SmallSize, false};
        TPixelRect b = LabelBox(l);
        // A label is shifted, never dropped, to stay within 1 px of either picture edge. The
        // overlap test below uses the shifted box.
        if (b.Left < 1) {
            l.At.X += 1 - b.Left;
            b.Left = 1;
        }
        if (b.Left + b.Width > G.Width - 1) {
            l.At.X -= b.Left + b.Width - (G.Width - 1);
            b.Left = G.Width - 1 - b.Width;
        }
        // A label less than 3 px right of the last kept one is skipped, so crowded ticks thin out
        // from the left.
        if (b.Left < lastRight + 3)
            continue;
        lastRight = b.Left + b.Width;
        G.Texts.push_back(std::move(l));
    }
    return Y + SmallSize * (LineGap - 1) + 2;
}

std::string JoinNumber(double v, char Sep) {
    return FormatTick(v, 2, Sep);
}

// A NaN or infinite width falls back to StripChartWidth, and a smaller width is raised to
// MinStripWidth.
double Fit(double Width) {
    return std::isfinite(Width) ? std::max(Width, MinStripWidth) : StripChartWidth;
}

} // namespace

TStripGeometry LayoutProfile(const TProfileInput& In, double Width, char Sep) {
    TStripGeometry g;
    g.Width = Fit(Width);
    g.Name = In.Title;
    double y = Pad;
    y = AddWrapped(g, In.Title, y, TitleSize, true);

    // The legend: the band, the kinds that occur, findings.
    std::vector<std::pair<TStripLegendEntry, std::string>> legend;
    // The band and findings entries always appear. A kind's entry appears only if some point of
    // some line has that kind.
    legend.push_back({{TStripLegendSymbol::Band, 0, {}}, "normal limits, Z -2 to +2"});
    for (const std::uint8_t kind : {std::uint8_t(nkEquation), std::uint8_t(nkMorphometric)}) {
        const bool present = std::any_of(In.Lines.begin(), In.Lines.end(), [&](const auto& l) {
            return std::any_of(l.Points.begin(), l.Points.end(),
                               [&](const auto& p) { return p.Kind == kind; });
        });
        if (present)
            legend.push_back(
                {{TStripLegendSymbol::KindPoint, kind, {}}, std::string(KindLegend(kind))});
    }
    legend.push_back({{TStripLegendSymbol::FindingPoint, 0, {}}, "outside the limits, Z written"});

    std::string desc = In.Title + ". Normal limits Z -2 to +2; points beyond " +
                       JoinNumber(-ProfileZLimit, Sep) + " or " + JoinNumber(ProfileZLimit, Sep) +
                       " drawn at the edge.";
    // With no lines there is no legend, axis or row, and Top and Bottom both mark the end of the
    // text.
    if (In.Lines.empty()) {
        y = AddWrapped(g, "No parameter was measured.", y + 6, LabelSize, false);
        g.Description = In.Title + ". No parameter was measured.";
        g.Height = y + Pad;
        g.Top = g.Bottom = y;
        return g;
    }
    y = AddLegend(g, legend, y);

    // The scale: -5 to +5, a tick at every whole Z-score.
    g.Left = Pad + FindingHalf + 2;
    g.Right = g.Width - Pad - FindingHalf - 2;
    g.Axis.Min = -ProfileZLimit;
    g.Axis.Max = ProfileZLimit;
    g.Axis.Step = 1;
    g.Axis.Title = "Z-score";
    // There is one tick per whole Z from -limit to +limit. The int cast drops any fraction of the
    // limit.
    for (int z = -static_cast<int>(ProfileZLimit); z <= static_cast<int>(ProfileZLimit); ++z)
        g.Axis.Ticks.push_back({double(z), 0, FormatTick(z, 0, Sep)});
    // Pixels are set only now, because XOf needs Left and Right.
    for (TTick& t : g.Axis.Ticks)
        t.Pixel = XOf(g, t.Value);
    y = AddTickLabels(g, y + 4);
    g.Top = y;

    for (const TProfileLine& line : In.Lines) {
        y = AddWrapped(g, line.Label, y + 4, LabelSize, true);
        desc += " " + line.Label + ":";
        // A line without points gets a text row instead of a strip. Its entry is marked false,
        // unlike the strip rows below.
        if (line.Points.empty()) {
            const double top = y;
            y = AddWrapped(g, "no Z-score: " + line.NoZ, y, SmallSize, false);
            g.Rows.push_back({top, y, (top + y) / 2, false});
            desc += " no Z-score: " + line.NoZ;
            continue;
        }
        // The points in order of their place on the scale.
        struct TPlaced {
            const TProfilePoint* P;
            double X;
            int Clamped;
            int Lane = 0;
            int TextRow = -1;
            TChartLabel Text{};
        };
        std::vector<TPlaced> placed;
        for (const TProfilePoint& p : line.Points) {
            // Clamped records the side, +1 above and -1 below the limit. The point itself is drawn
            // at the edge.
            const int clamped = p.Z > ProfileZLimit ? 1 : p.Z < -ProfileZLimit ? -1 : 0;
            const double z = std::clamp(p.Z, -ProfileZLimit, ProfileZLimit);
            placed.push_back({&p, XOf(g, z), clamped});
        }
        // A stable sort keeps the pass's order for points at the same X.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const TPlaced& a, const TPlaced& b) { return a.X < b.X; });
        // Points that would touch go to the next lane down.
        std::vector<double> laneRight;
        // Each point takes the first lane whose rightmost marker edge ends at least 1 px before
        // this point's left edge. For example, half 5 at X 100 and then at X 108: the second
        // point's left edge 103 is below 105 + 1, so it goes to lane 1.
        for (TPlaced& p : placed) {
            const double half = p.P->Finding ? FindingHalf : MarkerHalf;
            std::size_t lane = 0;
            while (lane < laneRight.size() && p.X - half < laneRight[lane] + 1)
                ++lane;
            if (lane == laneRight.size())
                laneRight.push_back(0);
            laneRight[lane] = p.X + half;
            p.Lane = static_cast<int>(lane);
        }
        // Written values of findings and clamped points, in rows above the strip.
        std::vector<double> rowRight;
        // Only findings and clamped points get a written value. Labels are packed into rows like
        // the lanes, with a 4 px gap, and kept inside the picture.
        for (TPlaced& p : placed) {
            if (!p.P->Finding && p.Clamped == 0)
                continue;
            TChartLabel l{{0, 0}, TTextAnchor::Start, p.P->ZText, SmallSize, p.P->Finding};
            const double w = EstimatedTextWidth(l.Text, l.Size, l.Bold);
            l.At.X = std::clamp(p.X - w / 2, 1.0, g.Width - 1 - w);
            std::size_t row = 0;
            while (row < rowRight.size() && l.At.X < rowRight[row] + 4)
                ++row;
            if (row == rowRight.size())
                rowRight.push_back(-1e9);
            rowRight[row] = l.At.X + w;
            p.TextRow = static_cast<int>(row);
            p.Text = std::move(l);
        }
        // Each text row adds SmallSize + 3 = 15 px above the strip. The strip is 2·6.5 + 4 = 17 px
        // tall, plus 13 px for each lane after the first.
        const double textRows = static_cast<double>(rowRight.size());
        const double top = y + 2;
        const double stripTop = top + textRows * (SmallSize + 3);
        const double lanes = static_cast<double>(laneRight.size());
        const double stripBottom = stripTop + 2 * FindingHalf + 4 + (lanes - 1) * LaneStep;
        for (TPlaced& p : placed) {
            if (p.TextRow >= 0) {
                // Row 0 nearest the strip.
                p.Text.At.Y = stripTop - 3 - SmallSize * 0.2 - p.TextRow * (SmallSize + 3);
                g.Texts.push_back(p.Text);
            }
            // Lane 0's marker centre lies FindingHalf + 2 below the strip top, and each further
            // lane is one LaneStep lower.
            g.Markers.push_back({{p.X, stripTop + FindingHalf + 2 + p.Lane * LaneStep},
                                 ShapeOfKind(p.P->Kind),
                                 p.P->Kind,
                                 p.P->Finding,
                                 p.Clamped,
                                 p.P->Finding ? FindingHalf : MarkerHalf});
        }
        // The normal band spans Z ±NormalLimitZ and covers the whole strip, lanes included.
        g.Bands.push_back({XOf(g, -NormalLimitZ), stripTop,
                           XOf(g, NormalLimitZ) - XOf(g, -NormalLimitZ), stripBottom - stripTop});
        g.Rows.push_back({stripTop, stripBottom, (stripTop + stripBottom) / 2});
        y = stripBottom;
        bool first = true;
        for (const TProfilePoint& p : line.Points) {
            desc += first ? " " : "; ";
            first = false;
            desc += p.Dataset + " Z " + p.ZText;
            const std::string_view kind = KindLegend(p.Kind);
            if (!kind.empty())
                desc += " (" + std::string(kind) + ")";
            if (p.Finding)
                desc += ", outside the normal limits";
        }
        desc += ".";
    }
    g.Bottom = y;
    // The tick labels are repeated below the last row.
    y = AddTickLabels(g, y + 2);
    g.Description = std::move(desc);
    g.Height = std::ceil(y + Pad);
    return g;
}

TStripGeometry LayoutComparison(const TComparisonInput& In, double Width, char Sep) {
    TStripGeometry g;
    g.Width = Fit(Width);
    // With an empty parameter text, the name is just "Datasets compared".
    g.Name = In.Title.empty() ? std::string("Datasets compared") : "Datasets compared: " + In.Title;
    double y = Pad;
    y = AddWrapped(g, g.Name, y, TitleSize, true);
    if (!In.Subtitle.empty())
        y = AddWrapped(g, In.Subtitle, y, LabelSize, false);
    std::string desc = g.Name + ". " + In.Subtitle + ".";
    if (In.Rows.empty()) {
        y = AddWrapped(g, "No dataset gives a norm.", y + 6, LabelSize, false);
        g.Description = desc + " No dataset gives a norm.";
        g.Height = std::ceil(y + Pad);
        g.Top = g.Bottom = y;
        return g;
    }
    std::vector<std::pair<TStripLegendEntry, std::string>> legend;
    legend.push_back({{TStripLegendSymbol::Range, 0, {}}, "M \u00b1 2 SD"});
    legend.push_back({{TStripLegendSymbol::Mean, 0, {}}, "M"});
    // The value is checked again here, because the input need not come from ComparisonOfPass.
    const bool value = In.Value && *In.Value > 0 && std::isfinite(*In.Value);
    if (value)
        legend.push_back({{TStripLegendSymbol::Value, 0, {}}, "measured value"});
    y = AddLegend(g, legend, y);

    // The scale over every range and the value.
    double lo = INFINITY, hi = -INFINITY;
    // Non-finite values are ignored, so NaN cannot reach the axis range.
    auto add = [&](double v) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    for (const TComparisonRow& r : In.Rows) {
        add(r.M);
        if (r.SD > 0) {
            add(r.M - 2 * r.SD);
            add(r.M + 2 * r.SD);
        }
    }
    if (value)
        add(*In.Value);
    // A zero or near-zero span is widened by 10 % of |lo| each way, and by at least 0.001. For
    // example, a single M of 50 with no SD gives 45 to 55.
    if (!(hi - lo > std::max(std::fabs(hi), 1.0) * 1e-6)) {
        const double half = std::max(std::fabs(lo) * 0.1, 1e-3);
        lo -= half;
        hi += half;
    }
    g.Left = Pad + 4;
    g.Right = g.Width - Pad - 4;
    // The wider the plot, the more intervals are allowed: one per 45 px, kept between 2 and 10.
    g.Axis.Step = NiceStep(hi - lo, std::clamp(static_cast<int>((g.Right - g.Left) / 45), 2, 10));
    // The 1e-9 nudges keep a bound that already lies on a step from being pushed out a whole step
    // by rounding.
    g.Axis.Min = std::floor(lo / g.Axis.Step + 1e-9) * g.Axis.Step;
    g.Axis.Max = std::ceil(hi / g.Axis.Step - 1e-9) * g.Axis.Step;
    if (!(g.Axis.Max > g.Axis.Min))
        g.Axis.Max = g.Axis.Min + g.Axis.Step;
    // A step of 0.5 gives log10 of about -0.30, which floors to -1, so labels get 1 decimal. A
    // step of 20 gives 0 decimals.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(g.Axis.Step) + 1e-9)));
    const int n = static_cast<int>(std::lround((g.Axis.Max - g.Axis.Min) / g.Axis.Step));
    // The tick count is capped at 101.
    for (int k = 0; k <= n && k <= 100; ++k) {
        const double v = g.Axis.Min + k * g.Axis.Step;
        g.Axis.Ticks.push_back({v, 0, FormatTick(v, decimals, Sep)});
    }
    for (TTick& t : g.Axis.Ticks)
        t.Pixel = XOf(g, t.Value);
    y = AddTickLabels(g, y + 4);
    g.Top = y;

    for (const TComparisonRow& r : In.Rows) {
        // Each row is a wrapped label with the formatted norm, then a 16 px bar row.
        y = AddWrapped(g, r.Label + ": " + r.MText, y + 4, LabelSize, false);
        const double top = y + 2;
        const double bottom = top + 16;
        TStripBar bar{std::nullopt, XOf(g, r.M), top, bottom, r.Kind};
        if (r.SD > 0) {
            const double x0 = XOf(g, r.M - 2 * r.SD);
            const double x1 = XOf(g, r.M + 2 * r.SD);
            // The ±2 SD range is inset 3 px from the row's top and bottom. A row without an SD has
            // only the mean position.
            bar.Range = TPixelRect{x0, top + 3, x1 - x0, bottom - top - 6};
        }
        g.Bars.push_back(bar);
        g.Rows.push_back({top, bottom, (top + bottom) / 2});
        y = bottom;
        desc += " " + r.Label + ": M " + JoinNumber(r.M, Sep);
        if (r.SD > 0)
            desc += ", normal range " + JoinNumber(r.M - 2 * r.SD, Sep) + " to " +
                    JoinNumber(r.M + 2 * r.SD, Sep);
        else
            desc += ", no SD";
        desc += ".";
    }
    g.Bottom = y;
    // ValueX is set only when a valid value exists, after every row has been placed.
    if (value)
        g.ValueX = XOf(g, *In.Value);
    y = AddTickLabels(g, y + 2);
    g.Description = std::move(desc);
    g.Height = std::ceil(y + Pad);
    return g;
}

TStripGeometry ProfileGeometry(std::span<const TPass> Passes) {
    // All tick labels use the first pass's separator, or the default when there are no passes.
    const char sep = Passes.empty() ? DefaultDecimalSeparator : Passes.front().Separator;
    return LayoutProfile(ProfileOfPasses(Passes), StripChartWidth, sep);
}

TStripGeometry ComparisonGeometry(const TPass& Pass) {
    return LayoutComparison(ComparisonOfPass(Pass), StripChartWidth, Pass.Separator);
}

std::string ProfileSvg(std::span<const TPass> Passes) {
    return RenderStripSvg(ProfileGeometry(Passes));
}

std::string ComparisonSvg(const TPass& Pass) {
    return RenderStripSvg(ComparisonGeometry(Pass));
}

} // namespace normvals

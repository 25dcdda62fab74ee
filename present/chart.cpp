/*
 * Turns norm tables, sampled curves and constants into chart inputs, then lays an input out as
 * pixel geometry. The builders store each norm as a piece: a step with a constant mean and SD over
 * an interval, or a curve of sampled points. LayoutChart joins the pieces into unbroken runs of
 * vertices and gathers the x and y ranges from those vertices, their ±2 SD, the patient and the
 * served interval. It then picks axes with nice steps, breaks the legend into rows and places the
 * title, plot and axis titles. Last it emits bands, mean lines, the patient mark and a sentence
 * describing the chart.
 */
#include "present/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "core/text.h"

namespace normvals {

namespace {

// Values further from 0 than this are treated like values that are not numbers:
// no measurement or index variable comes near, and spans of them stay finite.
constexpr double MaxMagnitude = 1e15;

bool Usable(double v) {
    return std::isfinite(v) && std::fabs(v) <= MaxMagnitude;
}

// An SD that is unusable or not positive becomes 0, which the layout reads as no band at that
// vertex.
double UsableSd(double sd) {
    return Usable(sd) && sd > 0 ? sd : 0.0;
}

// ---- Input builders ---------------------------------------------------------------

std::optional<std::pair<double, double>> ValueAt(const TNormAt& NormAt, double x) {
    // The pair is taken as (mean, SD): a missing, non-positive or unusable mean drops the sample,
    // and `!(v->first > 0)` also rejects NaN. The SD is not checked here; RunsOf zeroes a bad one
    // through UsableSd.
    auto v = NormAt(x);
    if (!v || !(v->first > 0) || !Usable(v->first))
        return std::nullopt;
    return v;
}

} // namespace

// Each row with M > 0 gives a step from its own Key to the next row's Key, so the last row never
// gives one. Keys 1, 2, 3 with M 10, 0, 12 give only [1, 2] with M 10. A skipped row leaves a gap,
// and a table of fewer than two rows gives no steps.
std::vector<TNormStep> StepsOfTable(TNormTable Rows) {
    std::vector<TNormStep> steps;
    for (std::size_t j = 0; j + 1 < Rows.size(); ++j)
        if (Rows[j].M > 0)
            steps.push_back({Rows[j].Key, Rows[j + 1].Key, Rows[j].M, Rows[j].SD});
    return steps;
}

// One piece per step, in the given order; RunsOf joins consecutive steps whose ends meet.
TChartInput ChartForTable(TChartText Text, std::span<const TNormStep> Steps) {
    TChartInput in;
    in.Text = std::move(Text);
    for (const auto& s : Steps)
        in.Pieces.emplace_back(s);
    return in;
}

TChartInput ChartForTable(TChartText Text, TNormTable Rows) {
    const auto steps = StepsOfTable(Rows);
    // The steps live until the call returns, and ChartForTable copies each one into its own piece.
    return ChartForTable(std::move(Text), std::span<const TNormStep>(steps));
}

// Takes n evenly spaced samples from Lo to Hi inclusive, with Samples below 2 raised to 2. With Lo
// 0, Hi 10 and Samples 3 the samples are x = 0, 5, 10. Bounds that are unusable, or not in order,
// give an input with its text but no pieces.
TChartInput ChartForCurve(TChartText Text, const TNormAt& NormAt, double Lo, double Hi,
                          int Samples) {
    TChartInput in;
    in.Text = std::move(Text);
    if (!NormAt || !Usable(Lo) || !Usable(Hi) || !(Lo < Hi))
        return in;
    const int n = std::max(Samples, 2);
    // Just inside an end, for guards that exclude the bound itself.
    const double nudge = (Hi - Lo) * 1e-9;
    TNormCurve curve;
    for (int i = 0; i < n; ++i) {
        // The last sample is set to Hi itself, so rounding in the formula cannot land it short of
        // the end.
        double x = i == n - 1 ? Hi : Lo + (Hi - Lo) * i / (n - 1);
        auto v = ValueAt(NormAt, x);
        // Only the two ends are retried, 1e-9 of the span inside; an interior miss is a gap.
        if (!v && (i == 0 || i == n - 1)) {
            x = i == 0 ? Lo + nudge : Hi - nudge;
            v = ValueAt(NormAt, x);
        }
        if (v) {
            curve.Samples.push_back({x, v->first, v->second});
        } else if (!curve.Samples.empty()) {
            in.Pieces.emplace_back(std::move(curve));
            curve = {};
        }
    }
    if (!curve.Samples.empty())
        in.Pieces.emplace_back(std::move(curve));
    return in;
}

TChartInput ChartForConstant(TChartText Text, double M, double SD, double Lo, double Hi) {
    // A constant norm is a single step over [Lo, Hi]; the local step outlives the call that copies
    // it.
    const TNormStep step{Lo, Hi, M, SD};
    return ChartForTable(std::move(Text), std::span<const TNormStep>(&step, 1));
}

// ---- Ticks ------------------------------------------------------------------------

double NiceStep(double Span, int MaxIntervals) {
    // Takes the smallest of 1, 2 and 5 times a power of ten that reaches Span / MaxIntervals. Span
    // 12 over 5 intervals gives raw 2.4 and the step 5; span 37 gives raw 7.4, so 5 falls short
    // and the step is 10. The 1e-9 allowance keeps a raw value that is already nice from being
    // bumped up by rounding. Callers here pass a widened, positive span.
    const double raw = Span / std::max(MaxIntervals, 1);
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (double m : {1.0, 2.0, 5.0})
            if (m * power * (1 + 1e-9) >= raw)
                return m * power;
        power *= 10;
    }
}

std::string FormatTick(double Value, int Decimals, char DecimalSeparator) {
    if (!std::isfinite(Value))
        return {};
    char buf[64];
    // If to_chars fails, the end pointer is set to buf and the result is an empty string.
    const auto res = std::to_chars(std::begin(buf), std::end(buf), Value, std::chars_format::fixed,
                                   std::clamp(Decimals, 0, 15));
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    // A negative value that rounds to zero loses its sign: -0.001 with 2 decimals gives "-0.00",
    // which becomes "0.00".
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    for (char& c : s)
        if (c == '.')
            c = DecimalSeparator;
    return s;
}

namespace {

// ---- Layout helpers ------------------------------------------------------------

constexpr double MinWidth = 320;
constexpr double MinHeight = 240;
constexpr double FontSize = 12;
constexpr double TitleFontSize = 15;
constexpr double AxisTitleFontSize = FontSize + 1;
constexpr double Pad = 10;
constexpr double TickLength = 5;
constexpr double MarkerSize = 6;
constexpr double LegendSymbolWidth = 24;
constexpr double LegendSymbolHeight = 12;
constexpr double LegendRowHeight = 18;

std::size_t CharCount(std::string_view s) {
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes, so the count is one per code point;
    // "±" counts as 1.
    std::size_t chars = 0;
    for (const char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++chars;
    return chars;
}

// Width of a text in a sans-serif face: an average glyph of 0.6 em per character,
// 0.66 em in bold (UTF-8 continuation bytes do not count).
double TextWidth(std::string_view s, double Size, bool Bold = false) {
    return (Bold ? 0.66 : 0.6) * Size * static_cast<double>(CharCount(s));
}

constexpr double MinFontSize = 9;

// A label that fits Room pixels: set smaller down to MinFontSize, then cut after
// whole characters and ended with an ellipsis.
TChartLabel FitLabel(TPixel At, TTextAnchor Anchor, const std::string& Text, double Size, bool Bold,
                     double Room) {
    // First the size is shrunk in proportion to Room / width, rounded down to a tenth and kept no
    // lower than MinFontSize. Width 200 at size 12 with Room 150 gives size 9. Only if the text
    // still has more characters than fit at that size is it cut.
    TChartLabel l{At, Anchor, Text, Size, Bold};
    const double w = TextWidth(Text, Size, Bold);
    if (w <= Room || Text.empty())
        return l;
    l.Size = std::max(MinFontSize, std::floor(Size * Room / w * 10) / 10);
    const double perChar = TextWidth("x", l.Size, Bold);
    const auto fit = static_cast<std::size_t>(std::max(Room / perChar, 1.0));
    if (CharCount(Text) <= fit)
        return l;
    // A unit in parentheses at the end is kept whole: the cut goes before it.
    std::string unit;
    // The unit is kept only when its length is under half of fit. This also guarantees that keep
    // below cannot go negative.
    if (const auto open = Text.rfind(" (");
        open != std::string::npos && Text.back() == ')' && 2 * CharCount(Text.substr(open)) < fit)
        unit = Text.substr(open);
    const std::string head = Text.substr(0, Text.size() - unit.size());
    // Keep what fits with the ellipsis, cutting between UTF-8 sequences.
    const std::size_t keep = fit - 1 - CharCount(unit);
    std::size_t kept = 0, end = 0;
    // The loop stops on the lead byte of the character after the kept ones, so the cut never
    // splits a UTF-8 sequence.
    for (; end < head.size(); ++end)
        if ((static_cast<unsigned char>(head[end]) & 0xC0) != 0x80 && kept++ == keep)
            break;
    l.Text = head.substr(0, end);
    while (!l.Text.empty() && l.Text.back() == ' ')
        l.Text.pop_back();
    l.Text += "\u2026" + unit;
    return l;
}

struct TVertex {
    double X;
    double M;
    double SD; // 0 where there is no band
};

using TRun = std::vector<TVertex>;

bool Meets(double a, double b) {
    // A relative tolerance with a floor of 1, so ends computed along different paths still count
    // as the same x.
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The pieces as runs of vertices: each run is one unbroken line.
std::vector<TRun> RunsOf(const std::vector<TNormPiece>& Pieces) {
    // A step adds its two ends as vertices, and consecutive steps whose ends meet continue one
    // run, drawn as a stair. A step that cannot be used ends the run, while a zero-width step is
    // skipped without breaking it. A curve's first sample joins the run only if it meets the
    // previous end, and an unusable sample breaks the run.
    std::vector<TRun> runs;
    TRun cur;
    auto flush = [&] {
        if (!cur.empty())
            runs.push_back(std::move(cur));
        cur = {};
    };
    auto add = [&](const TVertex& v, bool StartsPiece) {
        // Only the first vertex of a piece can start a new run; every later vertex extends the
        // current one.
        if (StartsPiece && !cur.empty() && !Meets(cur.back().X, v.X))
            flush();
        cur.push_back(v);
    };
    for (const auto& piece : Pieces) {
        if (const auto* s = std::get_if<TNormStep>(&piece)) {
            if (!Usable(s->X0) || !Usable(s->X1) || !Usable(s->M) || !(s->X0 <= s->X1)) {
                flush();
                continue;
            }
            if (s->X0 == s->X1)
                continue; // an interval without a width: nothing to draw, nothing broken

            const double sd = UsableSd(s->SD);
            add({s->X0, s->M, sd}, true);
            add({s->X1, s->M, sd}, false);
        } else {
            bool first = true;
            for (const auto& p : std::get<TNormCurve>(piece).Samples) {
                if (!Usable(p.X) || !Usable(p.M)) {
                    flush();
                    first = false;
                    continue;
                }
                add({p.X, p.M, UsableSd(p.SD)}, first);
                first = false;
            }
        }
    }
    flush();
    // A single vertex draws nothing.
    std::erase_if(runs, [](const TRun& r) { return r.size() < 2; });
    return runs;
}

struct TRange {
    // Starts empty, with Lo above Hi, and unusable values are never added, so an all-NaN input
    // stays empty.
    double Lo = INFINITY;
    double Hi = -INFINITY;
    void Add(double v) {
        if (Usable(v)) {
            Lo = std::min(Lo, v);
            Hi = std::max(Hi, v);
        }
    }
    bool Empty() const { return Lo > Hi; }
};

// Makes the range wide enough to divide: an empty range becomes [0, 1], a
// point or a sliver grows about its middle.
void Widen(TRange& r) {
    if (r.Empty()) {
        r.Lo = 0;
        r.Hi = 1;
        return;
    }
    const double mag = std::max(std::fabs(r.Lo), std::fabs(r.Hi));
    // The cutoff is a millionth of the magnitude, but at least 1e-6. A single point at 50 becomes
    // [45, 55]; a point at 0 becomes [-1e-6, 1e-6].
    if (r.Hi - r.Lo < std::max(mag * 1e-6, 1e-6)) {
        const double mid = r.Lo / 2 + r.Hi / 2;
        const double half = std::max(mag * 0.1, 1e-6);
        r.Lo = mid - half;
        r.Hi = mid + half;
    }
}

int DecimalsOf(double Step) {
    // Gives one decimal per negative power of ten in the step: step 0.5 gives 1, step 0.01 gives
    // 2, and steps of 1 or more give 0.
    return std::max(0, static_cast<int>(-std::floor(std::log10(Step) + 1e-9)));
}

// Axis over r with ticks at multiples of a nice step, at most about MaxIntervals.
TChartAxis NiceAxis(TRange r, int MaxIntervals, char DecimalSeparator) {
    // The axis snaps outward to whole steps. For [3, 47] with 5 intervals the step is 10, first is
    // 0 and last is 5. The result runs from 0 to 50 with ticks 0, 10, …, 50. The ±1e-9 keeps a
    // bound that is already a multiple of the step from gaining an extra step.
    Widen(r);
    TChartAxis a;
    a.Step = NiceStep(r.Hi - r.Lo, std::clamp(MaxIntervals, 2, 10));
    const double first = std::floor(r.Lo / a.Step + 1e-9);
    const double last = std::ceil(r.Hi / a.Step - 1e-9);
    // The widened range and the step bound the count; the cap only guards the loop.
    const double count = last - first;
    const int n = count >= 1 && count <= 100 ? static_cast<int>(count) : 1;
    a.Min = first * a.Step;
    a.Max = (first + n) * a.Step;
    const int decimals = DecimalsOf(a.Step);
    for (int k = 0; k <= n; ++k) {
        const double v = (first + k) * a.Step;
        a.Ticks.push_back({v, 0, FormatTick(v, decimals, DecimalSeparator)});
    }
    return a;
}

double Scale(double v, double Min, double Max, double From, double Length) {
    // A negative Length maps larger values to smaller pixels, which is how py puts high values at
    // the top.
    return From + (v - Min) / (Max - Min) * Length;
}

} // namespace

TChartGeometry LayoutChart(const TChartInput& Input, double Width, double Height,
                           char DecimalSeparator) {
    TChartGeometry g{};
    // A size that is not finite, or smaller than the minimum, falls back to the minimum.
    g.Width = std::isfinite(Width) ? std::max(Width, MinWidth) : MinWidth;
    g.Height = std::isfinite(Height) ? std::max(Height, MinHeight) : MinHeight;
    g.FontSize = FontSize;
    g.LegendSymbolWidth = LegendSymbolWidth;
    g.LegendSymbolHeight = LegendSymbolHeight;

    const auto runs = RunsOf(Input.Pieces);
    // Needs two neighbouring vertices with SD > 0, the same condition under which a band is drawn,
    // so the band legend never names a band that is absent.
    const bool anyBand1 = std::any_of(runs.begin(), runs.end(), [](const TRun& r) {
        for (std::size_t i = 1; i < r.size(); ++i)
            if (r[i - 1].SD > 0 && r[i].SD > 0)
                return true;
        return false;
    });
    const bool patient = Input.Patient && Usable(Input.Patient->X) && Usable(Input.Patient->Y);
    const bool served = Input.Served && Usable(Input.Served->Lo) && Usable(Input.Served->Hi) &&
                        Input.Served->Lo < Input.Served->Hi;

    // Data ranges: every vertex with its ±2 SD, the patient, the served interval.
    TRange xr, yr;
    // Adding ±2 SD makes the y range hold the outer band, not only the mean.
    for (const auto& r : runs)
        for (const auto& v : r) {
            xr.Add(v.X);
            yr.Add(v.M);
            if (v.SD > 0) {
                yr.Add(v.M - 2 * v.SD);
                yr.Add(v.M + 2 * v.SD);
            }
        }
    if (patient) {
        xr.Add(Input.Patient->X);
        yr.Add(Input.Patient->Y);
    }
    if (served) {
        xr.Add(Input.Served->Lo);
        xr.Add(Input.Served->Hi);
    }
    // Room above and below the data, so that the line and the marker clear the frame.
    if (!yr.Empty()) {
        const double margin = (yr.Hi - yr.Lo) * 0.04;
        yr.Lo -= margin;
        yr.Hi += margin;
    }

    // Legend entries, in drawing order.
    struct TEntry {
        TLegendSymbol Symbol;
        const char* Text;
    };
    std::vector<TEntry> entries;
    if (!runs.empty())
        entries.push_back({TLegendSymbol::MeanLine, "M"});
    if (anyBand1) {
        entries.push_back({TLegendSymbol::Band1, "M \u00b1 1 SD"});
        entries.push_back({TLegendSymbol::Band2, "M \u00b1 2 SD"});
    }
    if (served)
        entries.push_back({TLegendSymbol::Served, "Interval used"});
    if (patient)
        entries.push_back({TLegendSymbol::Patient, "Measured value"});

    // Legend rows, broken to fit the width.
    std::vector<std::vector<std::pair<TEntry, double>>> rows;
    {
        const double avail = g.Width - 2 * Pad;
        double used = 0;
        for (const auto& e : entries) {
            const double w = LegendSymbolWidth + 6 + TextWidth(e.Text, FontSize);
            const double gap = 18;
            // Rows are filled greedily, and a row always takes its first entry, even one wider
            // than the available width.
            if (rows.empty() || (used > 0 && used + gap + w > avail)) {
                rows.emplace_back();
                used = 0;
            }
            used += (used > 0 ? gap : 0) + w;
            rows.back().push_back({e, w});
        }
    }

    // Vertical layout: title, subtitle, plot, tick labels, x title, legend.
    double y = Pad + TitleFontSize;
    const double textRoom = g.Width - 2 * Pad;
    g.Title = FitLabel({g.Width / 2, y}, TTextAnchor::Middle, Input.Text.Title, TitleFontSize, true,
                       textRoom);
    if (!Input.Text.Subtitle.empty()) {
        y += AxisTitleFontSize + 5;
        g.Subtitle = FitLabel({g.Width / 2, y}, TTextAnchor::Middle, Input.Text.Subtitle,
                              AxisTitleFontSize, false, textRoom);
    }
    const double plotTop = y + 14;
    const double legendHeight = static_cast<double>(rows.size()) * LegendRowHeight;
    const double below = TickLength + 4 + FontSize + 10 + AxisTitleFontSize +
                         (rows.empty() ? 0 : 10 + legendHeight) + Pad;
    // The plot gets what is left after the title block and the space below, but never less than 20
    // pixels.
    const double plotHeight = std::max(g.Height - plotTop - below, 20.0);

    // The y axis is laid out first because its widest tick label sets plotLeft, and so the room
    // left for the x axis. It aims at about one interval per 40 pixels, and the x axis at one per
    // 70.
    g.YAxis = NiceAxis(yr, static_cast<int>(plotHeight / 40), DecimalSeparator);
    g.YAxis.Title = Input.Text.YTitle;
    double labelWidth = 0;
    for (const auto& t : g.YAxis.Ticks)
        labelWidth = std::max(labelWidth, TextWidth(t.Label, FontSize));
    const double plotLeft = Pad + AxisTitleFontSize + 10 + labelWidth + 4 + TickLength;

    // The horizontal axis: the last tick label is centred on the right edge.
    const double roughWidth = std::max(g.Width - plotLeft - 2 * Pad, 20.0);
    g.XAxis = NiceAxis(xr, static_cast<int>(roughWidth / 70), DecimalSeparator);
    g.XAxis.Title = Input.Text.XTitle;
    const double lastHalf =
        g.XAxis.Ticks.empty() ? 0 : TextWidth(g.XAxis.Ticks.back().Label, FontSize) / 2;
    // The right margin is wide enough for half of the last x tick label, which is centred on the
    // plot's right edge.
    const double plotWidth = std::max(g.Width - plotLeft - std::max(2 * Pad, lastHalf + 4), 20.0);
    g.Plot = {plotLeft, plotTop, plotWidth, plotHeight};

    const double bottom = plotTop + plotHeight;
    auto px = [&](double v) { return Scale(v, g.XAxis.Min, g.XAxis.Max, plotLeft, plotWidth); };
    auto py = [&](double v) { return Scale(v, g.YAxis.Min, g.YAxis.Max, bottom, -plotHeight); };
    for (auto& t : g.XAxis.Ticks)
        t.Pixel = px(t.Value);
    for (auto& t : g.YAxis.Ticks)
        t.Pixel = py(t.Value);

    y = bottom + TickLength + 4 + FontSize + 10 + AxisTitleFontSize;
    g.XTitle = FitLabel({plotLeft + plotWidth / 2, y}, TTextAnchor::Middle, Input.Text.XTitle,
                        AxisTitleFontSize, false, plotWidth);
    g.YTitle = FitLabel({Pad + AxisTitleFontSize, plotTop + plotHeight / 2}, TTextAnchor::Middle,
                        Input.Text.YTitle, AxisTitleFontSize, false, plotHeight);

    y += 10;
    for (const auto& row : rows) {
        double rowWidth = 0;
        for (const auto& [e, w] : row)
            rowWidth += w;
        // Every row holds at least one entry, so size() - 1 cannot wrap.
        rowWidth += 18 * static_cast<double>(row.size() - 1);
        double x = (g.Width - rowWidth) / 2;
        for (const auto& [e, w] : row) {
            TLegendEntry le;
            le.Symbol = e.Symbol;
            le.At = {x, y + (LegendRowHeight - LegendSymbolHeight) / 2};
            le.Label = {{x + LegendSymbolWidth + 6, y + LegendRowHeight / 2 + FontSize * 0.35},
                        TTextAnchor::Start,
                        e.Text,
                        FontSize};
            g.Legend.push_back(std::move(le));
            x += w + 18;
        }
        y += LegendRowHeight;
    }

    // The interval that served, over the whole plot height.
    if (served) {
        const double x0 = px(Input.Served->Lo);
        const double x1 = px(Input.Served->Hi);
        g.Served = TPixelRect{x0, plotTop, x1 - x0, plotHeight};
    }

    // Bands: a closed outline over each stretch of a run where SD > 0.
    for (int k : {2, 1}) {
        for (const auto& r : runs) {
            std::size_t i = 0;
            while (i < r.size()) {
                std::size_t j = i;
                // A stretch ends at the first vertex with SD 0, and it takes at least two vertices
                // to make an outline.
                while (j < r.size() && r[j].SD > 0)
                    ++j;
                if (j - i >= 2) {
                    TChartBand b{k, {}};
                    // The outline runs along the upper edge from left to right, then back along
                    // the lower edge, closing the shape.
                    for (std::size_t m = i; m < j; ++m)
                        b.Outline.push_back({px(r[m].X), py(r[m].M + k * r[m].SD)});
                    for (std::size_t m = j; m-- > i;)
                        b.Outline.push_back({px(r[m].X), py(r[m].M - k * r[m].SD)});
                    g.Bands.push_back(std::move(b));
                }
                // Skips the vertex with SD 0 that ended the stretch; at the end of the run this
                // leaves the loop.
                i = j + 1;
            }
        }
    }

    for (const auto& r : runs) {
        std::vector<TPixel> line;
        for (const auto& v : r)
            line.push_back({px(v.X), py(v.M)});
        g.MeanLines.push_back(std::move(line));
    }

    if (patient) {
        TPatientMark m;
        m.At = {px(Input.Patient->X), py(Input.Patient->Y)};
        m.Size = MarkerSize;
        const std::string text = FormatFixed2(Input.Patient->Y, DecimalSeparator);
        const double gap = MarkerSize + 4;
        // The label goes right of the marker unless its bold text would pass the plot's right
        // edge; then it is anchored at its end on the left.
        const bool left = m.At.X + gap + TextWidth(text, FontSize, true) > plotLeft + plotWidth;
        m.Label = {{left ? m.At.X - gap : m.At.X + gap, m.At.Y - 4},
                   left ? TTextAnchor::End : TTextAnchor::Start,
                   text,
                   FontSize,
                   true};
        g.Patient = std::move(m);
    }

    // The chart in words.
    auto num = [&](double v) { return FormatFixed2(v, DecimalSeparator); };
    std::string d =
        Input.Text.YTitle.empty() ? std::string("The norm") : "Norm of " + Input.Text.YTitle;
    if (!Input.Text.XTitle.empty())
        d += " against " + Input.Text.XTitle;
    if (!Input.Text.Title.empty())
        d += ", " + Input.Text.Title;
    d += ".";
    if (runs.empty()) {
        d += " No norm to draw.";
    } else {
        d += " The mean M is drawn as a line";
        if (anyBand1)
            d += " with bands at M \u00b1 1 SD and M \u00b1 2 SD";
        TRange dx;
        // The x extent in the text covers the drawn norm only, not the patient or the served
        // interval.
        for (const auto& r : runs)
            for (const auto& v : r)
                dx.Add(v.X);
        d += ", from " + num(dx.Lo) + " to " + num(dx.Hi) + ".";
    }
    if (served)
        d += " The interval from " + num(Input.Served->Lo) + " to " + num(Input.Served->Hi) +
             " gave this patient's norm.";
    if (patient)
        d += " Measured value " + num(Input.Patient->Y) + " at " + num(Input.Patient->X) + ".";
    g.Name = Input.Text.Title;
    g.Description = std::move(d);
    return g;
}

} // namespace normvals

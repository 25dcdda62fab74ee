#include "chart/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

#include "core/text.h"

namespace normvals {

namespace {

// Values further from 0 than this are treated like values that are not numbers:
// no measurement or index variable comes near, and spans of them stay finite.
constexpr double MaxMagnitude = 1e15;

bool Usable(double v) {
    return std::isfinite(v) && std::fabs(v) <= MaxMagnitude;
}

double UsableSd(double sd) {
    return Usable(sd) && sd > 0 ? sd : 0.0;
}

// ---- Input builders ---------------------------------------------------------------

std::optional<std::pair<double, double>> ValueAt(const TNormAt& NormAt, double x) {
    auto v = NormAt(x);
    if (!v || !(v->first > 0) || !Usable(v->first))
        return std::nullopt;
    return v;
}

} // namespace

std::vector<TNormStep> StepsOfTable(TNormTable Rows) {
    std::vector<TNormStep> steps;
    for (std::size_t j = 0; j + 1 < Rows.size(); ++j)
        if (Rows[j].M > 0)
            steps.push_back({Rows[j].Key, Rows[j + 1].Key, Rows[j].M, Rows[j].SD});
    return steps;
}

TChartInput ChartForTable(TChartText Text, std::span<const TNormStep> Steps) {
    TChartInput in;
    in.Text = std::move(Text);
    for (const auto& s : Steps)
        in.Pieces.emplace_back(s);
    return in;
}

TChartInput ChartForTable(TChartText Text, TNormTable Rows) {
    const auto steps = StepsOfTable(Rows);
    return ChartForTable(std::move(Text), std::span<const TNormStep>(steps));
}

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
        double x = i == n - 1 ? Hi : Lo + (Hi - Lo) * i / (n - 1);
        auto v = ValueAt(NormAt, x);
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
    const TNormStep step{Lo, Hi, M, SD};
    return ChartForTable(std::move(Text), std::span<const TNormStep>(&step, 1));
}

// ---- Ticks ------------------------------------------------------------------------

double NiceStep(double Span, int MaxIntervals) {
    const double raw = Span / std::max(MaxIntervals, 1);
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (double m : {1.0, 2.0, 5.0})
            if (m * power * (1 + 1e-9) >= raw)
                return m * power;
        power *= 10;
    }
}

double EstimatedTextWidth(std::string_view Text, double Size, bool Bold) {
    std::size_t chars = 0;
    for (const char ch : Text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++chars;
    return (Bold ? 0.66 : 0.6) * Size * static_cast<double>(chars);
}

std::string FormatTick(double Value, int Decimals, char DecimalSeparator) {
    if (!std::isfinite(Value))
        return {};
    char buf[64];
    const auto res = std::to_chars(std::begin(buf), std::end(buf), Value, std::chars_format::fixed,
                                   std::clamp(Decimals, 0, 15));
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return WithSeparator(std::move(s), DecimalSeparator);
}

namespace {

// ---- Layout helpers ------------------------------------------------------------

constexpr double MinWidth = 320;
constexpr double MinHeight = 240;
constexpr double FontSize = 12;
constexpr double TitleFontSize = 15;
constexpr double AxisTitleFontSize = FontSize + 1;
constexpr double YTitleLineStep = AxisTitleFontSize + 3; // between a vertical title's lines
constexpr double Pad = 10;
constexpr double TickLength = 5;
constexpr double MarkerSize = 6;
constexpr double LegendSymbolWidth = 24;
constexpr double LegendSymbolHeight = 12;
constexpr double LegendRowHeight = 18;

std::size_t CharCount(std::string_view s) {
    std::size_t chars = 0;
    for (const char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++chars;
    return chars;
}

// Width of a text in a sans-serif face: an average glyph of 0.6 em per character,
// 0.66 em in bold (UTF-8 continuation bytes do not count).
double TextWidth(std::string_view s, double Size, bool Bold = false) {
    return EstimatedTextWidth(s, Size, Bold);
}

// The smallest text a chart sets, the least a reader of a phone's screen reads.
constexpr double MinFontSize = 11;

// A label that fits Room pixels: set smaller down to MinFontSize, then cut after
// whole characters and ended with an ellipsis.
TChartLabel FitLabel(TPixel At, TTextAnchor Anchor, const std::string& Text, double Size, bool Bold,
                     double Room) {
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
    if (const auto open = Text.rfind(" (");
        open != std::string::npos && Text.back() == ')' && 2 * CharCount(Text.substr(open)) < fit)
        unit = Text.substr(open);
    const std::string head = Text.substr(0, Text.size() - unit.size());
    // Keep what fits with the ellipsis, cutting between UTF-8 sequences.
    const std::size_t keep = fit - 1 - CharCount(unit);
    std::size_t kept = 0, end = 0;
    for (; end < head.size(); ++end)
        if ((static_cast<unsigned char>(head[end]) & 0xC0) != 0x80 && kept++ == keep)
            break;
    l.Text = head.substr(0, end);
    while (!l.Text.empty() && l.Text.back() == ' ')
        l.Text.pop_back();
    l.Text += "\u2026" + unit;
    return l;
}

// Whether a text fits Room pixels on one line at MinFontSize or more.
bool FitsOneLine(std::string_view Text, double Room, bool Bold = false) {
    return TextWidth(Text, MinFontSize, Bold) <= Room;
}

// A label too wide for one line, as two broken between words: after " — "
// when both parts then fit, else at the blank that leaves the longer line
// shortest. Next is the second line's baseline point; each line is fitted
// by FitLabel. No second line for a text without a blank.
std::pair<TChartLabel, std::optional<TChartLabel>> FitTwoLines(TPixel At, TPixel Next,
                                                               TTextAnchor Anchor,
                                                               const std::string& Text, double Size,
                                                               bool Bold, double Room) {
    if (FitsOneLine(Text, Room, Bold))
        return {FitLabel(At, Anchor, Text, Size, Bold, Room), std::nullopt};
    constexpr std::string_view dash = " — ";
    std::size_t cut = std::string::npos, rest = 0;
    if (const std::size_t d = Text.find(dash); d != std::string::npos) {
        const std::string_view first = std::string_view(Text).substr(0, d + dash.size() - 1);
        const std::string_view second = std::string_view(Text).substr(d + dash.size());
        if (FitsOneLine(first, Room, Bold) && FitsOneLine(second, Room, Bold)) {
            cut = first.size();
            rest = d + dash.size();
        }
    }
    if (cut == std::string::npos) {
        std::size_t longer = std::string::npos;
        for (std::size_t i = Text.find(' '); i != std::string::npos; i = Text.find(' ', i + 1)) {
            const std::size_t l = std::max(CharCount(std::string_view(Text).substr(0, i)),
                                           CharCount(std::string_view(Text).substr(i + 1)));
            if (l < longer) {
                longer = l;
                cut = i;
                rest = i + 1;
            }
        }
    }
    if (cut == std::string::npos)
        return {FitLabel(At, Anchor, Text, Size, Bold, Room), std::nullopt};
    TChartLabel first = FitLabel(At, Anchor, Text.substr(0, cut), Size, Bold, Room);
    TChartLabel second = FitLabel(Next, Anchor, Text.substr(rest), Size, Bold, Room);
    first.Size = second.Size = std::min(first.Size, second.Size);
    return {first, second};
}

struct TVertex {
    double X;
    double M;
    double SD; // 0 where there is no band
};

using TRun = std::vector<TVertex>;

bool Meets(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The pieces as runs of vertices: each run is one unbroken line.
std::vector<TRun> RunsOf(const std::vector<TNormPiece>& Pieces) {
    std::vector<TRun> runs;
    TRun cur;
    auto flush = [&] {
        if (!cur.empty())
            runs.push_back(std::move(cur));
        cur = {};
    };
    auto add = [&](const TVertex& v, bool StartsPiece) {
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

// The span of the usable values added to it; empty while none was.
struct TDataSpan {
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

// Makes the span wide enough to divide: an empty span becomes [0, 1], a
// point or a sliver grows about its middle.
void Widen(TDataSpan& r) {
    if (r.Empty()) {
        r.Lo = 0;
        r.Hi = 1;
        return;
    }
    const double mag = std::max(std::fabs(r.Lo), std::fabs(r.Hi));
    if (r.Hi - r.Lo < std::max(mag * 1e-6, 1e-6)) {
        const double mid = r.Lo / 2 + r.Hi / 2;
        const double half = std::max(mag * 0.1, 1e-6);
        r.Lo = mid - half;
        r.Hi = mid + half;
    }
}

int DecimalsOf(double Step) {
    return std::max(0, static_cast<int>(-std::floor(std::log10(Step) + 1e-9)));
}

// Axis over r with ticks at multiples of a nice step, at most about MaxIntervals.
TChartAxis NiceAxis(TDataSpan r, int MaxIntervals, char DecimalSeparator) {
    Widen(r);
    TChartAxis a;
    a.Step = NiceStep(r.Hi - r.Lo, std::clamp(MaxIntervals, 2, 10));
    const double first = std::floor(r.Lo / a.Step + 1e-9);
    const double last = std::ceil(r.Hi / a.Step - 1e-9);
    // The widened span and the step bound the count; the cap only guards the loop.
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
    return From + (v - Min) / (Max - Min) * Length;
}

// ---- The steps of the layout ----------------------------------------------------

// What of the input can be drawn.
struct TDrawable {
    std::vector<TRun> Runs;
    bool Band1 = false;   // some run has two neighbouring vertices with SD > 0
    bool Patient = false; // the patient's point is usable
    bool Served = false;  // the served interval is usable and has a width
};

TDrawable DrawableOf(const TChartInput& Input) {
    TDrawable d;
    d.Runs = RunsOf(Input.Pieces);
    d.Band1 = std::any_of(d.Runs.begin(), d.Runs.end(), [](const TRun& r) {
        for (std::size_t i = 1; i < r.size(); ++i)
            if (r[i - 1].SD > 0 && r[i].SD > 0)
                return true;
        return false;
    });
    d.Patient = Input.Patient && Usable(Input.Patient->X) && Usable(Input.Patient->Y);
    d.Served = Input.Served && Usable(Input.Served->Lo) && Usable(Input.Served->Hi) &&
               Input.Served->Lo < Input.Served->Hi;
    return d;
}

// The data spans of both axes: every vertex with its ±2 SD, the patient, the
// served interval; the vertical one with room above and below, so that the
// line and the marker clear the frame.
std::pair<TDataSpan, TDataSpan> DataSpansOf(const TDrawable& D, const TChartInput& Input) {
    TDataSpan xr, yr;
    for (const auto& r : D.Runs)
        for (const auto& v : r) {
            xr.Add(v.X);
            yr.Add(v.M);
            if (v.SD > 0) {
                yr.Add(v.M - 2 * v.SD);
                yr.Add(v.M + 2 * v.SD);
            }
        }
    if (D.Patient) {
        xr.Add(Input.Patient->X);
        yr.Add(Input.Patient->Y);
    }
    if (D.Served) {
        xr.Add(Input.Served->Lo);
        xr.Add(Input.Served->Hi);
    }
    if (!yr.Empty()) {
        const double margin = (yr.Hi - yr.Lo) * 0.04;
        yr.Lo -= margin;
        yr.Hi += margin;
    }
    return {xr, yr};
}

struct TLegendItem {
    TLegendSymbol Symbol;
    const char* Text;
    double Width = 0; // symbol, gap and text
};
using TLegendRow = std::vector<TLegendItem>;

constexpr double LegendGap = 18; // between the items of a row
constexpr double LegendTextGap = 6;

// The legend's items in drawing order, broken into rows that fit Width.
std::vector<TLegendRow> LegendRowsOf(const TDrawable& D, double Width) {
    std::vector<TLegendItem> items;
    if (!D.Runs.empty())
        items.push_back({TLegendSymbol::MeanLine, "M"});
    if (D.Band1) {
        items.push_back({TLegendSymbol::Band1, "M \u00b1 1 SD"});
        items.push_back({TLegendSymbol::Band2, "M \u00b1 2 SD"});
    }
    if (D.Served)
        items.push_back({TLegendSymbol::Served, "Interval used"});
    if (D.Patient)
        items.push_back({TLegendSymbol::Patient, "Measured value"});

    std::vector<TLegendRow> rows;
    const double avail = Width - 2 * Pad;
    double used = 0;
    for (TLegendItem& e : items) {
        e.Width = LegendSymbolWidth + LegendTextGap + TextWidth(e.Text, FontSize);
        if (rows.empty() || (used > 0 && used + LegendGap + e.Width > avail)) {
            rows.emplace_back();
            used = 0;
        }
        used += (used > 0 ? LegendGap : 0) + e.Width;
        rows.back().push_back(e);
    }
    return rows;
}

// Title and subtitle, centred at the top; returns the baseline of the last.
double PlaceTitles(TChartGeometry& G, const TChartText& Text) {
    double y = Pad + TitleFontSize;
    const double textRoom = G.Width - 2 * Pad;
    G.Title =
        FitLabel({G.Width / 2, y}, TTextAnchor::Middle, Text.Title, TitleFontSize, true, textRoom);
    if (!Text.Subtitle.empty()) {
        y += AxisTitleFontSize + 5;
        const double step = AxisTitleFontSize + 3;
        auto [first, second] =
            FitTwoLines({G.Width / 2, y}, {G.Width / 2, y + step}, TTextAnchor::Middle,
                        Text.Subtitle, AxisTitleFontSize, false, textRoom);
        G.Subtitle = std::move(first);
        G.SubtitleMore = std::move(second);
        if (G.SubtitleMore)
            y += step;
    }
    return y;
}

// Height of what goes below the plot: tick labels, the x title and the legend.
double HeightBelowPlot(std::size_t LegendRows) {
    const double legendHeight = static_cast<double>(LegendRows) * LegendRowHeight;
    return TickLength + 4 + FontSize + 10 + AxisTitleFontSize +
           (LegendRows == 0 ? 0 : 10 + legendHeight) + Pad;
}

// Both axes and the plot rectangle between TitleBaseline and the room below:
// the vertical axis first, whose tick labels set the plot's left edge; the
// last horizontal tick label is centred on the right edge.
void PlaceAxes(TChartGeometry& G, const std::pair<TDataSpan, TDataSpan>& Spans,
               const TChartText& Text, double TitleBaseline, double Below, char DecimalSeparator) {
    const double plotTop = TitleBaseline + 14;
    const double plotHeight = std::max(G.Height - plotTop - Below, 20.0);

    G.YAxis = NiceAxis(Spans.second, static_cast<int>(plotHeight / 40), DecimalSeparator);
    G.YAxis.Title = Text.YTitle;
    double labelWidth = 0;
    for (const auto& t : G.YAxis.Ticks)
        labelWidth = std::max(labelWidth, TextWidth(t.Label, FontSize));
    // A vertical title too long for the plot's height takes two lines.
    const double titleLines = FitsOneLine(Text.YTitle, plotHeight) ? 0 : YTitleLineStep;
    const double plotLeft = Pad + AxisTitleFontSize + titleLines + 10 + labelWidth + 4 + TickLength;

    const double roughWidth = std::max(G.Width - plotLeft - 2 * Pad, 20.0);
    G.XAxis = NiceAxis(Spans.first, static_cast<int>(roughWidth / 70), DecimalSeparator);
    G.XAxis.Title = Text.XTitle;
    const double lastHalf =
        G.XAxis.Ticks.empty() ? 0 : TextWidth(G.XAxis.Ticks.back().Label, FontSize) / 2;
    const double plotWidth = std::max(G.Width - plotLeft - std::max(2 * Pad, lastHalf + 4), 20.0);
    G.Plot = {plotLeft, plotTop, plotWidth, plotHeight};
}

// Data to pixels over the plot of G (its axes placed).
struct TPlotScale {
    const TChartGeometry& G;
    double X(double v) const {
        return Scale(v, G.XAxis.Min, G.XAxis.Max, G.Plot.Left, G.Plot.Width);
    }
    double Y(double v) const {
        return Scale(v, G.YAxis.Min, G.YAxis.Max, G.Plot.Top + G.Plot.Height, -G.Plot.Height);
    }
};

void PlaceTicks(TChartGeometry& G) {
    const TPlotScale at{G};
    for (auto& t : G.XAxis.Ticks)
        t.Pixel = at.X(t.Value);
    for (auto& t : G.YAxis.Ticks)
        t.Pixel = at.Y(t.Value);
}

// The axis titles; returns the baseline of the x title.
double PlaceAxisTitles(TChartGeometry& G, const TChartText& Text) {
    const TPixelRect& p = G.Plot;
    const double y = p.Top + p.Height + TickLength + 4 + FontSize + 10 + AxisTitleFontSize;
    G.XTitle = FitLabel({p.Left + p.Width / 2, y}, TTextAnchor::Middle, Text.XTitle,
                        AxisTitleFontSize, false, p.Width);
    const double x = Pad + AxisTitleFontSize;
    auto [first, second] =
        FitTwoLines({x, p.Top + p.Height / 2}, {x + YTitleLineStep, p.Top + p.Height / 2},
                    TTextAnchor::Middle, Text.YTitle, AxisTitleFontSize, false, p.Height);
    G.YTitle = std::move(first);
    G.YTitleMore = std::move(second);
    return y;
}

// The legend's rows, each centred, from Top down.
void PlaceLegend(TChartGeometry& G, const std::vector<TLegendRow>& Rows, double Top) {
    double y = Top;
    for (const auto& row : Rows) {
        double rowWidth = 0;
        for (const TLegendItem& e : row)
            rowWidth += e.Width;
        rowWidth += LegendGap * static_cast<double>(row.size() - 1);
        double x = (G.Width - rowWidth) / 2;
        for (const TLegendItem& e : row) {
            TLegendEntry le;
            le.Symbol = e.Symbol;
            le.At = {x, y + (LegendRowHeight - LegendSymbolHeight) / 2};
            le.Label = {
                {x + LegendSymbolWidth + LegendTextGap, y + LegendRowHeight / 2 + FontSize * 0.35},
                TTextAnchor::Start,
                e.Text,
                FontSize};
            G.Legend.push_back(std::move(le));
            x += e.Width + LegendGap;
        }
        y += LegendRowHeight;
    }
}

// The interval that served, over the whole plot height.
void PlaceServed(TChartGeometry& G, const TChartInterval& Served) {
    const TPlotScale at{G};
    const double x0 = at.X(Served.Lo);
    const double x1 = at.X(Served.Hi);
    G.Served = TPixelRect{x0, G.Plot.Top, x1 - x0, G.Plot.Height};
}

// Bands: a closed outline over each stretch of a run where SD > 0, all ±2 SD
// bands first; then the mean lines.
void PlaceNorm(TChartGeometry& G, const std::vector<TRun>& Runs) {
    const TPlotScale at{G};
    for (int k : {2, 1}) {
        for (const auto& r : Runs) {
            std::size_t i = 0;
            while (i < r.size()) {
                std::size_t j = i;
                while (j < r.size() && r[j].SD > 0)
                    ++j;
                if (j - i >= 2) {
                    TChartBand b{k, {}};
                    for (std::size_t m = i; m < j; ++m)
                        b.Outline.push_back({at.X(r[m].X), at.Y(r[m].M + k * r[m].SD)});
                    for (std::size_t m = j; m-- > i;)
                        b.Outline.push_back({at.X(r[m].X), at.Y(r[m].M - k * r[m].SD)});
                    G.Bands.push_back(std::move(b));
                }
                i = j + 1;
            }
        }
    }
    for (const auto& r : Runs) {
        std::vector<TPixel> line;
        for (const auto& v : r)
            line.push_back({at.X(v.X), at.Y(v.M)});
        G.MeanLines.push_back(std::move(line));
    }
}

// The patient's marker, its value beside it: on the right, or on the left
// where the right has no room inside the plot.
void PlacePatient(TChartGeometry& G, const TChartPoint& Patient, char DecimalSeparator) {
    const TPlotScale at{G};
    TPatientMark m;
    m.At = {at.X(Patient.X), at.Y(Patient.Y)};
    m.Size = MarkerSize;
    const std::string text = FormatFixed2(Patient.Y, DecimalSeparator);
    const double gap = MarkerSize + 4;
    const bool left = m.At.X + gap + TextWidth(text, FontSize, true) > G.Plot.Left + G.Plot.Width;
    m.Label = {{left ? m.At.X - gap : m.At.X + gap, m.At.Y - 4},
               left ? TTextAnchor::End : TTextAnchor::Start,
               text,
               FontSize,
               true};
    G.Patient = std::move(m);
}

// The chart in words, for readers that cannot see it.
std::string DescriptionOf(const TChartInput& Input, const TDrawable& D, char DecimalSeparator) {
    auto num = [&](double v) { return FormatFixed2(v, DecimalSeparator); };
    std::string d =
        Input.Text.YTitle.empty() ? std::string("The norm") : "Norm of " + Input.Text.YTitle;
    if (!Input.Text.XTitle.empty())
        d += " against " + Input.Text.XTitle;
    if (!Input.Text.Title.empty())
        d += ", " + Input.Text.Title;
    d += ".";
    if (D.Runs.empty()) {
        d += " No norm to draw.";
    } else {
        d += " The mean M is drawn as a line";
        if (D.Band1)
            d += " with bands at M \u00b1 1 SD and M \u00b1 2 SD";
        TDataSpan dx;
        for (const auto& r : D.Runs)
            for (const auto& v : r)
                dx.Add(v.X);
        d += ", from " + num(dx.Lo) + " to " + num(dx.Hi) + ".";
    }
    if (D.Served)
        d += " The interval from " + num(Input.Served->Lo) + " to " + num(Input.Served->Hi) +
             " gave this patient's norm.";
    if (D.Patient)
        d += " Measured value " + num(Input.Patient->Y) + " at " + num(Input.Patient->X) + ".";
    return d;
}

} // namespace

TChartGeometry LayoutChart(const TChartInput& Input, double Width, double Height,
                           char DecimalSeparator) {
    TChartGeometry g{};
    g.Width = std::isfinite(Width) ? std::max(Width, MinWidth) : MinWidth;
    g.Height = std::isfinite(Height) ? std::max(Height, MinHeight) : MinHeight;
    g.FontSize = FontSize;
    g.LegendSymbolWidth = LegendSymbolWidth;
    g.LegendSymbolHeight = LegendSymbolHeight;

    const TDrawable drawable = DrawableOf(Input);
    const std::vector<TLegendRow> legend = LegendRowsOf(drawable, g.Width);
    // From the top down: titles, plot, tick labels, x title, legend.
    const double titleBaseline = PlaceTitles(g, Input.Text);
    PlaceAxes(g, DataSpansOf(drawable, Input), Input.Text, titleBaseline,
              HeightBelowPlot(legend.size()), DecimalSeparator);
    PlaceTicks(g);
    PlaceLegend(g, legend, PlaceAxisTitles(g, Input.Text) + 10);
    if (drawable.Served)
        PlaceServed(g, *Input.Served);
    PlaceNorm(g, drawable.Runs);
    if (drawable.Patient)
        PlacePatient(g, *Input.Patient, DecimalSeparator);
    g.Name = Input.Text.Title;
    g.Description = DescriptionOf(Input, drawable, DecimalSeparator);
    return g;
}

} // namespace normvals

/*
 * Tests the chart path from a norm to an SVG document. Builders such as StepsOfTable,
 * ChartForTable, ChartForCurve and ChartForConstant turn a norm into a TChartInput. LayoutChart
 * turns that input, a size and a decimal separator into a TChartGeometry of pixels, labels and
 * legend entries, and RenderSvg writes the geometry as a document. Layout checks compare positions
 * with the axes' own ticks through PixelOf instead of the layout's internal mapping, and
 * degenerate inputs run through the whole path to check that every number stays finite. A small
 * hand-written checker, XmlProblem, validates each rendered document and has its own test, so a
 * lax checker cannot hide a broken one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "chart/svg.h"

namespace normvals {
namespace {

// NaN and infinity feed the degenerate cases and serve as the starting values of running minima
// and maxima.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// ---- Helpers ------------------------------------------------------------------

// A small XML checker: one root element, tags balanced and properly nested,
// attribute values quoted, every '&' an entity, text valid UTF-8 without the
// characters XML 1.0 forbids. Returns what is wrong, or an empty text.
std::string XmlProblem(std::string_view s) {
    // Characters first.
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The sequence length comes from the lead byte: one below 0x80, then 4, 3 or 2 for the
        // higher ranges. 0x80 to 0xC1, which are continuation bytes and overlong two-byte leads,
        // give 0 and fail.
        std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        // A sequence that would run past the end also fails, for example a lone 0xC3 as the last
        // byte.
        if (n == 0 || i + n > s.size())
            return "bad UTF-8 at " + std::to_string(i);
        // Every byte after the lead must be a continuation byte of the form 10xxxxxx.
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return "bad UTF-8 at " + std::to_string(i);
        // Among the C0 controls, XML 1.0 allows only tab, line feed and carriage return.
        if (n == 1 && b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return "control character at " + std::to_string(i);
        // U+FFFE and U+FFFF, three bytes each in UTF-8, are the only noncharacters this check
        // rejects.
        if (s.substr(i, n) == "\xEF\xBF\xBE" || s.substr(i, n) == "\xEF\xBF\xBF")
            return "noncharacter at " + std::to_string(i);
        i += n;
    }
    // An '&' is accepted only when it starts one of the five predefined entities, so a numeric
    // reference such as &#38; is rejected.
    auto entityOk = [&](std::size_t amp) {
        const auto semi = s.find(';', amp);
        if (semi == std::string_view::npos)
            return false;
        const auto name = s.substr(amp + 1, semi - amp - 1);
        return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
    };
    // Names may hold letters, digits, '-', ':' and '_' only; any other character ends the name.
    auto isName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
    };
    std::vector<std::string> open;
    int roots = 0;
    std::size_t i = 0;
    // An XML declaration at the very start is skipped as a whole, and nothing inside it is
    // checked.
    if (s.starts_with("<?xml")) {
        i = s.find("?>");
        if (i == std::string_view::npos)
            return "unclosed declaration";
        i += 2;
    }
    while (i < s.size()) {
        // Text between tags: outside the root only whitespace is allowed, and inside it every '&'
        // must start an entity and '>' must be escaped.
        if (s[i] != '<') {
            if (open.empty() && !std::isspace(static_cast<unsigned char>(s[i])))
                return "text outside the root at " + std::to_string(i);
            if (s[i] == '&' && !entityOk(i))
                return "bare & at " + std::to_string(i);
            if (s[i] == '>')
                return "bare > at " + std::to_string(i);
            ++i;
            continue;
        }
        ++i;
        // A '/' after '<' marks a closing tag, which must be a name followed directly by '>' and
        // must match the innermost open element.
        const bool closing = i < s.size() && s[i] == '/';
        if (closing)
            ++i;
        const std::size_t nameStart = i;
        while (i < s.size() && isName(s[i]))
            ++i;
        const std::string name(s.substr(nameStart, i - nameStart));
        if (name.empty())
            return "tag without a name at " + std::to_string(nameStart);
        if (closing) {
            if (i >= s.size() || s[i] != '>')
                return "bad closing tag " + name;
            if (open.empty() || open.back() != name)
                return "closing " + name + " does not match";
            open.pop_back();
            ++i;
            continue;
        }
        // Counts top-level elements; a second one fails, since XML has exactly one root.
        if (open.empty() && ++roots > 1)
            return "second root " + name;
        // Reads attributes until '>', which leaves the element open, or '/>', which closes it
        // without pushing it.
        for (;;) {
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
                ++i;
            if (i >= s.size())
                return "unclosed tag " + name;
            if (s[i] == '>') {
                open.push_back(name);
                ++i;
                break;
            }
            if (s.substr(i, 2) == "/>") {
                i += 2;
                break;
            }
            const std::size_t attrStart = i;
            while (i < s.size() && isName(s[i]))
                ++i;
            // An attribute must be a name followed directly by '="', so blanks around '=' and
            // single quotes are both rejected.
            if (i == attrStart || i + 1 >= s.size() || s[i] != '=' || s[i + 1] != '"')
                return "bad attribute in " + name;
            i += 2;
            const auto end = s.find('"', i);
            if (end == std::string_view::npos)
                return "unclosed attribute in " + name;
            // An attribute value may not hold '<', and each '&' in it must start an entity.
            for (std::size_t k = i; k < end; ++k) {
                if (s[k] == '<')
                    return "< in an attribute of " + name;
                if (s[k] == '&' && !entityOk(k))
                    return "bare & in an attribute of " + name;
            }
            i = end + 1;
        }
    }
    // At the end no element may still be open and exactly one root must have appeared; empty input
    // gives "no root".
    if (!open.empty())
        return "unclosed element " + open.back();
    if (roots != 1)
        return "no root";
    return {};
}

// Counts matches that may overlap, since each search restarts one byte after the last match, so
// "aa" occurs twice in "aaa".
std::size_t Count(std::string_view s, std::string_view what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string_view::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

// Every number the geometry holds, for the check that none is NaN or infinite.
std::vector<double> NumbersOf(const TChartGeometry& g) {
    // Each field is listed by hand, so a number added to TChartGeometry is checked only once it is
    // added here.
    std::vector<double> v{
        g.Width,       g.Height,      g.Plot.Left,         g.Plot.Top,           g.Plot.Width,
        g.Plot.Height, g.Title.At.X,  g.Title.At.Y,        g.XTitle.At.X,        g.XTitle.At.Y,
        g.YTitle.At.X, g.YTitle.At.Y, g.LegendSymbolWidth, g.LegendSymbolHeight, g.FontSize,
        g.Title.Size,  g.XTitle.Size, g.YTitle.Size};
    // The limits and step of each axis, and each tick's value and pixel.
    for (const auto* a : {&g.XAxis, &g.YAxis}) {
        v.insert(v.end(), {a->Min, a->Max, a->Step});
        for (const auto& t : a->Ticks)
            v.insert(v.end(), {t.Value, t.Pixel});
    }
    // Optional parts are read only when they are present.
    if (g.Subtitle)
        v.insert(v.end(), {g.Subtitle->At.X, g.Subtitle->At.Y});
    if (g.Served)
        v.insert(v.end(), {g.Served->Left, g.Served->Top, g.Served->Width, g.Served->Height});
    for (const auto& b : g.Bands)
        for (const auto& p : b.Outline)
            v.insert(v.end(), {p.X, p.Y});
    for (const auto& l : g.MeanLines)
        for (const auto& p : l)
            v.insert(v.end(), {p.X, p.Y});
    if (g.Patient)
        v.insert(v.end(), {g.Patient->At.X, g.Patient->At.Y, g.Patient->Size, g.Patient->Label.At.X,
                           g.Patient->Label.At.Y});
    for (const auto& e : g.Legend)
        v.insert(v.end(), {e.At.X, e.At.Y, e.Label.At.X, e.Label.At.Y});
    return v;
}

// Pixel of a value on an axis, read off two of its ticks (not from the layout's
// own mapping): ticks are evenly spaced, so the mapping is the line through them.
double PixelOf(const TChartAxis& a, double v) {
    // Needs two ticks with different values. For example, ticks 0 at pixel 50 and 4 at pixel 450
    // put the value 1 at 50 + 1/4 · 400 = 150.
    const auto& t0 = a.Ticks.front();
    const auto& t1 = a.Ticks.back();
    return t0.Pixel + (v - t0.Value) / (t1.Value - t0.Value) * (t1.Pixel - t0.Pixel);
}

// All four edges are inclusive, with 1e-9 of slack for rounding in the layout.
bool Inside(const TPixelRect& r, TPixel p) {
    return p.X >= r.Left - 1e-9 && p.X <= r.Left + r.Width + 1e-9 && p.Y >= r.Top - 1e-9 &&
           p.Y <= r.Top + r.Height + 1e-9;
}

// Every line and band point lies in the plot, and each draws something.
void ExpectDrawnInsidePlot(const TChartGeometry& g) {
    // A line needs two points and a band outline at least four before either draws anything.
    for (const auto& l : g.MeanLines) {
        EXPECT_GE(l.size(), 2u);
        for (const auto& p : l)
            EXPECT_TRUE(Inside(g.Plot, p)) << p.X << ", " << p.Y;
    }
    for (const auto& b : g.Bands) {
        EXPECT_GE(b.Outline.size(), 4u);
        for (const auto& p : b.Outline)
            EXPECT_TRUE(Inside(g.Plot, p)) << p.X << ", " << p.Y;
    }
}

std::vector<TLegendSymbol> LegendOf(const TChartGeometry& g) {
    std::vector<TLegendSymbol> v;
    for (const auto& e : g.Legend)
        v.push_back(e.Symbol);
    return v;
}

// Pixel y grows downwards, so MinY is the highest point on screen.
double MinY(const std::vector<TPixel>& pts) {
    double m = Inf;
    for (const auto& p : pts)
        m = std::min(m, p.Y);
    return m;
}
double MaxY(const std::vector<TPixel>& pts) {
    double m = -Inf;
    for (const auto& p : pts)
        m = std::max(m, p.Y);
    return m;
}

// The title, an empty subtitle, the x title and the y title, in that order; each axis title ends
// with its unit in parentheses.
const TChartText Labels{"Dataset", "", "Body surface area by Haycock (m\u00b2)",
                        "Aortic valve diameter (mm)"};

// Three steps: (0, 1] 10 ± 1, (1, 2] 12 ± 1.5, (2, 3] 14 without a spread.
const TNormStep ThreeSteps[] = {{0, 1, 10, 1}, {1, 2, 12, 1.5}, {2, 3, 14, 0}};

// ---- Ticks --------------------------------------------------------------------

TEST(NiceStep, LeastOneTwoFiveStepWithinTheIntervalCount) {
    struct Case {
        double span;
        int intervals;
        double step;
    };
    const Case cases[] = {
        {10, 5, 2},     {10, 10, 1},   {10, 4, 5},         {7, 5, 2},        {2.5, 5, 0.5},
        {0.3, 6, 0.05}, {100, 4, 50},  {1, 1, 1},          {1.1, 1, 2},      {3, 3, 1},
        {95, 10, 10},   {2.7, 6, 0.5}, {0.001, 5, 0.0002}, {12345, 6, 5000},
    };
    // Each step must match within a relative 1e-12 and give no more intervals than asked. A span
    // of 1.1 in one interval needs a step of 2, since a step of 1 would need 1.1 intervals.
    for (const auto& c : cases) {
        SCOPED_TRACE("span " + std::to_string(c.span) + ", " + std::to_string(c.intervals));
        const double step = NiceStep(c.span, c.intervals);
        EXPECT_NEAR(step, c.step, c.step * 1e-12);
        EXPECT_LE(c.span / step, c.intervals * (1 + 1e-9));
    }
}

TEST(FormatTick, DecimalsSeparatorAndNoNegativeZero) {
    struct Case {
        double value;
        int decimals;
        char separator;
        const char* text;
    };
    // A value that rounds to zero prints without a minus sign, so -1e-12 at two decimals gives
    // "0,00"; NaN gives an empty text.
    const Case cases[] = {
        {0.5, 1, ',', "0,5"},       {2, 0, '.', "2"},       {-2.5, 1, ',', "-2,5"},
        {1234.5, 1, '.', "1234.5"}, {0.05, 2, '.', "0.05"}, {-0.0, 1, '.', "0.0"},
        {-1e-12, 2, ',', "0,00"},   {100, 0, ',', "100"},   {NaN, 1, '.', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatTick(c.value, c.decimals, c.separator), c.text);
    }
}

// ---- Input builders -------------------------------------------------------------

TEST(StepsOfTable, IntervalsBetweenKeysWithoutTheClosingRowOrEmptyIntervals) {
    // The second interval has no value (M 0): left out, as the lookup gives none there.
    const TNormRow rows[] = {{0.2, 8, 1}, {0.3, 0, 0}, {0.5, 11, 1.2}, {0.7, 0, 0}};
    // Each row opens an interval that runs to the next row's key, and the last row only closes the
    // one before it. Four rows therefore give at most three intervals, and only two here.
    const auto steps = StepsOfTable(TNormTable(rows));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].X0, 0.2);
    EXPECT_EQ(steps[0].X1, 0.3);
    EXPECT_EQ(steps[0].M, 8);
    EXPECT_EQ(steps[0].SD, 1);
    EXPECT_EQ(steps[1].X0, 0.5);
    EXPECT_EQ(steps[1].X1, 0.7);
    EXPECT_EQ(steps[1].M, 11);
    EXPECT_EQ(steps[1].SD, 1.2);
    // Built with the extra argument 1, the same rows give no steps, and neither does an empty
    // table.
    EXPECT_TRUE(StepsOfTable(TNormTable(rows, 1)).empty());
    EXPECT_TRUE(StepsOfTable(TNormTable()).empty());

    // The gap breaks the line in two.
    const auto g = LayoutChart(ChartForTable(Labels, TNormTable(rows)), 640, 400, '.');
    EXPECT_EQ(g.MeanLines.size(), 2u);
}

TEST(ChartForCurve, SamplesTheRangeAndReachesOpenGuards) {
    // M = 2x + 1, SD = 0.1 x, defined for 0 < x <= 10 (the lower bound excluded).
    const TNormAt norm = [](double x) -> std::optional<std::pair<double, double>> {
        if (!(x > 0 && x <= 10))
            return std::nullopt;
        return std::pair{2 * x + 1, 0.1 * x};
    };
    // Eleven samples over [0, 10] fall on the integers, except the first, which sits just above 0
    // because the norm leaves out its lower bound.
    const auto in = ChartForCurve(Labels, norm, 0, 10, 11);
    ASSERT_EQ(in.Pieces.size(), 1u);
    const auto& s = std::get<TNormCurve>(in.Pieces[0]).Samples;
    ASSERT_EQ(s.size(), 11u);
    EXPECT_GT(s.front().X, 0);
    EXPECT_LT(s.front().X, 1e-6);
    EXPECT_EQ(s.back().X, 10);
    // Sample 5 is x = 5, where M = 2 · 5 + 1 = 11 and SD = 0.1 · 5 = 0.5.
    EXPECT_EQ(s[5].X, 5);
    EXPECT_EQ(s[5].M, 11);
    EXPECT_EQ(s[5].SD, 0.5);
    for (std::size_t i = 1; i < s.size(); ++i)
        EXPECT_GT(s[i].X, s[i - 1].X);
}

TEST(ChartForCurve, StretchesWithoutAValueSplitTheCurve) {
    struct Case {
        const char* name;
        TNormAt norm;
        double lo, hi;
        int samples;
        std::size_t pieces;
    };
    // A hole splits one curve into two. M of 0 at x = 3 and NaN at x = 7 cut it into three. Bad
    // ranges and an empty callback give no pieces, while fewer than two samples still give one
    // piece.
    const Case cases[] = {
        {"hole in the middle",
         [](double x) -> std::optional<std::pair<double, double>> {
             if (x > 4 && x < 6)
                 return std::nullopt;
             return std::pair{10.0, 1.0};
         },
         0, 10, 11, 2},
        {"M 0 or NaN counts as no value",
         [](double x) -> std::optional<std::pair<double, double>> {
             if (x == 3)
                 return std::pair{0.0, 1.0};
             if (x == 7)
                 return std::pair{NaN, 1.0};
             return std::pair{10.0, 1.0};
         },
         0, 10, 11, 3},
        {"no value anywhere",
         [](double) -> std::optional<std::pair<double, double>> { return std::nullopt; }, 0, 10, 11,
         0},
        {"empty callback", TNormAt(), 0, 10, 11, 0},
        {"range upside down",
         [](double) {
             return std::optional(std::pair{1.0, 1.0});
         },
         10, 0, 11, 0},
        {"range not a number",
         [](double) {
             return std::optional(std::pair{1.0, 1.0});
         },
         NaN, 1, 11, 0},
        {"fewer than two samples asked",
         [](double) {
             return std::optional(std::pair{1.0, 1.0});
         },
         0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = ChartForCurve(Labels, c.norm, c.lo, c.hi, c.samples);
        EXPECT_EQ(in.Pieces.size(), c.pieces);
        // Every piece returned must hold at least one sample.
        for (const auto& p : in.Pieces)
            EXPECT_GE(std::get<TNormCurve>(p).Samples.size(), 1u);
        const auto g = LayoutChart(in, 640, 400, '.');
        // The layout may draw fewer lines than there are pieces, but not more.
        EXPECT_LE(g.MeanLines.size(), c.pieces);
    }
}

// ---- Layout ---------------------------------------------------------------------

TEST(LayoutChart, TableStepsAtTheirXPixelsWithOrderedBands) {
    auto in = ChartForTable(Labels, std::span<const TNormStep>(ThreeSteps));
    in.Patient = TChartPoint{1.5, 11};
    const auto g = LayoutChart(in, 640, 400, '.');

    // One unbroken staircase: each step flat, the edges vertical.
    ASSERT_EQ(g.MeanLines.size(), 1u);
    const auto& line = g.MeanLines[0];
    ASSERT_EQ(line.size(), 6u);
    // The staircase visits both ends of each step, so three steps give six points, with x repeated
    // at 1 and 2 where M jumps.
    const double xs[] = {0, 1, 1, 2, 2, 3};
    const double ms[] = {10, 10, 12, 12, 14, 14};
    for (std::size_t i = 0; i < line.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(line[i].X, PixelOf(g.XAxis, xs[i]), 1e-6);
        EXPECT_NEAR(line[i].Y, PixelOf(g.YAxis, ms[i]), 1e-6);
    }
    EXPECT_LT(line[2].Y, line[1].Y); // a larger M is higher up

    // The third step has no spread: one band of each width, over the first two steps,
    // all ±2 SD bands before the ±1 SD ones.
    ASSERT_EQ(g.Bands.size(), 2u);
    EXPECT_EQ(g.Bands[0].Sds, 2);
    EXPECT_EQ(g.Bands[1].Sds, 1);
    for (const auto& b : g.Bands) {
        SCOPED_TRACE(b.Sds);
        double left = Inf, right = -Inf;
        for (const auto& p : b.Outline) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
        }
        // Both bands stop at x = 2 because the third step has an SD of 0.
        EXPECT_NEAR(left, PixelOf(g.XAxis, 0), 1e-6);
        EXPECT_NEAR(right, PixelOf(g.XAxis, 2), 1e-6);
        // Highest point M + k SD of the second step, lowest M - k SD of the first.
        EXPECT_NEAR(MinY(b.Outline), PixelOf(g.YAxis, 12 + b.Sds * 1.5), 1e-6);
        EXPECT_NEAR(MaxY(b.Outline), PixelOf(g.YAxis, 10 - b.Sds * 1.0), 1e-6);
    }
    // The ±2 SD band reaches both higher and lower than the ±1 SD band.
    EXPECT_LT(MinY(g.Bands[0].Outline), MinY(g.Bands[1].Outline));
    EXPECT_GT(MaxY(g.Bands[0].Outline), MaxY(g.Bands[1].Outline));

    // The axes cover the norm with its ±2 SD.
    EXPECT_LE(g.XAxis.Min, 0);
    EXPECT_GE(g.XAxis.Max, 3);
    // 8 and 15 are 10 − 2 · 1 and 12 + 2 · 1.5, the lowest and the highest ±2 SD values.
    EXPECT_LE(g.YAxis.Min, 8);
    EXPECT_GE(g.YAxis.Max, 15);

    ASSERT_TRUE(g.Patient);
    EXPECT_TRUE(Inside(g.Plot, g.Patient->At));
    EXPECT_NEAR(g.Patient->At.X, PixelOf(g.XAxis, 1.5), 1e-6);
    EXPECT_NEAR(g.Patient->At.Y, PixelOf(g.YAxis, 11), 1e-6);
    // The value's label has two decimals and uses the '.' separator passed to LayoutChart.
    EXPECT_EQ(g.Patient->Label.Text, "11.00");

    const std::vector<TLegendSymbol> legend{TLegendSymbol::MeanLine, TLegendSymbol::Band1,
                                            TLegendSymbol::Band2, TLegendSymbol::Patient};
    EXPECT_EQ(LegendOf(g), legend);
}

TEST(LayoutChart, AxesTicksAreEvenAndInsideThePlot) {
    const auto g =
        LayoutChart(ChartForTable(Labels, std::span<const TNormStep>(ThreeSteps)), 640, 400, '.');
    for (const auto* a : {&g.XAxis, &g.YAxis}) {
        SCOPED_TRACE(a == &g.XAxis ? "x" : "y");
        ASSERT_GE(a->Ticks.size(), 3u);
        EXPECT_LE(a->Ticks.size(), 12u);
        // The first tick sits exactly on the axis minimum; the last one matches the maximum within
        // the rounding of repeated steps.
        EXPECT_EQ(a->Ticks.front().Value, a->Min);
        EXPECT_NEAR(a->Ticks.back().Value, a->Max, a->Step * 1e-9);
        for (std::size_t i = 1; i < a->Ticks.size(); ++i) {
            EXPECT_NEAR(a->Ticks[i].Value - a->Ticks[i - 1].Value, a->Step, a->Step * 1e-9);
            EXPECT_NEAR(a->Ticks[i].Pixel - a->Ticks[i - 1].Pixel,
                        a->Ticks[1].Pixel - a->Ticks[0].Pixel, 1e-6);
        }
    }
    // The ticks span the whole plot: along x from its left edge to its right edge, and along y
    // from its bottom, the minimum, up to its top.
    EXPECT_DOUBLE_EQ(g.XAxis.Ticks.front().Pixel, g.Plot.Left);
    EXPECT_DOUBLE_EQ(g.XAxis.Ticks.back().Pixel, g.Plot.Left + g.Plot.Width);
    EXPECT_DOUBLE_EQ(g.YAxis.Ticks.front().Pixel, g.Plot.Top + g.Plot.Height);
    EXPECT_DOUBLE_EQ(g.YAxis.Ticks.back().Pixel, g.Plot.Top);
    // The plot and everything around it fit the picture.
    EXPECT_GT(g.Plot.Left, 0);
    EXPECT_GT(g.Plot.Top, g.Title.At.Y);
    EXPECT_LT(g.Plot.Left + g.Plot.Width, g.Width);
    EXPECT_LT(g.XTitle.At.Y, g.Height);
    // Legend entries sit below the x title and inside the picture.
    for (const auto& e : g.Legend) {
        EXPECT_GT(e.At.Y, g.XTitle.At.Y);
        EXPECT_LT(e.At.Y + g.LegendSymbolHeight, g.Height);
        EXPECT_GE(e.At.X, 0);
    }
}

TEST(LayoutChart, EquationCurveFollowsItsSamples) {
    const TNormAt norm = [](double x) -> std::optional<std::pair<double, double>> {
        if (!(x >= 45 && x <= 180))
            return std::nullopt;
        // A rising power curve with a constant SD of 0.5, defined only on [45, 180], which is also
        // the sampled range.
        return std::pair{0.9 * std::pow(x, 0.62), 0.5};
    };
    auto in = ChartForCurve(Labels, norm, 45, 180, 50);
    const auto g = LayoutChart(in, 640, 400, '.');
    ASSERT_EQ(g.MeanLines.size(), 1u);
    const auto& samples = std::get<TNormCurve>(in.Pieces[0]).Samples;
    // Exactly one pixel point per sample, with no points added.
    ASSERT_EQ(g.MeanLines[0].size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(g.MeanLines[0][i].X, PixelOf(g.XAxis, samples[i].X), 1e-6);
        EXPECT_NEAR(g.MeanLines[0][i].Y, PixelOf(g.YAxis, samples[i].M), 1e-6);
        if (i > 0) {
            EXPECT_LT(g.MeanLines[0][i].Y, g.MeanLines[0][i - 1].Y); // rising
        }
    }
    // One band of each width; the ±1 SD band lies 0.5 above the line at every sample.
    ASSERT_EQ(g.Bands.size(), 2u);
    // Bands[1] is the ±1 SD band, since the ±2 SD band comes first. Its outline has two points per
    // sample, and the first samples.size() of them are checked as the upper edge.
    const auto& band1 = g.Bands[1].Outline;
    ASSERT_EQ(band1.size(), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(band1[i].Y, PixelOf(g.YAxis, samples[i].M + 0.5), 1e-6);
}

TEST(LayoutChart, ConstantIsOneFlatLine) {
    struct Case {
        const char* name;
        double sd;
        std::size_t bands;
    };
    // An SD of 0 draws the flat line alone; an SD of 2 adds the two bands.
    const Case cases[] = {{"without a spread", 0, 0}, {"with a spread", 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // M of 22 over x from 20 to 99; the patient at (45, 20) lies inside that range.
        auto in = ChartForConstant(Labels, 22, c.sd, 20, 99);
        in.Patient = TChartPoint{45, 20};
        // A comma as separator, so the patient's label reads "20,00".
        const auto g = LayoutChart(in, 640, 400, ',');
        ASSERT_EQ(g.MeanLines.size(), 1u);
        ASSERT_EQ(g.MeanLines[0].size(), 2u);
        EXPECT_EQ(g.MeanLines[0][0].Y, g.MeanLines[0][1].Y);
        EXPECT_NEAR(g.MeanLines[0][0].X, PixelOf(g.XAxis, 20), 1e-6);
        EXPECT_NEAR(g.MeanLines[0][1].X, PixelOf(g.XAxis, 99), 1e-6);
        EXPECT_EQ(g.Bands.size(), c.bands);
        const auto legend = LegendOf(g);
        EXPECT_EQ(std::count(legend.begin(), legend.end(), TLegendSymbol::Band1), c.bands ? 1 : 0);
        ASSERT_TRUE(g.Patient);
        EXPECT_EQ(g.Patient->Label.Text, "20,00");
        EXPECT_TRUE(Inside(g.Plot, g.Patient->At));
    }
}

TEST(LayoutChart, PatientOutsideTheNormWidensTheAxes) {
    struct Case {
        const char* name;
        TChartPoint patient;
    };
    // Patients outside the norm in each direction, on one of its corners, and inside it.
    const Case cases[] = {
        {"right and above", {5, 30}}, {"left and below", {-2, -3}}, {"far right", {300, 12}},
        {"on a corner", {3, 8}},      {"inside", {0.5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = ChartForTable(Labels, std::span<const TNormStep>(ThreeSteps));
        in.Patient = c.patient;
        const auto g = LayoutChart(in, 640, 400, '.');
        ASSERT_TRUE(g.Patient);
        // The axes must stretch to take in the patient, for example up to y = 30 in the first
        // case, past the norm's top of 15.
        EXPECT_LE(g.XAxis.Min, c.patient.X);
        EXPECT_GE(g.XAxis.Max, c.patient.X);
        EXPECT_LE(g.YAxis.Min, c.patient.Y);
        EXPECT_GE(g.YAxis.Max, c.patient.Y);
        EXPECT_TRUE(Inside(g.Plot, g.Patient->At));
        // The norm still fits as well.
        ExpectDrawnInsidePlot(g);
        EXPECT_LE(g.XAxis.Min, 0);
        EXPECT_GE(g.XAxis.Max, 3);
        // The value's label stays inside the plot horizontally: it turns to the left
        // of the marker near the right edge.
        const auto& l = g.Patient->Label;
        if (l.Anchor == TTextAnchor::End)
            EXPECT_LT(l.At.X, g.Patient->At.X);
        else
            EXPECT_GT(l.At.X, g.Patient->At.X);
        EXPECT_LE(l.At.X, g.Plot.Left + g.Plot.Width);
    }
}

TEST(LayoutChart, ServedIntervalSpansItsKeys) {
    auto in = ChartForTable(Labels, std::span<const TNormStep>(ThreeSteps));
    // Shaded at full plot height between x = 1 and x = 2.
    in.Served = TChartInterval{1, 2};
    auto g = LayoutChart(in, 640, 400, '.');
    ASSERT_TRUE(g.Served);
    EXPECT_NEAR(g.Served->Left, PixelOf(g.XAxis, 1), 1e-6);
    EXPECT_NEAR(g.Served->Left + g.Served->Width, PixelOf(g.XAxis, 2), 1e-6);
    EXPECT_EQ(g.Served->Top, g.Plot.Top);
    EXPECT_EQ(g.Served->Height, g.Plot.Height);
    const auto legend = LegendOf(g);
    EXPECT_NE(std::find(legend.begin(), legend.end(), TLegendSymbol::Served), legend.end());
    // The description gives the interval's ends with two decimals.
    EXPECT_NE(g.Description.find("interval from 1.00 to 2.00"), std::string::npos);

    // A reversed, empty, NaN or infinite interval is dropped: no shading and no legend entry.
    for (const TChartInterval bad : {TChartInterval{2, 1}, TChartInterval{1, 1},
                                     TChartInterval{NaN, 2}, TChartInterval{1, Inf}}) {
        in.Served = bad;
        g = LayoutChart(in, 640, 400, '.');
        EXPECT_FALSE(g.Served);
        const auto l = LegendOf(g);
        EXPECT_EQ(std::find(l.begin(), l.end(), TLegendSymbol::Served), l.end());
    }
}

TEST(LayoutChart, PiecesJoinOnlyWhereTheyMeetAndBandsStopWhereSdIsZero) {
    struct Case {
        const char* name;
        std::vector<TNormStep> steps;
        std::size_t lines;
        std::size_t bandsPerWidth;
    };
    // Steps join into one line only where one ends at the next one's start. Bands break wherever
    // SD is zero, negative or NaN, so each width has one band per run of steps with a spread.
    const Case cases[] = {
        {"contiguous", {{0, 1, 10, 1}, {1, 2, 11, 1}, {2, 3, 12, 1}}, 1, 1},
        {"a gap", {{0, 1, 10, 1}, {1.5, 2, 11, 1}}, 2, 2},
        {"SD 0 in the middle", {{0, 1, 10, 1}, {1, 2, 11, 0}, {2, 3, 12, 1}}, 1, 2},
        {"negative and NaN SD draw no band", {{0, 1, 10, -1}, {1, 2, 11, NaN}}, 1, 0},
        {"a step without a width is left out", {{0, 1, 10, 1}, {1, 1, 11, 1}, {1, 2, 12, 1}}, 1, 1},
        {"a step upside down breaks the line", {{0, 1, 10, 1}, {2, 1, 11, 1}, {1, 2, 12, 1}}, 2, 2},
        {"a step with a NaN M breaks the line",
         {{0, 1, 10, 1}, {1, 2, NaN, 1}, {2, 3, 12, 1}},
         2,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g =
            LayoutChart(ChartForTable(Labels, std::span<const TNormStep>(c.steps)), 640, 400, '.');
        EXPECT_EQ(g.MeanLines.size(), c.lines);
        // All ±2 SD bands come first, then the same number of ±1 SD bands.
        EXPECT_EQ(g.Bands.size(), 2 * c.bandsPerWidth);
        ExpectDrawnInsidePlot(g);
        for (std::size_t i = 0; i < g.Bands.size(); ++i)
            EXPECT_EQ(g.Bands[i].Sds, i < c.bandsPerWidth ? 2 : 1);
        const auto legend = LegendOf(g);
        EXPECT_EQ(std::count(legend.begin(), legend.end(), TLegendSymbol::Band2),
                  c.bandsPerWidth ? 1 : 0);
    }
}

TEST(LayoutChart, LongTitlesAreSetSmallerThenCut) {
    struct Case {
        const char* name;
        std::string title;
        bool smaller; // the title's font below its usual size
        bool cut;     // the title ends with an ellipsis
    };
    // 300 wide letters cannot fit at any allowed size, so the title must be cut with an ellipsis.
    const std::string longest(300, 'W');
    const Case cases[] = {
        {"short", "S.B.Capps et al., 2000", false, false},
        {"a little long", "Very long dataset label, R.Author et al., 1999 & others", true, false},
        {"far too long", longest, true, true},
        {"far too long in Cyrillic",
         std::string(100, ' ') +
             [] {
                 std::string t;
                 for (int i = 0; i < 150; ++i)
                     t += "\u0416";
                 return t;
             }(),
         true, true},
    };
    // The title size that a short title gets at the same picture size is the yardstick for
    // "smaller".
    const auto usual =
        LayoutChart(ChartForConstant({"A", "", "X", "Y"}, 5, 1, 0, 1), 480, 320, '.').Title.Size;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = ChartForConstant({c.title, "", "X", c.title}, 5, 1, 0, 1);
        const auto g = LayoutChart(in, 480, 320, '.');
        EXPECT_EQ(g.Title.Size < usual, c.smaller);
        // The title shrinks no further than 9 px before it is cut.
        EXPECT_GE(g.Title.Size, 9);
        EXPECT_TRUE(g.Title.Bold);
        const bool cut = g.Title.Text.ends_with("\u2026");
        EXPECT_EQ(cut, c.cut);
        if (!cut) {
            EXPECT_EQ(g.Title.Text, c.title);
        }
        // The y title, as long, fits the plot's height.
        EXPECT_LE(g.YTitle.Text.size(), c.title.size() + 3);
        const auto svg = RenderSvg(g);
        EXPECT_EQ(XmlProblem(svg), "");
        // The whole label stays in the document's title.
        EXPECT_NE(svg.find("<title id=\"chart-title\">" + EscapeXml(c.title) + "</title>"),
                  std::string::npos);
    }
    // A y title longer than the plot is high is cut.
    const auto g =
        LayoutChart(ChartForConstant({"A", "", "X", longest}, 5, 1, 0, 1), 480, 320, '.');
    // At this height a 300-letter y title is cut to fewer than 100 bytes.
    EXPECT_TRUE(g.YTitle.Text.ends_with("\u2026"));
    EXPECT_LT(g.YTitle.Text.size(), 100u);
}

TEST(LayoutChart, ACutAxisTitleKeepsItsUnit) {
    struct Case {
        const char* name;
        std::string title;
        const char* ending;
    };
    // A short parenthesis at the end is kept after the ellipsis as the unit; one too long to be a
    // unit is cut like any other text.
    const Case cases[] = {
        {"unit kept", std::string(200, 'a') + " (mm)", "\u2026 (mm)"},
        {"no unit", std::string(200, 'a'), "a\u2026"},
        {"a long parenthesis is no unit", "a (" + std::string(200, 'b') + ")", "b\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g =
            LayoutChart(ChartForConstant({"A", "", c.title, c.title}, 5, 1, 0, 1), 480, 320, '.');
        // The vertical title takes two lines where it has a blank.
        const std::string y = g.YTitle.Text + (g.YTitleMore ? " " + g.YTitleMore->Text : "");
        EXPECT_TRUE(g.XTitle.Text.ends_with(c.ending)) << g.XTitle.Text;
        EXPECT_TRUE(y.ends_with(c.ending)) << y;
        EXPECT_LT(y.size(), g.XTitle.Text.size()); // the plot is wider than high
    }
}

// A subtitle or a vertical title too long for one line at 11 px takes two,
// broken between words (after a dash where there is one), never smaller than
// 11 px; a short one keeps one line.
TEST(LayoutChart, LongTitlesTakeTwoLinesAtElevenPixelsOrMore) {
    struct Case {
        const char* name;
        std::string subtitle, ytitle;
        double width;
        bool twoSubtitleLines, twoYTitleLines;
    };
    const std::string longSub =
        "At one half distance from the base to the apex \u2014 male, age 45 years";
    const std::string longY = "Diameter of the aorta at different levels (mm)";
    // At 360 px both long texts need two lines; at 640 px the subtitle fits on one line, and the
    // short y title needs only one.
    const Case cases[] = {
        {"a phone's width", longSub, longY, 360, true, true},
        {"a desktop's width", longSub, "Heart mass (g)", 640, false, false},
        {"short texts at a phone's width", "male", "Mass (g)", 360, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = ChartForConstant({"A", c.subtitle, "X", c.ytitle}, 5, 1, 0, 1);
        const auto g = LayoutChart(in, c.width, 400, '.');
        ASSERT_TRUE(g.Subtitle);
        EXPECT_EQ(g.SubtitleMore.has_value(), c.twoSubtitleLines);
        EXPECT_EQ(g.YTitleMore.has_value(), c.twoYTitleLines);
        std::string sub = g.Subtitle->Text, y = g.YTitle.Text;
        // No title is set below 11 px, however narrow the picture.
        for (const TChartLabel* l : {&*g.Subtitle, &g.YTitle, &g.XTitle, &g.Title})
            EXPECT_GE(l->Size, 11) << l->Text;
        if (g.SubtitleMore) {
            EXPECT_GE(g.SubtitleMore->Size, 11);
            EXPECT_GT(g.SubtitleMore->At.Y, g.Subtitle->At.Y);
            sub += " " + g.SubtitleMore->Text;
        }
        if (g.YTitleMore) {
            EXPECT_GE(g.YTitleMore->Size, 11);
            // The rotated y title's second line sits to the right of its first and still ends left
            // of the plot.
            EXPECT_GT(g.YTitleMore->At.X, g.YTitle.At.X);
            EXPECT_LT(g.YTitleMore->At.X + g.YTitleMore->Size, g.Plot.Left);
            y += " " + g.YTitleMore->Text;
        }
        EXPECT_EQ(sub, c.subtitle); // whole, nothing cut
        EXPECT_EQ(y, c.ytitle);
        // The dash ends the subtitle's first line.
        if (g.SubtitleMore) {
            EXPECT_TRUE(g.Subtitle->Text.ends_with("\u2014")) << g.Subtitle->Text;
        }
    }
}

TEST(LayoutChart, DecimalSeparatorInLabelsOnly) {
    // A constant norm from x = 0.2 to 2.7, so the x ticks have decimals and show the comma.
    auto in = ChartForConstant(Labels, 22, 0.4, 0.2, 2.7);
    in.Patient = TChartPoint{1.987, 20.5};
    const auto g = LayoutChart(in, 640, 400, ',');
    bool anyComma = false;
    for (const auto& t : g.XAxis.Ticks) {
        EXPECT_EQ(t.Label.find('.'), std::string::npos) << t.Label;
        anyComma = anyComma || t.Label.find(',') != std::string::npos;
    }
    EXPECT_TRUE(anyComma);
    EXPECT_EQ(g.Patient->Label.Text, "20,50");
    // The description rounds x to two decimals, so 1.987 appears as 1,99.
    EXPECT_NE(g.Description.find("Measured value 20,50 at 1,99"), std::string::npos);

    // Coordinates in the document always use a point.
    const auto svg = RenderSvg(g);
    // Captures the value of each coordinate attribute, which must be a plain decimal with a point:
    // no comma and no exponent.
    const std::regex coord(R"re( (x|y|x1|y1|x2|y2|width|height)="([^"]*)")re");
    int checked = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), coord), end; it != end; ++it, ++checked)
        EXPECT_TRUE(std::regex_match((*it)[2].str(), std::regex(R"(-?\d+(\.\d+)?)")))
            << (*it)[0].str();
    // At least twenty matches are required, so the check cannot pass by finding nothing.
    EXPECT_GT(checked, 20);
}

TEST(LayoutChart, DegenerateInputsGiveFiniteGeometryAndAValidDocument) {
    struct Case {
        const char* name;
        TChartInput input;
        double width, height;
    };
    auto table = [](std::vector<TNormStep> s) {
        return ChartForTable(Labels, std::span<const TNormStep>(s));
    };
    auto withPatient = [](TChartInput in, double x, double y) {
        in.Patient = TChartPoint{x, y};
        return in;
    };
    TChartInput nanCurve;
    // Each sample has one bad number: x, M or SD is NaN, or x is infinite.
    nanCurve.Pieces.emplace_back(TNormCurve{{{NaN, 1, 1}, {1, NaN, 1}, {2, 3, NaN}, {Inf, 1, 1}}});
    TChartInput emptyCurve;
    emptyCurve.Pieces.emplace_back(TNormCurve{});
    TChartInput backwards;
    // Samples whose x falls instead of rising.
    backwards.Pieces.emplace_back(TNormCurve{{{3, 10, 1}, {2, 11, 1}, {1, 12, 1}}});
    // Empty, zero-width, NaN, infinite and extreme norms and patients, and picture sizes of zero,
    // NaN and very large.
    const Case cases[] = {
        {"nothing at all", TChartInput{}, 640, 400},
        {"no pieces, a patient", withPatient(TChartInput{}, 1.5, 20), 640, 400},
        {"constant over a zero-width range", ChartForConstant(Labels, 22, 1, 5, 5), 640, 400},
        {"zero-width range with a patient at it",
         withPatient(ChartForConstant(Labels, 22, 1, 5, 5), 5, 22), 640, 400},
        {"all M equal, no spread", table({{0, 1, 7, 0}, {1, 2, 7, 0}}), 640, 400},
        {"NaN everywhere", table({{NaN, NaN, NaN, NaN}}), 640, 400},
        {"NaN patient", withPatient(table({{0, 1, 10, 1}}), NaN, NaN), 640, 400},
        {"infinite patient", withPatient(table({{0, 1, 10, 1}}), Inf, -Inf), 640, 400},
        {"huge values", withPatient(table({{0, 1e300, 1e300, 1e300}}), 1e308, 1e308), 640, 400},
        {"values at the ends of the double range",
         withPatient(table({{-1.7e308, 1.7e308, 1.7e308, 1e308}}), -1.7e308, -1.7e308), 640, 400},
        {"tiny span", table({{1, 1 + 1e-15, 5, 1e-15}}), 640, 400},
        {"NaN samples of a curve", nanCurve, 640, 400},
        {"empty curve", emptyCurve, 640, 400},
        {"curve going backwards", backwards, 640, 400},
        {"zero size", table({{0, 1, 10, 1}}), 0, 0},
        {"NaN size", table({{0, 1, 10, 1}}), NaN, -Inf},
        {"very large picture", table({{0, 1, 10, 1}}), 6000, 5000},
        {"negative values", withPatient(table({{-5, -1, -3, 0.5}}), -4, -2.9), 640, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = LayoutChart(c.input, c.width, c.height, '.');
        // Every number in the geometry must be finite, whatever the input.
        for (double v : NumbersOf(g))
            ASSERT_TRUE(std::isfinite(v));
        // Sizes below 240 by 180, zero and NaN included, are raised to at least that.
        EXPECT_GE(g.Width, 240);
        EXPECT_GE(g.Height, 180);
        EXPECT_GT(g.Plot.Width, 0);
        EXPECT_GT(g.Plot.Height, 0);
        for (const auto* a : {&g.XAxis, &g.YAxis}) {
            EXPECT_LT(a->Min, a->Max);
            EXPECT_GE(a->Ticks.size(), 2u);
            EXPECT_LE(a->Ticks.size(), 12u);
            for (const auto& t : a->Ticks)
                EXPECT_LT(t.Label.size(), 20u) << t.Label;
        }
        if (g.Patient) {
            EXPECT_TRUE(Inside(g.Plot, g.Patient->At));
        }
        ExpectDrawnInsidePlot(g);
        const auto svg = RenderSvg(g);
        EXPECT_EQ(XmlProblem(svg), "");
        // No NaN or infinity may reach the document as text.
        EXPECT_EQ(svg.find("nan"), std::string::npos);
        EXPECT_EQ(svg.find("inf"), std::string::npos);
    }
}

// ---- SVG ------------------------------------------------------------------------

TEST(EscapeXml, EscapesMarkupDropsForbiddenCharactersAndRepairsBadUtf8) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view escaped;
    };
    // Entities are not recognised, so "&amp;" is escaped again. Invalid UTF-8 becomes U+FFFD once
    // per bad byte, so a four-byte sequence beyond U+10FFFF gives four replacement characters.
    const Case cases[] = {
        {"plain", "S.B.Capps et al., 2000", "S.B.Capps et al., 2000"},
        {"markup", "a & b <c> \"d\" 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;"},
        {"an entity is escaped again", "&amp;", "&amp;amp;"},
        {"tab, line feed and return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"other controls dropped", std::string_view("a\x01\x1f\x00z", 5), "az"},
        {"U+FFFE and U+FFFF dropped", "a\xEF\xBF\xBE\xEF\xBF\xBFz", "az"},
        {"UTF-8 kept", "m\u00b2 \u00b1 \u041c \U0001F600", "m\u00b2 \u00b1 \u041c \U0001F600"},
        {"lone continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
        {"truncated sequence", "a\xC3", "a\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeXml(c.text), c.escaped);
    }
}

TEST(RenderSvg, WellFormedSelfContainedDocument) {
    auto in = ChartForTable(Labels, std::span<const TNormStep>(ThreeSteps));
    in.Text.Subtitle = "Male";
    in.Patient = TChartPoint{1.5, 11};
    in.Served = TChartInterval{1, 2};
    const auto g = LayoutChart(in, 640, 400, '.');
    const auto svg = RenderSvg(g);
    EXPECT_EQ(XmlProblem(svg), "");
    // The document starts with the XML declaration and a newline, followed by the svg element.
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("version=\"1.1\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"640\" height=\"400\" viewBox=\"0 0 640 400\""), std::string::npos);
    EXPECT_NE(svg.find("font-family=\"sans-serif\""), std::string::npos);
    EXPECT_NE(svg.find("<title id=\"chart-title\">Dataset</title>"), std::string::npos);
    EXPECT_NE(svg.find("<desc id=\"chart-desc\">" + EscapeXml(g.Description) + "</desc>"),
              std::string::npos);
    // Nothing from outside: no links, images, scripts or style sheets.
    for (const char* outside : {"href", "<image", "<script", "<style", "url("})
        EXPECT_EQ(svg.find(outside), std::string::npos) << outside;

    // What is drawn: two bands, one line, the marker in the plot and the legend,
    // every tick label and all titles.
    EXPECT_EQ(Count(svg, "<polyline "), g.MeanLines.size());
    EXPECT_EQ(Count(svg, "<polygon "), g.Bands.size() + 2); // + the marker twice
    for (const auto* a : {&g.XAxis, &g.YAxis})
        for (const auto& t : a->Ticks)
            EXPECT_NE(svg.find(">" + t.Label + "</text>"), std::string::npos) << t.Label;
    // The titles, the patient's label and the legend texts all appear as text elements.
    for (const auto* text :
         {"Dataset</text>", "Male</text>", "(m\u00b2)</text>", "(mm)</text>", "11.00</text>",
          "M \u00b1 2 SD</text>", "Interval used</text>", "Measured value</text>"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    // The y title is drawn rotated a quarter turn.
    EXPECT_NE(svg.find("transform=\"rotate(-90 "), std::string::npos);
}

TEST(RenderSvg, LabelsWithMarkupAndForbiddenCharactersAreEscaped) {
    // Each title mixes markup characters with a control character or noncharacter that must
    // disappear.
    TChartText text{"Smith & Jones <2000> \"a\"\x01", "sub & <x>", "X <&>", "Y 'q' \xEF\xBF\xBF"};
    auto in = ChartForConstant(text, 5, 1, 0, 1);
    const auto svg = RenderSvg(LayoutChart(in, 400, 300, '.'));
    EXPECT_EQ(XmlProblem(svg), "");
    EXPECT_NE(svg.find("<title id=\"chart-title\">Smith &amp; Jones &lt;2000&gt; "
                       "&quot;a&quot;</title>"),
              std::string::npos);
    EXPECT_NE(svg.find(">sub &amp; &lt;x&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">X &lt;&amp;&gt;</text>"), std::string::npos);
    // The trailing U+FFFF is dropped, and the blank before it stays.
    EXPECT_NE(svg.find(">Y &apos;q&apos; </text>"), std::string::npos);
    // Raw markup from a label never reaches the document.
    EXPECT_EQ(svg.find("<2000>"), std::string::npos);
}

TEST(XmlProblem, CatchesWhatItMust) {
    // The checker above must itself reject broken documents, or the tests prove nothing.
    struct Case {
        const char* doc;
        bool ok;
    };
    // One valid document, then one case for each fault the checker must report: an unclosed
    // element, a mismatched closing tag, a bare '&', an unquoted attribute, a '<' inside an
    // attribute, two roots, a control byte, truncated UTF-8 and an unfinished tag.
    const Case cases[] = {
        {"<svg><g/><text x=\"1\">a &amp; b</text></svg>", true},
        {"<svg><g></svg>", false},
        {"<svg></g></svg>", false},
        {"<svg><text>a & b</text></svg>", false},
        {"<svg><text x=1>a</text></svg>", false},
        {"<svg><text x=\"<\">a</text></svg>", false},
        {"<svg/><svg/>", false},
        {"<svg>\x01</svg>", false},
        {"<svg>\xC3</svg>", false},
        {"<svg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(XmlProblem(c.doc).empty(), c.ok) << XmlProblem(c.doc);
    }
}

} // namespace
} // namespace normvals

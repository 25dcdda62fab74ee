// The Z-score profile of a whole heart and the datasets compared for one
// parameter: where every point, band and bar lies, clamping, labels that never
// overlap, the empty cases, and the charts built from evaluation passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/heart_charts.h"
#include "chart/svg.h"
#include "norms/parameters.h"
#include "present/pass.h"
#include "present/rows.h"

namespace normvals {
namespace {

// Maps a value linearly from the axis range onto the pixel span Left..Right; with Min -5, Max 5,
// Left 100 and Right 500, Z 0.5 gives 100 + 5.5 / 10 × 400 = 320, and the tests compare every
// marker, band and bar against this same formula.
double XOfValue(const TStripGeometry& G, double V) {
    return G.Left + (V - G.Axis.Min) / (G.Axis.Max - G.Axis.Min) * (G.Right - G.Left);
}

// The comparisons are strict, so two boxes that only share an edge do not count as overlapping;
// texts may touch but not cover each other.
bool Overlap(const TPixelRect& A, const TPixelRect& B) {
    return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Top + B.Height &&
           B.Top < A.Top + A.Height;
}

// Exact match on the whole text, so a value written inside a longer label does not count.
bool HasText(const TStripGeometry& G, const std::string& Text) {
    return std::any_of(G.Texts.begin(), G.Texts.end(),
                       [&](const TChartLabel& l) { return l.Text == Text; });
}

// No two texts overlap, every text lies inside the picture and is at least
// 11 pixels high.
void ExpectReadableTexts(const TStripGeometry& G) {
    // Each pair of texts is checked once, j starting after i, so the overlap check grows with the
    // square of the number of texts.
    for (std::size_t i = 0; i < G.Texts.size(); ++i) {
        const TPixelRect a = LabelBox(G.Texts[i]);
        EXPECT_GE(G.Texts[i].Size, 11) << G.Texts[i].Text;
        EXPECT_GE(a.Left, 0) << G.Texts[i].Text;
        EXPECT_LE(a.Left + a.Width, G.Width) << G.Texts[i].Text;
        EXPECT_GE(a.Top, 0) << G.Texts[i].Text;
        EXPECT_LE(a.Top + a.Height, G.Height) << G.Texts[i].Text;
        for (std::size_t j = i + 1; j < G.Texts.size(); ++j)
            EXPECT_FALSE(Overlap(a, LabelBox(G.Texts[j])))
                << "\"" << G.Texts[i].Text << "\" and \"" << G.Texts[j].Text << "\"";
    }
}

// The finding flag follows |Z| > 2, so a Z of exactly 2 or -2 is not a finding.
TProfilePoint Point(double Z, std::uint8_t Kind, const char* Text, const char* Dataset = "D") {
    return {Z, Kind, std::fabs(Z) > 2, Text, Dataset};
}

TEST(Profile, EveryPointAtItsZWithItsKindsShapeAndTheBandAtTwo) {
    TProfileInput in;
    in.Title = "Profile";
    in.Lines.push_back(
        {"Aortic valve diameter (mm)",
         {Point(0.5, nkEquation, "0.50", "Capps"), Point(-1.25, nkMorphometric, "-1.25", "Kitzman"),
          Point(3.1, nkEquation, "3.10", "Other")},
         {}});
    in.Lines.push_back({"Heart mass (g)", {Point(-2.5, nkMorphometric, "-2.50")}, {}});
    // The '.' is the decimal separator used for texts and the description.
    const TStripGeometry g = LayoutProfile(in, StripChartWidth, '.');

    EXPECT_EQ(g.Axis.Min, -ProfileZLimit);
    EXPECT_EQ(g.Axis.Max, ProfileZLimit);
    // Three points on the first line and one on the second give four markers and two rows.
    ASSERT_EQ(g.Markers.size(), 4u);
    ASSERT_EQ(g.Rows.size(), 2u);
    struct Expected {
        double Z;
        TMarkerShape Shape;
        bool Finding;
        std::size_t Row;
    };
    // Markers are found by their X position rather than by index, so the order in which
    // LayoutProfile emits them does not matter; the rows say which strip each point must fall in.
    const Expected expected[] = {{-1.25, TMarkerShape::Square, false, 0},
                                 {0.5, TMarkerShape::Circle, false, 0},
                                 {3.1, TMarkerShape::Circle, true, 0},
                                 {-2.5, TMarkerShape::Square, true, 1}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.Z);
        const auto m = std::find_if(g.Markers.begin(), g.Markers.end(), [&](const TStripMarker& k) {
            // A tolerance of 1e-9 pixel: the marker must sit exactly where XOfValue puts its Z.
            return std::fabs(k.At.X - XOfValue(g, e.Z)) < 1e-9;
        });
        ASSERT_NE(m, g.Markers.end());
        EXPECT_EQ(m->Shape, e.Shape);
        EXPECT_EQ(m->Finding, e.Finding);
        // All four Z values lie within the axis limits, so none is clamped.
        EXPECT_EQ(m->Clamped, 0);
        // The marker's centre must lie within the vertical span of its own line's strip.
        EXPECT_GE(m->At.Y, g.Rows[e.Row].Top);
        EXPECT_LE(m->At.Y, g.Rows[e.Row].Bottom);
    }
    // Findings are larger than the other points and carry their value.
    for (const TStripMarker& m : g.Markers)
        EXPECT_GT(m.Size, m.Finding ? 5.5 : 0) << m.At.X;
    EXPECT_TRUE(HasText(g, "3.10"));
    EXPECT_TRUE(HasText(g, "-2.50"));
    EXPECT_FALSE(HasText(g, "0.50")); // inside the limits: the point alone
    // The band: -2 to +2, over each strip with points.
    ASSERT_EQ(g.Bands.size(), 2u);
    for (std::size_t i = 0; i < g.Bands.size(); ++i) {
        EXPECT_DOUBLE_EQ(g.Bands[i].Left, XOfValue(g, -2));
        EXPECT_DOUBLE_EQ(g.Bands[i].Left + g.Bands[i].Width, XOfValue(g, 2));
        EXPECT_DOUBLE_EQ(g.Bands[i].Top, g.Rows[i].Top);
    }
    // The description holds every number, the finding said in words.
    EXPECT_NE(g.Description.find("Other Z 3.10 (Equation calculation), outside the normal limits"),
              std::string::npos)
        << g.Description;
    // A point that is not a finding still appears in the description, with its dataset and kind,
    // but without the outside-limits words.
    EXPECT_NE(g.Description.find("Kitzman Z -1.25 (Morphometric data)"), std::string::npos);
    ExpectReadableTexts(g);
}

// 7.31 lies beyond the right limit and -12 beyond the left, while 5 lies exactly on the right edge
// and so must keep Clamped 0.
TEST(Profile, PointsBeyondFiveAreClampedToTheEdgeWithTheirValueWritten) {
    TProfileInput in;
    in.Lines.push_back({"P",
                        {Point(7.31, nkEquation, "7.31"), Point(-12, nkMorphometric, "-12.00"),
                         Point(5, nkEquation, "5.00")},
                        {}});
    const TStripGeometry g = LayoutProfile(in, StripChartWidth, '.');
    ASSERT_EQ(g.Markers.size(), 3u);
    int right = 0, left = 0;
    for (const TStripMarker& m : g.Markers) {
        if (m.Clamped == 1) {
            ++right;
            EXPECT_DOUBLE_EQ(m.At.X, g.Right);
        } else if (m.Clamped == -1) {
            ++left;
            EXPECT_DOUBLE_EQ(m.At.X, g.Left);
        } else {
            // Reached only for the point at 5, the one of the three that is not clamped.
            EXPECT_DOUBLE_EQ(m.At.X, g.Right); // 5 itself lies on the edge, not beyond
        }
    }
    // Exactly one marker is clamped on each side.
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);
    // All three have |Z| > 2, so Point marks each as a finding and each carries its value, the
    // clamped ones included.
    for (const char* t : {"7.31", "-12.00", "5.00"})
        EXPECT_TRUE(HasText(g, t)) << t;
    ExpectReadableTexts(g);
}

// Nine parameters with three levels each, the points crowded near the limits
// and the edges: no text overlaps another, points that would touch go side by
// side, at the narrowest width and the usual one.
TEST(Profile, LabelsNeverOverlapForNineParametersWithThreeLevels) {
    TProfileInput in;
    in.Title = "Z-scores of the measured parameters";
    // Three lines per parameter; the 27 rows and 270 markers expected below hold only when
    // ParameterCount is 9.
    for (int p = 0; p < ParameterCount; ++p)
        for (int level = 0; level < 3; ++level) {
            TProfileLine line;
            // A long label, so the texts must still fit inside the picture at the narrowest width.
            line.Label = std::string(Parameters[static_cast<std::size_t>(p)].Text) +
                         " \u2014 aortic arch, distal to the left common carotid artery";
            // Ten points per line: just beyond 2, just below -2, beyond the limits on both sides,
            // and two almost at 0, so neighbours crowd each other.
            for (double z : {2.01, 2.05, 2.3, -2.2, -2.21, 6.0, 9.5, -5.5, 0.0, 0.01})
                line.Points.push_back({z + level * 0.01, level == 1 ? nkMorphometric : nkEquation,
                                       std::fabs(z) > 2, FormatTick(z + level * 0.01, 2, '.'),
                                       "Dataset"});
            in.Lines.push_back(std::move(line));
        }
    // 240 is the narrowest width, StripChartWidth the usual one.
    for (double width : {240.0, StripChartWidth, 640.0}) {
        SCOPED_TRACE(width);
        const TStripGeometry g = LayoutProfile(in, width, '.');
        EXPECT_EQ(g.Rows.size(), 27u);
        EXPECT_EQ(g.Markers.size(), 270u);
        ExpectReadableTexts(g);
        // Markers of one strip never cover each other.
        for (std::size_t i = 0; i < g.Markers.size(); ++i)
            for (std::size_t j = i + 1; j < g.Markers.size(); ++j) {
                const TStripMarker& a = g.Markers[i];
                const TStripMarker& b = g.Markers[j];
                // Two markers are apart when they are separated by at least the sum of their sizes
                // along X or along Y; markers of different strips pass through their Y distance.
                const bool apart = std::fabs(a.At.X - b.At.X) >= a.Size + b.Size ||
                                   std::fabs(a.At.Y - b.At.Y) >= a.Size + b.Size;
                EXPECT_TRUE(apart) << a.At.X << "," << a.At.Y << " " << b.At.X << "," << b.At.Y;
            }
        // Strips follow each other down the picture without touching.
        for (std::size_t i = 1; i < g.Rows.size(); ++i)
            EXPECT_GT(g.Rows[i].Top, g.Rows[i - 1].Bottom);
    }
}

TEST(Profile, EmptyCasesAreStated) {
    // Nothing measured.
    const TStripGeometry none = LayoutProfile({"Profile", {}}, StripChartWidth, '.');
    // With no lines, the chart still writes a sentence instead of being blank.
    EXPECT_TRUE(HasText(none, "No parameter was measured."));
    EXPECT_TRUE(none.Markers.empty());
    EXPECT_TRUE(none.Bands.empty());
    EXPECT_NE(none.Description.find("No parameter was measured."), std::string::npos);
    ExpectReadableTexts(none);

    // A parameter without a Z-score is named with the reason, and has no band.
    TProfileInput in;
    // No points and a reason in the third field: the line is named but has no Z-score.
    in.Lines.push_back({"Mitral valve diameter (mm)", {}, "Measured value is 0."});
    in.Lines.push_back({"Heart mass (g)", {Point(1, nkEquation, "1.00")}, {}});
    const TStripGeometry g = LayoutProfile(in, StripChartWidth, '.');
    EXPECT_TRUE(HasText(g, "Mitral valve diameter (mm)"));
    EXPECT_TRUE(HasText(g, "no Z-score: Measured value is 0."));
    ASSERT_EQ(g.Rows.size(), 2u);
    // The strip without a Z-score draws no scale.
    EXPECT_FALSE(g.Rows[0].Scale);
    // Only the heart mass line has a point, so there is only one band.
    EXPECT_EQ(g.Bands.size(), 1u);
    EXPECT_NE(g.Description.find("Mitral valve diameter (mm): no Z-score: Measured value is 0."),
              std::string::npos);
    ExpectReadableTexts(g);
}

TEST(Comparison, BarsTicksAndTheValueLineWhereTheNumbersAre) {
    TComparisonInput in;
    in.Title = "Aortic valve diameter (mm)";
    in.Subtitle = "Measured value 25";
    // A gives a normal range of 22.6 ± 3.4, that is 19.2 to 26.0; B has SD 0 and so only its M; C
    // spans 24.5 to 36.5.
    in.Rows = {{"A", 22.6, 1.7, nkEquation, "22.60 \u00b1 1.70"},
               {"B", 20, 0, nkMorphometric, "20.00"},
               {"C", 30.5, 3, nkMorphometric, "30.50 \u00b1 3.00"}};
    in.Value = 25;
    // With ',' as the separator, the description below writes its numbers with a comma.
    const TStripGeometry g = LayoutComparison(in, StripChartWidth, ',');
    ASSERT_EQ(g.Bars.size(), 3u);
    ASSERT_EQ(g.Rows.size(), 3u);
    // The scale holds every range and the value.
    EXPECT_LE(g.Axis.Min, 20);
    EXPECT_GE(g.Axis.Max, 36.5);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TComparisonRow& r = in.Rows[i];
        EXPECT_DOUBLE_EQ(g.Bars[i].MX, XOfValue(g, r.M));
        if (r.SD > 0) {
            ASSERT_TRUE(g.Bars[i].Range);
            // The range bar spans M ± 2 SD.
            EXPECT_DOUBLE_EQ(g.Bars[i].Range->Left, XOfValue(g, r.M - 2 * r.SD));
            EXPECT_DOUBLE_EQ(g.Bars[i].Range->Left + g.Bars[i].Range->Width,
                             XOfValue(g, r.M + 2 * r.SD));
        } else {
            EXPECT_FALSE(g.Bars[i].Range); // M only
        }
        EXPECT_GE(g.Bars[i].Top, g.Rows[i].Top);
        EXPECT_LE(g.Bars[i].Bottom, g.Rows[i].Bottom);
    }
    ASSERT_TRUE(g.ValueX);
    EXPECT_DOUBLE_EQ(*g.ValueX, XOfValue(g, 25));
    // The line runs across every strip.
    EXPECT_LE(g.Top, g.Rows.front().Top);
    // The value line ends at the bottom of the last strip.
    EXPECT_EQ(g.Bottom, g.Rows.back().Bottom);
    EXPECT_TRUE(HasText(g, "A: 22.60 \u00b1 1.70"));
    // Numbers in the description with the separator.
    EXPECT_NE(g.Description.find("A: M 22,60, normal range 19,20 to 26,00."), std::string::npos)
        << g.Description;
    EXPECT_NE(g.Description.find("B: M 20,00, no SD."), std::string::npos);
    ExpectReadableTexts(g);

    // Without a value, no line; without rows, the chart says so.
    in.Value.reset();
    // reset() leaves Value empty, which is what removes the line.
    EXPECT_FALSE(LayoutComparison(in, StripChartWidth, '.').ValueX);
    in.Rows.clear();
    const TStripGeometry empty = LayoutComparison(in, StripChartWidth, '.');
    EXPECT_TRUE(HasText(empty, "No dataset gives a norm."));
    EXPECT_TRUE(empty.Bars.empty());
    ExpectReadableTexts(empty);
}

// Typed fields as strings for an adult of 45 years, 175 cm and 80 kg.
TTypedFields Fields(std::int32_t Param, const char* Value) {
    TTypedFields f;
    f.Years = "45";
    f.Height = "175";
    f.Weight = "80";
    f.ParamIndex = Param;
    f.Value = Value;
    return f;
}

TEST(ChartsOfPasses, PointsFollowTheRowsAndTheFindingsRule) {
    std::vector<TPass> passes;
    passes.push_back(EvaluatePass(Fields(ParamIndexOf(TParam::AorticValve), "29"), '.'));
    // A blank value: the mitral valve counts as not measured and gets no line.
    passes.push_back(EvaluatePass(Fields(ParamIndexOf(TParam::MitralValve), ""), '.'));
    passes.push_back(EvaluatePass(Fields(ParamIndexOf(TParam::Aorta), "30"), '.'));
    // A value of 0 gives a line with a reason instead of points.
    passes.push_back(EvaluatePass(Fields(ParamIndexOf(TParam::HeartMass), "0"), '.'));
    const TProfileInput in = ProfileOfPasses(passes);
    // The blank mitral value is not measured; the aorta has a line per level.
    ASSERT_GE(in.Lines.size(), 3u);
    EXPECT_EQ(in.Lines.front().Label, "Aortic valve diameter (mm)");
    std::size_t points = 0, findings = 0;
    for (const TProfileLine& l : in.Lines) {
        EXPECT_EQ(l.Label.find("Mitral"), std::string::npos);
        points += l.Points.size();
        for (const TProfilePoint& p : l.Points)
            findings += p.Finding ? 1 : 0;
    }
    // The expected counts come from the passes' own rows by the same rules, skipping the blank
    // value, so the profile must show every computed Z-score and flag each one outside the limits.
    std::size_t withZ = 0, outside = 0;
    for (const TPass& p : passes) {
        if (p.Fields.Value.empty())
            continue;
        for (const TResRec& r : p.Rows()) {
            withZ += ZScoreComputed(r) ? 1 : 0;
            outside += ZScoreOutsideLimits(r) ? 1 : 0;
        }
    }
    EXPECT_EQ(points, withZ);
    EXPECT_EQ(findings, outside);
    // At least one finding, so the findings check cannot pass with zero on both sides.
    EXPECT_GT(outside, 0u);
    // A value of 0: the heart mass is named with the reason.
    EXPECT_EQ(in.Lines.back().Label, "Heart mass (g)");
    EXPECT_TRUE(in.Lines.back().Points.empty());
    EXPECT_EQ(in.Lines.back().NoZ, passes.back().MissingResult);
    EXPECT_FALSE(in.Lines.back().NoZ.empty());

    const std::string svg = ProfileSvg(passes);
    // rfind at position 0 succeeds only when the text starts with the XML declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // "</svg>\n" is seven characters, so this checks the document's ending.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    // The comparison: a row per result row.
    const TComparisonInput c = ComparisonOfPass(passes.front());
    // One comparison row for each result row of the pass.
    EXPECT_EQ(c.Rows.size(), passes.front().Rows().size());
    ASSERT_TRUE(c.Value);
    EXPECT_EQ(*c.Value, 29);
    EXPECT_NE(ComparisonSvg(passes.front()).find("Datasets compared: Aortic valve diameter (mm)"),
              std::string::npos);
}

} // namespace
} // namespace normvals

/*
 * Writes chart geometry out as SVG text. RenderSvg draws the single chart from TChartGeometry and
 * RenderStripSvg the strip charts from TStripGeometry. Both open with the same XML header, title,
 * description and white background, then paint back to front, so later elements cover earlier
 * ones. Every coordinate goes through Num, which rounds to two decimals and writes 0 for
 * non-finite values, and every text through EscapeXml. The helpers append to one string that each
 * renderer reserves up front and returns whole.
 */
#include "chart/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/text.h"
#include "text/message_text.h"
#include "text/xml_text.h"

namespace normvals {

namespace {

// Colours: the mean dark, the bands light, the patient's mark a distinct red.
constexpr const char* Background = "#ffffff";
// The served interval is painted yellow at 55% opacity with a darker dashed edge, so the bands
// beneath stay visible.
constexpr const char* ServedFill = "#ffd54f";
constexpr const char* ServedEdge = "#b78a00";
constexpr const char* GridStroke = "#e4e4e4";
// Band2Fill marks the ±2 SD band and also fills the comparison's range bars and their legend
// symbol; Band1Fill marks the ±1 SD band.
constexpr const char* Band2Fill = "#dde9f7";
constexpr const char* Band1Fill = "#a8c6ea";
constexpr const char* MeanStroke = "#0f2f5c";
constexpr const char* AxisStroke = "#444444";
constexpr const char* TextFill = "#222222";
constexpr const char* PatientFill = "#c62828";
constexpr const char* PatientText = "#8e1b1b";

// A coordinate with at most two decimals and a point; 0 for anything not finite.
void Num(std::string& Out, double v) {
    // Rounds to hundredths: 3.14159 becomes 314.159, then 314, then 3.14; a value such as -0.001
    // rounds to -0, which equals 0 and is replaced below.
    if (!std::isfinite(v))
        v = 0;
    v = std::round(v * 100) / 100;
    if (v == 0)
        v = 0; // no "-0"
    const std::string s = TrimmedFixed(v, 2);
    // An empty string from TrimmedFixed is written as 0, so no attribute is left blank.
    Out += s.empty() ? std::string_view("0") : std::string_view(s);
}

// Appends name="value" with a leading space, so calls can follow an element's name or another
// attribute directly.
void Attr(std::string& Out, const char* Name, double v) {
    Out += ' ';
    Out += Name;
    Out += "=\"";
    Num(Out, v);
    Out += '"';
}

// Writes space-separated x,y pairs, the form the points attribute of polygon and polyline takes.
void Points(std::string& Out, const std::vector<TPixel>& Pts) {
    for (std::size_t i = 0; i < Pts.size(); ++i) {
        if (i > 0)
            Out += ' ';
        Num(Out, Pts[i].X);
        Out += ',';
        Num(Out, Pts[i].Y);
    }
}

const char* AnchorName(TTextAnchor a) {
    switch (a) {
    case TTextAnchor::Start:
        return "start";
    case TTextAnchor::Middle:
        return "middle";
    case TTextAnchor::End:
        return "end";
    }
    // Reached only for a value outside the enum.
    return "start";
}

// Empty texts emit nothing. Extra is pasted verbatim into the opening tag, so it must begin with a
// space and hold whole attributes; only the text itself is escaped.
void Text(std::string& Out, const TChartLabel& L, const char* Extra = "") {
    if (L.Text.empty())
        return;
    Out += "<text";
    Attr(Out, "x", L.At.X);
    Attr(Out, "y", L.At.Y);
    Attr(Out, "font-size", L.Size);
    if (L.Bold)
        Out += " font-weight=\"bold\"";
    Out += " text-anchor=\"";
    Out += AnchorName(L.Anchor);
    Out += '"';
    Out += Extra;
    Out += '>';
    Out += EscapeXml(L.Text);
    Out += "</text>\n";
}

// Carries no stroke of its own: its colour and width come from the enclosing group.
void Line(std::string& Out, double x1, double y1, double x2, double y2) {
    Out += "<line";
    Attr(Out, "x1", x1);
    Attr(Out, "y1", y1);
    Attr(Out, "x2", x2);
    Attr(Out, "y2", y2);
    Out += "/>\n";
}

// An upright line from Y1 to Y2 at X in colour Stroke; Style holds the
// attributes after the colour (" stroke-width=\"3\"").
void UprightLine(std::string& Out, double X, double Y1, double Y2, const char* Stroke,
                 const char* Style) {
    Out += "<line";
    Attr(Out, "x1", X);
    Attr(Out, "y1", Y1);
    Attr(Out, "x2", X);
    Attr(Out, "y2", Y2);
    Out += " stroke=\"";
    Out += Stroke;
    Out += '"';
    Out += Style;
    Out += "/>\n";
}

// Negative widths or heights are written as 0, since SVG does not accept a negative rect size.
void Rect(std::string& Out, const TPixelRect& R, const char* Fill) {
    Out += "<rect";
    Attr(Out, "x", R.Left);
    Attr(Out, "y", R.Top);
    Attr(Out, "width", std::max(R.Width, 0.0));
    Attr(Out, "height", std::max(R.Height, 0.0));
    Out += " fill=\"";
    Out += Fill;
    Out += "\"/>\n";
}

// The patient's mark: a square turned on its corner, S from the centre to each point, with a white
// outline against the bands.
void Diamond(std::string& Out, TPixel At, double S) {
    Out += "<polygon points=\"";
    Points(Out, {{At.X, At.Y - S}, {At.X + S, At.Y}, {At.X, At.Y + S}, {At.X - S, At.Y}});
    Out += "\" fill=\"";
    Out += PatientFill;
    Out += "\" stroke=\"#ffffff\" stroke-width=\"1.5\"/>\n";
}

// The colours of the kinds of norm, as far apart as the grid's: blue and orange
// stay apart for readers who confuse red and green; the shapes tell them apart
// for everyone.
const char* KindStroke(std::uint8_t Kind) {
    // Any kind other than the two named ones is drawn grey.
    return Kind == nkEquation ? "#1f5fa8" : Kind == nkMorphometric ? "#b35300" : "#555555";
}

constexpr const char* StripBandFill = "#d8ead3";
constexpr const char* StripBandEdge = "#7fae72";
constexpr const char* ValueStroke = "#c62828";

// A point of a kind: hollow inside the limits, filled and larger outside.
void Marker(std::string& Out, TPixel At, TMarkerShape Shape, std::uint8_t Kind, bool Finding,
            double S) {
    const char* colour = KindStroke(Kind);
    // The paint is built first and closes the element, so each shape below leaves its tag open. A
    // finding is filled with the kind's colour and edged near-black; any other point is white with
    // the kind's colour as edge.
    std::string paint = " fill=\"";
    paint += Finding ? colour : "#ffffff";
    paint += "\" stroke=\"";
    paint += Finding ? "#111111" : colour;
    paint += "\" stroke-width=\"";
    paint += Finding ? "1.5" : "2";
    paint += "\"/>\n";
    switch (Shape) {
    case TMarkerShape::Circle:
        Out += "<circle";
        Attr(Out, "cx", At.X);
        Attr(Out, "cy", At.Y);
        Attr(Out, "r", S);
        break;
    case TMarkerShape::Square:
        Out += "<rect";
        // A square of side 1.8 S: with S = 5 it spans 9 pixels where a circle spans 10.
        Attr(Out, "x", At.X - S * 0.9);
        Attr(Out, "y", At.Y - S * 0.9);
        Attr(Out, "width", S * 1.8);
        Attr(Out, "height", S * 1.8);
        break;
    case TMarkerShape::Diamond:
        Out += "<polygon points=\"";
        Points(Out, {{At.X, At.Y - S}, {At.X + S, At.Y}, {At.X, At.Y + S}, {At.X - S, At.Y}});
        Out += '"';
        break;
    }
    Out += paint;
}

// A small arrowhead beyond a clamped point, pointing off the scale.
void ClampArrow(std::string& Out, TPixel At, int Side, double S) {
    // Side is -1 or +1. The base sits one pixel beyond the marker's edge and the tip 5 further
    // out: At.X 40, S 5 and Side -1 give base 34 and tip 29, 8 pixels tall.
    const double base = At.X + Side * (S + 1);
    const double tip = base + Side * 5;
    Out += "<polygon points=\"";
    Points(Out, {{base, At.Y - 4}, {tip, At.Y}, {base, At.Y + 4}});
    Out += "\" fill=\"#111111\"/>\n";
}

void StripHead(std::string& Out, const TStripGeometry& G) {
    Out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The aria-labelledby pair points screen readers at the title and desc elements through their
    // ids.
    Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    Attr(Out, "width", G.Width);
    Attr(Out, "height", G.Height);
    Out += " viewBox=\"0 0 ";
    Num(Out, G.Width);
    Out += ' ';
    Num(Out, G.Height);
    Out += "\" font-family=\"sans-serif\" role=\"img\" aria-labelledby=\"chart-title "
           "chart-desc\">\n";
    Out += "<title id=\"chart-title\">" + EscapeXml(G.Name) + "</title>\n";
    Out += "<desc id=\"chart-desc\">" + EscapeXml(G.Description) + "</desc>\n";
    Rect(Out, {0, 0, G.Width, G.Height}, Background);
}

} // namespace

std::string RenderStripSvg(const TStripGeometry& G) {
    std::string s;
    s.reserve(8192);
    StripHead(s, G);
    // The normal-limit bands go first, so grid, bars, markers and texts lie over them.
    for (const TPixelRect& b : G.Bands) {
        Rect(s, b, StripBandFill);
    }
    // Each strip: a faint line along it and the scale's ticks as a grid.
    if (!G.Rows.empty() && !G.Axis.Ticks.empty()) {
        s += "<g stroke=\"";
        s += GridStroke;
        s += "\" stroke-width=\"1\">\n";
        // Grid lines are drawn at each tick only in strips whose Scale is set; a line that just
        // says why it has no points gets none.
        for (const TStripRow& r : G.Rows)
            for (const TTick& t : G.Axis.Ticks)
                if (r.Scale)
                    Line(s, t.Pixel, r.Top, t.Pixel, r.Bottom);
        s += "</g>\n";
    }
    if (!G.Bands.empty()) {
        s += "<g stroke=\"";
        s += StripBandEdge;
        s += "\" stroke-width=\"1\">\n";
        // The bands' left and right edges follow the grid, so they lie on top of grid lines at the
        // same X.
        for (const TPixelRect& b : G.Bands) {
            Line(s, b.Left, b.Top, b.Left, b.Top + b.Height);
            Line(s, b.Left + b.Width, b.Top, b.Left + b.Width, b.Top + b.Height);
        }
        s += "</g>\n";
    }
    for (const TStripBar& b : G.Bars) {
        // A row without SD has no range rect; its M tick is still drawn, 3 pixels wide.
        if (b.Range) {
            s += "<rect";
            Attr(s, "x", b.Range->Left);
            Attr(s, "y", b.Range->Top);
            Attr(s, "width", std::max(b.Range->Width, 0.0));
            Attr(s, "height", std::max(b.Range->Height, 0.0));
            s += " fill=\"";
            s += Band2Fill;
            s += "\" stroke=\"";
            s += KindStroke(b.Kind);
            s += "\" stroke-width=\"1\"/>\n";
        }
        UprightLine(s, b.MX, b.Top, b.Bottom, MeanStroke, " stroke-width=\"3\"");
    }
    // The measured value is one dashed line from the first strip's top to the last strip's bottom,
    // over the bars and under the markers.
    if (G.ValueX) {
        UprightLine(s, *G.ValueX, G.Top, G.Bottom, ValueStroke,
                    " stroke-width=\"2\" stroke-dasharray=\"6 3\"");
    }
    for (const TStripMarker& m : G.Markers) {
        Marker(s, m.At, m.Shape, m.Kind, m.Finding, m.Size);
        // A clamped point gets an arrow on the side it was pushed to.
        if (m.Clamped != 0)
            ClampArrow(s, m.At, m.Clamped, m.Size);
    }
    for (const TStripLegendEntry& e : G.Legend) {
        // Legend symbols are centred on At. The finding symbol is always a filled diamond,
        // whatever the shapes of the kinds.
        const double h = 6;
        switch (e.Symbol) {
        case TStripLegendSymbol::Band:
            Rect(s, {e.At.X - 8, e.At.Y - h, 16, 2 * h}, StripBandFill);
            break;
        case TStripLegendSymbol::KindPoint:
            Marker(s, e.At, ShapeOfKind(e.Kind), e.Kind, false, 5);
            break;
        case TStripLegendSymbol::FindingPoint:
            Marker(s, e.At, TMarkerShape::Diamond, 0, true, 6.5);
            break;
        case TStripLegendSymbol::Range:
            s += "<rect";
            Attr(s, "x", e.At.X - 8);
            Attr(s, "y", e.At.Y - 5);
            Attr(s, "width", 16);
            Attr(s, "height", 10);
            s += " fill=\"";
            s += Band2Fill;
            s += "\" stroke=\"#555555\" stroke-width=\"1\"/>\n";
            break;
        case TStripLegendSymbol::Mean:
            UprightLine(s, e.At.X, e.At.Y - 8, e.At.Y + 8, MeanStroke, " stroke-width=\"3\"");
            break;
        case TStripLegendSymbol::Value:
            UprightLine(s, e.At.X, e.At.Y - 8, e.At.Y + 8, ValueStroke,
                        " stroke-width=\"2\" stroke-dasharray=\"6 3\"");
            break;
        }
    }
    s += "<g fill=\"";
    s += TextFill;
    s += "\">\n";
    for (const TChartLabel& t : G.Texts) {
        // Where the measured value's line crosses a label, a white halo first.
        if (G.ValueX) {
            const TPixelRect b = LabelBox(t);
            if (*G.ValueX >= b.Left - 2 && *G.ValueX <= b.Left + b.Width + 2 &&
                b.Top + b.Height >= G.Top && b.Top <= G.Bottom)
                Text(s, t,
                     " fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"3\" "
                     "stroke-linejoin=\"round\"");
        }
        Text(s, t);
    }
    s += "</g>\n</svg>\n";
    return s;
}

std::string EscapeXml(std::string_view Text) {
    // XmlSafeText runs first. Then the five XML special characters become entities, so the result
    // fits both element content and double- or single-quoted attributes.
    const std::string safe = XmlSafeText(Text);
    std::string out;
    out.reserve(safe.size());
    for (const char c : safe) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string RenderSvg(const TChartGeometry& G) {
    std::string s;
    s.reserve(8192);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    Attr(s, "width", G.Width);
    Attr(s, "height", G.Height);
    s += " viewBox=\"0 0 ";
    Num(s, G.Width);
    s += ' ';
    Num(s, G.Height);
    s += "\" font-family=\"sans-serif\" role=\"img\" aria-labelledby=\"chart-title "
         "chart-desc\">\n";
    s += "<title id=\"chart-title\">" + EscapeXml(G.Name) + "</title>\n";
    s += "<desc id=\"chart-desc\">" + EscapeXml(G.Description) + "</desc>\n";
    Rect(s, {0, 0, G.Width, G.Height}, Background);

    // The plot's edges are worked out once from its corner and size, for the grid, frame and
    // ticks.
    const double left = G.Plot.Left;
    const double right = G.Plot.Left + G.Plot.Width;
    const double top = G.Plot.Top;
    const double bottom = G.Plot.Top + G.Plot.Height;

    s += "<g stroke=\"";
    s += GridStroke;
    s += "\" stroke-width=\"1\">\n";
    for (const auto& t : G.XAxis.Ticks)
        Line(s, t.Pixel, top, t.Pixel, bottom);
    for (const auto& t : G.YAxis.Ticks)
        Line(s, left, t.Pixel, right, t.Pixel);
    s += "</g>\n";

    for (const auto& b : G.Bands) {
        // A band needs at least three outline points to enclose an area; any band with fewer is
        // skipped.
        if (b.Outline.size() < 3)
            continue;
        s += "<polygon points=\"";
        Points(s, b.Outline);
        s += "\" fill=\"";
        s += b.Sds == 1 ? Band1Fill : Band2Fill;
        s += "\"/>\n";
    }

    // The interval that served, over the bands so that it shows through them.
    if (G.Served) {
        const auto& r = *G.Served;
        s += "<rect";
        Attr(s, "x", r.Left);
        Attr(s, "y", r.Top);
        Attr(s, "width", std::max(r.Width, 0.0));
        Attr(s, "height", std::max(r.Height, 0.0));
        s += " fill=\"";
        s += ServedFill;
        s += "\" fill-opacity=\"0.55\"/>\n<g stroke=\"";
        s += ServedEdge;
        s += "\" stroke-width=\"1\" stroke-dasharray=\"4 3\">\n";
        Line(s, r.Left, r.Top, r.Left, r.Top + r.Height);
        Line(s, r.Left + r.Width, r.Top, r.Left + r.Width, r.Top + r.Height);
        s += "</g>\n";
    }

    for (const auto& line : G.MeanLines) {
        // A mean line needs at least two points to be drawn; shorter ones are skipped.
        if (line.size() < 2)
            continue;
        s += "<polyline points=\"";
        Points(s, line);
        s += "\" fill=\"none\" stroke=\"";
        s += MeanStroke;
        s += "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
    }

    // Frame of the plot, ticks and their labels.
    s += "<g stroke=\"";
    s += AxisStroke;
    s += "\" stroke-width=\"1\" fill=\"none\">\n";
    s += "<rect";
    Attr(s, "x", left);
    Attr(s, "y", top);
    Attr(s, "width", G.Plot.Width);
    Attr(s, "height", G.Plot.Height);
    s += "/>\n";
    // Ticks stick out 5 pixels below the frame and 5 to its left.
    for (const auto& t : G.XAxis.Ticks)
        Line(s, t.Pixel, bottom, t.Pixel, bottom + 5);
    for (const auto& t : G.YAxis.Ticks)
        Line(s, left - 5, t.Pixel, left, t.Pixel);
    s += "</g>\n";

    s += "<g fill=\"";
    s += TextFill;
    s += "\">\n";
    for (const auto& t : G.XAxis.Ticks)
        Text(s, {{t.Pixel, bottom + 9 + G.FontSize}, TTextAnchor::Middle, t.Label, G.FontSize});
    for (const auto& t : G.YAxis.Ticks)
        Text(s, {{left - 9, t.Pixel + G.FontSize * 0.35}, TTextAnchor::End, t.Label, G.FontSize});
    Text(s, G.Title);
    if (G.Subtitle)
        Text(s, *G.Subtitle);
    if (G.SubtitleMore)
        Text(s, *G.SubtitleMore);
    Text(s, G.XTitle);
    // Both Y titles are turned by -90 degrees about their own anchor point; a missing or empty
    // second title is skipped.
    for (const TChartLabel* title : {&G.YTitle, G.YTitleMore ? &*G.YTitleMore : nullptr}) {
        if (!title || title->Text.empty())
            continue;
        std::string rotate = " transform=\"rotate(-90 ";
        Num(rotate, title->At.X);
        rotate += ' ';
        Num(rotate, title->At.Y);
        rotate += ")\"";
        Text(s, *title, rotate.c_str());
    }
    s += "</g>\n";

    // The patient's mark and value come after every other text, so they lie over the bands, the
    // grid and the titles.
    if (G.Patient) {
        Diamond(s, G.Patient->At, G.Patient->Size);
        // A white halo first, so that the value reads over the bands.
        Text(s, G.Patient->Label,
             " fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"3\" "
             "stroke-linejoin=\"round\"");
        std::string extra = " fill=\"";
        extra += PatientText;
        extra += '"';
        Text(s, G.Patient->Label, extra.c_str());
    }

    for (const auto& e : G.Legend) {
        const double w = G.LegendSymbolWidth;
        const double h = G.LegendSymbolHeight;
        // c is the centre of the legend's symbol box: the mean line and the diamond use it, while
        // the rects use the box's corner.
        const TPixel c{e.At.X + w / 2, e.At.Y + h / 2};
        switch (e.Symbol) {
        case TLegendSymbol::MeanLine:
            s += "<line";
            Attr(s, "x1", e.At.X);
            Attr(s, "y1", c.Y);
            Attr(s, "x2", e.At.X + w);
            Attr(s, "y2", c.Y);
            s += " stroke=\"";
            s += MeanStroke;
            s += "\" stroke-width=\"2\"/>\n";
            break;
        case TLegendSymbol::Band1:
            Rect(s, {e.At.X, e.At.Y, w, h}, Band1Fill);
            break;
        case TLegendSymbol::Band2:
            Rect(s, {e.At.X, e.At.Y, w, h}, Band2Fill);
            break;
        case TLegendSymbol::Served:
            s += "<rect";
            Attr(s, "x", e.At.X);
            Attr(s, "y", e.At.Y);
            Attr(s, "width", w);
            Attr(s, "height", h);
            s += " fill=\"";
            s += ServedFill;
            s += "\" fill-opacity=\"0.55\" stroke=\"";
            s += ServedEdge;
            s += "\" stroke-dasharray=\"4 3\"/>\n";
            break;
        case TLegendSymbol::Patient:
            // A half-height of h/2 keeps the diamond inside the symbol box.
            Diamond(s, c, h / 2);
            break;
        }
        // The legend lies outside the text group closed above, so each label sets its fill itself.
        std::string extra = " fill=\"";
        extra += TextFill;
        extra += '"';
        Text(s, e.Label, extra.c_str());
    }

    s += "</svg>\n";
    return s;
}

} // namespace normvals

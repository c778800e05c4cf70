/*
 * Turns drawing calls into SVG elements appended to one body string, and grows a box around what
 * they cover. Pen, brush, font and text colour are state that is written into the elements that
 * follow, so a setter affects only later drawing, and later elements lie on top. Document wraps
 * the body in a header and a white background without changing it, so it can be called again with
 * another view or scale.
 */
#include "platform/SvgDrawContext.h"

#include "platform/Windows1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {
std::string Num(double value)
{
    // NaN and infinity would be printed as words, which are not valid SVG numbers.
    if (!std::isfinite(value))
        value = 0.0;
    char buffer[32];
    // to_chars ignores the locale, so the decimal sign is always a point; six significant digits
    // turn 12.3456789 into 12.3457.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string Num(int value)
{
    return std::to_string(value);
}

std::string Colour(Rgb c)
{
    static const char* const kHex = "0123456789abcdef";
    std::string out = "#";
    for (uint8_t part : {c.r, c.g, c.b}) {
        // The high four bits give the first digit and the low four the second: 0x1a becomes "1a".
        out += kHex[part >> 4];
        out += kHex[part & 15];
    }
    return out;
}

// Works byte by byte on UTF-8. The bytes of multi-byte characters are 0x80 or more and pass
// through, but only because the test below compares them as unsigned.
std::string EscapeXml(const std::string& utf8)
{
    std::string out;
    for (char c : utf8) {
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
        default:
            // Control characters are not allowed in XML text.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out += c;
        }
    }
    return out;
}

std::string Points(const std::vector<CPoint>& points)
{
    std::string out;
    for (CPoint p : points) {
        if (!out.empty())
            out += ' ';
        out += Num(p.x) + "," + Num(p.y);
    }
    return out;
}

// The old bitmap faces map to the desktop's sans face, the typewriter faces to its fixed face.
std::string FontFamily(const std::string& face)
{
    if (face == "Courier New" || face == "Lucida Console")
        return "monospace";
    return "sans-serif";
}

// Average advance of a glyph of a sans face, in em.
double GlyphWidth(unsigned char c)
{
    if (c == ' ')
        return 0.28;
    if (std::string_view("iljtfI.,:;!|'()[]1").find(static_cast<char>(c)) != std::string_view::npos)
        return 0.3;
    // M and W have to be caught here, before the general width for capitals.
    if (std::string_view("mwMW%@").find(static_cast<char>(c)) != std::string_view::npos)
        return 0.85;
    if (c >= 'A' && c <= 'Z')
        return 0.67;
    return 0.56;
}
} // namespace

void CSvgDrawContext::SetPen(Rgb colour, PenStyle style, int width)
{
    m_pen = colour;
    m_penStyle = style;
    // A width of 0 becomes 1, since SVG draws nothing for a stroke of width 0.
    m_penWidth = std::max(1, width);
}

void CSvgDrawContext::SetBrush(Rgb colour, BrushStyle style)
{
    m_brush = colour;
    m_brushStyle = style;
}

void CSvgDrawContext::SetFont(const std::string& face, int pixelHeight, bool bold)
{
    m_face = face;
    m_fontHeight = std::max(1, pixelHeight);
    m_bold = bold;
}

void CSvgDrawContext::SetTextColour(Rgb colour)
{
    m_textColour = colour;
}

std::string CSvgDrawContext::Stroke() const
{
    if (m_penStyle == PenStyle::none)
        return " stroke=\"none\"";
    std::string out = " stroke=\"" + Colour(m_pen) + "\"";
    // SVG's own default stroke width is 1, so it is left out.
    if (m_penWidth != 1)
        out += " stroke-width=\"" + Num(m_penWidth) + "\"";
    if (m_penStyle == PenStyle::dotted)
        out += " stroke-dasharray=\"1,1\"";
    return out;
}

std::string CSvgDrawContext::Fill() const
{
    return m_brushStyle == BrushStyle::none ? " fill=\"none\"" : " fill=\"" + Colour(m_brush) + "\"";
}

void CSvgDrawContext::Extend(const CRect& r)
{
    // The first shape replaces the extent outright; merging it would count whatever m_extent held
    // at the start.
    if (!m_hasExtent) {
        m_extent = r;
        m_hasExtent = true;
        return;
    }
    m_extent.left = std::min(m_extent.left, r.left);
    m_extent.top = std::min(m_extent.top, r.top);
    m_extent.right = std::max(m_extent.right, r.right);
    m_extent.bottom = std::max(m_extent.bottom, r.bottom);
}

void CSvgDrawContext::DrawLine(CPoint from, CPoint to)
{
    m_body += "<line x1=\"" + Num(from.x) + "\" y1=\"" + Num(from.y) + "\" x2=\"" + Num(to.x) + "\" y2=\"" +
              Num(to.y) + "\"" + Stroke() + "/>\n";
    Extend(from);
    Extend(to);
}

void CSvgDrawContext::DrawPolyline(const std::vector<CPoint>& points)
{
    // A single point gives no line, so nothing is written and the extent stays as it was.
    if (points.size() < 2)
        return;
    m_body += "<polyline points=\"" + Points(points) + "\" fill=\"none\"" + Stroke() + "/>\n";
    for (CPoint p : points)
        Extend(p);
}

void CSvgDrawContext::DrawPolygon(const std::vector<CPoint>& points)
{
    if (points.size() < 2)
        return;
    m_body += "<polygon points=\"" + Points(points) + "\"" + Fill() + Stroke() + "/>\n";
    for (CPoint p : points)
        Extend(p);
}

// A device rectangle's outline covers its left to right - 1 pixels: the stroked shape runs
// through the centres of those pixels.
void CSvgDrawContext::DrawRectangle(const CRect& rect)
{
    DrawRoundedRectangle(rect, 0);
}

void CSvgDrawContext::DrawRoundedRectangle(const CRect& rect, int radius)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // A rectangle 10 pixels wide is written with width 9; its 1-pixel stroke adds half a pixel on
    // each side, which makes 10 again.
    m_body += "<rect x=\"" + Num(rect.left) + "\" y=\"" + Num(rect.top) + "\" width=\"" +
              Num(rect.Width() - 1) + "\" height=\"" + Num(rect.Height() - 1) + "\"";
    // The value passed in is halved, so 8 gives corners with rx 4.
    if (radius > 0)
        m_body += " rx=\"" + Num(radius / 2.0) + "\"";
    m_body += Fill() + Stroke() + "/>\n";
    Extend(rect);
}

void CSvgDrawContext::DrawEllipse(const CRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // With left 10 and width 11 the centre is 15 and the radius 5, so the outline runs from 10 to
    // 20.
    m_body += "<ellipse cx=\"" + Num(rect.left + (rect.Width() - 1) / 2.0) + "\" cy=\"" +
              Num(rect.top + (rect.Height() - 1) / 2.0) + "\" rx=\"" + Num((rect.Width() - 1) / 2.0) +
              "\" ry=\"" + Num((rect.Height() - 1) / 2.0) + "\"" + Fill() + Stroke() + "/>\n";
    Extend(rect);
}

void CSvgDrawContext::DrawEllipticArc(const CRect& rect, double startDeg, double endDeg)
{
    if (rect.Width() <= 0 || rect.Height() <= 0 || !std::isfinite(startDeg) || !std::isfinite(endDeg))
        return;
    // The sweep is brought into the range above 0 up to 360: from 350 to 10 the difference is
    // -340, which becomes 20. Equal angles give 360, a full turn. Above 180 the path needs SVG's
    // large-arc flag, or the shorter way round would be drawn.
    double sweep = std::fmod(endDeg - startDeg, 360.0);
    if (sweep <= 0.0)
        sweep += 360.0;
    // An SVG arc whose ends coincide is not drawn, so a full turn goes out as an ellipse; the
    // small margin absorbs rounding.
    if (sweep >= 360.0 - 1e-9) {
        DrawEllipse(rect);
        return;
    }
    const double cx = rect.left + (rect.Width() - 1) / 2.0;
    const double cy = rect.top + (rect.Height() - 1) / 2.0;
    const double rx = (rect.Width() - 1) / 2.0;
    const double ry = (rect.Height() - 1) / 2.0;
    // The sine is subtracted because y grows downwards, so 90 degrees is the top of the ellipse.
    const auto at = [&](double deg) {
        const double a = deg * std::numbers::pi / 180.0;
        return Num(cx + rx * std::cos(a)) + "," + Num(cy - ry * std::sin(a));
    };
    // Counter-clockwise on a y-down surface is SVG's negative sweep.
    const std::string arc = "M" + at(startDeg) + " A" + Num(rx) + "," + Num(ry) + " 0 " +
                            (sweep > 180.0 ? "1" : "0") + " 0 " + at(startDeg + sweep);
    // As on the screen, the brush fills the pie and the pen draws only the arc.
    if (m_brushStyle == BrushStyle::solid)
        m_body += "<path d=\"M" + Num(cx) + "," + Num(cy) + " L" + arc.substr(1) + " Z\"" + Fill() +
                  " stroke=\"none\"/>\n";
    // The pie above reused this path without its leading M, so that it could start from the
    // centre; the pen gets the bare arc, without the two radii.
    m_body += "<path d=\"" + arc + "\" fill=\"none\"" + Stroke() + "/>\n";
    Extend(rect);
}

void CSvgDrawContext::DrawText(const std::string& text, const CRect& rect, TextAlign align)
{
    if (text.empty())
        return;
    // The measured size serves only the extent; the viewer places the real glyphs itself from the
    // anchor. Text centred in 0 to 100 and measured 40 wide is anchored at x 50 and counted from
    // 30 to 70.
    const CPoint size = MeasureText(text, m_face, m_fontHeight);
    int left = rect.left;
    std::string anchor = "start";
    double x = rect.left;
    if (align == TextAlign::center) {
        anchor = "middle";
        x = (rect.left + rect.right) / 2.0;
        left = (rect.left + rect.right - size.x) / 2;
    } else if (align == TextAlign::right) {
        anchor = "end";
        x = rect.right;
        left = rect.right - size.x;
    }
    const double y = (rect.top + rect.bottom) / 2.0;
    m_body += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-family=\"" + FontFamily(m_face) +
              "\" font-size=\"" + Num(m_fontHeight) + "\"" + (m_bold ? " font-weight=\"bold\"" : "") +
              " text-anchor=\"" + anchor + "\" dominant-baseline=\"central\" stroke=\"none\" fill=\"" +
              Colour(m_textColour) + "\">" + EscapeXml(Utf8FromWindows1252(text)) + "</text>\n";
    // The box is centred on the same middle line as the text: y 10.5 and a height of 12 give a top
    // of 4 and a bottom of 16.
    const int top = static_cast<int>(std::floor(y)) - size.y / 2;
    Extend(CRect{left, top, left + size.x, top + size.y});
}

CRect CSvgDrawContext::ClipBox() const
{
    // This context clips nothing, so callers that ask get a box reaching a million units each way.
    return CRect{-1000000, -1000000, 1000000, 1000000};
}

CPoint CSvgDrawContext::MeasureText(const std::string& text, const std::string& /*font*/, int pixelHeight)
{
    // Widths are estimates that ignore the face and bold: "Mi" at height 10 is 0.85 + 0.3 = 1.15
    // em, or 11.5, rounded up to 12. The text must still be Windows-1252, one byte for each
    // character; in UTF-8 an accented letter would count more than once.
    double em = 0.0;
    for (char c : text)
        em += GlyphWidth(static_cast<unsigned char>(c));
    const int height = std::max(1, pixelHeight);
    return CPoint{static_cast<int>(std::ceil(em * height)), static_cast<int>(std::ceil(height * 1.2))};
}

std::string CSvgDrawContext::Document(const CRect& view, int scale) const
{
    // Scale changes only the outer size, while the view box stays in drawing units: a view of 100
    // by 50 at scale 3 is shown as 300 by 150. Values below 1 count as 1.
    scale = std::max(1, scale);
    const std::string box =
        Num(view.left) + " " + Num(view.top) + " " + Num(view.Width()) + " " + Num(view.Height());
    // Half a pixel over, so that 1-pixel strokes fall on whole device pixels as they do on screen.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + box + "\" width=\"" +
           Num(view.Width() * scale) + "\" height=\"" + Num(view.Height() * scale) + "\">\n<rect x=\"" +
           Num(view.left) + "\" y=\"" + Num(view.top) + "\" width=\"" + Num(view.Width()) + "\" height=\"" +
           Num(view.Height()) +
           "\" fill=\"#ffffff\" stroke=\"none\"/>\n<g transform=\"translate(0.5,0.5)\">\n" + m_body +
           "</g>\n</svg>\n";
}

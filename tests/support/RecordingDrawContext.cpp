/*
 * Turns drawing calls into text lines that tests can compare. Each call formats its arguments with
 * the small helpers above the methods and appends one line, while the shape and text calls also
 * store their coordinates as points. Lines and points are separate lists, both in call order, and
 * pen, brush, font and text colour calls add to the lines alone. Text measuring depends only on
 * byte count and pixel height, so results do not vary with installed fonts.
 */
#include "support/RecordingDrawContext.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Colour(Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::string Point(CPoint p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

std::string Rect(const CRect& r)
{
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

// Each point brings its own leading space, so an empty list adds nothing after the call's name.
std::string Points(const std::vector<CPoint>& pts)
{
    std::string s;
    for (const CPoint& p : pts)
        s += " " + Point(p);
    return s;
}

// Angles print with up to three decimals and no trailing zeros, independent of the locale.
std::string Angle(double deg)
{
    // The cast cuts towards zero, so the half added with the angle's sign rounds to the nearest
    // thousandth: 22.5 becomes 22500 and -0.0006 becomes -1.
    const long long milli = static_cast<long long>(deg * 1000.0 + (deg < 0 ? -0.5 : 0.5));
    std::string s = std::to_string(milli / 1000);
    // Integer division loses the sign between -1 and 0: -0.5 gives -500, whose whole part is 0, so
    // the minus is put back and the result reads -0.5.
    if (milli < 0 && milli / 1000 == 0)
        s = "-0";
    long long frac = milli % 1000;
    // The remainder carries the sign of the dividend, and the sign is already in the whole part.
    if (frac < 0)
        frac = -frac;
    if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%03lld", frac);
        std::string f = buf;
        // A fraction other than zero has a nonzero digit, so the loop stops before the point: .500
        // becomes .5 and .050 becomes .05.
        while (f.back() == '0')
            f.pop_back();
        s += f;
    }
    return s;
}

const char* PenName(PenStyle s)
{
    switch (s) {
    case PenStyle::solid:
        return "solid";
    case PenStyle::dotted:
        return "dotted";
    case PenStyle::none:
        return "none";
    }
    return "?";
}

const char* AlignName(TextAlign a)
{
    switch (a) {
    case TextAlign::left:
        return "left";
    case TextAlign::center:
        return "center";
    case TextAlign::right:
        return "right";
    }
    return "?";
}

} // namespace

void RecordingDrawContext::Record(std::string line)
{
    m_lines.push_back(std::move(line));
}

void RecordingDrawContext::Note(const CRect& r)
{
    // Two opposite corners are enough to find the extent of a rectangle.
    m_points.push_back({r.left, r.top});
    m_points.push_back({r.right, r.bottom});
}

void RecordingDrawContext::SetPen(Rgb colour, PenStyle style, int width)
{
    Record("SetPen " + Colour(colour) + " " + PenName(style) + " " + std::to_string(width));
}

void RecordingDrawContext::SetBrush(Rgb colour, BrushStyle style)
{
    Record("SetBrush " + Colour(colour) + " " + (style == BrushStyle::solid ? "solid" : "none"));
}

void RecordingDrawContext::SetFont(const std::string& face, int pixelHeight, bool bold)
{
    Record("SetFont \"" + face + "\" " + std::to_string(pixelHeight) + (bold ? " bold" : ""));
}

void RecordingDrawContext::SetTextColour(Rgb colour)
{
    Record("SetTextColour " + Colour(colour));
}

void RecordingDrawContext::DrawLine(CPoint from, CPoint to)
{
    Note(from);
    Note(to);
    Record("DrawLine " + Point(from) + "-" + Point(to));
}

void RecordingDrawContext::DrawPolyline(const std::vector<CPoint>& points)
{
    m_points.insert(m_points.end(), points.begin(), points.end());
    Record("DrawPolyline" + Points(points));
}

void RecordingDrawContext::DrawPolygon(const std::vector<CPoint>& points)
{
    m_points.insert(m_points.end(), points.begin(), points.end());
    Record("DrawPolygon" + Points(points));
}

void RecordingDrawContext::DrawRectangle(const CRect& rect)
{
    Note(rect);
    Record("DrawRectangle " + Rect(rect));
}

void RecordingDrawContext::DrawRoundedRectangle(const CRect& rect, int radius)
{
    Note(rect);
    Record("DrawRoundedRectangle " + Rect(rect) + " " + std::to_string(radius));
}

void RecordingDrawContext::DrawEllipse(const CRect& rect)
{
    Note(rect);
    Record("DrawEllipse " + Rect(rect));
}

void RecordingDrawContext::DrawEllipticArc(const CRect& rect, double startDeg, double endDeg)
{
    // Notes the whole ellipse's rectangle, whatever part of it the angles select.
    Note(rect);
    Record("DrawEllipticArc " + Rect(rect) + " " + Angle(startDeg) + " " + Angle(endDeg));
}

void RecordingDrawContext::DrawText(const std::string& text, const CRect& rect, TextAlign align)
{
    Note(rect);
    Record("DrawText \"" + text + "\" " + Rect(rect) + " " + AlignName(align));
}

int RecordingDrawContext::CharWidth(int pixelHeight)
{
    // Rounds half the height up, so 13 gives 7 and 12 gives 6; zero or negative heights still give
    // 1.
    return std::max(1, (pixelHeight + 1) / 2);
}

CPoint RecordingDrawContext::MeasureText(const std::string& text, const std::string&, int pixelHeight)
{
    // Counts bytes, not characters, so a two-byte UTF-8 letter is twice as wide; "ln" at height 12
    // measures 12 by 12.
    return CPoint{static_cast<int32_t>(text.size()) * CharWidth(pixelHeight), std::max(0, pixelHeight)};
}

std::string RecordingDrawContext::Text() const
{
    std::string s;
    for (const std::string& l : m_lines) {
        s += l;
        s += '\n';
    }
    return s;
}

std::vector<std::string> RecordingDrawContext::LinesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    // A line shorter than the prefix does not match, and an empty prefix matches every line.
    for (const std::string& l : m_lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

void RecordingDrawContext::Clear()
{
    // The clip box is kept, since it is a setting and not a recording.
    m_lines.clear();
    m_points.clear();
}

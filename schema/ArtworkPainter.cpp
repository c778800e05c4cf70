/*
 * Turns picture coordinates local to a body into device coordinates and passes them to the
 * DrawContext. Points go through At and boxes through MapRect, which hold the mirroring, so a
 * picture is described once for both directions; TextAsPlaced skips it. The constructor's pen,
 * brush and text colour stay set on the shared context, and the drawing methods rely on them
 * unless a caller changes them.
 */
#include "schema/ArtPainter.h"

#include <cmath>

namespace {
constexpr Rgb kInk{0, 0, 0};
} // namespace

ArtPainter::ArtPainter(DrawContext& dc, const CRect& body, bool mirrored)
    : m_dc(dc), m_body(body), m_mirrored(mirrored)
{
    // The pictures are black line art on a transparent background.
    m_dc.SetPen(kInk, PenStyle::solid, 1);
    m_dc.SetBrush(kInk, BrushStyle::none);
    m_dc.SetTextColour(kInk);
}

CPoint ArtPainter::At(int x, int y) const
{
    // Points name pixel columns 0 to W() - 1, hence the minus one: at width 40, column 0 becomes
    // 39.
    const int lx = m_mirrored ? (W() - 1 - x) : x;
    return CPoint{m_body.left + lx, m_body.top + y};
}

CRect ArtPainter::MapRect(int l, int t, int r, int b) const
{
    // A box's right edge lies one past its last column, so edges mirror about W() without the
    // minus one: 5 to 15 at width 40 becomes 25 to 35. The edges swap roles to keep left below
    // right.
    if (m_mirrored) {
        const int ml = W() - r;
        r = W() - l;
        l = ml;
    }
    return CRect{m_body.left + l, m_body.top + t, m_body.left + r, m_body.top + b};
}

void ArtPainter::Line(int x1, int y1, int x2, int y2)
{
    m_dc.DrawLine(At(x1, y1), At(x2, y2));
}

void ArtPainter::Polyline(const std::vector<CPoint>& local)
{
    std::vector<CPoint> pts;
    pts.reserve(local.size());
    for (const CPoint& p : local)
        pts.push_back(At(p.x, p.y));
    m_dc.DrawPolyline(pts);
}

void ArtPainter::Polygon(const std::vector<CPoint>& local)
{
    std::vector<CPoint> pts;
    pts.reserve(local.size());
    for (const CPoint& p : local)
        pts.push_back(At(p.x, p.y));
    m_dc.DrawPolygon(pts);
}

void ArtPainter::Rectangle(int l, int t, int r, int b)
{
    m_dc.DrawRectangle(MapRect(l, t, r, b));
}

void ArtPainter::Ellipse(int l, int t, int r, int b)
{
    m_dc.DrawEllipse(MapRect(l, t, r, b));
}

void ArtPainter::Arc(int l, int t, int r, int b, double startDeg, double endDeg)
{
    // Mirroring turns an angle a into 180 - a and reverses the sweep, so the ends are exchanged: 0
    // to 90 becomes 90 to 180.
    if (m_mirrored)
        m_dc.DrawEllipticArc(MapRect(l, t, r, b), 180.0 - endDeg, 180.0 - startDeg);
    else
        m_dc.DrawEllipticArc(MapRect(l, t, r, b), startDeg, endDeg);
}

void ArtPainter::Text(const std::string& text, int l, int t, int r, int b, TextAlign align)
{
    m_dc.DrawText(text, MapRect(l, t, r, b), align);
}

void ArtPainter::TextAsPlaced(const std::string& text, int l, int t, int r, int b, TextAlign align)
{
    m_dc.DrawText(text, CRect{m_body.left + l, m_body.top + t, m_body.left + r, m_body.top + b}, align);
}

std::vector<CPoint> QuadraticCurve(CPoint p0, CPoint p1, CPoint p2, int segments)
{
    // At least one segment avoids dividing by zero below.
    if (segments < 1)
        segments = 1;
    std::vector<CPoint> pts;
    pts.reserve(static_cast<size_t>(segments) + 1);
    // The inclusive end yields segments + 1 points, with p0 and p2 met exactly; p1 only pulls the
    // curve.
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double u = 1.0 - t;
        const double x = u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x;
        const double y = u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y;
        pts.push_back(CPoint{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
    }
    return pts;
}

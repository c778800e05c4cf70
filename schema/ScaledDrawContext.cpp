/*
 * Forwards drawing calls to another surface after converting source coordinates and lengths to
 * target ones. Points go through Map, which scales the offset from the source origin, while pen
 * widths, font heights and radii go through Scaled. Pen, brush and font are set on the target
 * itself, so they stay in force there afterwards. ClipBox and MeasureText go the other way and
 * divide by the scale. The target is held by reference and must outlive this object.
 */
#include "schema/ScaledDrawContext.h"

#include <algorithm>
#include <cmath>

// A zero, negative or NaN scale fails the comparison and becomes 1.0, so the divisions in ClipBox
// and MeasureText never meet a zero.
CScaledDrawContext::CScaledDrawContext(DrawContext& target, CPoint sourceOrigin, CPoint targetOrigin,
                                       double scale)
    : m_target(target), m_sourceOrigin(sourceOrigin), m_targetOrigin(targetOrigin),
      m_scale(scale > 0 ? scale : 1.0)
{
}

int CScaledDrawContext::Scaled(int length) const
{
    // Halves round away from zero: at scale 1.5 a length of 3 becomes 5 and -3 becomes -5.
    return static_cast<int>(std::lround(length * m_scale));
}

CPoint CScaledDrawContext::Map(CPoint p) const
{
    return CPoint{m_targetOrigin.x + Scaled(p.x - m_sourceOrigin.x),
                  m_targetOrigin.y + Scaled(p.y - m_sourceOrigin.y)};
}

CRect CScaledDrawContext::Map(const CRect& r) const
{
    // Both corners are mapped instead of scaling the size, so rectangles that share an edge still
    // share it. Widths may then differ by a pixel: at scale 1.5 from origin 0, 1..2 becomes 2..3
    // but 2..3 becomes 3..5.
    const CPoint tl = Map(CPoint{r.left, r.top});
    const CPoint br = Map(CPoint{r.right, r.bottom});
    return CRect{tl.x, tl.y, br.x, br.y};
}

std::vector<CPoint> CScaledDrawContext::Map(const std::vector<CPoint>& points) const
{
    std::vector<CPoint> out;
    out.reserve(points.size());
    for (CPoint p : points)
        out.push_back(Map(p));
    return out;
}

void CScaledDrawContext::SetPen(Rgb colour, PenStyle style, int width)
{
    // A width of 1 at scale 0.25 would round to 0; the pen is kept at least one pixel wide.
    m_target.SetPen(colour, style, std::max(1, Scaled(width)));
}

void CScaledDrawContext::SetBrush(Rgb colour, BrushStyle style)
{
    m_target.SetBrush(colour, style);
}

void CScaledDrawContext::SetFont(const std::string& face, int pixelHeight, bool bold)
{
    m_target.SetFont(face, std::max(1, Scaled(pixelHeight)), bold);
}

void CScaledDrawContext::SetTextColour(Rgb colour)
{
    m_target.SetTextColour(colour);
}

void CScaledDrawContext::DrawLine(CPoint from, CPoint to)
{
    m_target.DrawLine(Map(from), Map(to));
}

void CScaledDrawContext::DrawPolyline(const std::vector<CPoint>& points)
{
    m_target.DrawPolyline(Map(points));
}

void CScaledDrawContext::DrawPolygon(const std::vector<CPoint>& points)
{
    m_target.DrawPolygon(Map(points));
}

void CScaledDrawContext::DrawRectangle(const CRect& rect)
{
    m_target.DrawRectangle(Map(rect));
}

void CScaledDrawContext::DrawRoundedRectangle(const CRect& rect, int radius)
{
    m_target.DrawRoundedRectangle(Map(rect), Scaled(radius));
}

void CScaledDrawContext::DrawEllipse(const CRect& rect)
{
    m_target.DrawEllipse(Map(rect));
}

void CScaledDrawContext::DrawEllipticArc(const CRect& rect, double startDeg, double endDeg)
{
    // The angles pass unchanged because both axes share one scale.
    m_target.DrawEllipticArc(Map(rect), startDeg, endDeg);
}

void CScaledDrawContext::DrawText(const std::string& text, const CRect& rect, TextAlign align)
{
    m_target.DrawText(text, Map(rect), align);
}

CRect CScaledDrawContext::ClipBox() const
{
    const CRect clip = m_target.ClipBox();
    // floor, unlike a plain cast, also rounds negative offsets down, so the left and top edges
    // never move inwards.
    auto back = [&](int v, int source, int target) {
        return source + static_cast<int>(std::floor((v - target) / m_scale));
    };
    // The added 1 makes up for the floor on the far edges. At scale 2 with both origins 0, a right
    // edge of 101 gives 50 + 1 = 51, which maps to 102 and still covers the clip.
    return CRect{back(clip.left, m_sourceOrigin.x, m_targetOrigin.x),
                 back(clip.top, m_sourceOrigin.y, m_targetOrigin.y),
                 back(clip.right, m_sourceOrigin.x, m_targetOrigin.x) + 1,
                 back(clip.bottom, m_sourceOrigin.y, m_targetOrigin.y) + 1};
}

CPoint CScaledDrawContext::MeasureText(const std::string& text, const std::string& font, int pixelHeight)
{
    // Rounded up so the reported size is not smaller than the text: at scale 1.5 a measured width
    // of 50 comes back as 34, not 33.
    const CPoint size = m_target.MeasureText(text, font, std::max(1, Scaled(pixelHeight)));
    return CPoint{static_cast<int>(std::ceil(size.x / m_scale)),
                  static_cast<int>(std::ceil(size.y / m_scale))};
}

#include "platform/ui/WxDrawContext.h"

#include "platform/ui/WxText.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>

namespace {
// Drawing pixels are those of a 96-dpi screen, as the system's fonts and pictures were sized.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// White pixels of a cached picture are transparent, as in the system's own bitmaps. Pictures are
// rendered on white, so smoothed edges of lines and text blend towards the canvas colour instead
// of towards a key colour that would darken and thicken every letter.
const wxColour kKeyColour(255, 255, 255);
// Hot-spot marks may be filled white (an unlinked pin); their key is a colour nothing uses.
const wxColour kHotSpotKey(1, 2, 3);

wxColour ToWx(Rgb c)
{
    return wxColour(c.r, c.g, c.b);
}

uint32_t Packed(Rgb c)
{
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

wxRect ToWxRect(const CRect& r)
{
    return wxRect(r.left, r.top, r.Width(), r.Height());
}

std::vector<wxPoint> ToWxPoints(const std::vector<CPoint>& points)
{
    std::vector<wxPoint> out;
    out.reserve(points.size());
    for (CPoint p : points)
        out.emplace_back(p.x, p.y);
    return out;
}
} // namespace

wxFont CDrawCache::Font(const std::string& face, int pixelHeight, bool bold)
{
    const auto key = std::make_tuple(face, pixelHeight, bold);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    return m_fonts.emplace(key, MakeFont(face, pixelHeight, bold)).first->second;
}

wxFont CDrawCache::MakeFont(const std::string& face, int pixelHeight, bool bold)
{
    // The height is the character (em) height, as the old fonts were asked for by point size at
    // 96 dpi (8 points: 11 pixels). wx's pixel-size request would instead fit the whole line,
    // ascent and descent, into the height and round down to whole points: 8 pixels became a
    // 4-point font with capitals of 4 pixels. A fractional point size keeps the em exact.
    const int height = std::max(1, pixelHeight);
    wxFontInfo info(height * kPointsPerPixel);
    info.Family(face == "Courier New" || face == "Lucida Console" ? wxFONTFAMILY_TELETYPE
                                                                  : wxFONTFAMILY_SWISS);
    if (bold)
        info.Bold();
    if (face != "MS Sans Serif" && face != "Small Fonts" && !face.empty())
        info.FaceName(ToWxText(face));
    wxFont font(info);
    if (!font.IsOk())
        font = wxFont(wxFontInfo(height * kPointsPerPixel).Family(wxFONTFAMILY_SWISS));
    return font;
}

const wxBitmap& CDrawCache::Picture(int typeCode, bool mirrored, int width, int height,
                                    IDrawAccelerator::PaintPicture paint)
{
    const auto key = std::make_tuple(typeCode, mirrored, width, height);
    auto it = m_pictures.find(key);
    if (it != m_pictures.end())
        return it->second;
    // One spare pixel on the right and bottom: art may ink its far edge.
    wxBitmap bitmap(std::max(1, width + 1), std::max(1, height + 1));
    {
        wxMemoryDC mdc(bitmap);
        mdc.SetBackground(wxBrush(kKeyColour));
        mdc.Clear();
        WxDrawContext surface(mdc, CRect{0, 0, width + 1, height + 1}, this);
        paint(surface, CRect{0, 0, width, height}, mirrored);
    }
    bitmap.SetMask(new wxMask(bitmap, kKeyColour));
    return m_pictures.emplace(key, bitmap).first->second;
}

const wxBitmap& CDrawCache::HotSpot(int radius, Rgb pen, const Rgb* fill)
{
    const auto key = std::make_tuple(radius, Packed(pen), fill ? Packed(*fill) : 0xFFFFFFFFu);
    auto it = m_hotSpots.find(key);
    if (it != m_hotSpots.end())
        return it->second;
    wxBitmap bitmap(5, 5);
    {
        wxMemoryDC mdc(bitmap);
        mdc.SetBackground(wxBrush(kHotSpotKey));
        mdc.Clear();
        mdc.SetPen(wxPen(ToWx(pen), 1));
        mdc.SetBrush(fill ? wxBrush(ToWx(*fill)) : *wxTRANSPARENT_BRUSH);
        mdc.DrawRoundedRectangle(0, 0, 5, 5, radius / 2.0);
    }
    bitmap.SetMask(new wxMask(bitmap, kHotSpotKey));
    return m_hotSpots.emplace(key, bitmap).first->second;
}

WxDrawContext::WxDrawContext(wxDC& dc, const CRect& clip, CDrawCache* cache)
    : m_dc(dc), m_clip(clip), m_cache(cache)
{
    if (!m_cache) {
        m_ownCache = std::make_unique<CDrawCache>();
        m_cache = m_ownCache.get();
    }
}

namespace {
CRect ClipOf(const wxDC& dc)
{
    wxCoord x = 0, y = 0, w = 0, h = 0;
    dc.GetClippingBox(&x, &y, &w, &h);
    if (w == 0 || h == 0) {
        const wxSize size = dc.GetSize();
        return CRect{0, 0, size.x, size.y};
    }
    return CRect{x, y, x + w, y + h};
}
} // namespace

WxDrawContext::WxDrawContext(wxDC& dc) : WxDrawContext(dc, ClipOf(dc)) {}

void WxDrawContext::SetPen(Rgb colour, PenStyle style, int width)
{
    const auto key = std::make_tuple(Packed(colour), static_cast<int>(style), width);
    if (key == m_pen)
        return;
    m_pen = key;
    if (style == PenStyle::none)
        m_dc.SetPen(*wxTRANSPARENT_PEN);
    else
        m_dc.SetPen(wxPen(ToWx(colour), std::max(1, width),
                          style == PenStyle::dotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
}

void WxDrawContext::SetBrush(Rgb colour, BrushStyle style)
{
    const auto key = std::make_tuple(Packed(colour), static_cast<int>(style));
    if (key == m_brush)
        return;
    m_brush = key;
    m_dc.SetBrush(style == BrushStyle::none ? *wxTRANSPARENT_BRUSH : wxBrush(ToWx(colour)));
}

void WxDrawContext::SetFont(const std::string& face, int pixelHeight, bool bold)
{
    m_dc.SetFont(m_cache->Font(face, pixelHeight, bold));
}

void WxDrawContext::SetTextColour(Rgb colour)
{
    m_dc.SetTextForeground(ToWx(colour));
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

void WxDrawContext::DrawLine(CPoint from, CPoint to)
{
    m_dc.DrawLine(from.x, from.y, to.x, to.y);
}

void WxDrawContext::DrawPolyline(const std::vector<CPoint>& points)
{
    if (points.size() < 2)
        return;
    const std::vector<wxPoint> pts = ToWxPoints(points);
    m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
}

void WxDrawContext::DrawPolygon(const std::vector<CPoint>& points)
{
    if (points.size() < 2)
        return;
    const std::vector<wxPoint> pts = ToWxPoints(points);
    m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
}

void WxDrawContext::DrawRectangle(const CRect& rect)
{
    m_dc.DrawRectangle(ToWxRect(rect));
}

void WxDrawContext::DrawRoundedRectangle(const CRect& rect, int radius)
{
    m_dc.DrawRoundedRectangle(ToWxRect(rect), radius / 2.0);
}

void WxDrawContext::DrawEllipse(const CRect& rect)
{
    m_dc.DrawEllipse(ToWxRect(rect));
}

void WxDrawContext::DrawEllipticArc(const CRect& rect, double startDeg, double endDeg)
{
    m_dc.DrawEllipticArc(rect.left, rect.top, rect.Width(), rect.Height(), startDeg, endDeg);
}

void WxDrawContext::DrawText(const std::string& text, const CRect& rect, TextAlign align)
{
    int flags = wxALIGN_CENTER_VERTICAL;
    flags |= align == TextAlign::center  ? wxALIGN_CENTER_HORIZONTAL
             : align == TextAlign::right ? wxALIGN_RIGHT
                                         : wxALIGN_LEFT;
    m_dc.DrawLabel(ToWxText(text), ToWxRect(rect), flags);
}

CPoint WxDrawContext::MeasureText(const std::string& text, const std::string& font, int pixelHeight)
{
    wxCoord w = 0, h = 0;
    const wxFont f = m_cache->Font(font, pixelHeight, false);
    m_dc.GetTextExtent(ToWxText(text), &w, &h, nullptr, nullptr, &f);
    return CPoint{w, h};
}

void WxDrawContext::DrawCachedPicture(int typeCode, bool mirrored, const CRect& body, PaintPicture paint)
{
    const wxBitmap& bitmap = m_cache->Picture(typeCode, mirrored, body.Width(), body.Height(), paint);
    m_dc.DrawBitmap(bitmap, body.left, body.top, true);
}

void WxDrawContext::DrawHotSpot(CPoint topLeft, int radius, Rgb pen, const Rgb* fill)
{
    m_dc.DrawBitmap(m_cache->HotSpot(radius, pen, fill), topLeft.x, topLeft.y, true);
}

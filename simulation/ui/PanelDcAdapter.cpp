/*
 * Turns the painters' drawing calls into calls on a wxDC, converting colours, points, fonts and
 * text encodings on the way. The DC is held by reference, so it must outlive the adapter. Pen,
 * brush, font and text colour set here stay in the DC and apply to the shapes and text drawn after
 * them, so callers set them first. Rectangles arrive as edges and are passed on as position plus
 * width and height.
 */
#include "simulation/ui/PanelDcAdapter.h"

#include <vector>
#include <wx/gdicmn.h>

namespace {
std::vector<wxPoint> ToWxPoints(const std::vector<CPoint>& points)
{
    std::vector<wxPoint> out;
    out.reserve(points.size());
    for (const CPoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}
} // namespace

wxFont CPanelDcAdapter::MakeFont(const std::string& face, int pixelHeight, bool bold)
{
    // A width of 0 lets the system choose the character width that suits the height.
    wxFontInfo info(wxSize(0, pixelHeight));
    info.FaceName(wxString::FromUTF8(face.c_str()));
    // The family guides the substitute when the face is missing: these two faces should fall back
    // to a fixed-width font, the others to a sans one.
    if (face == "Courier New" || face == "Lucida Console")
        info.Family(wxFONTFAMILY_TELETYPE);
    else
        info.Family(wxFONTFAMILY_SWISS);
    // Bold text is drawn semibold, not at the full bold weight.
    if (bold)
        info.Weight(wxFONTWEIGHT_SEMIBOLD);
    wxFont font(info);
    if (!font.IsOk())
        font = wxFont(wxFontInfo(wxSize(0, pixelHeight)).Family(wxFONTFAMILY_SWISS));
    return font;
}

void CPanelDcAdapter::SetPen(Rgb colour, PenStyle style, int width)
{
    // Colour and width are ignored for a pen that draws nothing.
    if (style == PenStyle::none) {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        return;
    }
    m_dc.SetPen(wxPen(ToWx(colour), width, style == PenStyle::dotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
}

void CPanelDcAdapter::SetBrush(Rgb colour, BrushStyle style)
{
    if (style == BrushStyle::none)
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    else
        m_dc.SetBrush(wxBrush(ToWx(colour)));
}

void CPanelDcAdapter::SetFont(const std::string& face, int pixelHeight, bool bold)
{
    m_dc.SetFont(MakeFont(face, pixelHeight, bold));
}

void CPanelDcAdapter::SetTextColour(Rgb colour)
{
    m_dc.SetTextForeground(ToWx(colour));
}

void CPanelDcAdapter::DrawLine(CPoint from, CPoint to)
{
    m_dc.DrawLine(from.x, from.y, to.x, to.y);
}

void CPanelDcAdapter::DrawPolyline(const std::vector<CPoint>& points)
{
    // One point makes no line, so shorter lists are dropped here before they reach the DC.
    if (points.size() < 2)
        return;
    const std::vector<wxPoint> p = ToWxPoints(points);
    m_dc.DrawLines(static_cast<int>(p.size()), p.data());
}

void CPanelDcAdapter::DrawPolygon(const std::vector<CPoint>& points)
{
    if (points.size() < 3)
        return;
    const std::vector<wxPoint> p = ToWxPoints(points);
    m_dc.DrawPolygon(static_cast<int>(p.size()), p.data());
}

void CPanelDcAdapter::DrawRectangle(const CRect& rect)
{
    m_dc.DrawRectangle(rect.left, rect.top, rect.Width(), rect.Height());
}

void CPanelDcAdapter::DrawRoundedRectangle(const CRect& rect, int radius)
{
    // The radius given is halved for wxWidgets, so 5 gives corners of radius 2.5; dividing by 2.0
    // keeps the fraction.
    m_dc.DrawRoundedRectangle(rect.left, rect.top, rect.Width(), rect.Height(), radius / 2.0);
}

void CPanelDcAdapter::DrawEllipse(const CRect& rect)
{
    m_dc.DrawEllipse(rect.left, rect.top, rect.Width(), rect.Height());
}

void CPanelDcAdapter::DrawEllipticArc(const CRect& rect, double startDeg, double endDeg)
{
    m_dc.DrawEllipticArc(rect.left, rect.top, rect.Width(), rect.Height(), startDeg, endDeg);
}

// The text bytes are taken as code page 1252, unlike face names, which are UTF-8. Passing UTF-8
// here would show each accented letter as two or more characters.
void CPanelDcAdapter::DrawText(const std::string& text, const CRect& rect, TextAlign align)
{
    int flags = wxALIGN_CENTER_VERTICAL;
    flags |= align == TextAlign::center ? wxALIGN_CENTER_HORIZONTAL
                                        : (align == TextAlign::right ? wxALIGN_RIGHT : wxALIGN_LEFT);
    m_dc.DrawLabel(wxString(text.data(), wxCSConv(wxFONTENCODING_CP1252), text.size()),
                   wxRect(rect.left, rect.top, rect.Width(), rect.Height()), flags);
}

CRect CPanelDcAdapter::ClipBox() const
{
    wxCoord x, y, w, h;
    m_dc.GetClippingBox(&x, &y, &w, &h);
    // An empty clipping box is taken to mean no clipping, so the whole surface is returned.
    // Otherwise the size becomes edges: x 10, y 20, w 30, h 40 gives 10, 20, 40, 60.
    if (w == 0 || h == 0) {
        const wxSize size = m_dc.GetSize();
        return CRect{0, 0, size.x, size.y};
    }
    return CRect{x, y, x + w, y + h};
}

CPoint CPanelDcAdapter::MeasureText(const std::string& text, const std::string& font, int pixelHeight)
{
    // The DC's font is put back after measuring, so a painter can measure in the middle of
    // drawing. The size is that of the normal weight; bold text may be wider.
    const wxFont old = m_dc.GetFont();
    m_dc.SetFont(MakeFont(font, pixelHeight, false));
    const wxSize size =
        m_dc.GetTextExtent(wxString(text.data(), wxCSConv(wxFONTENCODING_CP1252), text.size()));
    m_dc.SetFont(old);
    return CPoint{size.x, size.y};
}

/*
 * Draws a bargraph from stored pattern bytes, a value range and a segment shape. The setters only
 * store their values and request a repaint; OnPaint passes them all to PanelPainter with the
 * current client size, so several setter calls in a row can share one paint.
 */
#include "simulation/ui/SegmentBargraph.h"

#include "platform/ui/WxDrawContext.h"
#include "simulation/PanelPainter.h"

#include <algorithm>
#include <wx/dcbuffer.h>

CSegmentBargraph::CSegmentBargraph(wxWindow* parent, int id, const CRect& rect, Rgb colour)
    : wxControl(parent, id, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()), wxBORDER_NONE),
      m_colour(colour)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSegmentBargraph::OnPaint, this);
}

void CSegmentBargraph::SetPattern(const uint8_t* bytes)
{
    // Exactly five bytes are read, so the caller must supply at least that many. They are copied,
    // and the array's sixth element keeps its initial zero.
    std::copy(bytes, bytes + 5, m_pattern.begin());
    Refresh(false);
}

void CSegmentBargraph::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // Keeps the span at least 1: a range of 10 to 10 becomes 10 to 11.
    m_maximum = maximum > minimum ? maximum : minimum + 1;
    Refresh(false);
}

void CSegmentBargraph::SetSegmentShape(int step, int fillPercent)
{
    m_step = step;
    m_fillPercent = fillPercent;
    Refresh(false);
}

void CSegmentBargraph::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxDrawContext adapter(dc);
    const wxSize size = GetClientSize();
    PanelPainter::PaintBargraph(adapter, size.x, size.y, m_pattern, m_minimum, m_maximum, m_step,
                                m_fillPercent, m_colour);
}

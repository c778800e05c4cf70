/*
 * Draws one digit from a state object that holds its code and whether it is lit. SetCode, Light
 * and Darken pass the change to that object and repaint only when it returns true; OnPaint gives
 * the state to PanelPainter.
 */
#include "simulation/ui/SevenSegmentDigit.h"

#include "platform/ui/WxDrawContext.h"
#include "simulation/PanelPainter.h"

#include <wx/dcbuffer.h>

CSevenSegmentDigit::CSevenSegmentDigit(wxWindow* parent, int id, const CRect& rect, Rgb colour)
    : wxControl(parent, id, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()), wxBORDER_NONE),
      m_colour(colour)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSevenSegmentDigit::OnPaint, this);
}

void CSevenSegmentDigit::SetCode(uint8_t codeByte)
{
    // The state's return value decides on the repaint, so a display that is refreshed often does
    // not redraw needlessly.
    if (m_state.SetCode(codeByte))
        Refresh();
}

void CSevenSegmentDigit::Light()
{
    if (m_state.Enable())
        Refresh();
}

void CSevenSegmentDigit::Darken()
{
    if (m_state.Disable())
        Refresh();
}

void CSevenSegmentDigit::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxDrawContext adapter(dc);
    const wxSize size = GetClientSize();
    PanelPainter::PaintSevenSegment(adapter, size.x, size.y, m_state, m_colour);
}

/*
 * Draws a lamp whose look depends on one flag. On and Off change m_on and request a repaint;
 * OnPaint then hands the flag, both colours and the current client size to PanelPainter, so
 * nothing is drawn outside a paint event.
 */
#include "simulation/ui/LedLamp.h"

#include "platform/ui/WxDrawContext.h"
#include "simulation/PanelPainter.h"

#include <wx/dcbuffer.h>

CLedLamp::CLedLamp(wxWindow* parent, int id, const CRect& rect, Rgb onColour, Rgb background)
    : wxControl(parent, id, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()), wxBORDER_NONE),
      m_onColour(onColour), m_background(background)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CLedLamp::OnPaint, this);
}

void CLedLamp::On()
{
    // Repeated calls with the same state cost no repaint, which suits callers that poll.
    if (!m_on) {
        m_on = true;
        Refresh(false);
    }
}

void CLedLamp::Off()
{
    if (m_on) {
        m_on = false;
        Refresh(false);
    }
}

void CLedLamp::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxDrawContext adapter(dc);
    const wxSize size = GetClientSize();
    PanelPainter::PaintLamp(adapter, size.x, size.y, m_on, m_onColour, m_background);
}

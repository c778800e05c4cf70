/*
 * Turns mouse clicks into key-down and key-up events for the parent, and draws the key raised or
 * pressed to match. Mouse handlers end in Press and Release, which callers can also use directly;
 * both update m_pressed, ask for a repaint and then send the event. A captured mouse ensures that
 * the release arrives here even when the pointer has left the key.
 */
#include "simulation/ui/PanelKeyButton.h"

#include "platform/ui/WxDrawContext.h"
#include "simulation/PanelPainter.h"

#include <wx/dcbuffer.h>

wxDEFINE_EVENT(EVT_PANEL_KEY_DOWN, wxCommandEvent);
wxDEFINE_EVENT(EVT_PANEL_KEY_UP, wxCommandEvent);

CPanelKeyButton::CPanelKeyButton(wxWindow* parent, const PanelGeometry::KeyLayout& layout)
    : wxControl(parent, layout.id, wxPoint(layout.rect.left, layout.rect.top),
                wxSize(layout.rect.Width(), layout.rect.Height()), wxBORDER_NONE),
      m_kind(layout.kind), m_caption(layout.caption)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPanelKeyButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPanelKeyButton::OnLeftDown, this);
    // In a fast series the second press arrives as a double click instead of a left down; unbound,
    // that press would be lost.
    Bind(wxEVT_LEFT_DCLICK, &CPanelKeyButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPanelKeyButton::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPanelKeyButton::OnCaptureLost, this);
}

void CPanelKeyButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxDrawContext adapter(dc);
    const wxSize size = GetClientSize();
    PanelPainter::PaintKey(adapter, size.x, size.y, m_kind, std::string(m_caption.utf8_str()), m_pressed);
}

void CPanelKeyButton::Send(wxEventType type, bool shift)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(shift ? 1 : 0);
    if (wxWindow* parent = GetParent())
        parent->ProcessWindowEvent(event);
}

void CPanelKeyButton::Press(bool shift)
{
    // The state is set before the event is sent, so a parent's handler already sees IsPressed as
    // true.
    m_pressed = true;
    Refresh(false);
    Send(EVT_PANEL_KEY_DOWN, shift);
}

void CPanelKeyButton::Release()
{
    // A release without a press sends nothing, so a key-up that follows a lost capture is not
    // reported twice.
    if (!m_pressed)
        return;
    m_pressed = false;
    Refresh(false);
    Send(EVT_PANEL_KEY_UP, false);
}

void CPanelKeyButton::OnLeftDown(wxMouseEvent& event)
{
    // Held until released, wherever the mouse goes; a key left down would stay held.
    if (!HasCapture())
        CaptureMouse();
    Press(event.ShiftDown());
}

void CPanelKeyButton::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    Release();
}

void CPanelKeyButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // wxWidgets requires a window that captures the mouse to handle this event. The capture is
    // already gone, so only the key is released.
    Release();
}

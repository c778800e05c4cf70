#pragma once

#include "simulation/PanelGeometry.h"

#include <wx/control.h>
#include <wx/event.h>

// Sent to the parent (processed at once) while a panel key goes down and up: the event id is the
// key's control id and, for a key down, GetInt() is 1 when Shift is held.
wxDECLARE_EVENT(EVT_PANEL_KEY_DOWN, wxCommandEvent);
wxDECLARE_EVENT(EVT_PANEL_KEY_UP, wxCommandEvent);

// A front-panel key: a caption (SET, A/M) or a triangle, drawn raised or pressed.
class CPanelKeyButton : public wxControl
{
public:
    CPanelKeyButton(wxWindow* parent, const PanelGeometry::KeyLayout& layout);

    bool IsPressed() const { return m_pressed; }
    // What a click does, for callers without a mouse (tests, keyboard handling).
    void Press(bool shift);
    void Release();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Send(wxEventType type, bool shift);

    PanelGeometry::KeyKind m_kind;
    wxString m_caption;
    bool m_pressed = false;
};

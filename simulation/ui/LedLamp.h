/*
 * Declares a lamp control that starts dark and keeps its two colours for life; callers switch it
 * and the control repaints itself.
 */
#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <wx/control.h>

// A small round lamp of the rear panel.
class CLedLamp : public wxControl
{
public:
    CLedLamp(wxWindow* parent, int id, const CRect& rect, Rgb onColour, Rgb background = Rgb{0, 0, 0});

    void On();
    void Off();
    bool IsOn() const { return m_on; }

private:
    void OnPaint(wxPaintEvent& event);

    bool m_on = false;
    Rgb m_onColour;
    Rgb m_background;
};

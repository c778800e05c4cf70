#pragma once

#include "simulation/PanelGeometry.h"

#include <wx/control.h>

// One digit of a numeric display, drawn as seven segments and a point.
class CSevenSegmentDigit : public wxControl
{
public:
    CSevenSegmentDigit(wxWindow* parent, int id, const CRect& rect, Rgb colour);

    // Bit 7 the point, the rest the code; unchanged codes draw nothing.
    void SetCode(uint8_t codeByte);
    // Lit and dark digits (named apart from the window's own enabling).
    void Light();
    void Darken();
    const PanelGeometry::CSevenSegmentState& State() const { return m_state; }

private:
    void OnPaint(wxPaintEvent& event);

    PanelGeometry::CSevenSegmentState m_state;
    Rgb m_colour;
};

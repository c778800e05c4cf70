#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <wx/control.h>

// A bargraph of 40 segments drawn from a 5-byte pattern.
class CSegmentBargraph : public wxControl
{
public:
    CSegmentBargraph(wxWindow* parent, int id, const CRect& rect, Rgb colour);

    void SetPattern(const uint8_t* bytes);
    // A maximum not above the minimum becomes minimum + 1.
    void SetRange(int minimum, int maximum);
    void SetSegmentShape(int step, int fillPercent);
    const std::array<uint8_t, 6>& Pattern() const { return m_pattern; }

private:
    void OnPaint(wxPaintEvent& event);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_step = 1;
    int m_fillPercent = 100;
    Rgb m_colour;
    std::array<uint8_t, 6> m_pattern{};
};

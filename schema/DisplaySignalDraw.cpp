/*
 * Paints the wire as one straight line per segment, then, when hot spots are asked for, a mark on
 * each vertex over the lines. Segments hold indexes into the pins, and subtracting the scroll
 * origin turns vertex positions into drawing positions. A number above zero turns off both the
 * signal type colours and the dotted selection pen.
 */
#include "schema/DisplaySignal.h"

namespace {
constexpr int kWireHotSpotRadius = 2;
} // namespace

void CDisplaySignal::Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    Rgb colour = kBlackColour;
    if (number <= 0) {
        const uint16_t type = GetSignalType();
        colour = type == SIGNAL_ANALOG    ? kAnalogColour
                 : type == SIGNAL_DIGITAL ? kDigitalColour
                                          : kBlackColour;
    }
    const bool dotted = number <= 0 && IsSelected() && !dc.OnPaper();
    dc.SetPen(colour, dotted ? PenStyle::dotted : PenStyle::solid, 1);
    const size_t count = m_pins.size();
    for (const WireSegment& s : m_segments) {
        // An index past the pins would read outside the array, so such a segment is not drawn.
        if (s.m_first >= count || s.m_second >= count)
            continue;
        const PinRecord& a = m_pins[s.m_first];
        const PinRecord& b = m_pins[s.m_second];
        dc.DrawLine(CPoint{a.m_x - scrollOrigin.x, a.m_y - scrollOrigin.y},
                    CPoint{b.m_x - scrollOrigin.x, b.m_y - scrollOrigin.y});
    }
    if (!hotSpots)
        return;
    for (const PinRecord& v : m_pins) {
        Rgb fill = kBackgroundColour;
        if (number <= 0 && v.m_link) {
            if (v.m_signalType == SIGNAL_ANALOG)
                fill = kAnalogColour;
            else if (v.m_signalType == SIGNAL_DIGITAL)
                fill = kDigitalColour;
        }
        DrawHotSpotMark(dc, CPoint{v.m_x - scrollOrigin.x, v.m_y - scrollOrigin.y}, kWireHotSpotRadius,
                        colour, &fill);
    }
}

#pragma once

#include "platform/Geometry.h"

#include <cstdint>

class CDisplayObject;

// Pin directions, signal types and sides. The three codes occupy separate bit ranges
// (direction bits 0-3, signal type bits 4-7, side bits 8-11) and are stored OR-ed together.
inline constexpr uint16_t PIN_INPUT = 1;
inline constexpr uint16_t PIN_OUTPUT = 2;
// A wire-to-wire join written by older files; merged away after loading.
inline constexpr uint16_t PIN_WIRE_JOIN = 4;

inline constexpr uint16_t SIGNAL_ANALOG = 0x10;
inline constexpr uint16_t SIGNAL_DIGITAL = 0x20;

inline constexpr uint16_t SIDE_LEFT = 0x100;
inline constexpr uint16_t SIDE_RIGHT = 0x200;
inline constexpr uint16_t SIDE_TOP = 0x400;
inline constexpr uint16_t SIDE_BOTTOM = 0x800;

inline constexpr uint32_t kPinDirectionMask = 0x0F;
inline constexpr uint32_t kPinSignalMask = 0xF0;
inline constexpr uint32_t kPinSideMask = 0xF00;

// One pin of an operator or one vertex of a wire. For an operator's pin the link is the wire
// attached to it; for a wire vertex it is the object whose pin the vertex sits on. Links are
// never owned.
struct PinRecord
{
    CDisplayObject* m_link = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint32_t m_pinIndex = 0;
    uint16_t m_direction = 0;
    uint16_t m_signalType = 0;
    uint16_t m_side = 0;
    uint8_t m_mark = 0;
    uint8_t m_visible = 1;

    CPoint Point() const { return CPoint{m_x, m_y}; }
    void SetPoint(CPoint p)
    {
        m_x = p.x;
        m_y = p.y;
    }
    bool IsAt(CPoint p) const { return m_x == p.x && m_y == p.y; }
    bool IsVisible() const { return m_visible != 0; }
    bool IsMarked() const { return m_mark != 0; }
    uint32_t Codes() const { return static_cast<uint32_t>(m_direction) | m_signalType | m_side; }

    friend bool operator==(const PinRecord&, const PinRecord&) = default;
};

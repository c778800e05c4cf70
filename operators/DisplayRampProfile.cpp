/*
 * Lays out the ramp profile's five pins, stores and loads its points, and turns a point into entry
 * text and back. Inputs take pins 0 to 2 and the outputs follow them. Files up to version 109 load
 * in two steps that depend on each other: ReadPins takes in four pins, then FixUpAfterLoad moves
 * them and inserts the start-value input.
 */
#include "operators/DisplayRampProfile.h"

#include "operators/GeneralOperators.h"
#include "operators/GeneralPinLayout.h"
#include "platform/Archive.h"
#include "platform/LeadingNumber.h"
#include "schema/DisplaySignal.h"

#include <algorithm>

namespace {
// Files up to this version hold two inputs: tracking value and run.
constexpr uint32_t kLastTwoInputVersion = 109;
constexpr size_t kOldPinCount = 4;
// The controller's working buffer held 63 characters and a terminator.
constexpr size_t kMaxEntryLength = 63;

// The starting profile is the straight line y = t in steps of 10: point 0 is (0, 0), point 3 is
// (30, 30) and point 10 is (100, 100).
CDisplayRampProfile::Points DefaultPoints()
{
    CDisplayRampProfile::Points points;
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {10.0f * static_cast<float>(i), 10.0f * static_cast<float>(i)};
    return points;
}
} // namespace

CDisplayRampProfile::CDisplayRampProfile()
    : CDisplayOperation(GeneralOperatorRow(kTypeCode), 3), m_points(DefaultPoints())
{
}

int CDisplayRampProfile::LayOutInputPins(uint16_t side)
{
    // Tracking value and run as the outputs stand, the start value between them.
    PlacePinPair(0, PIN_INPUT, side);
    // Pin 2 sits between pins 0 and 1 on the body although it comes last in order, so pin order
    // and vertical order differ here.
    general_pins::Place(m_pins, 2,
                        {general_pins::SideX(m_bounds, side), m_bounds.top + m_bounds.Height() / 2},
                        PIN_INPUT, SIGNAL_ANALOG, side);
    return 3;
}

int CDisplayRampProfile::LayOutOutputPins(uint16_t side)
{
    PlacePinPair(m_inputCount, PIN_OUTPUT, side);
    return 2;
}

void CDisplayRampProfile::PlacePinPair(size_t first, uint16_t direction, uint16_t side)
{
    const CRect& b = m_bounds;
    const int32_t h = b.bottom - b.top;
    const int32_t x = general_pins::SideX(b, side);
    // Integer arithmetic: a height of 50 puts the pins 12 and 37 below the top. Multiplying by 3
    // before dividing keeps the second from becoming 36.
    general_pins::Place(m_pins, first, {x, b.top + h / 4}, direction, SIGNAL_ANALOG, side);
    general_pins::Place(m_pins, first + 1, {x, b.top + 3 * h / 4}, direction, SIGNAL_DIGITAL, side);
}

void CDisplayRampProfile::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // No count is written, so the number and order of these floats (t before y, eleven pairs)
        // are part of the file format.
        for (const Point& p : m_points) {
            ar.WriteFloat(p.t);
            ar.WriteFloat(p.y);
        }
        return;
    }
    Points points;
    for (Point& p : points) {
        p.t = ar.ReadFloat();
        p.y = ar.ReadFloat();
    }
    m_points = points;
}

int CDisplayRampProfile::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    if (ar.GetObjectSchema() > kLastTwoInputVersion)
        return CDisplayOperation::ReadPins(ar, table);
    // The old layout has two inputs and two outputs. The vector gets its size first, and the call
    // goes past CDisplayOperation's reader to the one of CDisplayObject.
    m_pins.resize(kOldPinCount);
    return CDisplayObject::ReadPins(ar, table);
}

int CDisplayRampProfile::FixUpAfterLoad(uint32_t fileVersion)
{
    if (fileVersion <= kLastTwoInputVersion) {
        // The loop below indexes four pins, so a shorter list has to stop here.
        if (m_pins.size() < kOldPinCount)
            throw CArchiveException(CArchiveException::badIndex, "ramp profile with fewer than four pins");
        const CRect& b = m_bounds;
        const int32_t h = b.bottom - b.top;
        for (size_t i = 0; i < kOldPinCount; ++i) {
            PinRecord& pin = m_pins[i];
            // The wire's vertices are found by the pin's old position, so it must be saved before
            // m_x and m_y change.
            const CPoint before = pin.Point();
            const bool input = pin.m_direction == PIN_INPUT;
            pin.m_x = input ? b.left + kPinNearInset : b.right - kPinFarInset;
            // The inserted input takes index 2, so the outputs' indexes 2 and 3 become 3 and 4.
            if (!input)
                ++pin.m_pinIndex;
            if (pin.m_signalType == SIGNAL_ANALOG)
                pin.m_y = b.top + h / 4;
            else if (pin.m_signalType == SIGNAL_DIGITAL)
                pin.m_y = b.top + 3 * h / 4;
            if (pin.m_link != nullptr)
                if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
                    wire->MoveVerticesAt(before, pin.Point());
        }
        // Inserted only after the loop, which counts on the four old pins and holds references
        // into the vector that an insertion could invalidate.
        PinRecord start;
        start.SetPoint({b.left + kPinNearInset, b.top + h / 2});
        start.m_direction = PIN_INPUT;
        start.m_signalType = SIGNAL_ANALOG;
        start.m_pinIndex = 2;
        start.m_side = SIDE_LEFT;
        start.m_visible = 1;
        m_pins.insert(m_pins.begin() + 2, start);
    }
    return CDisplayOperation::FixUpAfterLoad(fileVersion);
}

CDisplayOperation& CDisplayRampProfile::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // Another kind of operator supplies only the base part; the points then stay as they are.
    if (const auto* same = dynamic_cast<const CDisplayRampProfile*>(&other))
        m_points = same->m_points;
    return *this;
}

std::string CDisplayRampProfile::FormatPoint(const Point& point)
{
    return CObjPropEditNum::FormatValue(point.t, 6) + ", " + CObjPropEditNum::FormatValue(point.y, 6);
}

CDisplayRampProfile::Point CDisplayRampProfile::ParsePoint(std::string_view text)
{
    text = text.substr(0, std::min(text.size(), kMaxEntryLength));
    const size_t comma = text.find(',');
    // Without a comma, find gives npos and substr takes the whole text, so this line serves both
    // cases: "5, 20" gives (5, 20) and "7" gives (7, 7).
    const auto t = static_cast<float>(ParseLeadingNumber(text.substr(0, comma)));
    if (comma == std::string_view::npos)
        return {t, t};
    return {t, static_cast<float>(ParseLeadingNumber(text.substr(comma + 1)))};
}

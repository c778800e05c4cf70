/*
 * Sets up or retypes pins by index, skipping indexes the vector does not have, and derives the
 * input side for a mirror.
 */
#include "operators/GeneralPinLayout.h"

#include "schema/DisplayOperation.h"

namespace general_pins {

int32_t SideX(const CRect& bounds, uint16_t side)
{
    return OnRight(side) ? bounds.right - kPinFarInset : bounds.left + kPinNearInset;
}

void Place(std::vector<PinRecord>& pins, size_t index, CPoint point, uint16_t direction, uint16_t signalType,
           uint16_t side)
{
    // The vector is never grown here; the caller must have sized it for its inputs and outputs.
    if (index >= pins.size())
        return;
    PinRecord& pin = pins[index];
    pin.SetPoint(point);
    pin.m_direction = direction;
    pin.m_signalType = signalType;
    pin.m_pinIndex = static_cast<uint32_t>(index);
    pin.m_side = side;
    pin.m_visible = 1;
}

void Retype(std::vector<PinRecord>& pins, size_t first, size_t count, uint16_t signalType)
{
    for (size_t i = first; i < first + count && i < pins.size(); ++i)
        pins[i].m_signalType = signalType;
}

uint16_t MirroredBottomSide(const std::vector<PinRecord>& pins, size_t judged)
{
    // A missing pin counts as not on the left, so the answer is then left and bottom.
    const bool left = judged < pins.size() && pins[judged].m_side == SIDE_LEFT;
    return static_cast<uint16_t>((left ? SIDE_RIGHT : SIDE_LEFT) | SIDE_BOTTOM);
}

} // namespace general_pins

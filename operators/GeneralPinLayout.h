#pragma once

#include "platform/Geometry.h"
#include "schema/PinRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Pin placement shared by the general-purpose operators whose layouts the base does not give.
namespace general_pins {

// x of a pin on the left (left + 2) or the right side (right - 3) of the bounds.
int32_t SideX(const CRect& bounds, uint16_t side);

// Places pins[index] (when it exists) with everything a layout sets.
void Place(std::vector<PinRecord>& pins, size_t index, CPoint point, uint16_t direction, uint16_t signalType,
           uint16_t side);

// Gives pins first .. first + count - 1 (those that exist) another signal type.
void Retype(std::vector<PinRecord>& pins, size_t first, size_t count, uint16_t signalType);

// The input side after a mirror of an operator with select inputs on the bottom: the judged
// input's side decides between left + bottom and right + bottom.
uint16_t MirroredBottomSide(const std::vector<PinRecord>& pins, size_t judged);

// Whether a side value (possibly combined with the bottom) puts the side pins on the right.
inline bool OnRight(uint16_t side)
{
    return (side & SIDE_RIGHT) != 0;
}

} // namespace general_pins

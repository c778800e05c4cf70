#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>
#include <span>

// Where one pin of a fixed layout stands, in the unmirrored form: on the left or right side a
// number of pixels below the top (or a number of quarters of the height), on the bottom at a
// number of quarters of the width.
struct FixedPin
{
    uint16_t side = SIDE_LEFT;
    int16_t pixels = 0;
    int16_t quarters = 0; // non-zero: a fraction of the side's length instead of pixels
    uint16_t signalType = SIGNAL_ANALOG;
    bool visible = true;
};

// Base of the operators whose pins stand at stated offsets rather than spread evenly, with
// inputs on the left and the bottom and outputs on the right (the controller blocks). Mirroring
// swaps left and right and reverses the order along the bottom; the bottom stays the bottom.
class CDisplayFixedPinOperation : public CDisplayOperation
{
public:
    // pins: the inputs, then the outputs, each with its signal type and visibility.
    CDisplayFixedPinOperation(const OperatorDescriptor& descriptor, std::span<const FixedPin> pins);

    void PlaceAt(CPoint origin) override;
    void RotatePins() override;
    // Inputs and outputs move between left and right; bottom pins stay at the bottom.
    uint16_t GetNextPinSide(int which) const override;
    int LayOutInputPins(uint16_t side) override;
    int LayOutOutputPins(uint16_t side) override;
    // Files older than the pins' visible flag show every pin: the hidden ones are hidden again
    // unless a wire is attached.
    int FixUpAfterLoad(uint32_t fileVersion) override;
    // 28931 when a visible input is unconnected; hidden inputs may stay open.
    int CheckConnections() const override;

    // True when the inputs stand on the right (the mirrored form).
    bool IsMirroredLayout() const;

private:
    // Sets every pin's side for the form, rebuilds the bounds and places the pins in them.
    void ArrangePins(bool mirrored);

    std::span<const FixedPin> m_layout;
};

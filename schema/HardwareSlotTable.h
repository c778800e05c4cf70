#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The controller's 31 hardware slots of a schema document: each I/O terminal and front-panel
// device once, with a flag telling whether an operator of the schema already uses it.
class HardwareSlotTable
{
public:
    static constexpr size_t kSlotCount = 31;
    // Channel code of the slots that stand for one device without a terminal number.
    static constexpr int16_t kNoChannel = -1;

    // How a slot is used up.
    enum class Sharing
    {
        // One operator uses it; the selection dialog offers it no more once chosen.
        exclusive,
        // The dialog keeps offering it after a choice, but a placed operator still uses it.
        repeatable,
        // Never used up: any number of operators may stand for the device.
        unlimited,
    };

    struct Slot
    {
        int32_t typeCode;
        int16_t channelCode;
        bool used;
        Sharing sharing = Sharing::exclusive;
    };

    // All slots free, in the controller's order.
    HardwareSlotTable();

    // Sets the used flag of the first slot with that type and channel code (an unlimited slot
    // keeps it clear); false when there is none.
    bool MarkSlot(int typeCode, int16_t channelCode, bool used);
    // Index of the first slot with that type and channel code, or -1.
    int FindSlot(int typeCode, int16_t channelCode) const;
    bool IsUsed(int typeCode, int16_t channelCode) const;
    void FreeAll();

    size_t Count() const { return kSlotCount; }
    const Slot& At(size_t index) const { return m_slots[index]; }
    // Whether choosing the slot in the selection dialog leaves it on offer.
    bool IsRepeatable(size_t index) const { return m_slots[index].sharing != Sharing::exclusive; }

private:
    std::array<Slot, kSlotCount> m_slots;
};

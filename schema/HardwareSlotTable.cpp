/*
 * Builds the fixed table of hardware slots from a compact list of groups and keeps a used flag for
 * each slot. Lookups go through FindSlot by type and channel code together, and both marking and
 * querying rest on it.
 */
#include "schema/HardwareSlotTable.h"

namespace {
// A group expands to count slots with consecutive channel codes.
struct SlotGroup
{
    int32_t typeCode;
    int16_t firstChannel;
    int count;
    HardwareSlotTable::Sharing sharing = HardwareSlotTable::Sharing::exclusive;
};

// Analog inputs, universal digital inputs, digital inputs, analog outputs, digital outputs,
// relays, bargraphs, numeric displays, then the single devices. The alphanumeric display may be
// placed any number of times, and the A/M switch chosen again.
constexpr SlotGroup kGroups[] = {
    {8208, 0x600, 3},
    {8211, 0x300, 2},
    {8210, 0x400, 8},
    {8209, 0x700, 2},
    {8212, 0x500, 2},
    {8213, 0x200, 5},
    {8215, 0x800, 2},
    {8216, 0x900, 3},
    {8217, HardwareSlotTable::kNoChannel, 1, HardwareSlotTable::Sharing::unlimited},
    {8214, HardwareSlotTable::kNoChannel, 1, HardwareSlotTable::Sharing::repeatable},
    {8219, HardwareSlotTable::kNoChannel, 1},
    {8220, HardwareSlotTable::kNoChannel, 1},
};

constexpr size_t TotalSlots()
{
    size_t n = 0;
    for (const SlotGroup& g : kGroups)
        n += static_cast<size_t>(g.count);
    return n;
}
// The constructor writes without a bounds check, so this keeps the groups and the array size in
// step: the counts add up to 31.
static_assert(TotalSlots() == HardwareSlotTable::kSlotCount);
} // namespace

HardwareSlotTable::HardwareSlotTable()
{
    size_t n = 0;
    for (const SlotGroup& g : kGroups) {
        for (int i = 0; i < g.count; ++i) {
            // Type 8210 gets channels 0x400 to 0x407; a group without channels keeps -1 instead of
            // counting up from it.
            const int16_t channel =
                g.firstChannel == kNoChannel ? kNoChannel : static_cast<int16_t>(g.firstChannel + i);
            m_slots[n++] = Slot{g.typeCode, channel, false, g.sharing};
        }
    }
}

int HardwareSlotTable::FindSlot(int typeCode, int16_t channelCode) const
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].typeCode == typeCode && m_slots[i].channelCode == channelCode)
            return static_cast<int>(i);
    }
    return -1;
}

bool HardwareSlotTable::MarkSlot(int typeCode, int16_t channelCode, bool used)
{
    const int i = FindSlot(typeCode, channelCode);
    if (i < 0)
        return false;
    Slot& slot = m_slots[static_cast<size_t>(i)];
    // An unlimited slot stays free even when marked, yet the call returns true, because the result
    // only says that the slot was found.
    slot.used = used && slot.sharing != Sharing::unlimited;
    return true;
}

bool HardwareSlotTable::IsUsed(int typeCode, int16_t channelCode) const
{
    const int i = FindSlot(typeCode, channelCode);
    // An unknown pair counts as not used.
    return i >= 0 && m_slots[static_cast<size_t>(i)].used;
}

void HardwareSlotTable::FreeAll()
{
    for (Slot& s : m_slots)
        s.used = false;
}

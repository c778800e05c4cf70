/*
 * Turns the hardware slot table into the list of a selection dialog and a chosen entry into an
 * operator. Items and slots share one index, and Choose returns it plus 1, which is the number
 * CreateObjectForHardwareSlot expects, so 0 can mean no choice.
 */
#include "schema/HardwareSelection.h"

#include "platform/StringTable.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"

namespace {
constexpr int kAMSwitchTypeCode = 8214;
constexpr int kBargraphTypeCode = 8215;
constexpr int kNumericTypeCode = 8216;
constexpr int16_t kLeftBargraph = 0x800;
constexpr int16_t kTopNumeric = 0x900;
constexpr int16_t kBottomNumeric = 0x901;

bool IsNumberedTerminal(int typeCode)
{
    return typeCode >= 8208 && typeCode <= 8213;
}
} // namespace

// The list is a snapshot of the used flags, while the table is held by reference and must outlive
// this object. The running number restarts whenever the type changes, so slots of one type must be
// adjacent in the table.
CHardwareSelection::CHardwareSelection(HardwareSlotTable& slots) : m_slots(slots)
{
    int running = 0;
    int previousType = 0;
    for (size_t i = 0; i < slots.Count(); ++i) {
        const HardwareSlotTable::Slot& slot = slots.At(i);
        running = slot.typeCode == previousType ? running + 1 : 1;
        previousType = slot.typeCode;
        m_items.push_back(Item{ItemText(slot.typeCode, slot.channelCode, running), !slot.used});
    }
}

std::string CHardwareSelection::ItemText(int typeCode, int16_t channelCode, int runningNumber)
{
    const std::string text = LoadStringById(typeCode);
    // Channels other than the named ones fall to "Right ", so 0x801 is the right bargraph and
    // 0x902 the right numeric display.
    if (typeCode == kBargraphTypeCode)
        return (channelCode == kLeftBargraph ? "Left " : "Right ") + text;
    if (typeCode == kNumericTypeCode) {
        const char* where = channelCode == kTopNumeric      ? "Top-Left "
                            : channelCode == kBottomNumeric ? "Bottom-Left "
                                                            : "Right ";
        return where + text;
    }
    if (IsNumberedTerminal(typeCode))
        return text + " " + std::to_string(runningNumber);
    return text;
}

int CHardwareSelection::Choose(int item)
{
    if (item < 0 || static_cast<size_t>(item) >= m_items.size() ||
        !m_items[static_cast<size_t>(item)].selectable)
        return 0;
    const HardwareSlotTable::Slot& slot = m_slots.At(static_cast<size_t>(item));
    // Repeatable and unlimited slots are neither marked nor greyed here, so they can be chosen
    // again.
    if (!m_slots.IsRepeatable(static_cast<size_t>(item))) {
        m_slots.MarkSlot(slot.typeCode, slot.channelCode, true);
        m_items[static_cast<size_t>(item)].selectable = false;
    }
    return item + 1;
}

// The used flag is not tested, since Choose has normally just set it. For example, slot 5 is index
// 4, the second slot of type 8211.
std::unique_ptr<CDisplayObject> CreateObjectForHardwareSlot(CSchemaDoc& doc, int chosenSlot)
{
    const HardwareSlotTable& slots = doc.GetHardwareSlots();
    if (chosenSlot < 1 || static_cast<size_t>(chosenSlot) > slots.Count())
        return nullptr;
    const HardwareSlotTable::Slot& slot = slots.At(static_cast<size_t>(chosenSlot - 1));
    if (!IsRegisteredTypeCode(slot.typeCode))
        return nullptr;
    DisplayObjectCreateArgs args;
    args.document = &doc;
    args.channelCode = slot.channelCode;
    const bool numbered = slot.typeCode == kAMSwitchTypeCode;
    if (numbered)
        args.number = doc.GetAMButtonCounter() + 1;
    // The counter advances only after a successful creation, so a failure uses up no button
    // number.
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(slot.typeCode, args);
    if (object && numbered)
        doc.NextAMButtonNumber();
    return object;
}

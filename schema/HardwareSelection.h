#pragma once

#include "schema/HardwareSlotTable.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CDisplayObject;
class CSchemaDoc;

// The headless side of the controller hardware selection dialog: one list item per slot of the
// document's hardware slot table, in table order, greyed when the slot is used; choosing marks
// the slot used (except for the kinds that may be placed any number of times).
class CHardwareSelection
{
public:
    struct Item
    {
        std::string text;
        bool selectable;
    };

    explicit CHardwareSelection(HardwareSlotTable& slots);

    const std::vector<Item>& Items() const { return m_items; }

    // The Select button or a double-click on item (-1: nothing selected). Returns the slot's
    // index + 1 and marks the slot used; 0 when nothing may be chosen (the dialog stays open).
    int Choose(int item);

    // The item text of a slot: the type's string-table text, with "Left "/"Right " before a
    // bargraph, "Top-Left "/"Bottom-Left "/"Right " before a numeric display, " <n>" after the
    // six terminal kinds (n counts the slots of the type from 1), and the text alone otherwise.
    static std::string ItemText(int typeCode, int16_t channelCode, int runningNumber);

private:
    HardwareSlotTable& m_slots;
    std::vector<Item> m_items;
};

// Creates the operator of a chosen slot (1-based, as Choose returns it) for the document: hardware
// on the slot's channel, the A/M switch with the document's next A/M-button number. Null (and the
// document's counters untouched) when the slot is out of range or its type is not registered.
std::unique_ptr<CDisplayObject> CreateObjectForHardwareSlot(CSchemaDoc& doc, int chosenSlot);

/*
 * Checks the list from which a user picks a hardware slot, and how it follows the slot table
 * beneath it. Choosing an item writes to the table and yields a one-based slot number, which the
 * object factory takes to build the matching display object. Fresh selections are built on the
 * same table to see which items can still be picked. The last test takes one slot through
 * choosing, insertion into a document and deletion.
 */
#include "schema/HardwareSelection.h"
#include "operators/DisplayHardwareTerminals.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const CHardwareSelection& selection)
{
    std::vector<std::string> texts;
    for (const CHardwareSelection::Item& item : selection.Items())
        texts.push_back(item.text);
    return texts;
}

// Returns the zero-based position of the first item with this text, or -1 if there is none.
// Callers can pass the position straight to Choose, and use it as an index into the slot table
// because both share one order.
int ItemOf(const CHardwareSelection& selection, const std::string& text)
{
    const std::vector<std::string> texts = Texts(selection);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return static_cast<int>(i);
    return -1;
}

TEST(HardwareSelection, NewSchemaListsEverySlotSelectableInTableOrder)
{
    HardwareSlotTable slots;
    CHardwareSelection selection(slots);
    // Both wording and order matter, since the vectors are compared whole. The 31 entries take
    // positions 0 to 30, the source of the limits tested further down.
    const std::vector<std::string> expected = {"Analog Input 1",
                                               "Analog Input 2",
                                               "Analog Input 3",
                                               "Universal Digital Input 1",
                                               "Universal Digital Input 2",
                                               "Digital Input 1",
                                               "Digital Input 2",
                                               "Digital Input 3",
                                               "Digital Input 4",
                                               "Digital Input 5",
                                               "Digital Input 6",
                                               "Digital Input 7",
                                               "Digital Input 8",
                                               "Analog Output 1",
                                               "Analog Output 2",
                                               "Digital Output 1",
                                               "Digital Output 2",
                                               "Relay Output 1",
                                               "Relay Output 2",
                                               "Relay Output 3",
                                               "Relay Output 4",
                                               "Relay Output 5",
                                               "Left Bargraph Display",
                                               "Right Bargraph Display",
                                               "Top-Left Numeric Display",
                                               "Bottom-Left Numeric Display",
                                               "Right Numeric Display",
                                               "Alpha-Numeric Display",
                                               "Auto/Manual Switch",
                                               "Loop-Time Constant",
                                               "Reset Counter"};
    EXPECT_EQ(Texts(selection), expected);
    for (const CHardwareSelection::Item& item : selection.Items())
        EXPECT_TRUE(item.selectable) << item.text;
}

// The cases share one table, so marks left by earlier ones remain. That does no harm because each
// case picks a different slot.
TEST(HardwareSelection, ChoosingMarksTheSlotExceptForRepeatableKinds)
{
    HardwareSlotTable slots;
    CHardwareSelection selection(slots);
    struct Case
    {
        const char* text;
        bool repeatable;
    };
    for (const Case& c : {Case{"Analog Input 2", false}, Case{"Loop-Time Constant", false},
                          Case{"Right Numeric Display", false}, Case{"Auto/Manual Switch", true},
                          Case{"Alpha-Numeric Display", true}}) {
        SCOPED_TRACE(c.text);
        const int item = ItemOf(selection, c.text);
        // Stops the test on a misspelt text, before -1 could be cast to a huge index below.
        ASSERT_GE(item, 0);
        // Positions count from zero, slot numbers from one: "Analog Input 2" is at position 1, so
        // Choose returns 2. That leaves 0 free to mean that nothing was chosen.
        EXPECT_EQ(selection.Choose(item), item + 1);
        EXPECT_EQ(slots.At(static_cast<size_t>(item)).used, !c.repeatable);
        // A used slot cannot be chosen again; the repeatable kinds can.
        EXPECT_EQ(selection.Choose(item), c.repeatable ? item + 1 : 0);
        // A new selection on the same table shows that the mark lives in the table, not in the
        // selection that made it.
        EXPECT_EQ(CHardwareSelection(slots).Items()[static_cast<size_t>(item)].selectable, c.repeatable);
    }
    EXPECT_EQ(selection.Choose(-1), 0);
    // The last valid position is 30, so 31 is the first one past the end.
    EXPECT_EQ(selection.Choose(31), 0);
}

TEST(HardwareSelection, InsertedHardwareGreysItsItemUntilDeleted)
{
    RegisterAllOperators();
    CSchemaDoc doc;
    // Built on the document's own table, so that choosing here and deleting from the document
    // later act on the same slots.
    CHardwareSelection selection(doc.GetHardwareSlots());
    const int item = ItemOf(selection, "Analog Input 2");
    const int chosen = selection.Choose(item);
    // The one-based result of Choose goes in unchanged: position 1 gives slot number 2.
    auto object = CreateObjectForHardwareSlot(doc, chosen);
    ASSERT_NE(object, nullptr);
    // Only a view into the object, which the unique pointer still owns. The channel code and name
    // are checked before ownership moves to the document.
    auto* ai = dynamic_cast<CDisplayAnalogInput*>(object.get());
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetChannelCode(), 0x601);
    EXPECT_EQ(ai->GetName(), "Analog Input 2");
    doc.AddObject(std::move(object));
    EXPECT_FALSE(CHardwareSelection(doc.GetHardwareSlots()).Items()[static_cast<size_t>(item)].selectable);
    // Index 0 is the analog input, the only object added to this document. Removing it must free
    // its slot, so the next selection offers the item again.
    doc.DeleteObjectAt(0);
    EXPECT_TRUE(CHardwareSelection(doc.GetHardwareSlots()).Items()[static_cast<size_t>(item)].selectable);

    // Slots out of range create nothing.
    EXPECT_EQ(CreateObjectForHardwareSlot(doc, 0), nullptr);
    // Slot numbers run from 1 to 31, so 0 and 32 lie just outside at either end. A refused Choose
    // returns 0, which therefore creates no object.
    EXPECT_EQ(CreateObjectForHardwareSlot(doc, 32), nullptr);
}

} // namespace

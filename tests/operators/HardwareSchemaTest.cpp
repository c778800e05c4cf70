// Hardware operators in whole schema files and clipboard forms: slot marking and the paste rule.
#include "operators/DisplayHardwareDisplays.h"
#include "operators/DisplayHardwareTerminals.h"
#include "operators/RegisterOperators.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "support/RecordingReporter.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One stored hardware operator: its type, channel and body after the base fields.
struct StoredHardware
{
    // Selects the layout Body writes. The tests pass the same number to IsUsed as the operator
    // type.
    uint32_t type;
    // Body writes this widened to 32 bits, except for type 8219, whose body has no place for it.
    uint16_t channel;
    std::string name;
};

// Writes one body without its closing marker, which both callers add. The value list given to
// OperatorFields has one entry per output, so it is empty for the relay and the alphanumeric
// display.
void Body(SchemaFileBuilder& b, const StoredHardware& h)
{
    switch (h.type) {
    case 8208: // analog input: one output, scaling
        b.OperatorFields({0.0f}, h.name);
        b.Raw().u32(h.channel).f32(0.0f).f32(100.0f);
        break;
    case 8213: // relay: no output, initial state and hysteresis
        b.OperatorFields({}, h.name);
        b.Raw().u32(h.channel).f32(0.0f).f32(0.0f);
        break;
    case 8217: // alphanumeric display
        b.OperatorFields({}, h.name);
        b.Raw().u32(h.channel).counted32("").u32(2).u32(10).u32('p').u32(0x80).u32(0).u32(2000).u32(5000).u32(
            2);
        break;
    case 8219: // loop time: one output, no fields of its own
        b.OperatorFields({0.0f}, h.name);
        break;
    default:
        // Records a failure but does not stop the test: the caller still adds the marker, leaving
        // an object with a header and no body.
        ADD_FAILURE() << "no body for " << h.type;
    }
}

// Builds a whole file in three passes over the same list: all headers, then all pin lists, then
// all bodies. Nothing but position ties the three parts of an object together, so every pass must
// keep the order of `objects`.
std::vector<uint8_t> SchemaFile(const std::vector<StoredHardware>& objects)
{
    SchemaFileBuilder b;
    b.Header().WithProperties({}).WithOptions({}).Count(static_cast<uint32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        b.ObjectHeader(objects[i].type, 0, 0, 100, static_cast<int32_t>(100 + 80 * i));
    // An object without pins still gets an empty list and a marker, which keeps the pin lists in
    // step with the headers.
    for (size_t i = 0; i < objects.size(); ++i)
        b.Pins({}).Marker();
    b.Password("", false, false);
    for (const StoredHardware& h : objects) {
        Body(b, h);
        b.Marker();
    }
    b.MenuList({}).MenuList({});
    return b.Bytes();
}

// Uses the same three passes as SchemaFile, but leaves out the properties, options, password and
// menu lists. Objects sit at 300 instead of 100 in the first coordinate.
std::vector<uint8_t> ClipboardForm(const std::vector<StoredHardware>& objects)
{
    SchemaFileBuilder b;
    b.Header().Count(static_cast<uint32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        b.ObjectHeader(objects[i].type, 0, 0, 300, static_cast<int32_t>(100 + 80 * i));
    for (size_t i = 0; i < objects.size(); ++i)
        b.Pins({}).Marker();
    for (const StoredHardware& h : objects) {
        Body(b, h);
        b.Marker();
    }
    return b.Bytes();
}

class HardwareSchemaTest : public ::testing::Test
{
protected:
    // Runs before each test, so registration is repeated when several tests share a process.
    void SetUp() override { RegisterAllOperators(); }
    static bool Used(const CSchemaDoc& doc, int type, int16_t channel)
    {
        return doc.GetHardwareSlots().IsUsed(type, channel);
    }
};

TEST_F(HardwareSchemaTest, LoadingMarksTheSlotsOfHardwareOnly)
{
    CSchemaDoc doc;
    doc.LoadFromBytes(SchemaFile({{8208, 0x601, "Analog Input 2"},
                                  {8213, 0x200, "Output Relay 1"},
                                  {8217, 0xA00, "Message"},
                                  {8219, 0, ""}}));
    ASSERT_EQ(doc.GetObjectCount(), 4u);
    auto* ai = dynamic_cast<CDisplayAnalogInput*>(doc.GetObjectAt(0));
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetChannelCode(), 0x601);
    EXPECT_EQ(ai->GetName(), "Analog Input 2");
    EXPECT_TRUE(Used(doc, 8208, 0x601));
    // The neighbouring channel must stay free, which shows that a slot is marked by type and
    // channel together, not by type alone.
    EXPECT_FALSE(Used(doc, 8208, 0x600));
    EXPECT_TRUE(Used(doc, 8213, 0x200));
    // The alphanumeric display and the loop-time block hold no slot when loaded.
    EXPECT_FALSE(Used(doc, 8217, -1));
    EXPECT_FALSE(Used(doc, 8219, -1));

    // Deleting the operator frees its slot; a save and reload keeps the bytes it read.
    const std::vector<uint8_t> saved = doc.SaveToBytes();
    // `saved` was taken before this deletion, so the reload below still contains the analog input
    // and marks its slot again.
    doc.DeleteObjectAt(0);
    EXPECT_FALSE(Used(doc, 8208, 0x601));
    CSchemaDoc again;
    again.LoadFromBytes(saved);
    EXPECT_TRUE(Used(again, 8208, 0x601));
    // Compares two saves with each other, not with the builder's bytes.
    EXPECT_EQ(again.SaveToBytes(), saved);
}

TEST_F(HardwareSchemaTest, PasteDropsHardwareTheSchemaAlreadyHasAndTellsTheCaller)
{
    CSchemaDoc doc;
    doc.LoadFromBytes(SchemaFile({{8208, 0x601, "Analog Input 2"}, {8217, 0xA01, "Message"}}));
    RecordingReporter reporter;
    // Of five objects, three stay. 0x601 is already in the schema, and the second 0x602 repeats
    // one from the same clipboard. The display stays although the schema holds the same 0xA01,
    // because loading it marked no slot.
    const CSchemaPasteResult result = doc.PasteFromBytes(ClipboardForm({{8208, 0x601, "Analog Input 2"},
                                                                        {8208, 0x602, "Analog Input 3"},
                                                                        {8213, 0x204, "Output Relay 5"},
                                                                        {8208, 0x602, "Analog Input 3"},
                                                                        {8217, 0xA01, "Message"}}));
    EXPECT_TRUE(result.droppedHardware);
    EXPECT_EQ(result.pasted, 3u);
    EXPECT_TRUE(reporter.ids.empty()) << "the caller tells the user";
    // Kept: analog input 3 (once), the relay and the alphanumeric display, first and in file order.
    ASSERT_EQ(doc.GetObjectCount(), 5u);
    std::vector<uint16_t> channels;
    for (size_t i = 0; i < doc.GetObjectCount(); ++i)
        channels.push_back(dynamic_cast<CDisplayHardware&>(*doc.GetObjectAt(i)).GetChannelCode());
    // Pasted objects come first, so the two loaded ones move from indexes 0 and 1 to 3 and 4.
    EXPECT_EQ(channels, (std::vector<uint16_t>{0x602, 0x204, 0xA01, 0x601, 0xA01}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(doc.GetObjectAt(i)->IsMarkedToMove()) << i;
    EXPECT_FALSE(doc.GetObjectAt(3)->IsMarkedToMove());
    // The original keeps its slot although a copy of it was deleted.
    EXPECT_TRUE(Used(doc, 8208, 0x601));
    EXPECT_TRUE(Used(doc, 8208, 0x602));
    EXPECT_TRUE(Used(doc, 8213, 0x204));
    EXPECT_TRUE(doc.IsModified());

    // Channel 0x600 is still free, so nothing is dropped: the flag describes a single paste and
    // does not carry over from the one before.
    EXPECT_FALSE(doc.PasteFromBytes(ClipboardForm({{8208, 0x600, "Analog Input 1"}})).droppedHardware);
    EXPECT_EQ(doc.GetObjectCount(), 6u);
}

TEST_F(HardwareSchemaTest, CopyAndPasteIntoTheSameSchemaDropsTheCopy)
{
    CSchemaDoc doc;
    doc.LoadFromBytes(SchemaFile({{8208, 0x600, "Analog Input 1"}, {8213, 0x201, "Output Relay 2"}}));
    // The copy takes the selection, so this has to come first.
    doc.SelectAll();
    const std::vector<uint8_t> clip = doc.CopySelectionToBytes();
    RecordingReporter reporter;
    // Copying leaves the originals and their slots in place, so both pasted objects collide and
    // the count stays at 2.
    EXPECT_TRUE(doc.PasteFromBytes(clip).droppedHardware);
    EXPECT_TRUE(reporter.ids.empty());
    EXPECT_EQ(doc.GetObjectCount(), 2u);
    EXPECT_TRUE(Used(doc, 8208, 0x600));
    EXPECT_TRUE(Used(doc, 8213, 0x201));
}

} // namespace

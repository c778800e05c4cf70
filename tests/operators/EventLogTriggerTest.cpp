/*
 * Checks the event log trigger from placing to simulation: its pins and rotation, the rule for
 * entered delays, its stored bytes, and the block it creates. The thread through the tests is the
 * unique id. Creating, copying or pasting a trigger yields a new id, while reading stored bytes
 * restores the saved one, and the simulation block carries that id together with the name and the
 * delay. Expected bytes are spelled out field by field, so a change of order or width in the
 * stored form fails here.
 */
#include "operators/DisplayEventLogTrigger.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/RegisterExecBlocks.h"
#include "support/ByteBuilder.h"
#include "support/OperatorTestSupport.h"
#include "support/PropertyEdits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Registration runs before each test of the fixture, so it is repeated within one process and no
// test depends on another having run.
class EventLogTrigger : public ::testing::Test
{
protected:
    void SetUp() override { RegisterAllOperators(); }
};

} // namespace

TEST_F(EventLogTrigger, RowAndPins)
{
    CDisplayEventLogTrigger trigger;
    trigger.PlaceAt({100, 100});
    ExpectOperatorRow(trigger, {.code = 8352,
                                .name = "Event Log Trigger",
                                .help = 0,
                                .memory = 1,
                                .lines = 2,
                                .outline = OutlineKind::rectangle,
                                .inputs = 1,
                                .rotationMode = 1});
    EXPECT_EQ(trigger.GetOutputCount(), 0);
    EXPECT_EQ(trigger.GetTriggerDelayMs(), 100u);
    ASSERT_EQ(trigger.Pins().size(), 1u);
    EXPECT_EQ(trigger.Pins()[0].m_signalType, SIGNAL_DIGITAL);
    EXPECT_EQ(trigger.Pins()[0].m_side, SIDE_LEFT);
    // The only input is still unconnected, which is what the check reports here.
    EXPECT_EQ(trigger.CheckConnections(), 28931);
}

TEST_F(EventLogTrigger, RotationTurnsTheInputClockwiseAndKeepsThePicture)
{
    CDisplayEventLogTrigger trigger;
    trigger.PlaceAt({100, 100});
    // The pin starts on the left, so four quarter turns go through top, right and bottom and end
    // where they began.
    for (uint16_t side : {SIDE_TOP, SIDE_RIGHT, SIDE_BOTTOM, SIDE_LEFT}) {
        trigger.RotatePins();
        EXPECT_EQ(trigger.Pins()[0].m_side, side);
        EXPECT_FALSE(trigger.IsFlipped());
    }
    // Back on the left, the pin sits 8 units outside the body's left edge at x = 100.
    EXPECT_EQ(trigger.Pins()[0].Point(), (CPoint{92, 120}));
}

TEST_F(EventLogTrigger, DelayRuleAndListing)
{
    struct Case
    {
        double entered;
        PropertyApplyResult result;
        std::vector<int> ids;
        uint32_t stored;
    };
    using R = PropertyApplyResult;
    // The upper limit itself is accepted and one more is refused. Fractions are cut off, not
    // rounded: 150.9 is stored as 150. A refused entry leaves the default of 100, and entering 100
    // again counts as unchanged.
    const Case cases[] = {
        {28'800'000.0, R::changed, {}, 28'800'000},
        {28'800'001.0, R::invalid, {28723}, 100},
        {150.9, R::changed, {}, 150},
        {0.0, R::changed, {}, 0},
        {-1.0, R::invalid, {28702}, 100},
        {100.0, R::unchanged, {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        // Reporter and trigger are new for each case, so the ids and the stored delay belong to
        // that case alone.
        RecordingReporter reporter;
        CDisplayEventLogTrigger trigger;
        PropertyList list = trigger.BuildProperties();
        EnterEdits(list, {{"Trigger Delay (msec)", c.entered}});
        EXPECT_EQ(trigger.ApplyProperties(list), c.result);
        EXPECT_EQ(reporter.ids, c.ids);
        EXPECT_EQ(trigger.GetTriggerDelayMs(), c.stored);
    }
    CDisplayEventLogTrigger trigger;
    trigger.SetName("DOOR");
    trigger.SetTriggerDelayMs(150);
    EXPECT_EQ(trigger.GetPropertyListing(),
              (std::vector<std::string>{"Object name: DOOR", "Trigger delay (msec): 150"}));
}

TEST_F(EventLogTrigger, StoredFieldsAndRoundTrip)
{
    CDisplayEventLogTrigger trigger;
    trigger.SetName("DOOR");
    trigger.SetTriggerDelayMs(250);
    const std::vector<uint8_t> bytes = StoredFields(trigger);
    // The order is the name with a 32-bit length, a zero word, the id and the delay. No initial
    // values come first, because the trigger has no outputs.
    EXPECT_EQ(bytes, ByteBuilder().counted32("DOOR").u32(0).u32(trigger.GetUniqueId()).u32(250).bytes());
    CDisplayEventLogTrigger back;
    CArchive ar(bytes);
    // The version must be set before Serialize, since the reader chooses the layout by it.
    ar.SetObjectSchema(212);
    back.Serialize(ar);
    // The new trigger's own id must give way to the stored one.
    EXPECT_EQ(back.GetUniqueId(), trigger.GetUniqueId());
    EXPECT_EQ(StoredFields(back), bytes);
}

// Every trigger is a distinct event source: new ones, copies and pasted ones each take an id.
TEST_F(EventLogTrigger, TwoInsertedThenCopiedAndPastedCarryFourIds)
{
    CSchemaDoc doc;
    for (int32_t x : {100, 300}) {
        auto object = CreateDisplayObject(CDisplayEventLogTrigger::kTypeCode, {});
        object->ToDisplayOperation()->PlaceAt({x, 100});
        doc.AddObject(std::move(object));
    }
    doc.SelectAll();
    // Two triggers are copied and pasted into the same document, which makes four objects.
    const std::vector<uint8_t> clip = doc.CopySelectionToBytes();
    doc.PasteFromBytes(clip);
    ASSERT_EQ(doc.GetObjectCount(), 4u);
    // A set drops duplicates, so a size of four proves that no two triggers share an id.
    std::set<uint32_t> ids;
    for (size_t i = 0; i < doc.GetObjectCount(); ++i)
        ids.insert(static_cast<const CDisplayEventLogTrigger*>(doc.GetObjectAt(i))->GetUniqueId());
    EXPECT_EQ(ids.size(), 4u);

    // A copy through CopyFrom also takes a fresh id, and keeps the delay.
    auto& first = static_cast<CDisplayEventLogTrigger&>(*doc.GetObjectAt(0));
    // 42 differs from the default of 100, so finding it in the copy shows that it came from the
    // source.
    first.SetTriggerDelayMs(42);
    CDisplayEventLogTrigger copy;
    copy.CopyFrom(first);
    EXPECT_EQ(copy.GetTriggerDelayMs(), 42u);
    EXPECT_EQ(ids.count(copy.GetUniqueId()), 0u);

    // Saving and loading a document keeps the ids: only copies are renewed.
    CSchemaDoc back;
    // The loaded document keeps the object order, so the ids can be compared position by position.
    back.LoadFromBytes(doc.SaveToBytes());
    for (size_t i = 0; i < back.GetObjectCount(); ++i)
        EXPECT_EQ(static_cast<const CDisplayEventLogTrigger*>(back.GetObjectAt(i))->GetUniqueId(),
                  static_cast<const CDisplayEventLogTrigger*>(doc.GetObjectAt(i))->GetUniqueId());
}

TEST_F(EventLogTrigger, BlockTakesTheIdTheNameAndTheDelay)
{
    CExecBlockFactory& factory = TheExecBlockFactory();
    RegisterAllExecBlocks(factory);
    CDisplayEventLogTrigger trigger;
    trigger.SetName("PUMP ON");
    trigger.SetTriggerDelayMs(1234);
    std::unique_ptr<CExecBlock> block = trigger.CreateSimObject();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetTypeCode(), ExecType::kEventLogTrigger);
    // The operator keeps a plain pointer to the block, while the caller owns it through the
    // unique_ptr.
    EXPECT_EQ(trigger.GetExecBlock(), block.get());
    CArchive ar;
    // The block's form differs from the file's: the name has a 16-bit length and no zero word
    // stands between it and the id.
    block->Write(ar, 212, 30000);
    EXPECT_EQ(ar.TakeBuffer(),
              ByteBuilder().counted16("PUMP ON").u32(trigger.GetUniqueId()).u32(1234).bytes());
}

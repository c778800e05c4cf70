/*
 * Checks how a schema document keeps its hardware slots, the links between its objects, its files
 * and its locks. Most tests build a small document, usually two placed operators joined by a wire,
 * change it and then look at links, counts, flags and stored bytes. States that ordinary calls
 * would not give come from hand-built bytes, pins altered in place or a deliberately faulty
 * operator. Files go into a folder made afresh for each test, so a test can count its entries to
 * see what a save left behind.
 */
#include "schema/SchemaDoc.h"

#include "schema/HardwareSlotTable.h"
#include "schema/SchemaFileTestSupport.h"
#include "support/SchemaFileBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace schematest;
namespace fs = std::filesystem;

namespace {
class SchemaDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestTypes();
        // The folder carries the test's name, so tests running side by side do not delete each
        // other's files.
        m_folder =
            fs::path(::testing::TempDir()) /
            ("schemadoc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short never reached TearDown. Its leftover files would upset the
        // tests that count directory entries.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    static std::vector<uint8_t> ReadFile(const fs::path& path)
    {
        // A file that cannot be opened gives an empty vector, not an error. Binary mode keeps the
        // bytes comparable with what was written.
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path m_folder;
};

TEST_F(SchemaDocTest, HardwareSlotTableHoldsTheControllerTerminalsInOrder)
{
    const HardwareSlotTable table;
    ASSERT_EQ(table.Count(), 31u);
    struct Expected
    {
        size_t index;
        int type;
        // -1 for the terminals that have no channel number.
        int16_t channel;
    };
    // Samples mostly from the ends of each run of one type. Type 8210 starts at index 5 with
    // channel 0x400, so index 12, seven further on, must hold 0x407.
    const Expected expected[] = {
        {0, 8208, 0x600},  {2, 8208, 0x602},  {3, 8211, 0x300},  {5, 8210, 0x400},  {12, 8210, 0x407},
        {13, 8209, 0x700}, {15, 8212, 0x500}, {17, 8213, 0x200}, {21, 8213, 0x204}, {22, 8215, 0x800},
        {23, 8215, 0x801}, {24, 8216, 0x900}, {26, 8216, 0x902}, {27, 8217, -1},    {28, 8214, -1},
        {29, 8219, -1},    {30, 8220, -1},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(table.At(e.index).typeCode, e.type);
        EXPECT_EQ(table.At(e.index).channelCode, e.channel);
        EXPECT_FALSE(table.At(e.index).used);
    }
}

TEST_F(SchemaDocTest, MarkingASlotFindsItByTypeAndChannelAndSkipsTheAlphanumericDisplay)
{
    CSchemaDoc doc;
    doc.MarkHardwareSlot(8210, 0x403, true);
    doc.MarkHardwareSlot(8217, -1, true);
    doc.MarkHardwareSlot(8210, 0x408, true); // no such terminal: nothing happens
    const HardwareSlotTable& slots = doc.GetHardwareSlots();
    EXPECT_TRUE(slots.IsUsed(8210, 0x403));
    // The table does have a slot for 8217 with channel -1, at index 27, so a false here means the
    // marking passed over it, not that the lookup missed.
    EXPECT_FALSE(slots.IsUsed(8217, -1));
    // The 8210 terminals start at index 5 with 0x400, so 0x403 sits at 5 + 3 = 8. No other slot
    // may have changed, neither through 8217 nor through the unknown 0x408.
    for (size_t i = 0; i < slots.Count(); ++i)
        EXPECT_EQ(slots.At(i).used, i == 8u) << i;
    doc.MarkHardwareSlot(8210, 0x403, false);
    EXPECT_FALSE(slots.IsUsed(8210, 0x403));
}

TEST_F(SchemaDocTest, DeletingAnObjectDisconnectsItsPartnersAndKeepsTheCurrentIndexRight)
{
    CSchemaDoc doc;
    auto* a = doc.AddObject(PlacedOperator(kConstant, {0, 0}))->ToDisplayOperation();
    auto* b = doc.AddObject(PlacedOperator(kAbsolute, {200, 0}))->ToDisplayOperation();
    auto* wire = doc.AddObject(Connect(*a, 0, *b, 0))->ToDisplaySignal();
    // Set beforehand so that the check after the deletion can see it being cleared.
    doc.SetProcessed(true);
    doc.SetCurrentObjectIndex(2);

    doc.DeleteObjectAt(7); // beyond the count: nothing
    EXPECT_EQ(doc.GetObjectCount(), 3u);

    // Removing index 0 moves the wire from 2 to 1, and the current index has to follow it. The
    // wire loses only the link to the deleted operator; its other end still names b.
    doc.DeleteObjectAt(0);
    ASSERT_EQ(doc.GetObjectCount(), 2u);
    EXPECT_EQ(doc.GetCurrentObjectIndex(), 1) << "still the wire";
    EXPECT_FALSE(doc.IsProcessed());
    EXPECT_EQ(wire->Pins()[0].m_link, nullptr);
    EXPECT_EQ(wire->Pins()[1].m_link, b);
    // Now the current object itself goes, so there is no index left to move to and the result is
    // -1.
    doc.DeleteObjectAt(1);
    EXPECT_EQ(doc.GetCurrentObjectIndex(), -1);
    EXPECT_EQ(b->Pins()[0].m_link, nullptr);
}

TEST_F(SchemaDocTest, DeletingAWireClearsEveryPinThatNamesIt)
{
    // Two pins at one point both name the wire, whose one vertex there names the operator: the
    // links are all answered, yet one disconnect per vertex reaches only the first pin.
    CSchemaDoc doc;
    auto* op = doc.AddObject(PlacedOperator(kAbsolute, {0, 0}))->ToDisplayOperation();
    auto* sink = doc.AddObject(PlacedOperator(kAbsolute, {200, 0}))->ToDisplayOperation();
    CDisplayObject* wire = doc.AddObject(Connect(*op, 1, *sink, 0));
    // The first pin is put on top of the second and made to name the wire as well, although
    // Connect() tied the wire to pin 1 only.
    op->Pins()[0].SetPoint(op->Pins()[1].Point());
    op->Pins()[0].m_link = wire;
    // Confirms the setup: the links count as mutual here, so this check alone cannot tell that a
    // pin would be missed.
    ASSERT_TRUE(op->AreLinksMutual());
    doc.DeleteObjectAt(2);
    EXPECT_EQ(op->Pins()[0].m_link, nullptr);
    EXPECT_EQ(op->Pins()[1].m_link, nullptr);
    EXPECT_EQ(sink->Pins()[0].m_link, nullptr);
}

TEST_F(SchemaDocTest, DeletingAnObjectClearsOneSidedLinksOfADamagedFile)
{
    // The operator's output names the wire, but the wire has no vertex there.
    SchemaFileBuilder f(212);
    f.Header().WithProperties({}).WithOptions({}).Count(2);
    f.ObjectHeader(kAbsolute, 1, 1, 0, 0).ObjectHeader(kWire, 0, 0, 0, 0);
    // The last number of a pin is its link, a zero-based object index, with the object count (2
    // here) meaning no link. The output pin therefore names object 1, the wire, while both wire
    // vertices name nothing.
    f.Pins({SchemaFileBuilder::Pin{2, 20, 0, PIN_INPUT | SIGNAL_ANALOG | SIDE_LEFT, 2},
            SchemaFileBuilder::Pin{47, 20, 1, PIN_OUTPUT | SIGNAL_ANALOG | SIDE_RIGHT, 1}})
        .Marker();
    f.Pins({SchemaFileBuilder::Pin{500, 500, 0, 0, 2}, SchemaFileBuilder::Pin{600, 500, 0, 0, 2}})
        .Segments({{0, 1, 0}})
        .Marker();
    f.Password("", false, false).OperatorFields({0.0f}, "A").Marker().Marker().MenuList({}).MenuList({});
    CSchemaDoc doc;
    doc.LoadFromBytes(f.Bytes());
    // Loading keeps the one-sided link instead of dropping it, otherwise the deletion below would
    // have nothing to clear.
    EXPECT_EQ(doc.SelectBadWiring(), 1);
    CDisplayObject* op = doc.GetObjectAt(0);
    doc.DeleteObjectAt(1);
    EXPECT_EQ(op->Pins()[1].m_link, nullptr);

    // A pin naming its own object.
    op->Pins()[0].m_link = op;
    // The partner to disconnect is here the very object being deleted.
    doc.DeleteObjectAt(0);
    EXPECT_EQ(doc.GetObjectCount(), 0u);
}

TEST_F(SchemaDocTest, SaveAndLoadThroughFiles)
{
    const fs::path path = m_folder / "plant.scm";
    CSchemaDoc doc;
    auto* a = doc.AddObject(PlacedOperator(kConstant, {0, 0}))->ToDisplayOperation();
    auto* b = doc.AddObject(PlacedOperator(kAbsolute, {200, 0}))->ToDisplayOperation();
    doc.AddObject(Connect(*a, 0, *b, 0));
    doc.SetModifiedFlag();
    std::string error;
    ASSERT_TRUE(doc.SaveToFile(path.string(), &error)) << error;
    EXPECT_FALSE(doc.IsModified());
    // After a save the document's own properties hold the bare file name, without its folder.
    EXPECT_EQ(doc.GetProperties().GetFileName(), "plant.scm");
    EXPECT_EQ(doc.GetProperties().GetVersion(), 212);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1)
        << "no temporary file left behind";

    CSchemaDoc back;
    ASSERT_EQ(LoadFileError(back, path.string()), "");
    EXPECT_EQ(back.GetObjectCount(), 3u);
    EXPECT_EQ(back.GetProperties().GetFileName(), "plant.scm");

    // A load that fails changes nothing.
    const fs::path broken = m_folder / "broken.scm";
    std::vector<uint8_t> bytes = ReadFile(path);
    // The missing byte is at the very end, behind all the objects, so the load fails only after it
    // has read them. They must not reach the document before the whole file has been read.
    bytes.resize(bytes.size() - 1);
    std::ofstream(broken, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Comparing the pointer later shows that the old object itself survived, not an equal one
    // built anew.
    CDisplayObject* first = back.GetObjectAt(0);
    error = LoadFileError(back, broken.string());
    EXPECT_NE(error.find("broken.scm"), std::string::npos) << error;
    EXPECT_EQ(back.GetObjectCount(), 3u);
    EXPECT_EQ(back.GetObjectAt(0), first);
}

TEST_F(SchemaDocTest, ASaveThatCannotBeRepresentedFailsAndKeepsTheOldFile)
{
    const fs::path path = m_folder / "plant.scm";
    CSchemaDoc doc;
    doc.AddObject(PlacedOperator(kAbsolute, {0, 0}));
    std::string error;
    ASSERT_TRUE(doc.SaveToFile(path.string(), &error)) << error;
    const std::vector<uint8_t> before = ReadFile(path);

    // An AND gate with seven inputs cannot be read back from a schema file.
    auto gate = MakeOperator(kAnd, 7);
    gate->PlaceAt({100, 100});
    doc.AddObject(std::move(gate));
    doc.SetModifiedFlag();
    // The failed save must leave three things alone: the modified flag, the bytes of the old file
    // and the number of files in the folder.
    EXPECT_FALSE(doc.SaveToFile(path.string(), &error));
    EXPECT_NE(error.find("inputs"), std::string::npos) << error;
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);

    // A folder that does not exist.
    EXPECT_FALSE(doc.SaveToFile((m_folder / "missing" / "x.scm").string(), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(SchemaDocTest, BytesThatWouldNotReadBackAreNeverSaved)
{
    // A delay that forgets its own field: the writer's output does not read back.
    class ForgetfulDelay : public TestOperator
    {
    public:
        ForgetfulDelay() : TestOperator(kDelay, 1, 1, SIGNAL_ANALOG) {}
        // Calls the base class directly and so skips whatever TestOperator would store for a
        // delay.
        void Serialize(CArchive& ar) override { CDisplayOperation::Serialize(ar); }
    };
    CSchemaDoc doc;
    auto delay = std::make_unique<ForgetfulDelay>();
    delay->PlaceAt({0, 0});
    doc.AddObject(std::move(delay));
    doc.SetModifiedFlag();
    // The plain save does not read its output back, so it raises nothing.
    EXPECT_NO_THROW(doc.SaveToBytes());
    // Set again so that the flag checked below tells about the checked save alone, whatever the
    // plain one did to it.
    doc.SetModifiedFlag();
    EXPECT_THROW(doc.SaveToCheckedBytes(), CArchiveException);
    EXPECT_TRUE(doc.IsModified());

    const fs::path path = m_folder / "plant.scm";
    std::string error;
    EXPECT_FALSE(doc.SaveToFile(path.string(), &error));
    EXPECT_NE(error.find("cannot be read back"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SchemaDocTest, UnlockingNeedsTheExactPasswordAndClearsTheLocks)
{
    CSchemaDoc doc;
    ASSERT_TRUE(doc.SetPassword("Pass"));
    doc.SetSimulationLock(true);
    doc.SetExportLock(true);
    CSchemaDoc locked;
    // The lock is tested on a loaded copy, since the stored password is what locks a document when
    // it is read.
    locked.LoadFromBytes(doc.SaveToBytes());
    ASSERT_TRUE(locked.IsLocked());
    EXPECT_FALSE(locked.UnlockWithPassword("pass"));
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_TRUE(locked.UnlockWithPassword("Pass"));
    EXPECT_FALSE(locked.IsLocked());
    EXPECT_FALSE(locked.IsSimulationLocked());
    EXPECT_FALSE(locked.IsExportLocked());
    EXPECT_EQ(locked.GetPassword(), "Pass");
    // Saved after unlocking: the password stays, both lock flags are written as 0.
    CSchemaDoc again;
    again.LoadFromBytes(locked.SaveToBytes());
    // Locked again although both flags load as false: the password alone decides this, not the
    // simulation and export locks.
    EXPECT_TRUE(again.IsLocked());
    EXPECT_FALSE(again.IsSimulationLocked());
    EXPECT_FALSE(again.IsExportLocked());
}

TEST_F(SchemaDocTest, MemorySizeAndRequiredVersionSumOverTheOperators)
{
    CSchemaDoc doc;
    doc.AddObject(PlacedOperator(kAbsolute, {0, 0}));
    doc.AddObject(PlacedOperator(kNot, {100, 0}));
    doc.AddObject(std::make_unique<CDisplaySignal>(CPoint{5, 5}));
    // Each of the two operators counts 4 + 5 = 9, which makes 18. The wire adds nothing.
    EXPECT_EQ(doc.GetMemorySize(), 2 * (4 + 5));
    EXPECT_EQ(doc.GetRequiredVersion(), 91);
}
} // namespace

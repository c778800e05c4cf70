// The broadcasters, constants, A/M button, receivers and remote operators: their rows, dialogs,
// apply checks, listings, stored fields and pins.
#include "operators/DisplayNetReceiver.h"
#include "operators/RegisterOperators.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "support/ByteBuilder.h"
#include "support/OperatorTestSupport.h"
#include "support/PropertyEdits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands for an HMI station's document. Receivers and remote operators built for it have one
// property more than in a plain document: the digital receiver goes from 3 entries to 4.
class HmiDoc : public CSchemaDoc
{
public:
    bool IsHMI() const override { return true; }
};

// Builds an operator through the factory and hands ownership to the caller. A code whose object is
// not a T fails the test and gives null, so callers that go on to use the result check it first.
template <class T> std::unique_ptr<T> Make(int code, CSchemaDoc* doc = nullptr, uint32_t number = 0)
{
    DisplayObjectCreateArgs args;
    args.document = doc;
    args.number = number;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(code, args);
    auto* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr) << code;
    if (typed == nullptr)
        return nullptr;
    // Released only once the cast has succeeded; on the early return above, the base pointer still
    // owns the object and frees it.
    object.release();
    std::unique_ptr<T> op(typed);
    op->PlaceAt({100, 100});
    return op;
}

// Plays one OK of the property dialog: a fresh list is built from the operator's present state,
// the edits are entered and the whole list is applied together. Checks that span several entries,
// such as a range and its value, therefore see all the edits of one call.
PropertyApplyResult Apply(CDisplayOperation& op, const std::vector<PropertyEdit>& edits)
{
    PropertyList list = op.BuildProperties();
    EnterEdits(list, edits);
    return op.ApplyProperties(list);
}

class NetworkOperators : public ::testing::Test
{
protected:
    // The factory is asked for operators by code in every test here, so they are registered first.
    void SetUp() override { RegisterAllOperators(); }
    // Collects the message ids of refused entries over a whole test. Tests that apply several
    // cases clear the ids before each one, or earlier refusals would count again.
    RecordingReporter m_reporter;
};

TEST_F(NetworkOperators, RowsDialogsAndListingsPerClass)
{
    // One row per class, and a second one where an HMI document changes the counts. Broadcasters
    // and receivers list one line more than they have property entries; in the constants, A/M
    // buttons and remote operators the two numbers are equal.
    struct Case
    {
        int code;
        bool hmi;
        const char* type;
        int help;
        int memory;
        uint16_t version;
        size_t entries;
        int lines;
    } cases[] = {
        {8336, false, "Analog Broadcast", 113, 40, 150, 7, 8},
        {8337, false, "Digital Broadcast", 113, 40, 150, 5, 6},
        {8343, false, "Mixed Analog/Digital Broadcast", 113, 40, 150, 7, 8},
        {8196, false, "Analog Constant", 127, 1, 101, 10, 10},
        {8197, false, "Digital Constant", 128, 1, 101, 8, 8},
        {8214, false, "A/M Button", 109, 15, 101, 19, 19},
        {8338, false, "Analog Receiver", 192, 20, 150, 5, 6},
        {8339, false, "Digital Receiver", 192, 20, 150, 3, 4},
        {8339, true, "Digital Receiver", 192, 20, 150, 4, 5},
        {8344, true, "Mixed (Analog/Digital) Receiver", 192, 20, 150, 6, 7},
        {8340, false, "Remote A/M Button", 194, 20, 180, 20, 20},
        {8340, true, "Remote A/M Button", 194, 20, 180, 21, 21},
        {8341, false, "Remote Analog Constant", 195, 40, 180, 11, 11},
        {8341, true, "Remote Analog Constant", 195, 40, 180, 12, 12},
        {8342, false, "Remote Digital Constant", 196, 40, 180, 9, 9},
        {8342, true, "Remote Digital Constant", 196, 40, 180, 10, 10},
    };
    HmiDoc hmi;
    CSchemaDoc plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.hmi ? " HMI" : ""));
        auto op = Make<CDisplayOperation>(c.code, c.hmi ? &hmi : &plain);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetTypeName(), c.type);
        // The status text id is the same number as the type code.
        EXPECT_EQ(op->Descriptor().statusTextId, c.code);
        EXPECT_EQ(op->GetHelpContextId(), c.help);
        EXPECT_EQ(op->GetMemorySize(), c.memory);
        EXPECT_EQ(op->GetRequiredVersion(), c.version);
        EXPECT_EQ(op->BuildProperties().size(), c.entries);
        EXPECT_EQ(op->GetListingLineCount(), c.lines);
        // The announced line count and the listing really built have to agree, so a line added to
        // one must be added to the other.
        EXPECT_EQ(static_cast<int>(op->GetPropertyListing().size()), c.lines);
    }
}

// Network access adds the 40 a broadcaster takes to the operator's own memory: 1 + 40 = 41 for the
// constant and 15 + 40 = 55 for the A/M button.
TEST_F(NetworkOperators, NetworkAccessAddsTheBroadcasterMemory)
{
    auto constant = Make<CDisplayConstant>(8196);
    auto station = Make<CDisplayAM>(8214);
    ASSERT_TRUE(constant && station);
    EXPECT_EQ(Apply(*constant, {{"Enable network access", 1}}), PropertyApplyResult::changed);
    EXPECT_EQ(Apply(*station, {{"Enable network access", 1}}), PropertyApplyResult::changed);
    EXPECT_EQ(constant->GetMemorySize(), 41);
    EXPECT_EQ(station->GetMemorySize(), 55);
    EXPECT_TRUE(constant->IsNetworkEnabled());
}

TEST_F(NetworkOperators, QualifierAndSignalNameSplits)
{
    auto broadcaster = Make<CDisplayNetBroadcast>(8336);
    ASSERT_NE(broadcaster, nullptr);
    broadcaster->SetName("Flow");
    // The qualifier is the title up to its first dot, so "a.b.scm" gives "a". A dot in first place
    // does not cut, which leaves ".scm" whole, and an empty title gives the bare name without a
    // dot.
    struct Qualifier
    {
        const char* title;
        const char* qualified;
    } titles[] = {{"Tank.scm", "Tank.Flow"}, {"a.b.scm", "a.Flow"}, {"Tank", "Tank.Flow"},
                  {".scm", ".scm.Flow"}, {"", "Flow"}};
    for (const Qualifier& q : titles) {
        broadcaster->SetSchemaQualifier(q.title);
        EXPECT_EQ(broadcaster->GetQualifiedSignalName(), q.qualified) << q.title;
    }

    auto receiver = Make<CDisplayNetReceiver>(8338);
    ASSERT_NE(receiver, nullptr);
    // A typed signal name splits at its first dot: "a.b.c" becomes "a" and "b.c". With no dot, or
    // with the first one leading as in ".Flow", everything is the name and the qualifier is empty.
    // Joining the two again gives back the typed text.
    struct Split
    {
        const char* typed;
        const char* qualifier;
        const char* name;
    } splits[] = {{"Tank.Flow", "Tank", "Flow"}, {"Flow", "", "Flow"}, {".Flow", "", ".Flow"},
                  {"a.b.c", "a", "b.c"}};
    for (const Split& s : splits) {
        SCOPED_TRACE(s.typed);
        EXPECT_EQ(Apply(*receiver, {{"Signal name", std::string(s.typed)}}), PropertyApplyResult::changed);
        EXPECT_EQ(receiver->GetSchemaQualifier(), s.qualifier);
        EXPECT_EQ(receiver->GetName(), s.name);
        EXPECT_EQ(receiver->GetQualifiedSignalName(), s.typed);
    }
}

// The range is settled first and the value is then tested against whichever range is in force. An
// invalid result does not mean that nothing changed: lowering the maximum to 0.5 is kept although
// the unchanged value 1 now lies outside it and draws 28694.
TEST_F(NetworkOperators, AnalogConstantChecksTheRangeBeforeTheValue)
{
    struct Case
    {
        const char* what;
        std::vector<PropertyEdit> edits;
        std::vector<int> messages;
        // The state expected after the OK, refused or not. A reversed range of 50 to 40 leaves 0
        // to 100 in place, and 45 passes against that.
        float minimum, maximum, value;
        int digits;
    } cases[] = {
        {"range and value together", {{"Minimum value", 10.0}, {"Maximum value", 20.0}, {"Constant value", 15.0}},
         {}, 10, 20, 15, 2},
        {"reversed range keeps the old one; the value is tested against it",
         {{"Minimum value", 50.0}, {"Maximum value", 40.0}, {"Constant value", 45.0}}, {28691}, 0, 100, 45, 2},
        {"narrowing below the unchanged value", {{"Maximum value", 0.5}}, {28694}, 0, 0.5f, 1, 2},
        {"21 digits", {{"# sig. digits to display", 21.0}}, {28714}, 0, 100, 1, 2},
        {"20 digits", {{"# sig. digits to display", 20.0}}, {}, 0, 100, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto k = Make<CDisplayConstant>(8196);
        ASSERT_NE(k, nullptr);
        m_reporter.ids.clear();
        const PropertyApplyResult r = Apply(*k, c.edits);
        EXPECT_EQ(m_reporter.ids, c.messages);
        EXPECT_EQ(r, c.messages.empty() ? PropertyApplyResult::changed : PropertyApplyResult::invalid);
        EXPECT_EQ(k->GetMap0(), c.minimum);
        EXPECT_EQ(k->GetMap100(), c.maximum);
        EXPECT_EQ(k->GetValue(), c.value);
        EXPECT_EQ(k->GetDigits(), c.digits);
    }
}

// The time limit is inclusive: 8 hours are 8 x 3600 x 1000 = 28,800,000 msec, which is accepted,
// and one more is refused with 28723.
TEST_F(NetworkOperators, AMButtonRefusalsAndItsEarlyReturns)
{
    struct Case
    {
        const char* what;
        std::vector<PropertyEdit> edits;
        std::vector<int> messages;
        PropertyApplyResult result;
    } cases[] = {
        {"time above 8 hours", {{"Manual input activation time (msec)", 28'800'001.0}}, {28723},
         PropertyApplyResult::invalid},
        {"negative time", {{"Manual input activation time (msec)", -1.0}}, {28702}, PropertyApplyResult::invalid},
        {"rate 0, the other entries still taken", {{"Transfer rate", 0.0}, {"Increment magnitude", 2.0}}, {28707},
         PropertyApplyResult::invalid},
        {"reversed range", {{"Minimum value", 5.0}, {"Maximum value", 1.0}}, {28691}, PropertyApplyResult::invalid},
        {"time of 8 hours", {{"Manual input activation time (msec)", 28'800'000.0}}, {},
         PropertyApplyResult::changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto am = Make<CDisplayAM>(8214);
        ASSERT_NE(am, nullptr);
        m_reporter.ids.clear();
        EXPECT_EQ(Apply(*am, c.edits), c.result);
        EXPECT_EQ(m_reporter.ids, c.messages);
    }
    // A fresh button shows what a refused OK leaves behind: the rate of 0 is dropped and 60 stays,
    // while the increment of 2 from the same list is stored.
    auto am = Make<CDisplayAM>(8214);
    Apply(*am, {{"Transfer rate", 0.0}, {"Increment magnitude", 2.0}});
    EXPECT_EQ(am->GetIncrement(), 2.0f);
    EXPECT_EQ(am->GetRate(), 60.0f);
}

TEST_F(NetworkOperators, ReceiverDeadTimeAndRemoteConstantRangeInForce)
{
    // A message of 0 means that none is expected. Dead time 0 is allowed, a refused time leaves
    // the initial 1000, and a fraction is cut off rather than rounded, so 2500.7 is stored as
    // 2500.
    struct Time
    {
        double ms;
        int message;
        uint32_t stored;
    } times[] = {{0.0, 0, 0}, {-1.0, 28702, 1000}, {28'800'001.0, 28723, 1000}, {2500.7, 0, 2500}};
    for (const Time& t : times) {
        SCOPED_TRACE(t.ms);
        auto receiver = Make<CDisplayNetReceiver>(8339);
        m_reporter.ids.clear();
        const PropertyApplyResult r = Apply(*receiver, {{"Max Broadcast Dead Time (msec)", t.ms}});
        EXPECT_EQ(r, t.message ? PropertyApplyResult::invalid : PropertyApplyResult::changed);
        EXPECT_EQ(m_reporter.ids, t.message ? std::vector<int>{t.message} : std::vector<int>{});
        EXPECT_EQ(receiver->GetDeadTime(), t.stored);
    }

    // The value is tested against the pair this OK leaves: the new range when it is accepted.
    auto remote = Make<CDisplayRemoteConstant>(8341);
    m_reporter.ids.clear();
    EXPECT_EQ(Apply(*remote, {{"Minimum value", 200.0}, {"Maximum value", 300.0}, {"Constant value", 250.0}}),
              PropertyApplyResult::changed);
    EXPECT_EQ(remote->GetValue(), 250.0f);
    // The value is not edited here, yet it is tested again: 250 lies outside the new range of 0 to
    // 10, so the result is invalid. The range stays changed and the value is not pulled into it.
    EXPECT_EQ(Apply(*remote, {{"Minimum value", 0.0}, {"Maximum value", 10.0}}), PropertyApplyResult::invalid);
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28694});
    EXPECT_EQ(remote->GetMap100(), 10.0f);
    EXPECT_EQ(remote->GetValue(), 250.0f);
}

// The enable input can be hidden only while nothing is linked to it. The refusal concerns that
// entry alone: the name given in the same OK is stored and the pin stays visible.
TEST_F(NetworkOperators, EnableInputStaysWhileWired)
{
    auto broadcaster = Make<CDisplayNetBroadcast>(8336);
    ASSERT_NE(broadcaster, nullptr);
    broadcaster->Pins()[2].m_link = broadcaster.get(); // any link marks the pin wired
    EXPECT_EQ(Apply(*broadcaster, {{"Signal name", std::string("Flow")}, {"Display enable input", 0}}),
              PropertyApplyResult::invalid);
    EXPECT_EQ(m_reporter.ids, std::vector<int>{28725});
    EXPECT_EQ(broadcaster->GetName(), "Flow");
    EXPECT_TRUE(broadcaster->Pins()[2].IsVisible());

    broadcaster->Pins()[2].m_link = nullptr;
    broadcaster->Pins()[0].m_link = broadcaster.get();
    // With the signal input linked, a visible enable input that has no link is reported as 29186.
    // Hiding it clears that, so the same check then gives 0.
    EXPECT_EQ(broadcaster->CheckConnections(), 29186);
    EXPECT_EQ(Apply(*broadcaster, {{"Display enable input", 0}}), PropertyApplyResult::changed);
    EXPECT_EQ(broadcaster->CheckConnections(), 0);
    broadcaster->Pins()[0].m_link = nullptr;
    // Without a link on the signal input the check gives 28931, even though the enable input is
    // hidden by now.
    EXPECT_EQ(broadcaster->CheckConnections(), 28931);
    for (PinRecord& pin : broadcaster->Pins())
        pin.m_link = nullptr;
}

TEST_F(NetworkOperators, ListingsNameTheirStates)
{
    auto digital = Make<CDisplayNetBroadcast>(8337);
    digital->SetName("Run");
    // Entry 0 of the dialog's medium list is RS-232, whereas the medium number 0 given to
    // SetCommMedium stands for RS-485. The two must not be mixed up.
    Apply(*digital, {{"Initial broadcast value", 1}, {"Communication Medium", 0}});
    EXPECT_EQ(digital->GetPropertyListing(),
              (std::vector<std::string>{"Signal name: Run", "Broadcast signal type: Digital broadcast",
                                        "Initial broadcast value: High", "Communication medium: RS-232",
                                        "Broadcast priority: NON-CRITICAL", "Display enable input:  Yes"}));

    HmiDoc hmi;
    auto remote = Make<CDisplayRemoteAMButton>(8340, &hmi);
    // Of the three initial values only the second is set, and the listing shows the initial state
    // as manual.
    remote->InitialValues() = {0.0f, 1.0f, 0.0f};
    const std::vector<std::string> lines = remote->GetPropertyListing();
    // An assertion rather than an expectation, because the lines below are read by fixed index.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[1], "Initial state:  Manual");
    EXPECT_EQ(lines[17], "Manual input activation time (msec):  500");
    EXPECT_EQ(lines[19], "Disable faceplate adjustment: NO");
    EXPECT_EQ(lines[20], "Simulation mode: Use Virtual PC Network");

    auto k = Make<CDisplayConstant>(8197);
    EXPECT_EQ(k->GetPropertyListing()[1], "Constant value: High");
    EXPECT_EQ(k->GetPropertyListing()[3], "Low state label: LOW");
}

// The stored fields, written and read back, then written again, give the same bytes; a file's
// bytes from the test-side builder read as the fields they hold.
TEST_F(NetworkOperators, StoredFieldsRoundTripAndMatchTheBuilder)
{
    // The fields are given values that differ from zero so that a skipped or swapped range bound
    // shows up in the bytes.
    auto broadcaster = Make<CDisplayNetBroadcast>(8343);
    broadcaster->SetName("Mix");
    broadcaster->SetSchemaQualifier("Tank.scm");
    broadcaster->SetCommMedium(1);
    broadcaster->SetPriority(1);
    broadcaster->SetMappings(-5.0f, 5.0f);
    ByteBuilder expected;
    expected.counted32("Mix").u32(0); // the operator base: no outputs, the name, flipped
    // The qualifier is stored already cut to "Tank", not as the title it was set from. The unique
    // id closes the record and is taken from the operator, since each new broadcaster has its own.
    expected.str("Tank").f32(-5.0f).f32(5.0f).f32(0.0f).u8(1).u8(1).u8(0).u32(broadcaster->GetUniqueId());
    EXPECT_EQ(StoredFields(*broadcaster), expected.bytes());

    // Each class writes, reads and writes again. Equal bytes mean that a load restores everything
    // that was stored, a broadcaster's unique id included, instead of keeping what the new
    // operator was created with.
    for (int code : {8336, 8337, 8343, 8196, 8197, 8214, 8338, 8339, 8344, 8340, 8341, 8342}) {
        SCOPED_TRACE(code);
        auto op = Make<CDisplayOperation>(code);
        // Gives the first entry of every class a text with a dot, so that a receiver stores both a
        // qualifier, "Q", and a name, "Name".
        Apply(*op, {{op->BuildProperties().front()->GetLabel(), std::string("Q.Name")}});
        const std::vector<uint8_t> first = StoredFields(*op);
        auto again = Make<CDisplayOperation>(code);
        LoadFields(*again, first);
        EXPECT_EQ(StoredFields(*again), first);
    }
}

TEST_F(NetworkOperators, DamagedFieldsAreRefused)
{
    // Builds a complete constant record in which only the access choice and the digit count vary,
    // so a refusal can come from nothing but these two.
    auto constantBody = [](int32_t access, int32_t digits) {
        ByteBuilder b;
        b.f32(1.0f).counted32("K").u32(0);
        // The same run of fields as in a broadcaster's record: qualifier, range, initial value,
        // three single bytes and the unique id, here 7.
        b.str("").f32(0.0f).f32(100.0f).f32(1.0f).u8(0).u8(0).u8(0).u32(7);
        b.i32(access).u32(0).u32(0).f32(1.0f).i32(digits).u32(0);
        return b.bytes();
    };
    auto k = Make<CDisplayOperation>(8196);
    // Access 2 and 20 digits are the highest values that load; 3 or -1 for the access and 21
    // digits are refused below.
    EXPECT_NO_THROW(LoadFields(*k, constantBody(2, 20)));
    for (auto bad : {constantBody(3, 2), constantBody(-1, 2), constantBody(1, 21)}) {
        // A new operator for each record, so that nothing read before an earlier throw carries
        // over.
        auto fresh = Make<CDisplayOperation>(8196);
        CArchive ar(bad);
        ar.SetObjectSchema(212);
        EXPECT_THROW(fresh->Serialize(ar), CArchiveException);
    }

    // A remote constant's label longer than any label, and one in a file before remote operators.
    ByteBuilder remote;
    remote.f32(1.0f).f32(0.0f).counted32("R").u32(0);
    remote.str("").f32(0.0f).f32(100.0f).u8(0).u8(0).u8(0).u32(1000).u8(0);
    // After the access choice, the label's length claims 4,294,967,280 bytes, and the data ends
    // there. The load has to throw instead of trusting that length.
    remote.i32(0).u32(0xFFFFFFF0);
    auto r = Make<CDisplayOperation>(8341);
    CArchive ar(remote.bytes());
    ar.SetObjectSchema(212);
    EXPECT_THROW(r->Serialize(ar), CArchiveException);
    CArchive old(remote.bytes());
    // The bytes are the ones used above; only the schema number differs, 197 instead of 212.
    old.SetObjectSchema(197);
    EXPECT_THROW(r->Serialize(old), CArchiveException);
}

TEST_F(NetworkOperators, CopiesAndPastesAreNewBroadcasters)
{
    CSchemaDoc doc;
    // The document takes ownership, and the pointer it returns is used to select and copy the
    // original.
    auto* original = static_cast<CDisplayNetBroadcast*>(doc.AddObject(Make<CDisplayNetBroadcast>(8336)));
    original->Select();
    const std::vector<uint8_t> clip = doc.CopySelectionToBytes();
    doc.PasteFromBytes(clip);
    // The second paste uses the same clip, so an id fixed at copy time would give both pastes the
    // same one. Each paste has to draw its own.
    doc.PasteFromBytes(clip);
    ASSERT_EQ(doc.GetObjectCount(), 3u);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < doc.GetObjectCount(); ++i)
        ids.push_back(static_cast<CDisplayNetBroadcast*>(doc.GetObjectAt(i))->GetUniqueId());
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_NE(ids[1], ids[2]);

    // A file read keeps its ids; a copy takes a fresh one.
    CSchemaDoc reread;
    // Ids have to survive saving because a workspace node's signal records are matched to their
    // broadcasters by them.
    reread.LoadFromBytes(doc.SaveToBytes());
    EXPECT_EQ(static_cast<CDisplayNetBroadcast*>(reread.GetObjectAt(0))->GetUniqueId(), ids[0]);
    auto copy = Make<CDisplayNetBroadcast>(8336);
    copy->CopyFrom(*original);
    EXPECT_NE(copy->GetUniqueId(), original->GetUniqueId());
}

TEST_F(NetworkOperators, MenuRolesAndTheAMButtonsName)
{
    // The number passed at creation becomes part of the default name.
    auto am = Make<CDisplayAM>(8214, nullptr, 2);
    EXPECT_EQ(am->GetName(), "A/M Button 2");
    EXPECT_TRUE(am->IsAMMenuCandidate());
    auto k = Make<CDisplayConstant>(8196);
    EXPECT_FALSE(k->IsSetMenuCandidate());
    // Access choices 1 and 2 both put a constant in the set menu; a new one starts outside it.
    Apply(*k, {{"Front panel access", 1}});
    EXPECT_TRUE(k->IsSetMenuCandidate());
    auto remote = Make<CDisplayRemoteConstant>(8342);
    Apply(*remote, {{"Front panel access", 2}});
    EXPECT_TRUE(remote->IsSetMenuCandidate());
    // Disabling faceplate adjustment overrides the access choice, which is still 2 here.
    Apply(*remote, {{"Disable faceplate adjustment", 1}});
    EXPECT_FALSE(remote->IsSetMenuCandidate());
    auto remoteAM = Make<CDisplayRemoteAMButton>(8340);
    EXPECT_TRUE(remoteAM->IsAMMenuCandidate());
}

} // namespace

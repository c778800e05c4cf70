// Processing of broadcasters and receivers against a workspace node, the registration of their
// signals and the stations written into their blocks before a simulation.
#include "operators/DisplayNetReceiver.h"
#include "operators/RegisterOperators.h"
#include "schema/IWorkspaceQueries.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProcessing.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/ExecSchema.h"
#include "simulation/SimulatedBroadcastTable.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A node whose networks and signals each test sets.
class FakeNode : public IWorkspaceQueries
{
public:
    // What a receiver's lookup by name finds on the network. The kinds used in these tests are 1
    // for analog, 2 for digital, 3 for mixed and 4 for an analog constant with network access.
    struct Signal
    {
        uint8_t messageId = 0;
        uint8_t bit = 0;
        uint8_t critical = 0;
        uint8_t kind = 1;
    };
    // One registered broadcaster, identified by its operator id; the name may change without
    // making a new record.
    struct Record
    {
        int32_t operatorId;
        NetworkBroadcastValues values;
    };

    bool HasPointToPointNetwork() const override { return m_pointToPoint; }
    bool HasRS485Network() const override { return m_rs485; }
    int CountBroadcastSignals() const override { return static_cast<int>(m_records.size()); }
    int32_t BroadcastSignalOperatorId(int i) const override { return m_records[static_cast<size_t>(i)].operatorId; }
    // Later records move down by one, so a caller that removes while counting upwards has to look
    // at the same index again.
    void RemoveBroadcastSignalAt(int i) override { m_records.erase(m_records.begin() + i); }
    bool HasSignalForOperator(int32_t id) const override
    {
        return std::any_of(m_records.begin(), m_records.end(), [id](const Record& r) { return r.operatorId == id; });
    }
    // Updates the record of a known operator in place and answers 3, or appends a new one and
    // answers 5. The answer ends up as the broadcaster's bit position, so a test can read from it
    // which of the two happened.
    uint8_t PublishBroadcastSignal(const NetworkBroadcastValues& values) override
    {
        for (Record& r : m_records)
            if (r.operatorId == values.m_operatorId) {
                r.values = values;
                return 3;
            }
        m_records.push_back({values.m_operatorId, values});
        return 5;
    }
    // On a miss the three output arguments stay as the caller left them. The network number is
    // ignored; the map alone decides what is found.
    bool FindNetworkSignal(uint8_t, const std::string& name, uint8_t& messageId, uint8_t& bit,
                           uint8_t& critical) const override
    {
        const auto found = m_network.find(name);
        if (found == m_network.end())
            return false;
        messageId = found->second.messageId;
        bit = found->second.bit;
        critical = found->second.critical;
        return true;
    }
    bool FindNetworkSignalKind(uint8_t, const std::string& name, uint8_t& kind) const override
    {
        const auto found = m_network.find(name);
        if (found == m_network.end())
            return false;
        kind = found->second.kind;
        return true;
    }
    bool FindOwnSignalMessageId(const std::string& name, uint8_t& messageId) const override
    {
        const auto found = m_own.find(name);
        if (found == m_own.end())
            return false;
        messageId = found->second;
        return true;
    }
    // A name without an entry has no duplicates.
    int CountMembersWithDuplicateSignal(uint8_t, const std::string& name) const override
    {
        const auto found = m_duplicates.find(name);
        return found == m_duplicates.end() ? 0 : found->second;
    }
    // Each medium has its own channel number, so a test can tell which one an operator asked for.
    // It does not depend on the two network flags.
    std::optional<uint32_t> NetworkChannelOnMedium(uint8_t medium) override
    {
        return medium == 1 ? std::optional<uint32_t>(0x10001) : std::optional<uint32_t>(0x20002);
    }

    bool m_pointToPoint = false;
    bool m_rs485 = false;
    // Signals that receivers look up, keyed by the qualified name.
    std::map<std::string, Signal> m_network;
    // Message ids of the document's own signals, which broadcasters look up. Publishing does not
    // fill this map: a test enters a name here to make it registered.
    std::map<std::string, uint8_t> m_own;
    std::map<std::string, int> m_duplicates;
    std::vector<Record> m_records;
};

// The HMI flag decides whether stations use the real network and whether the node's networks are
// checked before a simulation.
class HmiDoc : public CSchemaDoc
{
public:
    bool IsHMI() const override { return true; }
};

class NetworkProcessing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllOperators();
        // The file name supplies the qualifier, so a signal "Flow" of this document is known as
        // "Tank.Flow".
        m_doc.SetPathName("/tmp/Tank.scm");
    }

    // The typed pointer is taken before the object moves into the document and stays valid because
    // the document keeps that same object.
    template <class T> T* Add(CSchemaDoc& doc, int code, CPoint origin)
    {
        std::unique_ptr<CDisplayObject> object = CreateDisplayObject(code, {});
        auto* op = dynamic_cast<T*>(object.get());
        op->PlaceAt(origin);
        op->SetDocument(&doc);
        doc.AddObject(std::move(object));
        return op;
    }

    // A broadcaster fed by a source, its enable input hidden so that it draws no warning.
    CDisplayNetBroadcast* WiredBroadcaster(CSchemaDoc& doc, const char* name, CPoint origin)
    {
        // The source sits 200 to the left and feeds pin 0, so callers have to space broadcasters
        // apart to keep the pairs from overlapping.
        auto* b = Add<CDisplayNetBroadcast>(doc, CDisplayAnalogBroadcast::kTypeCode, origin);
        b->SetName(name);
        b->Pins()[2].m_visible = 0;
        auto* source = AddPlacedOperator<CTestSourceOperator>(doc, CPoint{origin.x - 200, origin.y}, 1.0f);
        ConnectOperators(doc, *source, 0, *b, 0);
        return b;
    }

    int Count(int id) const
    {
        const std::vector<int> ids = m_sink.Ids();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }

    // Receives the messages of ProcessSchema without being passed to it. Records pile up over
    // several runs, so a test clears them before it counts again.
    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
    FakeNode m_node;
};

// One broadcaster goes through four runs, each with one more condition met: no workspace, a
// network without the name, the name registered but duplicated, and finally nothing wrong.
TEST_F(NetworkProcessing, BroadcastersNeedTheirNetworkAndTheirRegisteredName)
{
    CDisplayNetBroadcast* flow = WiredBroadcaster(m_doc, "Flow", {300, 100});
    flow->SetCommMedium(0);

    // Outside a workspace: a warning only, and no message id.
    EXPECT_TRUE(m_doc.ProcessSchema(nullptr));
    EXPECT_EQ(Count(29190), 1);
    EXPECT_EQ(flow->GetQualifiedSignalName(), "Tank.Flow");
    EXPECT_EQ(flow->GetMessageId(), 0);

    m_sink.m_records.clear();
    // The network now exists, but the signal's name is not among the node's own, and that makes
    // processing fail.
    m_node.m_rs485 = true;
    EXPECT_FALSE(m_doc.ProcessSchema(&m_node));
    EXPECT_EQ(Count(28936), 1);

    m_sink.m_records.clear();
    m_node.m_own["Tank.Flow"] = 9;
    // A duplicate count of 2 yields two messages and a failed run, although the message id 9 has
    // already been taken over.
    m_node.m_duplicates["Tank.Flow"] = 2;
    EXPECT_FALSE(m_doc.ProcessSchema(&m_node));
    EXPECT_EQ(Count(29193), 2);
    EXPECT_EQ(flow->GetMessageId(), 9);

    m_sink.m_records.clear();
    m_node.m_duplicates.clear();
    EXPECT_TRUE(m_doc.ProcessSchema(&m_node));
    // Not even a warning is left, which works only because WiredBroadcaster hides the unlinked
    // enable input.
    EXPECT_EQ(m_sink.Ids(), std::vector<int>{});
}

TEST_F(NetworkProcessing, ReceiversNeedASignalOfTheirNameAndKind)
{
    // The checks build on one another: the network, then a signal of that name, then its kind.
    // Each row fails at exactly one of them and the last passes all three.
    struct Case
    {
        const char* what;
        bool rs485;
        std::optional<uint8_t> kind; // of the network's signal Pump.Run
        int message;
    } cases[] = {
        {"no RS-485 network", false, uint8_t{2}, 29192},
        {"no such signal", true, std::nullopt, 28935},
        {"a mixed signal for a digital receiver", true, uint8_t{3}, 28937},
        {"the signal found", true, uint8_t{2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSchemaDoc doc;
        FakeNode node;
        CRecordingMessageSink sink;
        node.m_rs485 = c.rs485;
        if (c.kind)
            node.m_network["Pump.Run"] = {.messageId = 12, .bit = 4, .critical = 1, .kind = *c.kind};
        auto* receiver = Add<CDisplayNetReceiver>(doc, CDisplayDigitalReceiver::kTypeCode, {100, 100});
        receiver->SetSignalName("Pump.Run");
        doc.ProcessSchema(&node);
        const std::vector<int> ids = sink.Ids();
        if (c.message != 0) {
            // The receiver's output is not linked, so the list may hold other messages; the test
            // looks for the one it wants instead of comparing the whole list.
            EXPECT_NE(std::find(ids.begin(), ids.end(), c.message), ids.end());
            // A receiver that fails a check keeps message id 0 and takes nothing from the signal.
            EXPECT_EQ(receiver->GetMessageId(), 0);
        } else {
            EXPECT_EQ(receiver->GetMessageId(), 12);
            EXPECT_EQ(receiver->GetBitPosition(), 4);
            EXPECT_EQ(receiver->IsCritical(), 1);
        }
    }
}

// Every broadcaster's finding comes before every receiver's, each kind in the document's order;
// once the message limit is reached the network checks end.
TEST_F(NetworkProcessing, NetworkFindingsComeByRoleInDocumentOrderAndEndAtTheLimit)
{
    // Medium 0 is RS-485 and 1 is RS-232.
    auto addReceiver = [&](CSchemaDoc& doc, uint8_t medium, CPoint origin) {
        auto* r = Add<CDisplayNetReceiver>(doc, CDisplayAnalogReceiver::kTypeCode, origin);
        r->SetCommMedium(medium);
        return r;
    };
    // Receivers and broadcasters are added in turn, so plain document order would put a receiver
    // first. Only an order by role gives the expected list.
    auto* r485 = addReceiver(m_doc, 0, {600, 100});
    CDisplayNetBroadcast* b485 = WiredBroadcaster(m_doc, "B1", {300, 300});
    auto* r232 = addReceiver(m_doc, 1, {600, 500});
    CDisplayNetBroadcast* b232 = WiredBroadcaster(m_doc, "B2", {300, 700});
    b485->SetCommMedium(0);
    b232->SetCommMedium(1);
    m_doc.ProcessSchema(nullptr);
    std::vector<std::pair<int, int>> network; // (message, object index)
    // Keeps just the four messages about a missing network, each with the index of the object it
    // names.
    for (const CMessageRecord& record : m_sink.m_records)
        if (record.m_stringId >= 29189 && record.m_stringId <= 29192)
            network.emplace_back(record.m_stringId, record.m_objects.at(0).first);
    EXPECT_EQ(network, (std::vector<std::pair<int, int>>{{29190, m_doc.IndexOfObject(b485)},
                                                         {29189, m_doc.IndexOfObject(b232)},
                                                         {29192, m_doc.IndexOfObject(r485)},
                                                         {29191, m_doc.IndexOfObject(r232)}}));

    CSchemaDoc crowded;
    CRecordingMessageSink sink;
    // Each of these broadcasters draws a message for its missing network, and there are five more
    // of them than the limit allows, so the limit is reached before the receiver's turn.
    for (int i = 0; i < CSchemaProcessing::kMessageLimit + 5; ++i)
        WiredBroadcaster(crowded, ("B" + std::to_string(i)).c_str(), {300, 100 + 100 * i})->SetCommMedium(0);
    addReceiver(crowded, 0, {600, 100});
    crowded.ProcessSchema(nullptr);
    const std::vector<int> ids = sink.Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 29183), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 29192), 0);
    // The total is the limit itself plus the one closing message 29183; the receiver adds nothing.
    EXPECT_EQ(static_cast<int>(ids.size()), CSchemaProcessing::kMessageLimit + 1);
}

// Follows the node's records through two registrations: the first drops a stale record and adds
// the enabled broadcaster, the second adds the constant once it has network access.
TEST_F(NetworkProcessing, RegistrationFollowsTheEnabledBroadcasters)
{
    HmiDoc hmi;
    hmi.SetPathName("/tmp/Panel.hmi");
    CDisplayNetBroadcast* level = WiredBroadcaster(hmi, "Level", {300, 100});
    level->SetCommMedium(1);
    auto* constant = Add<CDisplayConstant>(hmi, CDisplayAnalogK::kTypeCode, {300, 300});
    constant->SetName("Limit");
    m_node.m_pointToPoint = true;
    // The name is entered by hand, since processing looks it up here to find the message id.
    m_node.m_own["Panel.Level"] = 1;
    m_node.m_records.push_back({424242, {}}); // a broadcaster since deleted

    hmi.ProcessSchema(&m_node);
    // One record went and one came: 424242 belongs to no broadcaster in the document and is
    // removed, and Level is added.
    ASSERT_EQ(m_node.m_records.size(), 1u); // the constant publishes nothing
    const NetworkBroadcastValues& v = m_node.m_records[0].values;
    EXPECT_EQ(v.m_operatorId, static_cast<int32_t>(level->GetUniqueId()));
    EXPECT_EQ(v.m_name, "Panel.Level");
    EXPECT_EQ(v.m_medium, 1);
    EXPECT_TRUE(v.m_hmiDocument); // the node makes an HMI station 126 on its point-to-point network
    EXPECT_EQ(v.m_latency, static_cast<int32_t>(hmi.GetControllerOptions().m_minBroadcastLatency));
    // 5 is the node's answer for a new record.
    EXPECT_EQ(level->GetBitPosition(), 5);
    EXPECT_EQ(level->GetBroadcastLatency(), v.m_latency);

    // Network access on the constant: a second record; the first is updated in place.
    constant->SetNetworkAccess(true);
    constant->SetCommMedium(1);
    // Registration is called directly, so no new processing is needed for the changed constant.
    hmi.RegisterBroadcastSignals(m_node);
    ASSERT_EQ(m_node.m_records.size(), 2u);
    EXPECT_EQ(m_node.m_records[1].values.m_name, "Panel.Limit");
    EXPECT_EQ(m_node.m_records[1].values.m_kind, 4);
    // 3 is the node's answer for an update, which shows that Level kept its record and was not
    // added again.
    EXPECT_EQ(level->GetBitPosition(), 3);
}

TEST_F(NetworkProcessing, StationsGoIntoTheBlocksOfWiredOperatorsOnly)
{
    HmiDoc hmi;
    hmi.SetPathName("/tmp/Panel.hmi");
    CDisplayNetBroadcast* wired = WiredBroadcaster(hmi, "Wired", {300, 100});
    wired->SetCommMedium(1);
    auto* unwired = Add<CDisplayNetBroadcast>(hmi, CDisplayAnalogBroadcast::kTypeCode, {300, 300});
    unwired->SetName("Loose");
    m_node.m_pointToPoint = true;
    m_node.m_own["Panel.Wired"] = 1;
    m_node.m_own["Panel.Loose"] = 2;
    hmi.ProcessSchema(&m_node);
    ASSERT_NE(wired->GetExecBlock(), nullptr);
    // An operator without links gets no block, so the assignment below has to pass over it even
    // though its name is registered.
    ASSERT_EQ(unwired->GetExecBlock(), nullptr);

    hmi.AssignNetworkStations(&m_node);
    auto* block = static_cast<CExecNetworkBlock*>(wired->GetExecBlock());
    // The node's channel for medium 1, the one this broadcaster was set to.
    EXPECT_EQ(block->GetChannel(), 0x10001u);
    EXPECT_TRUE(block->IsNetworkMode()); // an HMI station's publisher uses the real network
    EXPECT_EQ(block->GetSignalName(), "Panel.Wired");
    // Loose is left out: only broadcasters that have a block are listed for the simulation.
    EXPECT_EQ(hmi.SimulatedBroadcastNames(), std::vector<std::string>{"Panel.Wired"});
}

TEST_F(NetworkProcessing, HmiSimulationNeedsTheNetworksOfItsOperators)
{
    HmiDoc hmi;
    auto* receiver = Add<CDisplayNetReceiver>(hmi, CDisplayAnalogReceiver::kTypeCode, {100, 100});
    receiver->SetCommMedium(0);
    m_node.m_pointToPoint = true;
    // The receiver uses RS-485, while the node has only a point-to-point network.
    EXPECT_EQ(hmi.CheckHmiSimulationNetworks(&m_node), 28767);
    EXPECT_EQ(hmi.CheckHmiSimulationNetworks(nullptr), 28767);
    receiver->SetCommMedium(1);
    EXPECT_EQ(hmi.CheckHmiSimulationNetworks(&m_node), 0);
    // Without a node no network counts as present, and the message depends on the medium: 28766
    // for RS-232, 28767 for RS-485.
    EXPECT_EQ(hmi.CheckHmiSimulationNetworks(nullptr), 28766);
    // A controller schema simulates on the virtual network whatever its node.
    Add<CDisplayNetReceiver>(m_doc, CDisplayAnalogReceiver::kTypeCode, {100, 100});
    EXPECT_EQ(m_doc.CheckHmiSimulationNetworks(nullptr), 0);
}

TEST_F(NetworkProcessing, AnUnwiredAMButtonStaysOffTheMenu)
{
    DisplayObjectCreateArgs args;
    args.number = 1;
    auto object = CreateDisplayObject(CDisplayAM::kTypeCode, args);
    auto* am = static_cast<CDisplayAM*>(object.get());
    am->PlaceAt({300, 100});
    m_doc.AddObject(std::move(object));
    // The lists are not checked until they are rebuilt, so the test calls this again after linking
    // the input.
    m_doc.RebuildMenuLists();
    EXPECT_TRUE(m_doc.GetControllerOptions().m_amMenuOperators.empty());
    auto* source = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{50, 100}, 1.0f);
    ConnectOperators(m_doc, *source, 0, *am, 0);
    m_doc.RebuildMenuLists();
    // Linking the input is enough to bring the button into the menu.
    EXPECT_EQ(m_doc.GetControllerOptions().m_amMenuOperators, std::vector<CDisplayOperation*>{am});
}

// Two processed schemas on the virtual PC network: what a broadcaster of one publishes, a
// receiver of the other outputs, through the entries its view lists before the start.
TEST_F(NetworkProcessing, AReceiverTakesAnotherSchemasBroadcastOnTheVirtualNetwork)
{
    // Time stands at 1000 throughout, because the test does not advance the clock.
    CManualClockSource clock{1000};
    CScopedClockSource scope{clock};
    CDisplayNetBroadcast* flow = WiredBroadcaster(m_doc, "Flow", {300, 100});
    // The receiver below gets the same mapping of 0 to 200. With equal ranges at both ends the
    // value comes back in its own units.
    flow->SetMappings(0.0f, 200.0f);
    m_node.m_rs485 = true;
    m_node.m_own["Tank.Flow"] = 4;
    ASSERT_TRUE(m_doc.ProcessSchema(&m_node));

    CSchemaDoc user;
    user.SetPathName("/tmp/Pump.scm");
    auto* receiver = Add<CDisplayNetReceiver>(user, CDisplayAnalogReceiver::kTypeCode, {300, 100});
    receiver->SetSignalName("Tank.Flow");
    receiver->SetMappings(0.0f, 200.0f);
    TestOperatorTraits sinkTraits;
    sinkTraits.inputs = 1;
    sinkTraits.outputs = 0;
    auto* sink = static_cast<CDisplayOperation*>(user.AddObject(MakeTestOperator(sinkTraits, {500, 100})));
    // The receiver needs a link to get a block, and its outputs are read from that block at the
    // end.
    ConnectOperators(user, *receiver, 0, *sink, 0);
    FakeNode userNode;
    userNode.m_rs485 = true;
    // Message 4 and bit 0 describe the signal that the other schema sends; the name and the analog
    // kind match as well.
    userNode.m_network["Tank.Flow"] = {.messageId = 4, .bit = 0, .critical = 0, .kind = 1};
    ASSERT_TRUE(user.ProcessSchema(&userNode));

    const std::vector<std::string> published = m_doc.SimulatedBroadcastNames();
    ASSERT_EQ(published, std::vector<std::string>{"Tank.Flow"});
    // The names have to be in the table before either schema starts, or the broadcast would have
    // no entry to go through.
    for (const std::string& name : published)
        TheSimulatedBroadcastTable().Add(name);
    CExecSchema& source = *m_doc.GetExecSchema();
    CExecSchema& target = *user.GetExecSchema();
    source.Start();
    target.Start();
    // In each round the sender steps before the receiver, so a value sent can be taken in the same
    // round.
    for (int i = 0; i < 5; ++i) {
        source.Step();
        target.Step();
    }
    EXPECT_NEAR(receiver->GetExecBlock()->GetOutputValue(0), 1.0f, 0.01f); // the source's value
    EXPECT_EQ(receiver->GetExecBlock()->GetOutputValue(2), 0.0f);           // data arrives
    // The table is reached through a global function and outlives this test, so its entries are
    // taken out again.
    for (const std::string& name : published)
        TheSimulatedBroadcastTable().Remove(name);
}

} // namespace

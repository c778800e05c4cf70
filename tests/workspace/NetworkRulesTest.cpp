/*
 * Exercises the rules by which broadcast networks and workspace nodes number and rank themselves:
 * station ids, message ids, versions, master ranks, latencies, channels and the table and
 * configuration files written from them. A test builds networks and nodes, links them with Join,
 * adds signals to the nodes, and then reads the result from both sides. The order matters, because
 * joining and adding signals hand out ids from counters held by the network. The fake host records
 * the networks whose ids were issued anew, and the fake channels record what was opened, paused
 * and closed.
 */
#include "WorkspaceTestNodes.h"
#include "platform/ManualClockSource.h"
#include "platform/MillisecondClock.h"
#include "platform/UniqueId.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"

#include "comm/BroadcastTable.h"
#include "comm/NetworkConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fakes are fixture members and so outlive the networks and nodes that a test body declares as
// locals. A server node that is destroyed at the end of a scope still closes its channel through
// them. One pair serves a whole test, so a loop over several cases has to clear what the host
// recorded.
class NetworkRulesTest : public ::testing::Test
{
protected:
    // Gives every node its own path, /w/s0.scm, /w/s1.scm and so on, so that a test can file one
    // document per node under its full name. The returned vector owns the nodes; tests that join
    // them to a network must keep it while they use them.
    std::vector<std::unique_ptr<CNodeItem>> MakeSchemas(int count)
    {
        std::vector<std::unique_ptr<CNodeItem>> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(std::make_unique<CSchemaNodeItem>("/w/s" + std::to_string(i) + ".scm"));
        return nodes;
    }

    FakeWorkspaceHost m_host;
    FakeNetworkChannels m_channels;
};

TEST_F(NetworkRulesTest, VersionStartsAtOneAndRunningOutTakesANewId)
{
    // The clock is replaced and the id source reset before the network is built, because the
    // network takes its id on construction and the check below compares two ids by size.
    CManualClockSource clock;
    CScopedClockSource useClock(clock);
    ResetUniqueIds();
    CBroadcastNetwork network("Line");
    EXPECT_EQ(network.m_version, 1);
    EXPECT_FALSE(network.m_modified);
    const uint32_t firstId = network.m_networkId;
    // 65535 is the top of a 16-bit count. The next bump starts again at 1 and takes a new, larger
    // network id, so the old id is not paired with version 1 a second time.
    network.m_version = 65535;
    network.BumpVersion();
    EXPECT_EQ(network.m_version, 1);
    EXPECT_GT(network.m_networkId, firstId);
    EXPECT_TRUE(network.m_modified);
}

// A multi-drop line holds 32 stations at a time, but its ids keep counting as stations come and go.
TEST_F(NetworkRulesTest, MultiDropIdsRunTo126ThenEveryMemberIsReissued)
{
    CBroadcastNetwork network("Line");
    auto nodes = MakeSchemas(128);
    // Each join takes the id after the last one given, whoever has left since: node 30 gets 31 and
    // leaves, and node 31 still gets 32. If freed ids were reused, the numbers would stay near 31
    // and the limit at 126 would not be reached.
    for (int i = 0; i < 126; ++i) {
        Join(*nodes[static_cast<size_t>(i)], network);
        EXPECT_EQ(nodes[static_cast<size_t>(i)]->GetStationId(&network), i + 1);
        // The first 30 stay; the others leave again, up to the one that takes id 126.
        if (i >= 30 && i < 125)
            network.RemoveMember(nodes[static_cast<size_t>(i)].get());
    }
    // Nodes 0 to 29 stayed, and node 125 came last with id 126, which makes 31.
    ASSERT_EQ(network.GetMemberCount(), 31);
    EXPECT_EQ(nodes[0]->GetStationType(&network), static_cast<uint8_t>(StationType::Slave));
    // Two leave; their ids are not given again before the re-issue.
    network.RemoveMember(nodes[3].get());
    network.RemoveMember(nodes[9].get());
    EXPECT_TRUE(m_host.m_initialisations.empty());
    // Id 126 is already given, so this join finds none left and triggers the re-issue. The 31
    // members less two, plus the newcomer, make 30; they are numbered 1 to 30 in list order with
    // the newcomer at the end, and the host hears of it once.
    Join(*nodes[126], network);
    ASSERT_EQ(m_host.m_initialisations, std::vector<std::string>{"Line"});
    for (int i = 0; i < network.GetMemberCount(); ++i)
        EXPECT_EQ(network.GetStationIdAt(i), i + 1);
    EXPECT_EQ(nodes[126]->GetStationId(&network), 30);
    // Positions outside the member list, above or below, answer with the values a node that is not
    // a member gets: id 127 and type None.
    EXPECT_EQ(network.GetStationIdAt(500), 127);
    EXPECT_EQ(network.GetStationTypeAt(-1), static_cast<uint8_t>(StationType::None));
}

// A point-to-point link has two fixed places in place of a running count. The case table gives the
// end state after both stations have joined.
TEST_F(NetworkRulesTest, PointToPointGivesTheMastersPlaceToAnHmiOrServer)
{
    struct Case
    {
        bool secondIsHmi;
        uint8_t firstId, firstType, secondId, secondType;
        int32_t firstRank, secondRank;
        size_t dialogs;
    };
    // Id 126, type ' ' and rank 1 form the master's place; 127, '!' and 255 the other. Two schemas
    // keep the places in the order they joined, without a dialog. An HMI that joins second takes
    // 126 from the schema, which moves to 127, and the host records one initialisation.
    const Case cases[] = {
        {false, 126, ' ', 127, '!', 1, 255, 0},
        {true, 127, '!', 126, ' ', 255, 1, 1},
    };
    for (const Case& c : cases) {
        // The host is shared by both cases, so records left from the first would spoil the count
        // for the second.
        m_host.m_initialisations.clear();
        CBroadcastNetwork network("Link");
        // The type is set before anyone joins, since joining picks ids and ranks by it; on the
        // default type the stations would get 1 and 2.
        network.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
        CSchemaNodeItem first("/w/a.scm");
        // One branch must already be a pointer to CNodeItem: unique pointers to two different
        // derived classes have no common type, and the conditional would not compile.
        std::unique_ptr<CNodeItem> second = c.secondIsHmi
                                                ? std::unique_ptr<CNodeItem>(new CHMINodeItem("/w/h.hmi"))
                                                : std::make_unique<CSchemaNodeItem>("/w/b.scm");
        Join(first, network);
        Join(*second, network);
        EXPECT_EQ(first.GetStationId(&network), c.firstId);
        EXPECT_EQ(first.GetStationType(&network), c.firstType);
        EXPECT_EQ(first.GetMasterRank(&network), c.firstRank);
        EXPECT_EQ(second->GetStationId(&network), c.secondId);
        EXPECT_EQ(second->GetStationType(&network), c.secondType);
        EXPECT_EQ(second->GetMasterRank(&network), c.secondRank);
        EXPECT_EQ(m_host.m_initialisations.size(), c.dialogs);
        EXPECT_EQ(second->GetHardwareMode(&network), static_cast<uint8_t>(HardwareMode::RS232));
        EXPECT_EQ(first.GetPointToPointNetwork(), &network);
    }
}

// AssignMasterRanking orders the members by the memory size of their documents, smallest first,
// counting from 1. The member in last place gets 255 instead of its number, and the one with rank
// 1 becomes master.
TEST_F(NetworkRulesTest, RankingFollowsMemorySizesAskingEachSizeOnce)
{
    struct Case
    {
        std::vector<int32_t> sizes;
        std::vector<int32_t> ranks;
    };
    // With 300, 100 and 200 the member with 100 gets 1, the one with 200 gets 2, and 300, being
    // last, gets 255. A lone member is last too and so stays a slave. Of the two equal sizes in
    // the last case the later member ranks ahead, with 2, and the earlier one gets 255.
    const Case cases[] = {
        {{300, 100, 200}, {255, 1, 2}},
        {{100}, {255}},
        {{-1, 50}, {255, 1}}, // a schema that cannot be opened ranks last
        {{5, 5, 3}, {255, 2, 1}},
    };
    for (const Case& c : cases) {
        CBroadcastNetwork network("Line");
        auto nodes = MakeSchemas(static_cast<int>(c.sizes.size()));
        std::vector<FakeNodeDocument*> docs;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // The pointers kept in docs stay in use while further documents are added, so the fake
            // host must not move a document once it has handed it out.
            FakeNodeDocument& doc = m_host.AddDocument(nodes[i]->GetFullName());
            doc.m_memorySize = c.sizes[i];
            docs.push_back(&doc);
            Join(*nodes[i], network);
        }
        network.AssignMasterRanking(false);
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->GetMasterRank(&network), c.ranks[i]) << i;
            EXPECT_EQ(nodes[i]->GetStationType(&network),
                      static_cast<uint8_t>(c.ranks[i] == 1 ? StationType::Master : StationType::Slave));
            // A count of 1 shows that a size is not asked for again while members are compared
            // with each other or when their types are set.
            EXPECT_EQ(docs[i]->m_memoryAsked, 1);
        }
    }
    CBroadcastNetwork empty("Empty");
    // Without members there is nothing to rank, and RankMasters says so by returning false.
    EXPECT_FALSE(empty.RankMasters(false));
}

// UpdateMasterRanking extends a ranking that exists, where AssignMasterRanking works one out from
// memory sizes. No documents are added here, so the ranks cannot come from sizes.
TEST_F(NetworkRulesTest, KeepingTheRankingGivesANewMemberTheLastPlace)
{
    CBroadcastNetwork network("Line");
    auto nodes = MakeSchemas(4);
    const int32_t ranks[] = {1, 2, 255};
    for (int i = 0; i < 3; ++i) {
        Join(*nodes[static_cast<size_t>(i)], network);
        // The ranks are set by hand, so that the update starts from a known order: 1, 2 and 255
        // for the last.
        nodes[static_cast<size_t>(i)]->SetMasterRank(&network, ranks[i]);
    }
    nodes[0]->SetStationType(&network, static_cast<uint8_t>(StationType::Master));
    Join(*nodes[3], network);
    // Read after the join, so that the difference below counts the ranking update alone.
    const uint16_t before = network.m_version;
    // The newcomer takes 255, and the member that held it moves to the next number in line: 1, 2,
    // 255 becomes 1, 2, 3, 255. The master keeps its rank and type, and the whole update is one
    // version step.
    network.UpdateMasterRanking();
    EXPECT_EQ(nodes[3]->GetMasterRank(&network), 255);
    EXPECT_EQ(nodes[2]->GetMasterRank(&network), 3);
    EXPECT_EQ(nodes[0]->GetMasterRank(&network), 1);
    EXPECT_EQ(nodes[0]->GetStationType(&network), static_cast<uint8_t>(StationType::Master));
    EXPECT_EQ(network.m_version, before + 1);
}

// An analog signal takes a message id of its own, while digital signals share one message until
// its sixteen bits are used.
TEST_F(NetworkRulesTest, DigitalSignalsPackSixteenToAMessage)
{
    CBroadcastNetwork network("Line");
    CSchemaNodeItem node("/w/a.scm");
    Join(node, network);
    auto analog = MakeSignal("a.T", &network);
    node.AddBroadcastSignal(analog);
    EXPECT_EQ(analog->m_messageId, 0);
    std::vector<std::shared_ptr<CBroadcastSignal>> digital;
    // The analog signal already has id 0, so a.D0 opens message 1 at bit 0. The signals up to
    // a.D15 fill it to bit 15, and a.D16 finds it full and opens message 2 at bit 0.
    for (int i = 0; i < 17; ++i) {
        const uint16_t before = network.m_version;
        digital.push_back(MakeSignal("a.D" + std::to_string(i), &network, NetSignalKind::Digital));
        node.AddBroadcastSignal(digital.back());
        // Each digital signal bumps once, and once more when it opens a message.
        EXPECT_EQ(network.m_version - before, i % 16 == 0 ? 2 : 1) << i;
    }
    EXPECT_EQ(digital[0]->m_messageId, 1);
    EXPECT_EQ(digital[0]->m_bitPosition, 0);
    EXPECT_EQ(digital[15]->m_messageId, 1);
    EXPECT_EQ(digital[15]->m_bitPosition, 15);
    EXPECT_EQ(digital[16]->m_messageId, 2);
    EXPECT_EQ(digital[16]->m_bitPosition, 0);
}

// Runs the message id counter over its end twice, once with few enough signals to number them all
// again and once with too many.
TEST_F(NetworkRulesTest, MessageIdsWrapBefore255AndReissueOnlyUpTo127Signals)
{
    // With 10 signals the wrap leads to a re-issue; with 128, above the limit of 127, the old ids
    // stay as they are.
    for (int signals : {10, 128}) {
        m_host.m_initialisations.clear();
        CBroadcastNetwork network("Line");
        CSchemaNodeItem node("/w/a.scm");
        Join(node, network);
        for (int i = 0; i < signals; ++i)
            node.AddBroadcastSignal(MakeSignal("a.S" + std::to_string(i), &network));
        // Moves the counter close to its end by hand, so the next signal gets 254, the last id
        // before the wrap, without hundreds of signals being added.
        network.m_messageIdCounter = 253;
        auto last = MakeSignal("a.Last", &network);
        node.AddBroadcastSignal(last);
        EXPECT_EQ(last->m_messageId, 254);
        auto wrapped = MakeSignal("a.Wrapped", &network);
        node.AddBroadcastSignal(wrapped);
        // 255 is never handed out: the counter wraps to 0 after 254.
        EXPECT_EQ(wrapped->m_messageId, 0);
        if (signals <= 127) {
            // The signals already on the node take fresh ids from 1 on.
            EXPECT_EQ(m_host.m_initialisations.size(), 1u);
            // The ten first signals take 1 to 10 and a.Last, the eleventh, takes 11. The signal
            // that caused the wrap keeps 0, so all twelve ids differ.
            EXPECT_EQ(node.GetBroadcastSignal(0)->m_messageId, 1);
            EXPECT_EQ(last->m_messageId, signals + 1);
            EXPECT_FALSE(network.HasMessageIdOverflow());
            EXPECT_FALSE(network.FindMessageIdClash());
        } else {
            // Nothing was numbered again: a.S0 still has the 0 it got as the network's first
            // signal, and a.Wrapped now has 0 as well. That pair is the clash reported below.
            EXPECT_TRUE(m_host.m_initialisations.empty());
            EXPECT_EQ(node.GetBroadcastSignal(0)->m_messageId, 0); // ids repeat above 127 signals
            EXPECT_TRUE(network.FindMessageIdClash());
        }
    }
    // A counter of 255 from a field file wraps as well.
    CBroadcastNetwork network("Field");
    // A new network gives 0 as its first id too, so the started mark is set to make the 0 below
    // come from the wrap.
    network.m_messageIdsStarted = 1;
    network.m_messageIdCounter = 255;
    EXPECT_EQ(network.NewMessageId(), 0u);
}

// An initial value is scaled from the range between m_map0 and m_map100 to 0 to 65535, with the
// fraction cut off and values outside the range held at its ends.
TEST_F(NetworkRulesTest, ScaledInitialValues)
{
    struct Case
    {
        float map0, map100, value;
        uint16_t scaled;
    };
    // For 50 in 0 to 100, half of 65535 is 32767.5, cut to 32767; 120 is held at 65535 and -5 at
    // 0. A map may run downwards: 25 in 100 to 0 lies three quarters of the way along. A map of no
    // width, 10 to 10, gives 0 for 10 and 65535 for 9 instead of dividing by zero, and a value
    // that is not a number gives 0.
    const Case cases[] = {
        {0, 100, 50, 32767},
        {0, 100, 100, 65535},
        {0, 100, 120, 65535},
        {0, 100, -5, 0},
        {100, 0, 25, static_cast<uint16_t>(0.75 * 65535)},
        {100, 0, 100, 0},
        {100, 0, 0, 65535},
        {10, 10, 10, 0},
        {10, 10, 9, 65535},
        {0, 100, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        CBroadcastSignal signal;
        signal.m_map0 = c.map0;
        signal.m_map100 = c.map100;
        signal.m_initialValue = c.value;
        EXPECT_EQ(signal.GetScaledInitialValue(), c.scaled) << c.map0 << " " << c.map100 << " " << c.value;
    }
    CBroadcastSignal named;
    // The signal part is what follows the dot. A name without a dot is returned whole, and so is
    // one that begins with the dot, since there is no document name in front of it to cut off.
    for (auto [name, part] : {std::pair{"Tank.Temp", "Temp"}, {"Temp", "Temp"}, {".Temp", ".Temp"}}) {
        named.m_name = name;
        EXPECT_EQ(named.GetSignalPart(), part);
    }
}

TEST_F(NetworkRulesTest, CriticalLatencyReachesCriticalSignalsOnlyWhenItChanges)
{
    CBroadcastNetwork network("Line");
    CSchemaNodeItem node("/w/a.scm");
    Join(node, network);
    auto critical = MakeSignal("a.C", &network);
    critical->m_critical = 1;
    auto plain = MakeSignal("a.P", &network);
    node.AddBroadcastSignal(critical);
    node.AddBroadcastSignal(plain);
    // Cleared after the join and the signals, so that only the latency calls below can set it
    // again.
    network.m_modified = 0;
    // 100 is the latency the network already has, so this call must leave it unmarked. The call
    // with 40 is a change and is passed on to the critical signal; the plain one keeps its own
    // 1000.
    network.SetCriticalLatency(100);
    EXPECT_FALSE(network.m_modified);
    network.SetCriticalLatency(40);
    EXPECT_TRUE(network.m_modified);
    EXPECT_EQ(critical->m_latency, 40);
    EXPECT_EQ(plain->m_latency, 1000);
    EXPECT_EQ(network.CountCriticalSignals(), 1);
    EXPECT_EQ(network.CountNonCriticalSignals(), 1);
}

// Membership is known on both sides, in the node's list of networks and in the network's list of
// members. Whichever side ends it, both must forget it.
TEST_F(NetworkRulesTest, MembershipsAndLeaving)
{
    CBroadcastNetwork line("Line"), pipe("Pipe");
    CSchemaNodeItem node("/w/a.scm");
    // Not a member: the defaults, and setters change nothing.
    EXPECT_EQ(node.GetStationId(&line), 127);
    EXPECT_EQ(node.GetStationType(&line), static_cast<uint8_t>(StationType::None));
    EXPECT_EQ(node.GetMasterRank(&line), 0);
    EXPECT_EQ(node.GetPort(&line), 254);
    EXPECT_EQ(node.GetHardwareMode(&line), 1);
    node.SetPort(&line, 3);
    EXPECT_FALSE(node.m_modified);

    // The line is joined first and is therefore both the primary network and the first multi-drop
    // one. When the node leaves it, the pipe moves up into both places.
    Join(node, line);
    Join(node, pipe);
    node.SetHardwareMode(&pipe, static_cast<uint8_t>(HardwareMode::MemoryPipe));
    EXPECT_EQ(node.GetRS485Network(), &line);
    EXPECT_EQ(node.GetPrimaryNetwork(), &line);
    auto signal = MakeSignal("a.X", &line, NetSignalKind::Digital);
    node.AddBroadcastSignal(signal);
    line.RemoveMember(&node);
    EXPECT_FALSE(node.IsOnNetwork(&line));
    EXPECT_FALSE(line.HasMember(&node));
    EXPECT_EQ(node.GetPrimaryNetwork(), &pipe);
    EXPECT_EQ(signal->m_bitPosition, 0);
    EXPECT_EQ(node.GetRS485Network(), &pipe); // a Memory Pipe membership is still multi-drop
    // This time the node ends the membership, where the network did so above; the member list of
    // the pipe must be cleared just the same.
    node.LeaveNetwork(&pipe);
    EXPECT_EQ(node.GetPrimaryNetwork(), nullptr);
    EXPECT_FALSE(pipe.HasMember(&node));
}

TEST_F(NetworkRulesTest, ChannelsOpenOnlyForOwnPortsAndARefusalClaimsNone)
{
    CBroadcastNetwork line("Line");
    CSchemaNodeItem node("/w/a.scm");
    Join(node, line);
    // A member that has not been given a port of its own gets the shared default channel, and
    // nothing is opened for it.
    EXPECT_EQ(node.GetNetworkChannel(&line), FakeNetworkChannels::kDefault);
    EXPECT_TRUE(m_channels.m_opens.empty());
    CBroadcastNetwork other("Other");
    EXPECT_EQ(node.GetNetworkChannel(&other), std::nullopt); // not a member: no channel at all
    node.SetPort(&line, 3);
    const std::optional<ChannelHandle> channel = node.GetNetworkChannel(&line);
    ASSERT_EQ(channel, 0x0205u); // the whole handle, generation included
    ASSERT_EQ(m_channels.m_opens.size(), 1u);
    EXPECT_EQ(m_channels.m_opens[0].port, 3);
    // Asking again returns the handle that is already open for this membership.
    EXPECT_EQ(node.GetNetworkChannel(&line), channel);
    node.SetHardwareMode(&line, 0); // closes it
    EXPECT_EQ(m_channels.m_closed, std::vector<ChannelHandle>{*channel});

    // The mode change dropped the old handle, so the next request has to open a channel, and the
    // fake refuses it. No handle is kept from the refusal, which is why the close that follows
    // adds nothing to the list of closed channels.
    m_channels.m_refuse = true;
    EXPECT_EQ(node.GetNetworkChannel(&line), std::nullopt);
    node.CloseNetworkChannel(&line);
    EXPECT_EQ(m_channels.m_closed.size(), 1u); // nothing to close after a refusal

    // The fake has to accept again, or value() below would throw on an empty optional.
    m_channels.m_refuse = false;
    {
        // The server lives in an inner scope so that its destruction can be observed. Its own
        // channel needs no network: it opens under station 126 with role ' ' and is paused.
        COPCServerNodeItem server;
        const ChannelHandle serverChannel = server.GetServerChannel().value();
        EXPECT_EQ(m_channels.m_opens.back().stationId, 126);
        EXPECT_EQ(m_channels.m_roles.back(), (std::pair<ChannelHandle, char>{serverChannel, ' '}));
        EXPECT_EQ(m_channels.m_paused.back(), serverChannel);
    }
    // The local handle went with its scope, so the last paused one, found equal to it above,
    // stands in for it.
    EXPECT_EQ(m_channels.m_closed.back(), m_channels.m_paused.back()); // destroying closes it
}

// Nodes share ownership of a signal, so removing it from one must not destroy it for the other.
// The weak pointer watches this without keeping the signal alive.
TEST_F(NetworkRulesTest, ASharedSignalSurvivesOneRemoval)
{
    CSchemaNodeItem a("/w/a.scm"), b("/w/b.scm");
    auto signal = MakeSignal("a.X", nullptr);
    std::weak_ptr<CBroadcastSignal> watch = signal;
    a.AddBroadcastSignal(signal);
    b.AddBroadcastSignal(signal);
    // Gives up the test's own share, leaving the two nodes as the only owners.
    signal.reset();
    // The temporary from lock() lives to the end of the statement, so the raw pointer stays valid
    // throughout the call even as the node lets go of its share.
    a.RemoveBroadcastSignal(watch.lock().get());
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(b.GetBroadcastSignal(0), watch.lock().get());
    b.RemoveAllBroadcastSignals();
    EXPECT_TRUE(watch.expired());
}

TEST_F(NetworkRulesTest, TablesTakeOnlyThisNetworksSignalsAndRefuseSharedIds)
{
    TempFolder folder;
    CBroadcastNetwork first("First"), second("Second");
    CSchemaNodeItem node("/w/a.scm");
    Join(node, first);
    Join(node, second); // two multi-drop networks
    auto mine = MakeSignal("a.Mine", &first);
    auto theirs = MakeSignal("a.Theirs", &second);
    auto none = MakeSignal("a.None", nullptr);
    // Medium 0 fits both multi-drop networks, yet this signal must stay out of the table. What
    // counts is the network a signal points to, not its medium; a.Theirs is left out for the same
    // reason.
    none->m_medium = 0;
    node.AddBroadcastSignal(mine);
    node.AddBroadcastSignal(theirs);
    node.AddBroadcastSignal(none);
    ASSERT_EQ(first.WriteBroadcastTableFile(folder.Path("t.cfg"), false), 0);
    CBroadcastTable table;
    ASSERT_EQ(table.ReadFile(folder.Path("t.cfg")), 0);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(table.HasMessage(mine->m_messageId));
    // a.Mine and a.Theirs are each the first signal of their network and so both have id 0. That
    // is no clash, since ids need to differ only within one network.
    EXPECT_FALSE(first.FindMessageIdClash());

    // After a wrap above 127 signals two messages can share an id: the table is refused.
    CSchemaNodeItem other("/w/b.scm");
    Join(other, first);
    auto clash = MakeSignal("b.Clash", &first);
    other.AddBroadcastSignal(clash);
    // Sets the shared id by hand, in place of adding enough signals to wrap the counter.
    clash->m_messageId = mine->m_messageId;
    std::string error;
    // The message has to name the network and both signals, so that a user can find them, and the
    // refusal must leave no file behind.
    EXPECT_EQ(first.WriteBroadcastTableFile(folder.Path("t2.cfg"), false, &error), CBroadcastTable::kBadFile);
    EXPECT_NE(error.find("First"), std::string::npos);
    EXPECT_NE(error.find("a.Mine"), std::string::npos);
    EXPECT_NE(error.find("b.Clash"), std::string::npos);
    EXPECT_TRUE(first.FindMessageIdClash());
    EXPECT_FALSE(TempFolder::Exists(folder.Path("t2.cfg")));
}

TEST_F(NetworkRulesTest, ConfigurationNamesStationsRanksAndServerAttributes)
{
    TempFolder folder;
    CBroadcastNetwork network("Line");
    CSchemaNodeItem schema("/w/a.scm");
    COPCServerNodeItem quiet, talking;
    Join(schema, network);
    Join(quiet, network);
    Join(talking, network);
    talking.AddBroadcastSignal(MakeSignal("S.X", &network));
    ASSERT_EQ(network.WriteNetworkConfigFile(folder.Path("net.cfg")), 0);
    CNetworkConfig config;
    ASSERT_EQ(config.ReadFile(folder.Path("net.cfg")), 0);
    EXPECT_EQ(config.GetNetworkId(), network.m_networkId);
    EXPECT_EQ(config.GetNetworkVersion(), network.m_version);
    NetworkNodeEntry entry;
    // In joining order: 0 for the schema, 1 for a server that broadcasts nothing on this network,
    // 2 for one that does. The signal added to talking is all that sets the two servers apart.
    const uint8_t attributes[] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(config.GetNode(i, entry), 0);
        EXPECT_EQ(entry.m_stationId, i + 1);
        EXPECT_EQ(entry.m_attributes, attributes[i]);
    }
}

} // namespace

namespace {

// What processing registers through the node: a broadcaster's signal added with its station and
// message id, updated in place, moved to the network of a changed medium, found by receivers.
TEST_F(NetworkRulesTest, ProcessingPublishesAndFindsSignalsThroughTheNode)
{
    CBroadcastNetwork line("Line"), link("Link");
    link.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    CSchemaNodeItem other("/w/other.scm");
    CSchemaNodeItem node("/w/a.scm");
    Join(other, line);
    Join(node, line);
    Join(node, link);
    IWorkspaceQueries& queries = node;
    NetworkBroadcastValues values;
    values.m_operatorId = 77;
    values.m_name = "a.Flow";
    values.m_medium = static_cast<uint8_t>(CommMedium::RS485);
    values.m_kind = static_cast<uint8_t>(NetSignalKind::Digital);
    EXPECT_EQ(queries.PublishBroadcastSignal(values), 0);
    ASSERT_EQ(queries.CountBroadcastSignals(), 1);
    // The reference is kept across the later publishing calls. That it shows the new value and
    // then the new network proves that the signal is changed in place and not replaced.
    const CBroadcastSignal& signal = *node.GetBroadcastSignal(0);
    EXPECT_EQ(signal.m_network, &line);
    // The other schema joined the line first and holds station 1, so this node broadcasts as 2.
    EXPECT_EQ(signal.m_sourceStationId, 2);
    EXPECT_TRUE(queries.HasSignalForOperator(77));

    const uint16_t version = line.m_version;
    values.m_initialValue = 5;
    queries.PublishBroadcastSignal(values);
    EXPECT_EQ(queries.CountBroadcastSignals(), 1);
    EXPECT_EQ(line.m_version, version); // an update in place takes no new id
    EXPECT_EQ(signal.m_initialValue, 5);

    // The critical flag starts at 1, so that the 0 expected below must have been written by the
    // lookup.
    uint8_t id = 0, bit = 0, critical = 1;
    EXPECT_TRUE(other.FindNetworkSignal(0, "a.Flow", id, bit, critical));
    EXPECT_EQ(id, signal.m_messageId);
    EXPECT_EQ(critical, 0);
    EXPECT_FALSE(other.FindNetworkSignal(1, "a.Flow", id, bit, critical));

    // The new medium selects the link, the network of that kind the node belongs to. The signal
    // moves there and its source station becomes 127, while the node's own id on the link is 126.
    values.m_medium = static_cast<uint8_t>(CommMedium::RS232);
    values.m_hmiDocument = false;
    queries.PublishBroadcastSignal(values);
    EXPECT_EQ(signal.m_network, &link);
    EXPECT_EQ(signal.m_sourceStationId, 127);
    EXPECT_EQ(queries.StationIdOnMedium(1), 126); // the schema joined the empty link first
    queries.RemoveBroadcastSignalAt(0);
    EXPECT_EQ(queries.CountBroadcastSignals(), 0);
}

// Processing asks the node for the kind of a network signal (a receiver's check), its own
// signal's message id (a broadcaster's) and the members publishing one name twice.
TEST_F(NetworkRulesTest, NodeAnswersKindsOwnIdsAndDuplicateNames)
{
    CBroadcastNetwork line("Line");
    CSchemaNodeItem pump("/w/pump.scm"), tank("/w/tank.scm"), panel("/w/panel.scm");
    Join(pump, line);
    Join(tank, line);
    Join(panel, line);
    pump.AddBroadcastSignal(MakeSignal("pump.Run", &line, NetSignalKind::Mixed));
    tank.AddBroadcastSignal(MakeSignal("tank.Level", &line));
    tank.AddBroadcastSignal(MakeSignal("tank.Level", &line));
    pump.AddBroadcastSignal(MakeSignal("tank.Level", &line));
    // The panel publishes nothing. A signal it finds on the network must therefore come from
    // another member, and a question about its own signals must fail even for a name that the pump
    // publishes.
    const IWorkspaceQueries& queries = panel;
    const uint8_t rs485 = static_cast<uint8_t>(CommMedium::RS485);

    uint8_t kind = 0;
    EXPECT_TRUE(queries.FindNetworkSignalKind(rs485, "pump.Run", kind));
    EXPECT_EQ(kind, static_cast<uint8_t>(NetSignalKind::Mixed));
    EXPECT_FALSE(queries.FindNetworkSignalKind(rs485, "pump.Stop", kind));
    EXPECT_FALSE(queries.FindNetworkSignalKind(static_cast<uint8_t>(CommMedium::RS232), "pump.Run", kind));

    uint8_t id = 0;
    EXPECT_TRUE(static_cast<const IWorkspaceQueries&>(pump).FindOwnSignalMessageId("pump.Run", id));
    EXPECT_EQ(id, pump.FindBroadcastSignal("pump.Run")->m_messageId);
    EXPECT_FALSE(queries.FindOwnSignalMessageId("pump.Run", id));

    // The tank publishes the name twice; the pump once, which is no duplicate of its own.
    EXPECT_EQ(queries.CountMembersWithDuplicateSignal(rs485, "tank.Level"), 1);
    EXPECT_EQ(queries.CountMembersWithDuplicateSignal(rs485, "pump.Run"), 0);
}

} // namespace

// A network holding more stations than a configuration file carries (an old or crafted file that
// got past the reader) makes the writer fail and say why; it never writes a shortened list.
TEST_F(NetworkRulesTest, AConfigurationTooSmallForTheMembersIsNotWritten)
{
    TempFolder folder;
    // The nodes outlive the network that lists them, as the workspace's own lists make sure.
    std::vector<std::unique_ptr<CSchemaNodeItem>> nodes;
    CBroadcastNetwork network(0, 0);
    network.SetName("Plant bus");
    for (int i = 0; i < 256; ++i) {
        nodes.push_back(std::make_unique<CSchemaNodeItem>(folder.Path("s" + std::to_string(i) + ".scm")));
        network.LinkMember(nodes.back().get());
    }
    const std::string path = folder.Path("net.cfg");
    std::string error;
    // The member count is checked against what the file can hold before the path is touched, so
    // the refusal leaves not even an empty file.
    EXPECT_EQ(network.WriteNetworkConfigFile(path, &error), CNetworkConfig::kBadFile);
    EXPECT_EQ(error, "The network Plant bus has 256 stations, more than a network configuration can hold.");
    EXPECT_FALSE(TempFolder::Exists(path));
}

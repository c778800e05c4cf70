// Workspace memberships on the real channel manager, with the simulated controller on a
// pseudo-terminal: the channels they open, and the network files those channels read.
#include "app/WorkspaceChannels.h"
#include "app/SimulationNetworkLoader.h"
#include "comm/BroadcastTable.h"
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/LinkTablesFactory.h"
#include "comm/NetworkConfig.h"
#include "comm/NetworkConfigPaths.h"
#include "platform/PrivateTempFolder.h"
#include "support/PacketPeer.h"
#include "support/PseudoTerminalPair.h"
#include "support/RecordingMonitor.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/HMINodeItem.h"
#include "workspace/SchemaNodeItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Linux lists one directory per thread of the process under /proc/self/task, so counting the
// entries also catches a thread that was left running after its channel closed.
size_t ThreadCount()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// COM 1 leads to the simulated controller (station 127), COM 2 to a quiet line; the
// application's channel interface is installed over a manager with the real tables.
class WorkspaceChannelsTest : public ::testing::Test
{
protected:
    WorkspaceChannelsTest()
    {
        CommPortOptions options;
        // Any port number other than 1 leads to the quiet line. The function captures the fixture
        // and is called when a port is opened, so both terminal pairs must still exist then.
        options.m_devicePath = [this](int number) {
            return number == 1 ? m_controllerLine.SlavePath() : m_quietLine.SlavePath();
        };
        options.m_tables = &m_tables;
        m_manager.SetPortOptions(options);
        SetNetworkChannels(&m_channels);
    }
    // The interface is installed for the whole process, so it is taken out before m_channels is
    // destroyed; otherwise the next user would reach a dead object.
    ~WorkspaceChannelsTest() override { SetNetworkChannels(nullptr); }

    // Joins the node the way the dialogs do.
    static void Join(CNodeItem& node, CBroadcastNetwork& network)
    {
        node.JoinNetwork(&network);
        network.AddMember(&node);
    }

    // Puts the membership on a port of its own.
    static void PutOnPort(CNodeItem& node, CBroadcastNetwork& network, uint8_t port)
    {
        // These settings are kept per network, not per node: in the second test the panel uses
        // port 1 for the line and port 2 for the bus. JoinOnPort therefore joins first and sets
        // the port afterwards.
        node.SetChannelType(&network, network.m_type);
        node.SetHardwareMode(&network, CCommPort::kModeSerial);
        node.SetPort(&network, port);
    }

    static void JoinOnPort(CNodeItem& node, CBroadcastNetwork& network, uint8_t port)
    {
        Join(node, network);
        PutOnPort(node, network, port);
    }

    static std::shared_ptr<CBroadcastSignal> Publish(CNodeItem& node, CBroadcastNetwork& network,
                                                     const std::string& name, float initialValue, int latency)
    {
        // The source station is read from the node's membership, so the node must have joined the
        // network before it publishes. The message id is not set here; tests read it from the
        // returned signal instead of assuming a value.
        auto signal = std::make_shared<CBroadcastSignal>();
        signal->m_name = name;
        signal->m_kind = static_cast<uint8_t>(NetSignalKind::Analog);
        signal->m_network = &network;
        signal->m_medium = network.m_type;
        signal->m_sourceStationId = node.GetStationId(&network);
        signal->m_initialValue = initialValue;
        signal->m_latency = latency;
        node.AddBroadcastSignal(signal);
        return signal;
    }

    // Submits a request from station 126 to the controller at 127 and returns at once. The caller
    // waits on the completion, which is shared with the request so that it can still be examined
    // after the channel has closed.
    std::shared_ptr<CTransferCompletion> Get(ChannelHandle channel, uint8_t id)
    {
        TransferRequest request;
        request.m_channel = channel;
        request.m_id = id;
        request.m_source = 127;
        request.m_destination = 126;
        request.m_completion = std::make_shared<CTransferCompletion>();
        m_manager.SubmitTransfer(request);
        return request.m_completion;
    }

    // Members are destroyed in reverse order, so the channels go before the manager, and the
    // manager before the tables, the monitor and the lines it works with. Keep this order when
    // adding members.
    CPseudoTerminalPair m_controllerLine;
    CPseudoTerminalPair m_quietLine;
    CPacketPeer m_controller{std::make_unique<CFdPeerLine>(m_controllerLine.MasterFd())};
    CRecordingMonitor m_monitor;
    CLinkTableFactory m_tables;
    CChannelManager m_manager{m_monitor};
    // Empty means that the application has no default channel. The function given to m_channels
    // reads this member when it is called, so a test can set it after construction.
    std::optional<ChannelHandle> m_defaultChannel;
    CWorkspaceChannels m_channels{m_manager, [this] { return m_defaultChannel; }};
};

TEST_F(WorkspaceChannelsTest, AMembershipOpensARealChannelWhichPausesAndClosesWithoutAThreadLeft)
{
    CBroadcastNetwork line("Line");
    line.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    CHMINodeItem panel("/w/panel.hmi");
    Join(panel, line);
    ASSERT_EQ(panel.GetStationId(&line), 126);

    // On the default port the membership uses the application's default channel, whole.
    m_defaultChannel = 0x0A0B0C01;
    EXPECT_EQ(panel.GetNetworkChannel(&line), 0x0A0B0C01u);
    EXPECT_EQ(m_manager.OpenChannelCount(), 0u);

    // Taken before the port is opened, as the baseline for the two later checks that closing a
    // channel also ends its thread.
    const size_t threadsBefore = ThreadCount();
    PutOnPort(panel, line, 1);
    const std::optional<ChannelHandle> channel = panel.GetNetworkChannel(&line);
    ASSERT_TRUE(channel);
    EXPECT_EQ(panel.GetNetworkChannel(&line), channel) << "held, not opened again";
    EXPECT_EQ(m_manager.OpenChannelCount(), 1u);
    ASSERT_NE(m_manager.GetLinkState(*channel), nullptr);
    EXPECT_EQ(m_manager.GetLinkState(*channel)->OwnStation(), 126);

    // In transmit role the channel reaches the controller on the line.
    NetworkChannels().SetChannelRole(*channel, ' ');
    m_controller.SetVersion(212);
    auto version = Get(*channel, 3);
    ASSERT_TRUE(version->WaitFinished(5s));
    EXPECT_EQ(version->Outcome(), TransferOutcome::done);
    // The version comes back as two bytes, low byte first; 212 fits in the first, so the second is
    // 0.
    EXPECT_EQ(version->Reply(), (Bytes{212, 0}));

    // Paused, it sends nothing more.
    NetworkChannels().PauseChannel(*channel);
    // An exchange already under way gets time to finish before the headers are counted, or a late
    // one would look like traffic sent while paused.
    std::this_thread::sleep_for(200ms);
    const size_t headersWhilePaused = m_controller.Headers().size();
    // This request stays pending on the paused channel and is examined again after the close,
    // which must finish it.
    auto held = Get(*channel, 3);
    EXPECT_FALSE(held->WaitFinished(300ms));
    EXPECT_EQ(m_controller.Headers().size(), headersWhilePaused);

    // A changed port closes the channel and its thread; the old handle now reaches nothing.
    panel.SetPort(&line, 2);
    EXPECT_EQ(m_manager.OpenChannelCount(), 0u);
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_EQ(m_manager.SetChannelRole(*channel, CCommPort::kRoleTransmit), CommError::kInvalidChannel);
    EXPECT_EQ(m_manager.ResumeChannel(*channel), CommError::kInvalidChannel);
    EXPECT_TRUE(held->WaitFinished(1s)) << "a requester of the closed channel is not left waiting";

    // The next open reuses the slot under a new generation, so the stale handle stays dead.
    const std::optional<ChannelHandle> reopened = panel.GetNetworkChannel(&line);
    ASSERT_TRUE(reopened);
    // The low byte of a handle names the slot and the remaining bits tell one use of that slot
    // from the next. Equal low bytes with unequal handles therefore show reuse without the old
    // handle coming back to life.
    EXPECT_EQ(*reopened & 0xFF, *channel & 0xFF);
    EXPECT_NE(*reopened, *channel);
    EXPECT_EQ(m_manager.ResumeChannel(*channel), CommError::kInvalidChannel);
    panel.CloseNetworkChannel(&line);
    EXPECT_EQ(m_manager.OpenChannelCount(), 0u);
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(WorkspaceChannelsTest, AnHmiStationsChannelsReadTheNetworkFilesTheWorkspaceWrote)
{
    CBroadcastNetwork line("Line"), bus("Bus");
    line.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    bus.m_type = static_cast<uint8_t>(NetworkType::MultiDrop);
    CHMINodeItem panel("/w/panel.hmi");
    CSchemaNodeItem plc("/w/plc.scm");
    // Only the panel is put on ports, since the channels under test are its own. The schema node
    // joins both networks as a member and a signal source, without a port.
    JoinOnPort(panel, line, 1);
    Join(plc, line);
    JoinOnPort(panel, bus, 2);
    Join(plc, bus);
    // The ranking runs once both stations have joined the bus; the end of the test expects two
    // different ranks and finds them again in the channel's configuration.
    bus.UpdateMasterRanking();
    ASSERT_EQ(panel.GetStationId(&line), 126);
    ASSERT_EQ(plc.GetStationId(&line), 127);
    auto setpoint = Publish(panel, line, "panel.Setpoint", 50.0f, 300);
    auto temperature = Publish(plc, line, "plc.Temperature", 0.0f, 700);
    auto alarm = Publish(plc, bus, "plc.Alarm", 0.0f, 1000);

    CSimulationNetworkLoader loader(m_manager);
    ASSERT_EQ(loader.LoadNetworks(panel), 0);

    // The files are where the one naming rule puts them, and the real readers take them back.
    CBroadcastTable written;
    ASSERT_EQ(written.ReadFile(networkfiles::SimulationBroadcastTablePath(SimulationNetwork::PointToPoint)),
              0);
    // The setpoint and the temperature belong to the line; the alarm was published on the bus and
    // is not counted here.
    EXPECT_EQ(written.GetCount(), 2);
    for (const std::string& path :
         {networkfiles::SimulationBroadcastTablePath(SimulationNetwork::PointToPoint),
          networkfiles::SimulationNetworkConfigPath(SimulationNetwork::MultiDrop)})
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(PrivateTempFolder()));
    EXPECT_EQ(std::filesystem::path(networkfiles::SimulationNetworkConfigPath(SimulationNetwork::MultiDrop))
                  .filename(),
              "net1.cfg");
    CNetworkConfig lineConfig;
    ASSERT_EQ(lineConfig.ReadFile(networkfiles::SimulationNetworkConfigPath(SimulationNetwork::PointToPoint)),
              0);
    EXPECT_EQ(lineConfig.GetNetworkId(), line.m_networkId);
    EXPECT_EQ(lineConfig.GetNodeCount(), 2);

    // The point-to-point channel holds the line's table ...
    const ChannelHandle lineChannel = panel.GetNetworkChannel(&line).value();
    auto lineLink = m_manager.GetLinkState(lineChannel);
    ASSERT_NE(lineLink, nullptr);
    ILinkBroadcastTable& lineTable = lineLink->NonCriticalTable();
    // Each pair is a source station and the latency of its signal: the panel's setpoint gives 126
    // with 300, the schema node's temperature gives 127 with 700.
    EXPECT_EQ(lineTable.SourceStations(),
              (std::vector<std::pair<uint8_t, uint32_t>>{{126, 300}, {127, 700}}));
    EXPECT_EQ(lineTable.SourceStationOf(temperature->m_messageId), 127);
    EXPECT_EQ(lineTable.EntryCount(), 2) << "the bus's signal stays out of the line's table";
    // ... and broadcasts the panel's own value to the controller.
    const uint16_t value = setpoint->GetScaledInitialValue();
    // A block is the message id, the value with its low byte first, and a check byte that brings
    // the sum of all four to zero modulo 256. With id 1 and value 0x1234 the first three bytes add
    // up to 0x47, so the check byte is 0xB9.
    const Bytes ownBlock{setpoint->m_messageId, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                         static_cast<uint8_t>(-(setpoint->m_messageId + (value & 0xFF) + (value >> 8)))};
    bool broadcast = false;
    // The broadcast goes out on the channel's own schedule, so the test looks up to 50 times, 100
    // ms apart, and gives up after about five seconds.
    for (int turn = 0; turn < 50 && !broadcast; ++turn) {
        for (const CPacketPeer::Message& message : m_controller.Messages())
            broadcast =
                broadcast || (message.m_id == 10 && message.m_source == 126 && message.m_data == ownBlock);
        if (!broadcast)
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(broadcast) << "the panel's broadcast block reached the controller";

    // The multi-drop channel holds the bus's table and configuration.
    const ChannelHandle busChannel = panel.GetNetworkChannel(&bus).value();
    EXPECT_NE(busChannel, lineChannel);
    auto busLink = m_manager.GetLinkState(busChannel);
    ASSERT_NE(busLink, nullptr);
    EXPECT_EQ(busLink->OwnStation(), panel.GetStationId(&bus));
    EXPECT_EQ(busLink->NonCriticalTable().EntryCount(), 1);
    EXPECT_EQ(busLink->NonCriticalTable().SourceStationOf(alarm->m_messageId), plc.GetStationId(&bus));
    ILinkNetworkConfig& busConfig = busLink->NetworkConfig();
    EXPECT_EQ(busConfig.NetworkId(), bus.m_networkId);
    EXPECT_EQ(busConfig.NetworkVersion(), bus.m_version);
    const std::vector<LinkNetworkNode> nodes = busConfig.Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    // The nodes come in the order in which they joined the bus, the panel first.
    EXPECT_EQ(nodes[0].m_station, panel.GetStationId(&bus));
    EXPECT_EQ(nodes[0].m_masterRank, panel.GetMasterRank(&bus));
    EXPECT_EQ(nodes[1].m_station, plc.GetStationId(&bus));
    EXPECT_EQ(nodes[1].m_masterRank, plc.GetMasterRank(&bus));
    EXPECT_NE(nodes[0].m_masterRank, nodes[1].m_masterRank);
}

TEST_F(WorkspaceChannelsTest, AStationWithoutAChannelStillGetsItsFilesAndReportsTheMissingChannel)
{
    CBroadcastNetwork line("Line");
    line.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
    CHMINodeItem panel("/w/panel.hmi");
    Join(panel, line); // on the default port, and the application has no default channel
    const std::string table = networkfiles::SimulationBroadcastTablePath(SimulationNetwork::PointToPoint);
    // An earlier test may have left this file behind; removing it makes the later check prove that
    // this load wrote it.
    std::filesystem::remove(table);
    CSimulationNetworkLoader loader(m_manager);
    // The error concerns only the channel. The table is written all the same, so a caller must not
    // take this result to mean that nothing was put on disk.
    EXPECT_EQ(loader.LoadPointToPoint(panel, line), CommError::kInvalidChannel);
    EXPECT_TRUE(std::filesystem::exists(table));
    EXPECT_EQ(m_manager.OpenChannelCount(), 0u);
}

} // namespace

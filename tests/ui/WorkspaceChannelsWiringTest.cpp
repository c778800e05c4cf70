// The application's start-up wiring: workspace memberships reach the application's channel
// manager, whose channels read the real broadcast tables and network configurations.
#include "UiTestEnvironment.h"
#include "app/SimulationNetworkLoader.h"
#include "app/ui/QuillstoneApp.h"
#include "comm/ChannelManager.h"
#include "platform/ComPortMap.h"
#include "support/PseudoTerminalPair.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/HMINodeItem.h"
#include "workspace/SchemaNodeItem.h"

#include <gtest/gtest.h>

namespace {
using Env = UiTestEnvironment;

// The broadcast tables are checked through the link state of the channel the panel's membership
// gets, so the nodes must have joined the bus and the signal must exist before the channel is
// loaded.
TEST(WorkspaceChannelsWiring, AMembershipOpensAnApplicationChannelWithTheRealTables)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CPseudoTerminalPair line;
    // The entry is stored before OpenDefaultChannel reads the port map again; COM9 then leads to
    // the slave end of the pseudo terminal, and SetPort(&bus, 9) below picks it.
    Env::Store().WriteString(CComPortMap::kSection, "COM9", line.SlavePath());
    app.OpenDefaultChannel(true); // takes the port map in again
    // Counted after the default channel call, so the later openBefore + 1 stands for the bus
    // channel alone.
    const size_t openBefore = app.Channels().OpenChannelCount();
    {
        // The inner scope ends the lives of the nodes before the last count. Locals go in reverse
        // order, so plc and panel are destroyed while the bus they joined still exists.
        CBroadcastNetwork bus("Bus");
        CHMINodeItem panel(Env::Path("panel.hmi"));
        CSchemaNodeItem plc(Env::Path("plc.scm"));
        for (CNodeItem* node : {static_cast<CNodeItem*>(&panel), static_cast<CNodeItem*>(&plc)}) {
            // Membership is entered on both sides, in the node and in the network's member list.
            node->JoinNetwork(&bus);
            bus.AddMember(node);
        }
        auto alarm = std::make_shared<CBroadcastSignal>();
        alarm->m_name = "plc.Alarm";
        alarm->m_network = &bus;
        alarm->m_medium = bus.m_type;
        alarm->m_sourceStationId = plc.GetStationId(&bus);
        plc.AddBroadcastSignal(alarm);
        panel.SetHardwareMode(&bus, CCommPort::kModeSerial);
        panel.SetPort(&bus, 9);

        const std::optional<ChannelHandle> channel = panel.GetNetworkChannel(&bus);
        ASSERT_TRUE(channel);
        EXPECT_EQ(app.Channels().OpenChannelCount(), openBefore + 1);
        EXPECT_EQ(CSimulationNetworkLoader(app.Channels()).LoadMultiDrop(panel, bus), 0);
        auto link = app.Channels().GetLinkState(*channel);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->NonCriticalTable().SourceStationOf(alarm->m_messageId), plc.GetStationId(&bus));
        EXPECT_EQ(link->NetworkConfig().Nodes().size(), 2u);
        EXPECT_EQ(link->NetworkConfig().NetworkId(), bus.m_networkId);
    }
    EXPECT_EQ(app.Channels().OpenChannelCount(), openBefore) << "the membership closed its channel";
    Env::Store().DeleteValue(CComPortMap::kSection, "COM9");
}

} // namespace

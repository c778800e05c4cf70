#include "FakeUserPrompts.h"
#include "FakeWorkspaceShell.h"
#include "app/NumberedRecentFileList.h"
#include "app/PreferencesData.h"
#include "app/WorkspaceCommands.h"
#include "platform/SettingsStore.h"
#include "support/FakeWorkspaceHost.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

namespace {

// The network commands of the workspace trees, through the headless commands the dialogs hand
// their results to: a multi-drop bus "Bus" with three schemas whose documents give memory sizes
// 300, 100 and 200, the first publishing a critical and a plain signal.
class WorkspaceNodeCommandsTest : public ::testing::Test
{
protected:
    WorkspaceNodeCommandsTest()
        : m_recent(0, "Recent Workspace List", "Workspace%d", 4, 30),
          m_commands({m_ws, m_prefs, m_settings, m_prompts, m_shell, [](int) {}, &m_recent, [] {}})
    {
        m_ws.SetPathName("/w/plant.qsw");
        m_bus = m_ws.GetNetwork(m_ws.AddNetwork(CBroadcastNetwork("Bus")));
        const int32_t sizes[] = {300, 100, 200};
        for (int i = 0; i < 3; ++i) {
            const std::string path = "/w/s" + std::to_string(i) + ".scm";
            m_host.AddDocument(path).m_memorySize = sizes[i];
            CNodeItem* node = m_ws.GetNode(m_ws.AddNode(std::make_unique<CSchemaNodeItem>(path)));
            node->JoinNetwork(m_bus);
            m_bus->AddMember(node);
            m_nodes.push_back(node);
        }
        for (const auto& [name, critical] : {std::pair{"s0.Alarm", 1}, std::pair{"s0.Level", 0}}) {
            auto signal = std::make_shared<CBroadcastSignal>();
            signal->m_name = name;
            signal->m_network = m_bus;
            signal->m_medium = m_bus->m_type;
            signal->m_critical = static_cast<uint8_t>(critical);
            signal->m_latency = 1000;
            m_nodes[0]->AddBroadcastSignal(signal);
        }
        m_ws.SetModified(false);
    }

    FakeWorkspaceHost m_host;
    FakeNetworkChannels m_channels;
    CWorkspace m_ws;
    CPreferencesData m_prefs;
    CMemorySettingsStore m_settings;
    FakeUserPrompts m_prompts;
    FakeWorkspaceShell m_shell;
    CNumberedRecentFileList m_recent;
    CWorkspaceCommands m_commands;
    CBroadcastNetwork* m_bus = nullptr;
    std::vector<CNodeItem*> m_nodes;
};

// "Network properties" (940): a changed type first removes every member, then is stored; a new
// name renames; a new critical latency reaches the critical signals and bumps the version once;
// a speed byte other than '0' becomes '0'. Nothing changed leaves the version alone.
TEST_F(WorkspaceNodeCommandsTest, NetworkPropertiesApplyTheirRules)
{
    const uint8_t multiDrop = static_cast<uint8_t>(NetworkType::MultiDrop);
    const uint8_t pointToPoint = static_cast<uint8_t>(NetworkType::PointToPoint);

    const uint16_t start = m_bus->m_version;
    m_commands.ApplyNetworkProperties(*m_bus, "Bus", multiDrop, 100);
    EXPECT_EQ(m_bus->m_version, start);
    EXPECT_FALSE(m_ws.IsModified());
    EXPECT_EQ(m_shell.m_rebuilds, 1);

    m_bus->m_speedIndex = 0;
    m_commands.ApplyNetworkProperties(*m_bus, "Main bus", multiDrop, 250);
    EXPECT_EQ(m_bus->m_speedIndex, '0');
    EXPECT_EQ(m_bus->GetName(), "Main bus");
    EXPECT_EQ(m_bus->m_criticalLatency, 250);
    EXPECT_EQ(m_bus->m_version, start + 1);
    EXPECT_EQ(m_nodes[0]->FindBroadcastSignal("s0.Alarm")->m_latency, 250);
    EXPECT_EQ(m_nodes[0]->FindBroadcastSignal("s0.Level")->m_latency, 1000);
    EXPECT_EQ(m_bus->GetMemberCount(), 3);
    EXPECT_TRUE(m_ws.IsModified());

    m_commands.ApplyNetworkProperties(*m_bus, "Main bus", pointToPoint, 250);
    EXPECT_EQ(m_bus->m_type, pointToPoint);
    EXPECT_EQ(m_bus->GetMemberCount(), 0);
    for (const CNodeItem* node : m_nodes)
        EXPECT_FALSE(node->IsOnNetwork(m_bus));
    EXPECT_EQ(m_bus->m_version, start + 4); // one bump for each member removed
    EXPECT_EQ(m_shell.m_rebuilds, 3);
}

// "Re-assign master ranking" (943) ranks afresh by memory size, whatever ranks stood before: the
// smallest schema becomes the master and the largest gets 255.
TEST_F(WorkspaceNodeCommandsTest, ReassigningTheMasterRankingRanksByMemorySize)
{
    m_nodes[0]->SetMasterRank(m_bus, 1);
    m_nodes[0]->SetStationType(m_bus, static_cast<uint8_t>(StationType::Master));
    m_nodes[1]->SetMasterRank(m_bus, 255);
    m_nodes[2]->SetMasterRank(m_bus, 2);
    const uint16_t version = m_bus->m_version;
    m_commands.ReassignMasterRanking(*m_bus);
    EXPECT_EQ(m_nodes[0]->GetMasterRank(m_bus), 255);
    EXPECT_EQ(m_nodes[1]->GetMasterRank(m_bus), 1);
    EXPECT_EQ(m_nodes[2]->GetMasterRank(m_bus), 2);
    EXPECT_EQ(m_nodes[1]->GetStationType(m_bus), static_cast<uint8_t>(StationType::Master));
    EXPECT_EQ(m_nodes[0]->GetStationType(m_bus), static_cast<uint8_t>(StationType::Slave));
    EXPECT_EQ(m_nodes[2]->GetStationType(m_bus), static_cast<uint8_t>(StationType::Slave));
    EXPECT_NE(m_bus->m_version, version);
    EXPECT_EQ(m_shell.m_rebuilds, 1);
}

} // namespace

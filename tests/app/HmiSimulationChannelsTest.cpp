#include "app/HmiSimulationChannels.h"
#include "support/FakeHmiChannels.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/HMINodeItem.h"
#include "workspace/Workspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A workspace with one HMI station on a point-to-point and a multi-drop network, each on its own
// port, so that the station's memberships hold channels of their own.
class HmiStationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pointToPoint = AddNetwork("Plant", NetworkType::PointToPoint);
        m_multiDrop = AddNetwork("Field", NetworkType::MultiDrop);
        m_node = m_workspace.GetNode(m_workspace.AddNode(std::make_unique<CHMINodeItem>("/w/panel.hmi")));
        for (CBroadcastNetwork* network : {m_pointToPoint, m_multiDrop}) {
            m_node->JoinNetwork(network);
            network->AddMember(m_node);
        }
        m_node->SetPort(m_pointToPoint, 3);
        m_node->SetPort(m_multiDrop, 4);
    }

    CBroadcastNetwork* AddNetwork(const std::string& name, NetworkType type)
    {
        CBroadcastNetwork network(name);
        network.m_type = static_cast<uint8_t>(type);
        return m_workspace.GetNetwork(m_workspace.AddNetwork(network));
    }

    // What the run's start does: the station's channels are in use.
    void OpenStationChannels()
    {
        m_channels.m_nextIndex = 5;
        m_node->GetNetworkChannel(m_pointToPoint);
        m_node->GetNetworkChannel(m_multiDrop);
        m_channels.m_calls.clear();
    }

    FakeHmiChannels m_channels;
    CWorkspace m_workspace;
    CBroadcastNetwork* m_pointToPoint = nullptr;
    CBroadcastNetwork* m_multiDrop = nullptr;
    CNodeItem* m_node = nullptr;
};

TEST_F(HmiStationTest, OrderOfResumePauseAndReleaseThroughARun)
{
    CHmiSimulationChannels hmi(m_channels);
    const Calls release = {"stopBroadcasts:5", "stopPinging:5", "close:5", "close:6"};
    auto run = [&](auto steps) {
        OpenStationChannels();
        hmi.OnStarted(CHmiStationRelease(m_workspace, *m_node));
        steps();
        return m_channels.m_calls;
    };
    auto with = [](Calls calls, const Calls& tail) {
        calls.insert(calls.end(), tail.begin(), tail.end());
        return calls;
    };

    EXPECT_EQ(run([&] {
                  hmi.OnPaused();
                  hmi.OnResumed();
                  hmi.OnStopped(false);
                  hmi.OnViewClosing(); // released at stop already
              }),
              with({"resume", "pause", "resume", "pause"}, release));
    EXPECT_EQ(run([&] {
                  hmi.OnPaused();
                  hmi.OnStopped(true); // a paused view's channel is not paused twice
              }),
              with({"resume", "pause"}, release));
    EXPECT_EQ(run([&] {
                  hmi.OnViewClosing(); // destroyed while simulating
                  hmi.OnViewClosing();
              }),
              with({"resume"}, release));

    m_channels.m_calls.clear();
    hmi.OnStarted(std::nullopt); // a schema at no station
    hmi.OnStopped(false);
    EXPECT_EQ(m_channels.m_calls, (Calls{"resume", "pause"}));
}

// Only the traffic of a channel in use is stopped: no channel is opened to be closed again; a
// membership on the default port stops the default channel's traffic and closes nothing.
TEST_F(HmiStationTest, ReleaseOpensNothingAndStopsTheDefaultChannelsTraffic)
{
    const CHmiStationRelease release(m_workspace, *m_node);
    release.Release(m_channels);
    EXPECT_EQ(m_channels.m_calls, Calls{});

    m_node->SetPort(m_pointToPoint, netconst::kDefaultPort);
    release.Release(m_channels);
    EXPECT_EQ(m_channels.m_calls, (Calls{"stopBroadcasts:0", "stopPinging:0"}));
}

// A station removed from the workspace during the run took its channels with it; the release
// does not reach the node that is gone.
TEST_F(HmiStationTest, StationRemovedDuringTheRunIsNotReleased)
{
    OpenStationChannels();
    const CHmiStationRelease release(m_workspace, *m_node);
    m_workspace.RemoveNode(m_node);
    const Calls closedByRemoval = m_channels.m_calls;
    EXPECT_THAT(closedByRemoval, ::testing::UnorderedElementsAre("close:5", "close:6"));
    release.Release(m_channels);
    EXPECT_EQ(m_channels.m_calls, closedByRemoval);
}

} // namespace

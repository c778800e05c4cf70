#include "app/HmiSimulationChannels.h"
#include "support/HmiStationWorkspace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A workspace with one HMI station on a point-to-point and a multi-drop network.
class HmiStationTest : public ::testing::Test
{
protected:
    void OpenStationChannels() { m_networks.OpenChannels(*m_node, m_channels); }

    FakeHmiChannels m_channels;
    CWorkspace m_workspace;
    HmiStationNetworks m_networks = HmiStationNetworks::AddTo(m_workspace);
    CNodeItem* m_node = m_networks.AddStation(m_workspace, "/w/panel.hmi");
};

TEST_F(HmiStationTest, OrderOfResumePauseAndReleaseThroughARun)
{
    CHmiSimulationChannels hmi(m_channels);
    const Calls release = HmiStationNetworks::ReleaseCalls();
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

    m_node->SetPort(m_networks.m_pointToPoint, netconst::kDefaultPort);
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

#include "app/HmiChannelControl.h"
#include "support/ChannelOnPeer.h"

#include <gtest/gtest.h>

namespace {

// The application's control reaches the manager's channels through the handles it is given: a
// handle of no open channel reaches nothing, and a pinging withdrawn by a release is one of those
// scheduled, not all of them.
TEST(HmiChannelControl, ReachesOnlyTheChannelsItIsGiven)
{
    ChannelOnPeer setup;
    ASSERT_EQ(setup.m_opened, 0);
    setup.m_peer.SetSilent(true);
    std::optional<ChannelHandle> defaultChannel;
    CHmiChannelControl control(setup.m_manager, [&] { return defaultChannel; });
    const ChannelHandle none = setup.m_channel ^ 0xFFFF0000u; // another generation of the slot
    // No default channel (its port could not be opened): nothing to resume or pause.
    control.ResumeDefaultChannel();
    control.PauseDefaultChannel();

    constexpr uint32_t kPeriodMs = 100000;
    setup.m_manager.SchedulePings(setup.m_channel, kPeriodMs, -1, -1);
    setup.m_manager.SchedulePings(setup.m_channel, kPeriodMs, -1, -1);
    auto pingQueued = [&] {
        QueuedMessage ping;
        return setup.m_manager.GetQueue(setup.m_channel)->Find(8, 127, 126, ping);
    };
    control.StopPinging(none);
    control.StopBroadcasts(none);
    EXPECT_TRUE(pingQueued());
    control.StopPinging(setup.m_channel);
    EXPECT_TRUE(pingQueued()); // one of two pingings withdrawn
    control.StopPinging(setup.m_channel);
    EXPECT_FALSE(pingQueued());

    // The default channel is looked up at each call: a channel opened later is the one paused,
    // which aborts what it had queued.
    defaultChannel = setup.m_channel;
    auto blocking = setup.Submit(1, 127, 126);
    ASSERT_TRUE(setup.m_peer.WaitForHeaders(1, std::chrono::seconds(2)));
    auto queued = setup.Submit(6, 126, 127, {1, 2}, 0, nullptr, 3);
    control.PauseDefaultChannel();
    ASSERT_TRUE(queued->WaitFinished(std::chrono::seconds(10)));
    EXPECT_EQ(queued->Outcome(), TransferOutcome::aborted);
}

} // namespace

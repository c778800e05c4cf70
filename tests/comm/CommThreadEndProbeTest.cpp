// The end of an operation that timed out asks whether a single-thread controller answers on the
// same device: that probe opens the device itself, so it may run only while the channel is paused
// and nobody resumes the channel until it let the device go.
#include "platform/SerialPort.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace std::chrono_literals;

struct ProbeRig : CommThreadRig
{
    ProbeRig()
    {
        m_peer.m_peer.SetReply(4, {1, 2, 3, 4});
        m_thread.SetSingleThreadProbe([this](const CommThreadRequest&) {
            ++m_probes;
            // As the single-thread link does: the device exclusively, or not at all.
            CSerialPort port;
            m_probeOpened = port.Open(m_peer.m_pair.SlavePath(), CSerialPortSettings{}) == 0;
            if (m_duringProbe)
                m_duringProbe();
            port.Close();
            return false;
        });
    }

    // A serial number query whose first header the controller does not hear: it times out.
    void PostTimedOutQuery()
    {
        m_peer.m_peer.DropHeaders(1);
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = m_peer.m_channel;
        request->m_mayProbeSingleThread = true;
        m_thread.Post(CommOperation::QuerySerialNumber, std::move(request));
    }

    std::atomic<int> m_probes{0};
    std::atomic<bool> m_probeOpened{false};
    std::function<void()> m_duringProbe;
};

TEST(CommThreadEndProbe, RunsOnlyOnAPausedChannelThatStaysPausedUntilTheDeviceIsFree)
{
    // An HMI simulation keeps the channel running: its port is in use, so no probe.
    {
        ProbeRig rig;
        ASSERT_EQ(rig.m_peer.m_manager.HoldChannel(rig.m_peer.m_channel), 0);
        rig.PostTimedOutQuery();
        ASSERT_TRUE(rig.WaitIdle(30s));
        EXPECT_EQ(rig.m_probes, 0);
        EXPECT_EQ(rig.m_host.Log().back(), "error 28752");
        rig.m_peer.m_manager.ReleaseChannel(rig.m_peer.m_channel);
    }
    // A simulation that starts while the probe has the device waits for it; its transfer then
    // goes through, and the next operation finds the port free.
    {
        ProbeRig rig;
        std::shared_ptr<CTransferCompletion> simulation;
        bool finishedUnderProbe = true;
        rig.m_duringProbe = [&] {
            rig.m_peer.m_manager.HoldChannel(rig.m_peer.m_channel);
            simulation = rig.m_peer.Submit(3, 127, 126);
            finishedUnderProbe = simulation->WaitFinished(300ms);
        };
        rig.PostTimedOutQuery();
        ASSERT_TRUE(rig.WaitIdle(30s));
        EXPECT_EQ(rig.m_probes, 1);
        EXPECT_TRUE(rig.m_probeOpened) << "the probe found the device held";
        EXPECT_FALSE(finishedUnderProbe) << "the channel ran while the probe had the device";
        ASSERT_NE(simulation, nullptr);
        EXPECT_TRUE(simulation->WaitFinished(5s));
        EXPECT_EQ(simulation->Outcome(), TransferOutcome::done);
        rig.m_peer.m_manager.ReleaseChannel(rig.m_peer.m_channel);
        auto query = std::make_unique<CommThreadRequest>();
        query->m_channel = rig.m_peer.m_channel;
        rig.m_thread.Post(CommOperation::QuerySerialNumber, std::move(query));
        ASSERT_TRUE(rig.WaitIdle(30s));
        EXPECT_EQ(rig.m_host.Log().back(), "box Controller Serial Number:  67305985");
    }
}

} // namespace

namespace {

// The port lent to the probe at the manager: refused while a user keeps the channel running; a
// user that comes and goes meanwhile leaves it paused, one that stays has it resumed on return.
TEST(ChannelPortLending, OnlyAPausedChannelLendsItsPortAndResumesForUsersStillThere)
{
    ChannelOnPeer line;
    CChannelManager& manager = line.m_manager;
    const ChannelHandle channel = line.m_channel;
    manager.PauseChannel(channel);
    ASSERT_EQ(manager.HoldChannel(channel), 0);
    EXPECT_FALSE(manager.LendPort(channel)) << "the channel runs for its user";
    manager.ReleaseChannel(channel);
    EXPECT_FALSE(manager.LendPort(channel + 0x100)) << "a stale handle";

    ASSERT_TRUE(manager.LendPort(channel));
    manager.HoldChannel(channel);
    manager.ReleaseChannel(channel);
    manager.ReturnPort(channel);
    auto unheld = line.Submit(3, 127, 126);
    EXPECT_FALSE(unheld->WaitFinished(300ms)) << "resumed with nobody holding it";
    manager.HoldChannel(channel);
    EXPECT_TRUE(unheld->WaitFinished(5s));
    manager.ReleaseChannel(channel);

    ASSERT_TRUE(manager.LendPort(channel));
    manager.HoldChannel(channel);
    auto held = line.Submit(3, 127, 126);
    EXPECT_FALSE(held->WaitFinished(300ms)) << "resumed under the borrower";
    manager.ReturnPort(channel);
    EXPECT_TRUE(held->WaitFinished(5s));
    EXPECT_EQ(held->Outcome(), TransferOutcome::done);
    manager.ReleaseChannel(channel);
}

// The progress dialog still offers Cancel while a timed-out operation ends with the probe: a
// Cancel then ends the operation quietly rather than with "Could not send message.", and the
// next operation is not cancelled by it.
TEST(CommThreadEndProbe, ACancelWhileTheOperationEndsIsTheUsersAndQuiet)
{
    ProbeRig rig;
    rig.m_duringProbe = [&] { rig.m_thread.RequestUserAbort(); };
    rig.PostTimedOutQuery();
    ASSERT_TRUE(rig.WaitIdle(30s));
    EXPECT_EQ(rig.m_probes, 1);
    for (const std::string& line : rig.m_host.Log())
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
    EXPECT_EQ(rig.m_host.Log().back(), "end");

    rig.m_duringProbe = nullptr;
    auto query = std::make_unique<CommThreadRequest>();
    query->m_channel = rig.m_peer.m_channel;
    rig.m_thread.Post(CommOperation::QuerySerialNumber, std::move(query));
    ASSERT_TRUE(rig.WaitIdle(30s));
    EXPECT_EQ(rig.m_host.Log().back(), "box Controller Serial Number:  67305985");
}

} // namespace

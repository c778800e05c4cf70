// Channels with their threads against the simulated controller on a pseudo-terminal.
#include "comm/CommErrors.h"
#include "comm/MemoryPipe.h"
#include "platform/SerialPort.h"
#include "support/ChannelOnPeer.h"
#include "support/PacketBytes.h"
#include "support/PipeObjects.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// What makes an open a duplicate is the pair of port number and mode: number 3 is taken for serial
// but still free for a pipe.
TEST(ChannelManager, SamePortAndModeIsRefusedAnotherModeOpens)
{
    CRecordingMonitor monitor;
    CChannelManager manager(monitor);
    ChannelHandle first = 0, second = 0, third = 0;
    ASSERT_EQ(manager.OpenChannel(1, CCommPort::kModeSerial, 126, 3, first), 0);
    EXPECT_EQ(manager.OpenChannel(1, CCommPort::kModeSerial, 126, 3, second), CommError::kInvalidChannel);
    EXPECT_EQ(manager.OpenChannel(1, CCommPort::kModePipe, 126, 3, third), 0);
    EXPECT_EQ(manager.MemoryPipeChannel(), third);
    // The refused open must leave no entry behind, so two channels are counted and not three.
    EXPECT_EQ(manager.OpenChannelCount(), 2u);
}

// A closed channel's slot serves the next open with a new generation: the old handle is dead.
TEST(ChannelManager, SlotsAreReusedAndAStaleHandleReachesNothing)
{
    CRecordingMonitor monitor;
    CChannelManager manager(monitor);
    ChannelHandle old = 0, reused = 0;
    ASSERT_EQ(manager.OpenChannel(1, CCommPort::kModeSerial, 126, 1, old), 0);
    ASSERT_EQ(manager.CloseChannel(old), 0);
    ASSERT_EQ(manager.OpenChannel(1, CCommPort::kModeSerial, 126, 1, reused), 0);
    // The low byte of a handle is the slot, which stays the same on reuse. The bits above it hold
    // the generation, so the complete handles differ.
    EXPECT_EQ(old & 0xFF, reused & 0xFF);
    EXPECT_NE(old, reused);
    EXPECT_EQ(manager.SetChannelRole(old, CCommPort::kRoleTransmit), CommError::kInvalidChannel);
    // Filled in like a request for an open channel, so the stale handle is what gets it refused.
    TransferRequest request;
    request.m_channel = old;
    request.m_id = 3;
    request.m_source = 127;
    request.m_destination = 126;
    EXPECT_EQ(manager.SubmitTransfer(request), CommError::kInvalidChannel);
    EXPECT_EQ(manager.GetLinkState(old), nullptr);
    // Pausing and closing answer 0 for a dead handle, the same as for a healthy channel, so their
    // result doesn't tell whether the handle was live.
    EXPECT_EQ(manager.PauseChannel(old), 0);
    EXPECT_EQ(manager.CloseChannel(old), 0) << "a bad handle is ignored";
    // The slot is in use again under the new handle, and closing with the old one must not have
    // closed it.
    EXPECT_EQ(manager.OpenChannelCount(), 1u);
}

TEST(ChannelManager, TheTwoHundredFiftyFifthChannelIsRefusedWithoutAThread)
{
    CRecordingMonitor monitor;
    CChannelManager manager(monitor);
    // Numbers 0 to 253 are all different, because a repeated number in the same mode would be
    // refused before the table is full.
    for (int i = 0; i < 254; ++i) {
        ChannelHandle channel = 0;
        ASSERT_EQ(manager.OpenChannel(1, CCommPort::kModePipe, 126, static_cast<uint8_t>(i), channel), 0)
            << i;
    }
    ChannelHandle refused = 0;
    // Serial port 1 duplicates nothing here, since the others are pipes. The refusal therefore has
    // to be kNoRecord for the full table and not kInvalidChannel.
    EXPECT_EQ(manager.OpenChannel(1, CCommPort::kModeSerial, 126, 1, refused), CommError::kNoRecord);
    EXPECT_EQ(manager.OpenChannelCount(), 254u);
    manager.CloseAllChannels();
    EXPECT_EQ(manager.OpenChannelCount(), 0u);
    EXPECT_EQ(manager.MemoryPipeChannel(), std::nullopt);
}

// A get names the station that holds the data as its source, so the controller's 127 comes before
// the 126 of this side.
TEST(ChannelManager, GetFromTheAttachedControllerCompletesWithItsReply)
{
    ChannelOnPeer setup;
    ASSERT_EQ(setup.m_opened, 0);
    setup.m_peer.SetVersion(212);
    auto done = setup.Submit(3, 127, 126);
    ASSERT_TRUE(done->WaitFinished(5s));
    EXPECT_EQ(done->Outcome(), TransferOutcome::done);
    // Version 212 arrives low byte first as 212, 0 and is shown with two decimals as 2.12.
    EXPECT_EQ(done->Reply(), (Bytes{212, 0}));
    EXPECT_TRUE(setup.m_monitor.WaitFor("Station 127 reports that it is running control code version 2.12."));
}

TEST(ChannelManager, SendWithConfirmationReachesThePeerAndConfirms)
{
    ChannelOnPeer setup;
    // 0x39, 0x30 is 0x3039 with the low byte first, which is the 12345 of the monitor's text.
    const Bytes serial = {0x39, 0x30, 0, 0};
    auto done = setup.Submit(19, 126, 127, serial, CCommPort::kFlagConfirmationWanted);
    ASSERT_TRUE(done->WaitFinished(5s));
    EXPECT_EQ(done->Outcome(), TransferOutcome::done);
    // State 2 means confirmed; the finished transfer alone would not show that the peer
    // acknowledged the message.
    EXPECT_EQ(done->ConfirmationState(), 2);
    // Messages()[0] is read next, so at least one message must have arrived.
    ASSERT_TRUE(setup.m_peer.WaitForMessages(1, 2s));
    EXPECT_EQ(setup.m_peer.Messages()[0].m_data, serial);
    EXPECT_TRUE(setup.m_monitor.WaitFor("Serial number 12345 sucessfully sent to station 127."));
}

TEST(ChannelManager, MessageLongerThanOnePacketArrivesWhole)
{
    ChannelOnPeer setup;
    Bytes image(1000);
    // The bytes count up and wrap after 255, so a lost or misplaced piece shows up in the
    // comparison unless it shifts the data by a multiple of 256.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i);
    auto sent = setup.Submit(6, 126, 127, image, CCommPort::kFlagConfirmationWanted);
    ASSERT_TRUE(sent->WaitFinished(10s));
    EXPECT_EQ(sent->Outcome(), TransferOutcome::done);
    ASSERT_TRUE(setup.m_peer.WaitForMessages(1, 2s));
    EXPECT_EQ(setup.m_peer.Messages()[0].m_data, image);

    // The same image now travels the other way, as the reply to a get, so that splitting and
    // joining are tested in both directions.
    setup.m_peer.SetReply(1, image);
    auto got = setup.Submit(1, 127, 126);
    ASSERT_TRUE(got->WaitFinished(10s));
    EXPECT_EQ(got->Reply(), image);
}

// One timeout has to surface in four places: the transfer's completion, the channel's failure
// signal, the monitor and the result of the next pause.
TEST(ChannelManager, SilentControllerFailsTheTransferSetsStatusAndTheChannelsSignal)
{
    ChannelOnPeer setup;
    setup.m_peer.SetSilent(true);
    auto failure = setup.m_manager.FailureSignal(setup.m_channel);
    auto done = setup.Submit(4, 127, 126);
    ASSERT_TRUE(done->WaitFinished(10s));
    EXPECT_EQ(done->Outcome(), TransferOutcome::failed);
    EXPECT_EQ(done->Result(), CommError::kTimeout);
    EXPECT_TRUE(failure->WaitFor(1s));
    EXPECT_TRUE(setup.m_monitor.WaitFor("***  ERROR -- Channel 0  ***"));
    // Pausing returns 1 after the failure. The resume clears that status, so the second pause
    // returns 0.
    EXPECT_EQ(setup.m_manager.PauseChannel(setup.m_channel), 1);
    setup.m_manager.ResumeChannel(setup.m_channel);
    EXPECT_EQ(setup.m_manager.PauseChannel(setup.m_channel), 0);
}

// Whoever pauses may open the device at once (the end probe does): the pause returns after the
// transfer in flight ended and the channel thread let the port go.
TEST(ChannelManager, PauseReturnsOnlyOnceThePortIsFree)
{
    ChannelOnPeer setup;
    // Holds the reply back for 400 ms, so the transfer is still under way when the pause is asked
    // for.
    setup.m_peer.DelayNextPacket(400ms);
    auto done = setup.Submit(4, 127, 126);
    // A header at the peer proves that the transfer has begun; pausing earlier could find it still
    // queued.
    ASSERT_TRUE(setup.m_peer.WaitForHeaders(1, 2s));
    setup.m_manager.PauseChannel(setup.m_channel);
    CSerialPort probe;
    // Opens the very device the channel was using, which must succeed straight after the pause
    // with no waiting or retrying.
    EXPECT_EQ(probe.Open(setup.m_pair.SlavePath(), CSerialPortSettings{}), 0) << probe.OpenFailureReason();
    probe.Close();
    // Checked without a wait: the pause itself must have waited for the transfer to end.
    EXPECT_TRUE(done->IsFinished());
}

// A resume of a running channel must not undo the next pause, nor a pause outlive its resume.
TEST(ChannelManager, PauseAndResumeAreStatesNotLeftoverSignals)
{
    ChannelOnPeer setup;
    // The channel is already running, so this resume must have no effect that is kept for later.
    setup.m_manager.ResumeChannel(setup.m_channel);
    setup.m_manager.PauseChannel(setup.m_channel);
    auto held = setup.Submit(3, 127, 126);
    EXPECT_FALSE(held->WaitFinished(300ms)) << "a paused channel sends nothing";
    EXPECT_TRUE(setup.m_peer.Headers().empty());

    // A second pause on a paused channel. One resume must be enough to end both, because pauses
    // aren't counted.
    setup.m_manager.PauseChannel(setup.m_channel);
    setup.m_manager.ResumeChannel(setup.m_channel);
    ASSERT_TRUE(held->WaitFinished(5s));
    EXPECT_EQ(held->Outcome(), TransferOutcome::done);
    auto next = setup.Submit(3, 127, 126);
    ASSERT_TRUE(next->WaitFinished(5s));
    EXPECT_EQ(next->Outcome(), TransferOutcome::done);
}

// A failure nobody waited for is forgotten when the next operation begins.
TEST(ChannelManager, ResetFailureSignalForgetsAnEarlierFailure)
{
    ChannelOnPeer setup;
    setup.m_peer.SetSilent(true);
    auto failed = setup.Submit(4, 127, 126);
    ASSERT_TRUE(failed->WaitFinished(10s));
    ASSERT_EQ(failed->Outcome(), TransferOutcome::failed);
    // Fetched after the failure and still set, so the signal holds its state until it is reset,
    // whoever was watching at the time.
    auto failure = setup.m_manager.FailureSignal(setup.m_channel);
    ASSERT_TRUE(failure->IsSet());
    EXPECT_EQ(setup.m_manager.ResetFailureSignal(setup.m_channel), 0);
    EXPECT_FALSE(failure->IsSet());
    // Adding 0x100 keeps the slot byte but changes the generation, which makes a stale handle.
    EXPECT_EQ(setup.m_manager.ResetFailureSignal(setup.m_channel + 0x100), CommError::kInvalidChannel);
}

TEST(ChannelManager, TransferAlreadyInFlightIsRefusedAnotherDestinationIsNot)
{
    CRecordingMonitor monitor;
    CChannelManager manager(monitor);
    ChannelHandle channel = 0;
    // The channel is given no role in this test, so the first request is still waiting when the
    // second arrives.
    ASSERT_EQ(manager.OpenChannel(CCommPort::kMultiDrop, CCommPort::kModeSerial, 32, 1, channel), 0);
    TransferRequest request;
    request.m_channel = channel;
    request.m_id = 6;
    request.m_source = 32;
    request.m_destination = 5;
    request.m_data = {1};
    EXPECT_EQ(manager.SubmitTransfer(request), 0);
    // The same id, source and destination are already queued. Changing the destination alone, as
    // below, makes it a separate transfer.
    EXPECT_EQ(manager.SubmitTransfer(request), CommError::kInProgress);
    request.m_destination = 7;
    EXPECT_EQ(manager.SubmitTransfer(request), 0);
}

// A pause aborts what is due with abort headers, keeps the periodic entries and ends even when
// their period is shorter than one turn of the queue.
TEST(ChannelManager, PauseAbortsDueEntriesAndKeepsPeriodicOnes)
{
    ChannelOnPeer setup;
    setup.m_peer.SetSilent(true);
    // Keeps the channel busy with a peer that doesn't answer, so what is submitted next has to
    // wait in the queue until the pause.
    auto blocking = setup.Submit(1, 127, 126);
    ASSERT_TRUE(setup.m_peer.WaitForHeaders(1, 2s));
    auto oneShot = setup.Submit(6, 126, 127, {1, 2}, 0, nullptr, 3);
    // A period of 1 makes the ping due again before the queue has been gone through once. A pause
    // that kept working until nothing was due would never return.
    setup.m_manager.SchedulePings(setup.m_channel, 1, -1, -1);
    setup.m_manager.PauseChannel(setup.m_channel);
    ASSERT_TRUE(oneShot->WaitFinished(10s));
    EXPECT_EQ(oneShot->Outcome(), TransferOutcome::aborted);
    const auto headers = [&] { return setup.m_peer.Headers(); };
    // Polls for about two seconds (100 * 20 ms), because headers can reach the peer after the
    // pause has returned.
    const auto sawHeader = [&](const Bytes& header) {
        for (int i = 0; i < 100; ++i) {
            for (const auto& h : headers())
                if (h == header)
                    return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    EXPECT_TRUE(sawHeader(PacketBytes::Header(6, 126, 127, 2)));
    // The ping due at that moment is aborted like the single send before it, yet its entry must
    // still be found in the queue below.
    EXPECT_TRUE(sawHeader(PacketBytes::Header(8, 127, 126, 2)));
    QueuedMessage ping;
    EXPECT_TRUE(setup.m_manager.GetQueue(setup.m_channel)->Find(8, 127, 126, ping));

    // The peer must answer again before the resume, or the ping that follows would fail as well.
    setup.m_peer.SetSilent(false);
    setup.m_manager.ResumeChannel(setup.m_channel);
    EXPECT_TRUE(setup.m_monitor.WaitFor("Successful ping response received from station 127."));
}

// A get from a multi-drop station behind the attached controller: message 25 carries it, the
// controller asks to send (ping bit 1, message 29) and answers with message 28.
TEST(ChannelManager, PassthroughGetIsWrappedAndItsAnswerUnwrapped)
{
    ChannelOnPeer setup;
    // Sets what station 5 behind the controller answers to message 4.
    setup.m_peer.SetRemoteReply(5, 4, {0x10, 0x20, 0, 0});
    auto done = setup.Submit(4, 5, 126);
    ASSERT_TRUE(done->WaitFinished(10s));
    EXPECT_EQ(done->Outcome(), TransferOutcome::done);
    EXPECT_EQ(done->Reply(), (Bytes{0x10, 0x20, 0, 0}));
    const auto messages = setup.m_peer.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].m_id, 25);
    // The wrapped request starts with the final source 5, the destination 126 and the inner id 4.
    EXPECT_EQ(messages[0].m_data, (Bytes{5, 126, 4, 0, 0, 0, 0}));
    EXPECT_TRUE(setup.m_monitor.WaitFor(
        "A pass-through message has been received from station 5 via station 126 and station 127."));
    // 0x10, 0x20 with the low byte first is 0x2010, or 8208.
    EXPECT_TRUE(setup.m_monitor.WaitFor("Station 5 reports that its serial number is 8208."));
}

// The message goes to station 5 by way of the controller, so its confirmation has a longer way
// back than that of a direct send.
TEST(ChannelManager, PassthroughSendIsConfirmedFromItsFinalDestination)
{
    ChannelOnPeer setup;
    auto done = setup.Submit(19, 126, 5, {1, 2, 3, 4}, CCommPort::kFlagConfirmationWanted);
    ASSERT_TRUE(done->WaitFinished(10s));
    EXPECT_EQ(done->Outcome(), TransferOutcome::done);
    // Waited for separately, since the transfer can be done before the confirmation from station 5
    // is in.
    ASSERT_TRUE(done->WaitConfirmation(10s));
    EXPECT_EQ(done->ConfirmationState(), 2);
    EXPECT_TRUE(setup.m_monitor.WaitFor("Received Status: The message was received successfully."));
}

TEST(ChannelManager, StrayPassthroughAnswerKeepsThePingsGoing)
{
    ChannelOnPeer setup;
    // An answer that no request asked for: it must be reported and dropped without ending the wait
    // for a real one.
    setup.m_peer.QueueStrayPassthrough(5, 1, {9, 9});
    setup.m_manager.SchedulePings(setup.m_channel, 50, -1, -1);
    EXPECT_TRUE(setup.m_monitor.WaitFor(
        "An unexpected message (id 0x1) has been received.  The message was ignored . . ."));
    EXPECT_TRUE(setup.m_monitor.WaitFor("Continuing to wait for passthrough response."));
    // Takes the number of headers so far; one more after the stray answer shows that the pings go
    // on.
    const size_t headers = setup.m_peer.Headers().size();
    EXPECT_TRUE(setup.m_peer.WaitForHeaders(headers + 1, 3s));
}

TEST(ChannelManager, CloseDuringABlockedListenReadEndsWithinOnePoll)
{
    // With false the helper opens no channel of its own, so the test can open one and give it the
    // listen role.
    ChannelOnPeer setup(0, false);
    ChannelHandle channel = 0;
    ASSERT_EQ(setup.m_manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerial, 126, 1, channel),
              0);
    setup.m_manager.SetChannelRole(channel, CCommPort::kRoleListen);
    // Lets the channel thread get into its blocking read, so the close has something to interrupt.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    setup.m_manager.CloseChannel(channel);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
}

} // namespace

namespace {

// The simulated controller in a second process at the slave end of a memory pipe; the channel
// is the master end.
TEST(ChannelManager, PipeChannelTalksToAPeerInASecondProcess)
{
    // Gives 150 to 249 depending on the process id, so test runs side by side are unlikely to
    // share pipe objects, and the value fits in a byte.
    const auto number = static_cast<uint8_t>(150 + getpid() % 100);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // Forked before this test creates a channel, because a child process gets a copy of the
    // calling thread alone.
    const pid_t child = fork();
    if (child == 0) {
        auto line = std::make_unique<CPipePeerLine>(number, kPipeRoleSlave);
        // Read before the line is moved into the peer, after which the pointer is empty.
        const bool opened = line->IsOpen();
        CPacketPeer peer(std::move(line));
        peer.SetVersion(321);
        // Written once the peer and its version are set up, so the parent can't send its request
        // too early.
        [[maybe_unused]] auto n = ::write(ready[1], opened ? "y" : "n", 1);
        // Stays here until the parent kills it. The child must never return into the test runner,
        // or the remaining tests would run twice.
        pause();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 'y');
    {
        // The manager's scope ends before the child is killed, so the channel closes while its
        // peer still exists.
        CRecordingMonitor monitor;
        CChannelManager manager(monitor);
        ChannelHandle channel = 0;
        ASSERT_EQ(manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModePipe, 126, number, channel),
                  0);
        manager.SetChannelRole(channel, CCommPort::kRoleTransmit);
        TransferRequest request;
        request.m_channel = channel;
        request.m_id = 3;
        request.m_source = 127;
        request.m_destination = 126;
        request.m_completion = std::make_shared<CTransferCompletion>();
        ASSERT_EQ(manager.SubmitTransfer(request), 0);
        ASSERT_TRUE(request.m_completion->WaitFinished(5s));
        // 321 is 0x0141, so the low byte 0x41 comes first.
        EXPECT_EQ(request.m_completion->Reply(), (Bytes{0x41, 0x01}));
        EXPECT_TRUE(monitor.WaitFor("Station 127 reports that it is running control code version 3.21."));
    }
    ::kill(child, SIGKILL);
    // Collects the ended child, so no zombie is left and its use of the pipe is over before the
    // objects are removed.
    waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // A killed process runs no destructors, so the pipe's objects have to be removed here.
    RemovePipeObjects(number);
}

} // namespace

namespace {

// Values set again before the channel sends them go out once, with the last value.
TEST(ChannelManager, RemoteSyncSendsTheLastValueOnce)
{
    // The channel is opened further down by the test itself, once the table entry it needs is in
    // place.
    ChannelOnPeer setup(0, false);
    setup.m_tables.m_entries = {{40, 127, 0, 100}};
    ASSERT_EQ(setup.m_manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerial, 126, 1,
                                          setup.m_channel),
              0);
    EXPECT_EQ(setup.m_manager.SendRemoteSync(setup.m_channel, false, 41, 40, 0x0101), 1);
    // The channel has no role yet and sends nothing, so this value meets the first one still in
    // the queue and replaces it. The size of 1 below confirms that no second entry was added.
    EXPECT_EQ(setup.m_manager.SendRemoteSync(setup.m_channel, false, 41, 40, 0x0202), 1);
    EXPECT_EQ(setup.m_manager.GetQueue(setup.m_channel)->Size(), 1u);
    // Sending starts with this role; set any earlier, the first value could already have gone out.
    setup.m_manager.SetChannelRole(setup.m_channel, CCommPort::kRoleTransmit);
    ASSERT_TRUE(setup.m_peer.WaitForMessages(1, 5s));
    // Leaves time for a second message to arrive, which the count below would then reveal.
    std::this_thread::sleep_for(100ms);
    const auto messages = setup.m_peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_id, 41);
    // The entry's id 40 comes first, followed by the two bytes of the later value 0x0202.
    EXPECT_EQ(messages[0].m_data, (Bytes{40, 0x02, 0x02}));
    EXPECT_TRUE(setup.m_monitor.WaitFor("Message ID 0x29 was successfully sent to station 127."));
}

} // namespace

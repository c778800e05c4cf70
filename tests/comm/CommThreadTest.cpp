// The communication thread's operations against the simulated controller on a pseudo-terminal.
#include "comm/CommErrors.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// Compares whole lines, so "password []" is not found in a log that has only "password [WRONG]".
bool Contains(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

// The ids of the gets the PC asked the controller for (headers addressed to the PC).
std::vector<uint8_t> GetIds(const CPacketPeer& peer)
{
    std::vector<uint8_t> ids;
    for (const auto& header : peer.Headers())
        if (header.size() >= 4 && header[2] == 126)
            ids.push_back(header[3]);
    return ids;
}

bool HasId(const std::vector<uint8_t>& ids, uint8_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The reply to get 13: a mask byte, then the password text. Bit 0 of the mask is the one that
// makes an erase ask, since the rows below with masks 2 and 0 open no dialog.
const Bytes kPasswordWithEraseBit = {1, 'S', 'E', 'C', 'R', 'E', 'T'};

TEST(CommThread, EraseAsksForThePasswordOnlyFromVersion180AndWhenTheMaskSaysSo)
{
    struct Case
    {
        uint16_t m_version;
        Bytes m_password;
        bool m_asks;
    };
    // At version 179 the mask is not even fetched, although the peer would answer with the erase
    // bit set. From 180 get 13 goes out in each row, but only the mask 1 opens the dialog.
    const Case cases[] = {
        {179, kPasswordWithEraseBit, false},
        {180, kPasswordWithEraseBit, true},
        {180, {2, 'S', 'E', 'C', 'R', 'E', 'T'}, false},
        {180, {0, 'S', 'E', 'C', 'R', 'E', 'T'}, false},
    };
    for (const Case& c : cases) {
        CommThreadRig rig;
        rig.m_peer.m_peer.SetVersion(c.m_version);
        rig.m_peer.m_peer.SetReply(13, c.m_password);
        // Scripted in each row, because a dialog with no answer left would block until stop; rows
        // without a dialog leave it unused.
        rig.m_host.Script("SECRET");
        rig.Post(CommOperation::EraseSchema);
        ASSERT_TRUE(rig.WaitIdle());
        const auto log = rig.m_host.Log();
        EXPECT_EQ(Contains(log, "password []"), c.m_asks) << c.m_version << " mask " << int{c.m_password[0]};
        EXPECT_EQ(HasId(GetIds(rig.m_peer.m_peer), 13), c.m_version >= 180);
        EXPECT_EQ(rig.MessageIds(), Bytes{20});
        EXPECT_EQ(log.back(), "end");
    }
}

// The first erase opens two dialogs: the first starts empty and takes WRONG, the second offers
// WRONG and takes SECRET. The second erase must open none, since the script is then empty and a
// third dialog would keep the thread busy until WaitIdle fails.
TEST(CommThread, AWrongPasswordIsAskedAgainAndTheAcceptedOneIsRemembered)
{
    CommThreadRig rig;
    rig.m_peer.m_peer.SetReply(13, kPasswordWithEraseBit);
    rig.m_host.Script("WRONG");
    rig.m_host.Script("SECRET");
    rig.Post(CommOperation::EraseSchema);
    rig.Post(CommOperation::EraseSchema);
    ASSERT_TRUE(rig.WaitIdle());
    const auto log = rig.m_host.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "password []"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "password [WRONG]"), 1);
    EXPECT_EQ(rig.MessageIds(), (Bytes{20, 20}));
    for (const std::string& line : rig.m_peer.m_monitor.Lines())
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST(CommThread, CancelOnThePasswordDialogEndsSilentlyWithoutErasing)
{
    CommThreadRig rig;
    rig.m_peer.m_peer.SetReply(13, kPasswordWithEraseBit);
    rig.m_host.Script(std::nullopt);
    rig.Post(CommOperation::EraseSchema);
    ASSERT_TRUE(rig.WaitIdle());
    // The dialog opens between begin and end, and Cancel adds no error line.
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "password []", "end"}));
    EXPECT_TRUE(rig.MessageIds().empty());
}

TEST(CommThread, SerialNumberIsCheckedBeforeAnyCommunication)
{
    struct Case
    {
        const char* m_typed;
        std::optional<Bytes> m_sent; // nothing sent: refused or cancelled
        const char* m_error;
    };
    // Leading blanks are skipped and reading stops at the first non-digit, so "abc" gives 0 rather
    // than an error; the accepted range is 0 to 2147483647. The number travels low byte first:
    // 12345 is 0x3039 and is sent as 39 30 00 00.
    const Case cases[] = {
        {"-5", std::nullopt, "error 28710"},
        {"2147483648", std::nullopt, "error 28710"},
        {"0", Bytes{0, 0, 0, 0}, nullptr},
        {"  12345abc", Bytes{0x39, 0x30, 0, 0}, nullptr},
        {"2147483647", Bytes{0xFF, 0xFF, 0xFF, 0x7F}, nullptr},
        {"abc", Bytes{0, 0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        CommThreadRig rig;
        rig.m_host.Script(std::string(c.m_typed));
        rig.Post(CommOperation::SetSerialNumber);
        ASSERT_TRUE(rig.WaitIdle());
        const auto log = rig.m_host.Log();
        const auto messages = rig.m_peer.m_peer.Messages();
        if (c.m_sent) {
            ASSERT_EQ(messages.size(), 1u) << c.m_typed;
            EXPECT_EQ(messages[0].m_id, 19);
            EXPECT_EQ(messages[0].m_data, *c.m_sent) << c.m_typed;
            EXPECT_EQ(log.back(), "end");
        } else {
            EXPECT_TRUE(messages.empty()) << c.m_typed;
            // No "begin" here: the question comes before the operation's dialog opens, so a
            // refusal leaves just the prompt and the error.
            EXPECT_EQ(log, (std::vector<std::string>{"ask Serial Number:", c.m_error})) << c.m_typed;
        }
    }
    CommThreadRig cancelled;
    cancelled.m_host.Script(std::nullopt);
    cancelled.Post(CommOperation::SetSerialNumber);
    ASSERT_TRUE(cancelled.WaitIdle());
    EXPECT_EQ(cancelled.m_host.Log(), (std::vector<std::string>{"ask Serial Number:"}));
}

TEST(CommThread, QueriesShowTheirBoxOrRefuseAShortReply)
{
    struct Case
    {
        CommOperation m_operation;
        uint8_t m_id;
        Bytes m_reply;
        std::string m_shown;
    };
    // The serial number is read low byte first and shown signed, so four FF bytes give -1. In the
    // hardware reply bytes 2 and 3 hold the text's length: 3 fits XYZ, while 9 claims more than
    // the three bytes present and gives 28749, as does a reply cut inside that length.
    const Case cases[] = {
        {CommOperation::QuerySerialNumber, 4, {0x39, 0x30, 0, 0}, "box Controller Serial Number:  12345"},
        {CommOperation::QuerySerialNumber, 4, {0xFF, 0xFF, 0xFF, 0xFF}, "box Controller Serial Number:  -1"},
        // Fixed-length replies of another length are refused by the protocol itself.
        {CommOperation::QuerySerialNumber, 4, {0x39, 0x30, 0}, "error 28752"},
        {CommOperation::QueryStationIds, 56, {3, 9}, "box RS232 Station ID: 3      RS485 Station ID: 9"},
        {CommOperation::QueryPassword, 13, {7, 'A', 'B', 'C', 'D', 'E', 'F'}, "box Communication Password: ABCDEF"},
        {CommOperation::QueryPassword, 13, {7, 'A', 'B', 'C', 'D', 'E'}, "error 28752"},
        {CommOperation::QueryHardwareInfo, 54, {100, 0, 3, 0, 'X', 'Y', 'Z'}, "box Model Number: XYZ"},
        {CommOperation::QueryHardwareInfo, 54, {100, 0, 9, 0, 'X', 'Y', 'Z'}, "error 28749"},
        {CommOperation::QueryHardwareInfo, 54, {100, 0, 3}, "error 28749"},
    };
    for (const Case& c : cases) {
        CommThreadRig rig;
        rig.m_peer.m_peer.SetReply(c.m_id, c.m_reply);
        rig.Post(c.m_operation);
        ASSERT_TRUE(rig.WaitIdle());
        const auto log = rig.m_host.Log();
        // The box or error follows "end", so the result is shown once the progress dialog has
        // closed.
        EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", c.m_shown})) << c.m_shown;
    }
    CommThreadRig version;
    version.m_peer.m_peer.SetVersion(212);
    version.Post(CommOperation::QueryControlCodeVersion);
    ASSERT_TRUE(version.WaitIdle());
    EXPECT_TRUE(Contains(version.m_host.Log(), "box Control Code Version:  2.12"));
}

TEST(CommThread, ResourcesWarnWhenTheControllerRunsLowOrAnswersShort)
{
    // Lays each value out as four bytes, low byte first: 60'000 is 0xEA60 and becomes 60 EA 00 00.
    const auto words = [](std::vector<uint32_t> values) {
        Bytes bytes;
        for (uint32_t v : values)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return bytes;
    };
    struct Case
    {
        Bytes m_reply;
        std::vector<std::string> m_log;
    };
    // Either of the first two values can raise 28780 by itself: 49'999 in the first or 99'999 in
    // the second. Replies of three or six words are accepted; two or four give 28768 even though
    // the first two values are high enough.
    const Case cases[] = {
        {words({60'000, 200'000, 9}), {"begin", "end"}},
        {words({49'999, 200'000, 9}), {"begin", "end", "error 28780"}},
        {words({60'000, 99'999, 9, 1, 2, 3}), {"begin", "end", "error 28780"}},
        {words({60'000, 200'000}), {"begin", "end", "error 28768"}},
        {words({60'000, 200'000, 9, 1}), {"begin", "end", "error 28768"}},
    };
    for (const Case& c : cases) {
        CommThreadRig rig;
        rig.m_peer.m_peer.SetReply(5, c.m_reply);
        rig.Post(CommOperation::QueryResources);
        ASSERT_TRUE(rig.WaitIdle());
        EXPECT_EQ(rig.m_host.Log(), c.m_log) << c.m_reply.size();
    }
}

// Six operations are queued at once and run in the order posted. Only five produce messages, since
// the identifier is fetched with get 37.
TEST(CommThread, RestartExitsAndIdentifierReachTheController)
{
    CommThreadRig rig;
    rig.m_peer.m_peer.SetReply(37, {0x12, 0x34, 0x56, 0x78});
    rig.Post(CommOperation::RestartController);
    rig.Post(CommOperation::ExitToPASSER1Link);
    rig.Post(CommOperation::ExitToOperatingSystem);
    rig.Post(CommOperation::QueryControllerIdentifier);
    rig.Post(CommOperation::ResetStatistics);
    rig.Post(CommOperation::SetHardwareCapabilities);
    ASSERT_TRUE(rig.WaitIdle());
    ASSERT_TRUE(rig.m_peer.m_peer.WaitForMessages(5, 2s));
    const auto messages = rig.m_peer.m_peer.Messages();
    ASSERT_EQ(messages.size(), 5u);
    // Restart and the two exits are told apart by a single data byte: '[', ']' or '_'.
    EXPECT_EQ(messages[0].m_id, 15);
    EXPECT_EQ(messages[0].m_data, Bytes{'['});
    EXPECT_EQ(messages[1].m_data, Bytes{']'});
    EXPECT_EQ(messages[2].m_data, Bytes{'_'});
    EXPECT_EQ(messages[3].m_id, 45);
    EXPECT_EQ(messages[4].m_id, 55);
    // The same layout as the hardware reply above: bytes 2 and 3 hold 15, the length of the text
    // that follows.
    const Bytes descriptor = {100, 0, 15, 0, 'K', 'T', 'X', '4', '1', '0', '0', '-', 'D', 'C', '-', '2', '8', '-', 'C'};
    EXPECT_EQ(messages[4].m_data, descriptor);
    EXPECT_TRUE(HasId(GetIds(rig.m_peer.m_peer), 37));
    EXPECT_TRUE(rig.m_peer.m_monitor.WaitFor("Station 127 reports that its volume number is 12345678."));
    for (const std::string& line : rig.m_host.Log())
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

TEST(CommThread, IrdaTestWithoutTheIrdaPortSendsNothing)
{
    CommThreadRig rig;
    rig.Post(CommOperation::TestIrdaAlignment, false);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(rig.m_peer.m_peer.Headers().empty());
}

TEST(CommThread, CodeDownloadSendsTheCodeWarnsAndThenRestarts)
{
    CommThreadRig rig;
    const Bytes code = {1, 2, 3, 4, 5};
    rig.Post(CommOperation::ExportControlCode, false, code);
    ASSERT_TRUE(rig.WaitIdle());
    // The restart counts as sent once written; the controller takes it a moment later.
    ASSERT_TRUE(rig.m_peer.m_peer.WaitForMessages(2, 2s));
    const auto messages = rig.m_peer.m_peer.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].m_id, 14);
    EXPECT_EQ(messages[0].m_data, code);
    EXPECT_EQ(messages[1].m_id, 15);
    // The fake host only logs the warning and returns, so the operation goes on to its end without
    // an answer.
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "wait 29456", "end"}));
    EXPECT_EQ(rig.m_peer.m_monitor.Percent(), 100);
}

// A failure of a transfer nobody waited for must not end the next operation with 28752.
TEST(CommThread, AnEarlierFailureDoesNotEndTheNextOperation)
{
    CommThreadRig rig;
    rig.m_peer.m_peer.SetSilent(true);
    // Submitted straight to the channel, not through the communication thread, so no operation is
    // there to take its failure.
    auto unwaited = rig.m_peer.Submit(4, 127, 126);
    ASSERT_TRUE(unwaited->WaitFinished(10s));
    const auto failure = rig.m_peer.m_manager.FailureSignal(rig.m_peer.m_channel);
    // The failure signal may be set a little after the transfer finishes, so it is polled for up
    // to one second.
    for (int i = 0; i < 100 && !failure->IsSet(); ++i)
        std::this_thread::sleep_for(10ms);
    // Without a failure on record the query below would succeed anyway and prove nothing.
    ASSERT_TRUE(failure->IsSet());
    rig.m_peer.m_peer.SetSilent(false);
    rig.m_peer.m_manager.PauseChannel(rig.m_peer.m_channel);
    rig.m_peer.m_peer.SetReply(56, {1, 2});
    rig.Post(CommOperation::QueryStationIds);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.m_host.Log(),
              (std::vector<std::string>{"begin", "end", "box RS232 Station ID: 1      RS485 Station ID: 2"}));
}

// The progress dialog's Cancel ends the wait silently (the end still lets the transfer in flight
// finish before the port is let go); the next operation runs.
TEST(CommThread, UserAbortEndsAWaitSilentlyAndTheNextOperationRuns)
{
    CommThreadRig rig;
    rig.m_peer.m_peer.SetSilent(true);
    rig.Post(CommOperation::QuerySerialNumber);
    // Waiting for the first header makes the abort hit an operation that is already talking to the
    // silent controller, not one still in the queue.
    ASSERT_TRUE(rig.m_peer.m_peer.WaitForHeaders(1, 2s));
    const auto start = std::chrono::steady_clock::now();
    rig.m_thread.RequestUserAbort();
    ASSERT_TRUE(rig.WaitIdle(5s));
    // An unanswered get would otherwise end in an error line; the abort leaves only begin and end.
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
    rig.m_peer.m_peer.SetSilent(false);
    rig.m_peer.m_peer.SetReply(56, {1, 2});
    rig.Post(CommOperation::QueryStationIds);
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.m_host.Log().back(), "box RS232 Station ID: 1      RS485 Station ID: 2");
}

// Shut-down answers the open dialog with Cancel, frees what is queued and joins at once.
TEST(CommThread, StopCancelsTheOpenDialogAndFreesQueuedRequests)
{
    CommThreadRig rig;
    rig.Post(CommOperation::SetSerialNumber); // no scripted answer: the dialog stays open
    rig.Post(CommOperation::EraseSchema);
    rig.Post(CommOperation::QuerySerialNumber);
    // The prompt is logged just before the fake host starts to wait. A stop that falls between the
    // two is still seen, because the wait checks the stop token.
    while (rig.m_host.Log().empty())
        std::this_thread::sleep_for(5ms);
    const auto start = std::chrono::steady_clock::now();
    rig.m_runner.request_stop();
    // Joined here rather than in the rig's destructor, so that the time is measured and the checks
    // below read the state after the thread has ended.
    rig.m_runner.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_FALSE(rig.m_thread.HasOperationPending());
    // The single prompt shows that neither queued request was started: they are dropped, not run.
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"ask Serial Number:"}));
    EXPECT_TRUE(rig.m_peer.m_peer.Headers().empty());
}

} // namespace

namespace {

// With the IRDA port the test pings until the user cancels; an operation aligns first.
TEST(CommThread, IrdaAlignmentPingsUntilCancelledAndAlignsBeforeAnOperation)
{
    CommThreadRig rig;
    rig.Post(CommOperation::TestIrdaAlignment, true);
    // Polls for up to five seconds (500 times 10 ms); each round searches a copy of the log, since
    // the communication thread keeps adding to it.
    const auto sawGreen = [&] {
        for (int i = 0; i < 500; ++i) {
            const auto log = rig.m_host.Log();
            if (std::find(log.begin(), log.end(), "irda green") != log.end())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    ASSERT_TRUE(sawGreen());
    rig.m_thread.RequestUserAbort();
    ASSERT_TRUE(rig.WaitIdle());
    auto log = rig.m_host.Log();
    EXPECT_EQ(log.front(), "begin");
    EXPECT_EQ(log[1], "irda red");
    EXPECT_EQ(log.back(), "end");
    EXPECT_TRUE(HasId(GetIds(rig.m_peer.m_peer), 8));

    CommThreadRig query;
    query.m_peer.m_peer.SetReply(56, {4, 5});
    query.Post(CommOperation::QueryStationIds, true);
    ASSERT_TRUE(query.WaitIdle());
    log = query.m_host.Log();
    // Before a real operation the alignment is finite: three green reports, then the query itself.
    EXPECT_EQ(std::count(log.begin(), log.end(), "irda green"), 3);
    EXPECT_EQ(log.back(), "box RS232 Station ID: 4      RS485 Station ID: 5");
}

} // namespace

#include "comm/MultiThreadProbe.h"

namespace {

// A transfer that timed out makes the end ask the single-thread link, on the request's port,
// whether the controller speaks that protocol; the answer replaces the operation's result.
TEST(CommThread, ATimedOutOperationAsksWhetherTheControllerIsSingleThreaded)
{
    for (bool singleThreaded : {true, false}) {
        CommThreadRig rig;
        std::vector<int> probedPorts;
        // Stands in for the single-thread link and records the port it is asked about; the vector
        // is read only after WaitIdle, when the operation is over.
        rig.m_thread.SetSingleThreadProbe([&](const CommThreadRequest& request) {
            probedPorts.push_back(request.m_defaultCommPort);
            return singleThreaded;
        });
        rig.m_peer.m_peer.SetSilent(true);
        // Built by hand because the rig's Post leaves the port and the probe permission at their
        // defaults.
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = rig.m_peer.m_channel;
        request->m_defaultCommPort = 4;
        request->m_mayProbeSingleThread = true;
        rig.m_thread.Post(CommOperation::QuerySerialNumber, std::move(request));
        ASSERT_TRUE(rig.WaitIdle(20s));
        EXPECT_EQ(probedPorts, std::vector<int>{4});
        // A yes replaces the timeout's 28752 with 28785; a no keeps it.
        EXPECT_EQ(rig.m_host.Log().back(), singleThreaded ? "error 28785" : "error 28752");
    }
}

TEST(MultiThreadProbe, AnswersWhetherTheControllerSpeaksThePacketProtocol)
{
    ChannelOnPeer answering;
    int hooks = 0;
    EXPECT_TRUE(ProbeMultiThreadProtocol(answering.m_manager, answering.m_channel, [&] { ++hooks; }));

    ChannelOnPeer silent;
    silent.m_peer.SetSilent(true);
    hooks = 0;
    EXPECT_FALSE(ProbeMultiThreadProtocol(silent.m_manager, silent.m_channel, [&] { ++hooks; }));
    EXPECT_GT(hooks, 10) << "the waiting thread kept its windows painted";
    // Adding 0x100 keeps the low byte and changes the rest of the handle, so it no longer matches
    // the open channel; the answer is a plain false.
    EXPECT_FALSE(ProbeMultiThreadProtocol(silent.m_manager, silent.m_channel + 0x100, nullptr));
}

// A simulation sharing the default channel keeps it running through a probe; once the last user
// lets go the channel pauses, so that the probe never stops a channel someone else still holds.
TEST(MultiThreadProbe, LeavesAChannelAnotherUserHoldsRunning)
{
    ChannelOnPeer peer;
    ASSERT_EQ(peer.m_manager.HoldChannel(peer.m_channel), 0);
    EXPECT_TRUE(ProbeMultiThreadProtocol(peer.m_manager, peer.m_channel, nullptr));
    // LendPort succeeds only on a paused channel, so its refusal here shows the channel still
    // running, and its success after the release shows the pause.
    EXPECT_FALSE(peer.m_manager.LendPort(peer.m_channel)) << "the probe paused a channel still held";
    peer.m_manager.ReleaseChannel(peer.m_channel);
    EXPECT_TRUE(peer.m_manager.LendPort(peer.m_channel));
    peer.m_manager.ReturnPort(peer.m_channel);
}

} // namespace

#include "comm/IOPCServerProcess.h"
#include "support/TempFolder.h"

namespace {

// A server process made of flags. Launching sets m_running from m_startsReady, and the readiness
// wait returns m_running at once, so a launch that succeeds but never becomes ready needs no real
// waiting.
class CFakeOPCServer : public IOPCServerProcess
{
public:
    bool FindOPCServerPath(std::string& path) override
    {
        path = "/opt/opc/server";
        return m_registered;
    }
    bool LaunchProgram(const std::string& path) override
    {
        m_launched.push_back(path);
        m_running = m_startsReady;
        return true;
    }
    bool WaitForOPCServerReady(unsigned, std::stop_token) override { return m_running; }
    std::string FailureReason() const override { return m_registered ? "" : "The server is a folder."; }

    bool m_registered = true;
    bool m_running = false;
    bool m_startsReady = true;
    std::vector<std::string> m_launched;
};

// The server is started (and then locked) only when it is not up; the definition goes as
// message 6 and the server is unlocked in both cases. A server that cannot be found is reported
// with the reason its registration gave.
TEST(CommThread, ProgrammingTheOPCServerStartsItWhenNeeded)
{
    struct Case
    {
        const char* m_name;
        bool m_registered, m_running, m_startsReady;
        std::vector<uint8_t> m_messages;
        std::string m_last;
    };
    // Message 46 appears only in the row that starts the server, 6 carries the definition and 47
    // closes both successful rows. When the server is not found or not ready, nothing is sent.
    const Case cases[] = {
        {"already running", true, true, true, {6, 47}, "end"},
        {"started", true, false, true, {46, 6, 47}, "end"},
        {"not registered", false, false, true, {}, "error 28776: The server is a folder."},
        {"never ready", true, false, false, {}, "error 28777"},
    };
    TempFolder folder;
    TempFolder::Write(folder.Path("OPCDef.tmp"), "definition");
    for (const Case& c : cases) {
        CommThreadRig rig;
        CFakeOPCServer server;
        server.m_registered = c.m_registered;
        server.m_running = c.m_running;
        server.m_startsReady = c.m_startsReady;
        rig.m_thread.SetOPCServerProcess(&server);
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = rig.m_peer.m_channel;
        request->m_definitionPath = folder.Path("OPCDef.tmp");
        rig.m_thread.Post(CommOperation::ProgramOPCServer, std::move(request));
        ASSERT_TRUE(rig.WaitIdle());
        EXPECT_EQ(rig.MessageIds(), c.m_messages) << c.m_name;
        EXPECT_EQ(rig.m_host.Log().back(), c.m_last) << c.m_name;
        if (!c.m_messages.empty()) {
            // The definition is the message before last: index 0 of {6, 47}, index 1 of {46, 6,
            // 47}. The check on empty above keeps the subtraction from wrapping around.
            EXPECT_EQ(rig.m_peer.m_peer.Messages()[c.m_messages.size() - 2].m_data,
                      (std::vector<uint8_t>{'d', 'e', 'f', 'i', 'n', 'i', 't', 'i', 'o', 'n'}))
                << c.m_name;
        }
        // Launched once if it was found but not running, which includes the row that never gets
        // ready.
        EXPECT_EQ(server.m_launched.size(), c.m_registered && !c.m_running ? 1u : 0u) << c.m_name;
    }
}

} // namespace

/*
 * Runs whole commands of the single-thread link against a scripted peer and checks what the user
 * would notice: the result, the boxes shown and the closed port. A test scripts the peer's reply
 * under a command number, calls the link, then reads the recording host's events and the frames
 * the peer received. Pauses and time-outs are measured on an injected clock, which the tests also
 * use to prove that a pause took place. Scripts must be in place before the call, because the link
 * talks to the peer while it runs.
 */
#include "LinkFixture.h"
#include "comm/SingleThreadLinkResults.h"
#include "platform/StringTable.h"
#include "simulation/ExecSchema.h"
#include "support/ByteBuilder.h"

#include <functional>
#include <thread>

namespace {

using SingleThreadLinkCommands = LinkFixture;

} // namespace

// Each row scripts one acknowledgement, runs the command and checks its result, its first box and
// the closed port. For downloads it also checks whether a restart followed.
TEST_F(SingleThreadLinkCommands, AcknowledgementStatusesPerCommand)
{
    struct Case
    {
        const char* command;
        uint8_t status;
        int expected;
        const char* box; // the box shown, or "" for none
    };
    // The same status can mean different things to different commands. A restart takes both 255
    // and 252 as success, while an erase succeeds with 245 and treats 255 as a message error. 253
    // and 254 give the same results for restart and download.
    const Case cases[] = {
        {"restart", 255, 0, "error:28744"},
        {"restart", 252, 0, "error:28744"},
        {"restart", 253, LinkResult::InvalidPassword, "error:28685"},
        {"restart", 254, LinkResult::RefusedByController, "error:28684"},
        {"restart", 251, LinkResult::LinkFailure, "error:80"},
        // Never acknowledged: the time-out keeps its own text, as the erase reports it.
        {"restart silent", 0, LinkResult::Timeout, "error:28754"},
        {"download", 255, 0, "error:29456"},
        {"download", 253, LinkResult::InvalidPassword, "error:28685"},
        {"download", 254, LinkResult::RefusedByController, "error:28684"},
        {"download", 100, LinkResult::CouldNotSend, "error:28752"},
        {"erase", 245, 0, "ask:29457"},
        {"erase", 255, LinkResult::MessageError, "error:28749"},
    };
    const std::vector<uint8_t> code(10, 0x42);
    for (const Case& c : cases) {
        const auto commandsBefore = m_peer.Commands();
        // The peer is shared by all rows and its command list keeps growing, so the restarts of
        // earlier rows are counted first and subtracted later.
        const size_t restartsBefore = std::count(commandsBefore.begin(), commandsBefore.end(), 49);
        CRecordingLinkHost host;
        // A successful erase ends with a question; the host answers no, so the row sees the result
        // of a declined question.
        host.m_answerOk = false;
        // A new link and host for each row, so the first box and the last event belong to this row
        // alone.
        CSingleThreadLink link(m_port, host, ShortSlices({}));
        int result = 0;
        if (std::string(c.command) == "restart") {
            m_peer.Script(49, {PeerReply::Ack(c.status, 1)});
            result = link.ResetController();
        } else if (std::string(c.command) == "restart silent") {
            m_peer.Script(49, {PeerReply::Silence()});
            // Each reading of the clock now moves it 50 ms, so the wait for the silent peer runs
            // out without real waiting. The step goes back to 0 afterwards, or later rows could
            // time out as well.
            m_clock.SetStepPerReadMs(50);
            result = link.ResetController();
            m_clock.SetStepPerReadMs(0);
        } else if (std::string(c.command) == "download") {
            // The acknowledged length has to match the 10 bytes of code; otherwise the length, not
            // the status, would decide the result.
            m_peer.Script(48, {PeerReply::Ack(c.status, 10)});
            // A successful download goes on to send command 49 within the same call, so that reply
            // has to be ready beforehand.
            m_peer.Script(49, {PeerReply::Ack(255, 1)});
            result = link.DownloadExecutionCode(code);
        } else {
            m_peer.Script(52, {PeerReply::Ack(c.status, 0)});
            result = link.EraseSchema();
        }
        EXPECT_EQ(result, c.expected) << c.command << " " << int(c.status);
        const auto boxes = host.Boxes();
        ASSERT_FALSE(boxes.empty()) << c.command << " " << int(c.status);
        EXPECT_EQ(boxes.front(), c.box) << c.command << " " << int(c.status);
        EXPECT_TRUE(host.Events().back() == "idle") << "every command ends idle with the port closed";
        EXPECT_FALSE(m_port.IsOpen());
        if (std::string(c.command) == "download") {
            m_peer.Settle();
            const auto commands = m_peer.Commands();
            const size_t restarts = std::count(commands.begin(), commands.end(), 49) - restartsBefore;
            EXPECT_EQ(restarts, c.expected == 0 ? 1u : 0u) << "a successful download restarts the controller";
        }
    }
}

// The version byte is shown in hundredths, so 211 becomes 2.11. The serial number comes as four
// bytes and is shown in decimal.
TEST_F(SingleThreadLinkCommands, QueriesShowTheirBoxes)
{
    m_peer.SetVersion(211);
    EXPECT_EQ(m_link.QueryControlCodeVersion(), 0);
    EXPECT_TRUE(m_host.Has("info:Control Code Version:  2.11"));
    m_peer.Script(50, {PeerReply::Data('2', ByteBuilder().u32(123456).bytes())});
    const uint64_t sleptBefore = m_clock.SleptMs();
    EXPECT_EQ(m_link.QuerySerialNumber(), 0);
    EXPECT_TRUE(m_host.Has("info:Controller Serial Number:  123456"));
    // The serial number query pauses for at least 500 ms. The difference is checked because the
    // clock's total also holds earlier sleeps.
    EXPECT_GE(m_clock.SleptMs() - sleptBefore, 500u);
    EXPECT_EQ(m_host.Events().front(), "busy");
    EXPECT_TRUE(m_host.Has("status:Initializing connection..."));
    EXPECT_TRUE(m_host.Has("status:Transmission Complete."));
}

// When the handshake fails, the probe decides how the failure is told. If it answers yes, the
// result is UsesPacketProtocol with box 28784; if no, it is a plain LinkFailure and this command
// shows no box.
TEST_F(SingleThreadLinkCommands, AFailedHandshakeAsksThePacketProtocol)
{
    m_peer.SetHandshakeStatus(0x11);
    bool probed = false;
    m_link.SetMultiThreadProbe([&] {
        probed = true;
        // The probe has to find the port free, since the other protocol needs the same line.
        EXPECT_FALSE(m_port.IsOpen()) << "the port is closed before the packet protocol is asked";
        return true;
    });
    EXPECT_EQ(m_link.QuerySerialNumber(), LinkResult::UsesPacketProtocol);
    EXPECT_TRUE(probed);
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"error:28784"});

    m_link.SetMultiThreadProbe([] { return false; });
    // A second host starts with an empty list, so the box from the first half cannot hide a wrong
    // one here.
    CRecordingLinkHost quiet;
    CSingleThreadLink link(m_port, quiet, ShortSlices({}));
    link.SetMultiThreadProbe([] { return false; });
    EXPECT_EQ(link.QuerySerialNumber(), LinkResult::LinkFailure);
    EXPECT_TRUE(quiet.Boxes().empty());
}

// The link serves one caller at a time. A call from inside its own wait and a call from another
// thread both get ChannelBusy at once, and the command under way still finishes normally.
TEST_F(SingleThreadLinkCommands, ANestedOrConcurrentCallerIsRefusedAndChangesNothing)
{
    // A command pumped from inside a wait (a menu command during the serial-number pause).
    int nested = -1;
    // The hook may run many times during one wait; the check for -1 makes the nested call only
    // once and keeps its first result.
    m_host.m_onWait = [&] {
        if (nested == -1)
            nested = m_link.EraseSchema();
    };
    m_peer.Script(50, {PeerReply::Data('2', ByteBuilder().u32(7).bytes())});
    EXPECT_EQ(m_link.QuerySerialNumber(), 0);
    EXPECT_EQ(nested, LinkResult::ChannelBusy);
    const auto commands = m_peer.Commands();
    // The refused erase must not have reached the line, where it would have mixed with the query's
    // own frames.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 52), 0);
    // The hook refers to a local variable of this test, so it must not outlive it.
    m_host.m_onWait = nullptr;

    // Another thread while a calibration session is open.
    ASSERT_EQ(m_link.Begin(true), 0);
    int other = -1;
    // Joining at once makes the result readable without further locking, and the session is still
    // open while the other thread tries.
    std::thread([&] { other = m_link.ResetController(); }).join();
    EXPECT_EQ(other, LinkResult::ChannelBusy);
    std::array<uint8_t, 2> value{};
    int fromOtherThread = -1;
    // An open session does not admit everyone: it belongs to the thread that began it, so even a
    // session call is refused here.
    std::thread([&] { fromOtherThread = m_link.ReadAnalogInput(0x600, value); }).join();
    EXPECT_EQ(fromOtherThread, LinkResult::ChannelBusy);
    // Reading an input takes two replies: the acknowledgement of the 2 bytes sent, then the data.
    // The two value bytes are handed on in the order they arrived, 0x34 before 0x12.
    m_peer.Script(54, {PeerReply::Ack(255, 2), PeerReply::Data('6', {0x34, 0x12})});
    EXPECT_EQ(m_link.ReadAnalogInput(0x600, value), 0);
    EXPECT_EQ(value, (std::array<uint8_t, 2>{0x34, 0x12}));
    m_peer.Script(55, {PeerReply::Ack(254, 4)});
    // Status 254 is a link failure inside a session, unlike the RefusedByController that a restart
    // or download makes of it. 253 remains InvalidPassword in both.
    EXPECT_EQ(m_link.SetAnalogOutput(0x700, 1000), LinkResult::LinkFailure);
    m_peer.Script(34, {PeerReply::Ack(253, 3)});
    EXPECT_EQ(m_link.SendCalibration({1, 2, 3}), LinkResult::InvalidPassword);
    EXPECT_EQ(m_link.End(), 0);
    EXPECT_FALSE(m_port.IsOpen());
    const auto boxesBefore = m_host.Boxes();
    EXPECT_EQ(m_link.Begin(false), 0);
    // Closing the port in mid-session must not turn the later End into an error.
    m_link.ClosePort();
    EXPECT_EQ(m_link.End(), 0) << "End on a port already closed";
    EXPECT_EQ(m_host.Boxes(), boxesBefore) << "shows nothing";
}

namespace {

// One export to a controller of a given version. minimumLoopMs is the first word of its hardware
// information, and layoutSent tells whether command 59 is expected.
struct ExportCase
{
    const char* what;
    uint8_t version;
    uint32_t minimumLoopMs;
    int expected;
    std::vector<std::string> boxes;
    bool layoutSent;
};

} // namespace

TEST_F(SingleThreadLinkCommands, ExportWithImportEnabledFollowsTheControllerVersion)
{
    // 1.04 gives no hardware information and 1.10 takes no layout, so both end as incompatible;
    // 1.11 gets the layout. A loop time that is too short is only a warning: the layout is still
    // sent, but the result and the box differ.
    const ExportCase cases[] = {
        {"1.10: no layout, incompatible",
         110,
         10,
         LinkResult::IncompatibleControlCodeVersion,
         {"error:28739"},
         false},
        {"1.11: layout after the pause", 111, 10, 0, {"error:28741"}, true},
        {"1.04: no hardware information",
         104,
         10,
         LinkResult::IncompatibleControlCodeVersion,
         {"error:28739"},
         false},
        {"loop time too short", 111, 200, LinkResult::LoopTimeTooShort, {"loop:200/100"}, true},
    };
    for (const ExportCase& c : cases) {
        CFramedPeer peer;
        // Each row has its own peer, so COM1 is pointed at the new device before the link opens
        // the port.
        m_settings.WriteString(CComPortMap::kSection, "COM1", peer.DevicePath());
        peer.SetVersion(c.version);
        peer.Script(53, {PeerReply::Data('5', ByteBuilder().u32(c.minimumLoopMs).u32(28'800'000).bytes())});
        CRecordingLinkHost host;
        CSingleThreadLink link(m_port, host, ShortSlices({}));
        CExecSchema schema(0, 0);
        // The schema's 100 ms passes a minimum of 10 and fails one of 200, which gives the box
        // "loop:200/100".
        schema.Image().loopTimeMs = 100;
        CSingleThreadExportJob job{&schema, 100, true, {'S', 'C', 'M'}};
        const uint64_t sleptBefore = m_clock.SleptMs();
        EXPECT_EQ(link.ExportSchema(job), c.expected) << c.what;
        EXPECT_EQ(host.Boxes(), c.boxes) << c.what;
        const auto frames = peer.Frames();
        // The image has to be there in every row, even those that end as incompatible: that result
        // comes after the image was sent.
        const auto image =
            std::find_if(frames.begin(), frames.end(), [](const PeerFrame& f) { return f.m_command == 31; });
        ASSERT_NE(image, frames.end()) << c.what;
        // The export stores the reported version in the schema itself, so saving the schema again
        // afterwards must give the very bytes that were sent.
        EXPECT_EQ(image->m_data, schema.SaveToBuffer()) << "written for the version the controller reports";
        EXPECT_EQ(schema.Image().controllerVersion, c.version);
        const auto layout =
            std::find_if(frames.begin(), frames.end(), [](const PeerFrame& f) { return f.m_command == 59; });
        EXPECT_EQ(layout != frames.end(), c.layoutSent) << c.what;
        if (c.layoutSent) {
            EXPECT_EQ(layout->m_data, job.m_schemaFile);
            EXPECT_GE(m_clock.SleptMs() - sleptBefore, 6000u)
                << "3 s before the layout and 3 s before verifying";
        }
        EXPECT_FALSE(m_port.IsOpen());
    }
}

// A schema that needs version 105 is refused by a 1.00 controller. One that needs only 100 gets
// further and fails at a later step.
TEST_F(SingleThreadLinkCommands, ExportRefusesAnOldControllerAndAFailedImage)
{
    CExecSchema schema(0, 0);
    m_peer.SetVersion(100);
    EXPECT_EQ(m_link.ExportSchema({&schema, 105, false, {}}), LinkResult::UpdateCodeVersion);
    EXPECT_EQ(m_link.ExportSchema({&schema, 100, false, {}}), LinkResult::IncompatibleControlCodeVersion)
        << "image sent, but a 1.00 controller has no hardware information";
    // The acknowledgement has the good status 255 but counts 1 byte, which is not the image's
    // size, so the send counts as failed.
    m_peer.Script(31, {PeerReply::Ack(255, 1)});
    EXPECT_EQ(m_link.ExportSchema({&schema, 100, false, {}}), LinkResult::CouldNotSend)
        << "wrong length acknowledged";
}

// The flash repair policy has rules of its own: it refuses port 5 and version byte 120, and it
// reports a failed handshake with a box. ExitToDosPrompt returns true for failure, which is why
// the table's field is called failed.
TEST(SingleThreadLinkFlashRepair, PolicyDifferences)
{
    struct Case
    {
        const char* what;
        int port;
        uint8_t version;
        uint8_t handshakeStatus;
        uint8_t exitStatus;
        bool failed;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"ordinary", 1, 119, FramedLink::kDefaultHandshakeStatus, 255, false, {}},
        {"COM5 does not exist for it",
         5,
         119,
         FramedLink::kDefaultHandshakeStatus,
         255,
         true,
         {"error:28736"}},
        {"version byte 120 refused", 1, 120, FramedLink::kDefaultHandshakeStatus, 255, true, {"error:28737"}},
        {"failed handshake reported", 1, 119, 0x11, 255, true, {"error:80"}},
        {"invalid password still counts as reached",
         1,
         119,
         FramedLink::kDefaultHandshakeStatus,
         253,
         false,
         {"error:28685"}},
    };
    for (const Case& c : cases) {
        CManualClockSource clock;
        CScopedClockSource scoped(clock);
        CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::FlashRepair();
        // Waits in slices of 1 ms keep the test short; the rest of the policy stays as it is.
        policy.m_waitSliceMs = 1;
        CLinkOnPeer setup(policy);
        CFramedPeer& peer = setup.m_peer;
        CRecordingLinkHost& host = setup.m_host;
        CSingleThreadLink& link = setup.m_link;
        CSerialLinkPort& port = setup.m_port;
        link.SetPortNumber(c.port);
        peer.SetVersion(c.version);
        peer.SetHandshakeStatus(c.handshakeStatus);
        peer.Script(49, {PeerReply::Ack(c.exitStatus, 1)});
        EXPECT_EQ(link.ExitToDosPrompt(), c.failed) << c.what;
        EXPECT_EQ(host.Boxes(), c.boxes) << c.what;
        EXPECT_FALSE(port.IsOpen()) << c.what << ": closed on every path";
        peer.Settle();
        const auto commands = peer.Commands();
        const bool exitSent = std::find(commands.begin(), commands.end(), 49) != commands.end();
        // Command 49 goes out exactly when the call reports success. That includes the row with
        // status 253, which shows the password box and still counts as success.
        EXPECT_EQ(exitSent, !c.failed) << c.what;
        if (exitSent) {
            const auto frames = peer.Frames();
            // Command 49 is also the restart command, so the test checks the data byte that goes
            // with it.
            EXPECT_EQ(frames.back().m_data, std::vector<uint8_t>{']'});
        }
    }
}

// Every result the link hands to the error reporter has a text: none shows an empty box. The
// silent results (0, the loop-time warning, a user's abort) and 28738, which opens a dialog of its
// own, show no text.
TEST(SingleThreadLinkResults, EveryReportedResultHasAText)
{
    // This list is kept by hand: a new result that reaches the error reporter must be added here,
    // or a missing text goes unnoticed.
    const int reported[] = {
        LinkResult::LinkFailure,         LinkResult::FileCorrupted,          LinkResult::RefusedByController,
        LinkResult::InvalidPassword,     LinkResult::InvalidPort,            LinkResult::IncompatibleExecutionCode,
        LinkResult::IncompatibleControlCodeVersion, LinkResult::CouldNotClosePort, LinkResult::SchemaDownloaded,
        LinkResult::CalibrationImported, LinkResult::ControllerRestarting,   LinkResult::ControllerAtPrompt,
        LinkResult::CouldNotOpenPort,    LinkResult::MessageError,           LinkResult::CouldNotSend,
        LinkResult::Timeout,             LinkResult::ChannelBusy,            LinkResult::UsesPacketProtocol,
        LinkResult::RestartToApply,      LinkResult::AskRestartToApply,      28688,
    };
    for (const int id : reported)
        EXPECT_FALSE(LoadStringById(id).empty()) << id;
}

/*
 * Runs the flash repair procedure against a framed peer on a manual clock and checks what it
 * sends, how long it pauses, what it shows and what it returns. The fixture stacks a port, a link
 * and the procedure over one peer, with fakes that note the calls to the prompts and to the link
 * host. A run asks for a port, sends the exit command as a frame and then types raw text with
 * pauses between. Run gives 0 when done, 1 on failure and -1 when the port choice is cancelled.
 */
#include "bootmend/BootmendStrings.h"
#include "bootmend/FlashRepairProcedure.h"
#include "comm/SerialLinkPort.h"
#include "comm/SingleThreadLink.h"
#include "platform/ManualClockSource.h"
#include "platform/StringTable.h"
#include "support/FramedPeer.h"
#include "support/RecordingLinkHost.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// The manual clock that also notes each pause asked for.
class CRecordingSleeper : public CManualClockSource
{
public:
    void SleepMs(uint32_t ms, std::stop_token stop) override
    {
        {
            // The lock covers the list alone and is let go before the base class sleeps, so a long
            // pause cannot hold up a thread that calls Pauses.
            std::lock_guard lock(m_lock);
            m_pauses.push_back(ms);
        }
        CManualClockSource::SleepMs(ms, stop);
    }
    std::vector<uint32_t> Pauses()
    {
        std::lock_guard lock(m_lock);
        return m_pauses;
    }

private:
    std::mutex m_lock;
    std::vector<uint32_t> m_pauses;
};

class CFakeRepairPrompts : public IFlashRepairPrompts
{
public:
    void ShowOk(const std::string& text) override { m_shown.push_back(text); }
    std::optional<int> ChoosePort(int currentPort) override
    {
        m_shown.push_back("port:" + std::to_string(currentPort));
        return m_port;
    }
    void BeginWait() override { m_shown.push_back("wait"); }
    void EndWait() override { m_shown.push_back("end wait"); }

    std::vector<std::string> m_shown;
    std::optional<int> m_port = 2;
};

// The real port whose raw writes can be made to fail; it notes whether it was left open.
class CFailingWritesPort : public CSerialLinkPort
{
public:
    using CSerialLinkPort::CSerialLinkPort;
    SerialIoResult Write(const uint8_t* data, size_t size, uint32_t timeoutMs) override
    {
        // Only the typed text fails: its first step is a lone carriage return, which no frame and
        // no frame's data (the exit command's ']') starts with. Failing a frame's data would leave
        // the peer halfway through a frame, and the next attempt's handshake would be read as its
        // rest.
        if (m_failRawWrites && size > 0 && data[0] == '\r')
            return SerialIoResult::failed;
        return CSerialLinkPort::Write(data, size, timeoutMs);
    }
    bool m_failRawWrites = false;
};

class FlashRepair : public ::testing::Test
{
protected:
    FlashRepair()
        : m_scopedClock(m_clock), m_map(m_settings, {}), m_port(m_map, CSerialLinkPort::FramedLinkSettings()),
          m_link(m_port, m_host, Policy()), m_procedure(m_link, m_prompts)
    {
        // Port numbers 1 to 4 all lead to the same peer, so moving from port 1 to the 2 that the
        // prompts answer still reaches it.
        for (int n = 1; n <= 4; ++n)
            m_settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(n), m_peer.DevicePath());
        m_link.SetPortNumber(1);
        m_peer.SetVersion(119);
    }
    static CSingleThreadLinkPolicy Policy()
    {
        CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::FlashRepair();
        policy.m_waitSliceMs = 1;
        return policy;
    }
    // What was written after the exit frame (the 9 bytes of command 49 with ']').
    std::string Typed()
    {
        // Bytes may still be on their way when a run ends, so the peer settles before they are
        // read. The result is empty both when no exit frame came and when nothing followed it, so
        // the refusal test also counts command 49.
        m_peer.Settle();
        const std::vector<uint8_t> bytes = m_peer.ReceivedBytes();
        const uint8_t exitFrame[] = {0xA8, 0xB2, 49, 1, 0, 0, 0, 1, ']'};
        auto at = std::search(bytes.begin(), bytes.end(), std::begin(exitFrame), std::end(exitFrame));
        if (at == bytes.end())
            return {};
        return std::string(at + sizeof exitFrame, bytes.end());
    }

    CRecordingSleeper m_clock;
    CScopedClockSource m_scopedClock;
    CFramedPeer m_peer;
    CMemorySettingsStore m_settings;
    CComPortMap m_map;
    CFailingWritesPort m_port;
    CRecordingLinkHost m_host;
    CSingleThreadLink m_link;
    CFakeRepairPrompts m_prompts;
    CFlashRepairProcedure m_procedure;
};

} // namespace

TEST_F(FlashRepair, TypesTheSequenceWithItsPausesAfterTheExitCommand)
{
    EXPECT_EQ(m_procedure.Run(), 0);
    // 0x1A is Ctrl+Z, the end-of-file key that closes the file opened by copy con.
    EXPECT_EQ(Typed(), std::string("\r") + "copy con t.bat\r" + "y\ry\x1A\r" + "del t.bat\r");
    // The whole list must match, so an extra pause through this clock fails the test just as a
    // missing one does.
    EXPECT_EQ(m_clock.Pauses(), (std::vector<uint32_t>{1000, 200, 1000, 15000, 10000}));
    const std::vector<std::string> expected = {BootmendStrings::kConnectCable, "port:1", "wait", "end wait",
                                               BootmendStrings::kRepairComplete};
    EXPECT_EQ(m_prompts.m_shown, expected);
    EXPECT_EQ(m_link.PortNumber(), 2);
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_TRUE(m_host.Boxes().empty()) << "nothing shown for the exit command's success";
}

TEST_F(FlashRepair, AVersionOf120IsRefusedAndNothingIsTyped)
{
    m_peer.SetVersion(120);
    EXPECT_EQ(m_procedure.Run(), 1);
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"error:28737"});
    EXPECT_EQ(m_prompts.m_shown.back(), BootmendStrings::kRepairFailed);
    const auto commands = m_peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 49), 0);
    EXPECT_EQ(Typed(), "");
    EXPECT_FALSE(m_port.IsOpen());
}

TEST_F(FlashRepair, AnInvalidPasswordToTheExitStillStartsTheTyping)
{
    // The scripted reply makes the link report error 28685, yet the run goes on. Run still returns
    // 0, so only the box tells this outcome from a plain success.
    m_peer.Script(49, {PeerReply::Ack(253, 1)});
    EXPECT_EQ(m_procedure.Run(), 0);
    EXPECT_EQ(m_host.Boxes(), std::vector<std::string>{"error:28685"});
    EXPECT_FALSE(Typed().empty());
    // Every result Bootmend's link can report reads as the workbench words it: no empty box.
    for (const int id : {80, 28684, 28685, 28688, 28736, 28737, 28740, 28744, 28745, 28747, 28749, 28752, 28754}) {
        EXPECT_FALSE(BootmendStrings::Load(id).empty()) << id;
        EXPECT_EQ(BootmendStrings::Load(id), LoadStringById(id)) << id;
    }
}

TEST_F(FlashRepair, CancelInThePortDialogKeepsThePortAndSendsNothing)
{
    // 3 is neither the fixture's 1 nor the 2 the prompts would answer, so the check below holds
    // only if the number set here was kept.
    m_link.SetPortNumber(3);
    m_prompts.m_port.reset();
    EXPECT_EQ(m_procedure.Run(), -1);
    EXPECT_EQ(m_link.PortNumber(), 3);
    m_peer.Settle();
    EXPECT_TRUE(m_peer.ReceivedBytes().empty());
}

TEST_F(FlashRepair, AFailedWriteClosesThePortForTheNextAttempt)
{
    m_port.m_failRawWrites = true;
    // The exit frame gets through and the first typed carriage return fails, which is enough for
    // the run to report failure.
    EXPECT_EQ(m_procedure.Run(), 1);
    EXPECT_FALSE(m_port.IsOpen());
    EXPECT_EQ(m_prompts.m_shown.back(), BootmendStrings::kRepairFailed);
    m_port.m_failRawWrites = false;
    EXPECT_EQ(m_procedure.Run(), 0) << "the port opens again";
}

/*
 * Drives CSerialPort through pseudo-terminals: the port opens the slave path while the test holds
 * the master end and plays the device. Where the order of line calls matters, a recording line
 * control is handed to the port and its log is compared; the other tests let the port use its
 * default. A manual clock replaces real time in the timeout test, and a second thread ends a
 * blocked read in the cancel test. The last test covers the mapping from COM numbers to device
 * paths and needs no open port.
 */
#include "platform/SerialPort.h"
#include "platform/ComPortMap.h"
#include "platform/ManualClockSource.h"
#include "support/PseudoTerminalPair.h"
#include "support/RecordingLineControl.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace {

CSerialPortSettings Settings(uint8_t dataBits, SerialParity parity, uint8_t stopBits, bool cts, bool dtr,
                             bool rts)
{
    CSerialPortSettings s;
    s.m_dataBits = dataBits;
    s.m_parity = parity;
    s.m_stopBits = stopBits;
    s.m_ctsOutputFlow = cts;
    s.m_dtr = dtr;
    s.m_rts = rts;
    return s;
}

} // namespace

TEST(SerialPortTest, SettingsAndModemLinesGoToTheLineControlInOrder)
{
    const CSerialPortSettings cases[] = {
        Settings(8, SerialParity::none, 1, true, false, true),
        Settings(7, SerialParity::even, 2, false, true, false),
    };
    for (const CSerialPortSettings& settings : cases) {
        // A new recorder for each case keeps the expected counts at one. It is declared before the
        // port, so the port that was given it is destroyed first.
        CPseudoTerminalPair pair;
        CRecordingLineControl lines;
        CSerialPort port(lines);
        ASSERT_EQ(port.Open(pair.SlavePath(), settings), 0);
        ASSERT_EQ(lines.Settings().size(), 1u);
        EXPECT_EQ(lines.Settings()[0], settings);
        ASSERT_EQ(lines.Lines().size(), 1u);
        EXPECT_EQ(lines.Lines()[0].m_dtr, settings.m_dtr);
        EXPECT_EQ(lines.Lines()[0].m_rts, settings.m_rts);
        // Opening drops what had arrived, never what is still on its way out.
        EXPECT_EQ(lines.FlushCalls(), std::vector<SerialFlush>{SerialFlush::input});
    }
}

// The link's purge touches the line only when errors were pending since the last one, and then
// the transmit side alone: what arrived is the next reply.
TEST(SerialPortTest, PurgeOnErrorFlushesTheTransmitSideOnlyAfterErrors)
{
    CPseudoTerminalPair pair;
    CRecordingLineControl lines(&CTermiosLineControl::Instance());
    CSerialPort port(lines);
    ASSERT_EQ(port.Open(pair.SlavePath(), Settings(8, SerialParity::none, 1, true, false, true)), 0);
    // Nothing has gone wrong yet, so the call returns false and the log still holds just the input
    // flush made by Open.
    EXPECT_FALSE(port.PurgeOnError());
    EXPECT_EQ(lines.FlushCalls(), std::vector<SerialFlush>{SerialFlush::input});
    lines.AddLineError();
    EXPECT_TRUE(port.PurgeOnError());
    EXPECT_EQ(lines.FlushCalls(), (std::vector<SerialFlush>{SerialFlush::input, SerialFlush::output}));
    EXPECT_FALSE(port.PurgeOnError()) << "the error state was cleared";
    // Three purge calls have been made, but the total is two: one flush from Open and one from the
    // purge that found an error.
    EXPECT_EQ(lines.Flushes(), 2);
}

TEST(SerialPortTest, RealLineCallsOnAPseudoTerminalOpenAndCarryBytes)
{
    CPseudoTerminalPair pair;
    CSerialPort port;
    ASSERT_EQ(port.Open(pair.SlavePath(), Settings(7, SerialParity::even, 2, true, false, true)), 0)
        << port.OpenFailureReason();
    // 0xFF has to arrive whole although 7 data bits are set, since a pseudo-terminal carries full
    // bytes whatever the character size.
    const uint8_t out[] = {0x00, 0x0D, 0x0A, 0xFF, 0x11, 0x13};
    ASSERT_EQ(port.Write(out, sizeof out, 1000), SerialIoResult::ok);
    uint8_t in[16];
    ASSERT_EQ(::read(pair.MasterFd(), in, sizeof in), static_cast<ssize_t>(sizeof out));
    EXPECT_EQ(std::vector<uint8_t>(in, in + sizeof out), std::vector<uint8_t>(out, out + sizeof out))
        << "raw mode: no translation of CR, LF or XON/XOFF";
    ASSERT_EQ(::write(pair.MasterFd(), "\r\n", 2), 2);
    size_t got = 0;
    ASSERT_EQ(port.ReadSome(in, sizeof in, got, 1000), SerialIoResult::ok);
    EXPECT_EQ(got, 2u);
    // With input translation on, the CR would arrive as LF.
    EXPECT_EQ(in[0], '\r');
}

TEST(SerialPortTest, OpenIsExclusiveAndFailuresGiveAReason)
{
    CPseudoTerminalPair pair;
    CSerialPort first, second, missing;
    ASSERT_EQ(first.Open(pair.SlavePath(), {}), 0);
    // The first port is still open here. The message is searched for a fragment, so the rest of
    // its wording may change.
    EXPECT_NE(second.Open(pair.SlavePath(), {}), 0);
    EXPECT_NE(second.OpenFailureReason().find("in use"), std::string::npos) << second.OpenFailureReason();
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    EXPECT_EQ(second.Open(pair.SlavePath(), {}), 0) << "closing frees the port for the next open";

    EXPECT_NE(missing.Open("/dev/qs-no-such-port", {}), 0);
    EXPECT_NE(missing.OpenFailureReason().find("no such port"), std::string::npos);
    // The text for a refused open must name dialout, the group that owns serial devices on many
    // Linux systems. The call is static, so no port has to fail first.
    EXPECT_NE(CSerialPort::DescribeOpenError(EACCES, "/dev/ttyS0").find("dialout"), std::string::npos);
}

TEST(SerialPortTest, ASilentLineTimesOutOnTheInjectedClock)
{
    CManualClockSource clock;
    // Each reading moves the clock on by 100 ms, so the 2500 ms limit passes after about 25
    // readings instead of 2.5 real seconds.
    clock.SetStepPerReadMs(100);
    CScopedClockSource scoped(clock);
    CPseudoTerminalPair pair;
    CSerialPort port;
    port.SetWaitHook([] {}, 1);
    ASSERT_EQ(port.Open(pair.SlavePath(), {}), 0);
    uint8_t in[4];
    size_t got = 0;
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(port.ReadSome(in, sizeof in, got, 2500), SerialIoResult::timedOut);
    EXPECT_GE(clock.NowMs() - before, 2500u);
    // The test's own readings move the clock too, so the upper bound leaves a few steps of 100 ms
    // beyond the limit.
    EXPECT_LT(clock.NowMs() - before, 3000u);
}

TEST(SerialPortTest, HangUpIsAnErrorAndCancelEndsAWaitFromAnotherThread)
{
    {
        CPseudoTerminalPair pair;
        CSerialPort port;
        ASSERT_EQ(port.Open(pair.SlavePath(), {}), 0);
        uint8_t in[4];
        size_t got = 0;
        // The short sleep gives the read below time to start waiting. The thread uses the port by
        // reference, so it must be joined before the port goes out of scope.
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            port.Cancel();
        });
        // The limit is far longer than the 20 ms delay, so a cancel that had no effect would end
        // as timedOut and fail.
        EXPECT_EQ(port.ReadSome(in, sizeof in, got, 60'000), SerialIoResult::cancelled);
        canceller.join();
    }
    CPseudoTerminalPair pair;
    CSerialPort port;
    ASSERT_EQ(port.Open(pair.SlavePath(), {}), 0);
    // Closing the master end is a hang-up for the slave side. The read must report that instead of
    // treating the line as silent for 60 seconds.
    pair.CloseMaster();
    uint8_t in[4];
    size_t got = 0;
    EXPECT_EQ(port.ReadSome(in, sizeof in, got, 60'000), SerialIoResult::hungUp);
}

TEST(ComPortMapTest, StoredPathsThenListedPortsThenOnBoardPorts)
{
    CMemorySettingsStore settings;
    // The stored path replaces the second listed port for COM2. That port, /dev/ttyACM1, does not
    // move up to COM3, which goes to the on-board name instead.
    settings.WriteString(CComPortMap::kSection, "COM2", "/dev/ttyUSB7");
    const CComPortMap map(settings, {"/dev/ttyACM0", "/dev/ttyACM1"});
    EXPECT_EQ(map.DevicePath(1), "/dev/ttyACM0");
    EXPECT_EQ(map.DevicePath(2), "/dev/ttyUSB7");
    // On-board names count from zero, so COM3 is ttyS2 and COM16 is ttyS15. Numbers outside 1 to
    // 16 give an empty path.
    EXPECT_EQ(map.DevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(map.DevicePath(16), "/dev/ttyS15");
    EXPECT_EQ(map.DevicePath(0), "");
    EXPECT_EQ(map.DevicePath(17), "");
}

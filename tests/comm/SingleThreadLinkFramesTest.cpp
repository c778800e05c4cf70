/*
 * Checks the framed link byte by byte: the layout of a command frame, which replies count as
 * valid, how long data is split into acknowledged chunks, and when the line is flushed. Most tests
 * script a peer on a serial device and drive single steps such as SendFrame, ReadReply and
 * Handshake, for which the test opens the port first. Whole commands such as
 * QueryControlCodeVersion open and close it themselves. Malformed replies are made by overriding
 * the length or by giving raw bytes.
 */
#include "LinkFixture.h"
#include "comm/SingleThreadLinkResults.h"
#include "support/ByteBuilder.h"
#include "support/RecordingLineControl.h"

#include <numeric>

namespace {

// The bytes count up from 7 and wrap after 255, so index 248 holds 255 and index 249 holds 0.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t{7});
    return bytes;
}

using SingleThreadLinkFrames = LinkFixture;

} // namespace

TEST_F(SingleThreadLinkFrames, CommandFrameBytesAreExact)
{
    ASSERT_EQ(m_link.OpenPort(1), 0);
    const std::vector<uint8_t> data = {'['};
    m_peer.Script(49, {PeerReply::Ack(255, 1)});
    ASSERT_EQ(m_link.SendFrame(49, data.data(), 1, 1, {}), 0);
    uint8_t character = 0, status = 0;
    std::vector<uint8_t> none;
    int32_t length = 0;
    // The last argument is the most data the caller accepts. An acknowledgement carries none, so 0
    // is enough, although its length field is 1: there it counts the bytes the peer received.
    ASSERT_EQ(m_link.ReadReply(character, none, length, status, {}, 0), 0);
    EXPECT_EQ(character, '\'');
    EXPECT_EQ(length, 1);
    EXPECT_EQ(status, 255);
    // Two lead bytes, the command, a 32-bit length, one value byte, then the data: 2 + 1 + 4 + 1 +
    // 1 = 9 bytes for a single data byte.
    const auto expected = ByteBuilder().u8(0xA8).u8(0xB2).u8(49).i32(1).u8(1).u8('[').bytes();
    EXPECT_EQ(m_peer.ReceivedBytes(), expected);
}

// Every part of the reply has to fit. The rows spoil one thing at a time: data where none belongs,
// an acknowledgement instead of a handshake reply, and a status one too high. The last row starts
// with the lead bytes of the link's own commands, so an echo of the link's output is not taken for
// an answer.
TEST_F(SingleThreadLinkFrames, HandshakeNeedsTheStatusAndLengthZero)
{
    struct Case
    {
        PeerReply reply;
        int expected;
    };
    const Case cases[] = {
        {PeerReply::Data(' ', {}, FramedLink::kDefaultHandshakeStatus), 0},
        {PeerReply::Data(' ', {1, 2, 3, 4}, FramedLink::kDefaultHandshakeStatus), LinkResult::LinkFailure},
        {PeerReply::Ack(FramedLink::kDefaultHandshakeStatus, 4), LinkResult::LinkFailure},
        {PeerReply::Data(' ', {}, FramedLink::kDefaultHandshakeStatus + 1), LinkResult::LinkFailure},
        {PeerReply::Raw({0xA8, 0xB2, ' ', 0, 0, 0, 0, FramedLink::kDefaultHandshakeStatus}),
         LinkResult::LinkFailure},
    };
    ASSERT_EQ(m_link.OpenPort(1), 0);
    for (const Case& c : cases) {
        m_peer.Script(38, {c.reply});
        EXPECT_EQ(m_link.Handshake(), c.expected);
    }
}

// Each full chunk of 256 bytes with more to follow is acknowledged with '(' and its own size, not
// a running total. The end is acknowledged with 255 and the whole length. 600 bytes give 256, 256
// and 600; exactly 256 bytes give only the final one.
TEST_F(SingleThreadLinkFrames, ReplyChunksAreAcknowledgedByTheirCountThenTheWhole)
{
    struct Case
    {
        size_t size;
        std::vector<std::pair<uint8_t, int32_t>> acks;
    };
    const Case cases[] = {
        {256, {{255, 256}}},
        {300, {{'(', 256}, {255, 300}}},
        {600, {{'(', 256}, {'(', 256}, {255, 600}}},
    };
    for (const Case& c : cases) {
        CFramedPeer peer;
        m_settings.WriteString(CComPortMap::kSection, "COM1", peer.DevicePath());
        const std::vector<uint8_t> schema = Pattern(c.size);
        peer.Script(58, {PeerReply::Data(':', schema)});
        std::vector<uint8_t> received;
        ASSERT_EQ(m_link.RetrieveSchema(received), 0);
        EXPECT_EQ(received, schema);
        peer.Settle();
        std::vector<std::pair<uint8_t, int32_t>> acks;
        bool afterRequest = false;
        for (const PeerFrame& f : peer.Frames()) {
            // Acknowledgements from before command 58 belong to earlier exchanges of the same call
            // and would spoil the comparison.
            afterRequest = afterRequest || f.m_command == 58;
            if (afterRequest && f.m_command == 39)
                acks.emplace_back(f.m_value, f.m_length);
        }
        EXPECT_EQ(acks, c.acks) << c.size;
    }
}

// 600 bytes go out as 256, 256 and 88, and the peer still puts them together as one frame. The
// restart that follows a good download needs its own reply, scripted before the call.
TEST_F(SingleThreadLinkFrames, SentDataWaitsForTheControllersChunkAcknowledgements)
{
    const std::vector<uint8_t> code = Pattern(600);
    m_peer.Script(49, {PeerReply::Ack(255, 1)});
    EXPECT_EQ(m_link.DownloadExecutionCode(code), 0);
    const auto frames = m_peer.Frames();
    const auto download =
        std::find_if(frames.begin(), frames.end(), [](const PeerFrame& f) { return f.m_command == 48; });
    ASSERT_NE(download, frames.end());
    EXPECT_EQ(download->m_data, code);
    EXPECT_TRUE(m_host.Has("status:Transmitting File: 100%"));

    // A chunk acknowledgement with the wrong status ends the send as a link failure.
    m_peer.SetChunkAckStatus('X');
    EXPECT_EQ(m_link.DownloadExecutionCode(code), LinkResult::LinkFailure);
}

// Port 0 and port 17 are refused before anything is opened. OpenPort only returns the result,
// while a whole command also shows it as box 28736.
TEST_F(SingleThreadLinkFrames, PortNumbersOutsideTheRangeWriteNothing)
{
    EXPECT_EQ(m_link.OpenPort(0), LinkResult::InvalidPort);
    EXPECT_EQ(m_link.OpenPort(17), LinkResult::InvalidPort);
    m_link.SetPortNumber(0);
    EXPECT_EQ(m_link.QueryControlCodeVersion(), LinkResult::InvalidPort);
    EXPECT_TRUE(m_host.Has("error:28736"));
    EXPECT_TRUE(m_peer.ReceivedBytes().empty());
}

TEST_F(SingleThreadLinkFrames, ASilentPeerTimesOutOnTheInjectedClock)
{
    ASSERT_EQ(m_link.OpenPort(1), 0);
    // At 50 ms for each reading, the 2500 ms time-out ends after about 50 readings of the clock
    // and takes hardly any real time.
    m_clock.SetStepPerReadMs(50);
    uint8_t character = 0, status = 0;
    std::vector<uint8_t> data;
    int32_t length = 0;

    m_peer.Script(41, {PeerReply::Silence()});
    ASSERT_EQ(m_link.SendFrame(41, nullptr, 0, 1, {}), 0);
    const uint64_t before = m_clock.NowMs();
    EXPECT_EQ(m_link.ReadReply(character, data, length, status, {}, 256), LinkResult::Timeout);
    EXPECT_GE(m_clock.NowMs() - before, 2500u);

    // The data stops after 100 of 300 bytes: a time-out during the data is a link failure.
    PeerReply truncated = PeerReply::Data(')', Pattern(100));
    // The header promises 300 bytes but only 100 follow. Silence before a reply is a Timeout,
    // whereas silence in the middle of one is a LinkFailure, and the 100 bytes that came are not
    // handed out.
    truncated.m_length = 300;
    m_peer.Script(41, {truncated});
    ASSERT_EQ(m_link.SendFrame(41, nullptr, 0, 1, {}), 0);
    EXPECT_EQ(m_link.ReadReply(character, data, length, status, {}, 300), LinkResult::LinkFailure);
    EXPECT_TRUE(data.empty());
}

// The length in a reply comes from the other end, so it is checked before it is used: negative,
// huge, too short for the query and bad lead bytes all give MessageError.
TEST_F(SingleThreadLinkFrames, LengthsTheControllerSendsAreBoundedAndChecked)
{
    struct Case
    {
        const char* what;
        uint8_t command;
        PeerReply reply;
    };
    PeerReply negative = PeerReply::Data(')', {});
    negative.m_length = -1;
    PeerReply huge = PeerReply::Data(')', {});
    huge.m_length = 0x7FFFFFFF;
    const Case cases[] = {
        {"negative length", 41, negative},
        {"length past the ceiling", 41, huge},
        {"version reply without data", 41, PeerReply::Data(')', {})},
        {"serial number of 3 bytes", 50, PeerReply::Data('2', {1, 2, 3})},
        {"garbage lead", 41, PeerReply::Raw({0x00, 0x00, ')', 1, 0, 0, 0, 0, 110})},
    };
    for (const Case& c : cases) {
        m_peer.Script(c.command, {c.reply});
        const int result = c.command == 41 ? m_link.QueryControlCodeVersion() : m_link.QuerySerialNumber();
        EXPECT_EQ(result, LinkResult::MessageError) << c.what;
    }
    ASSERT_EQ(m_link.Begin(true), 0);
    std::vector<uint8_t> calibration;
    m_link.End();
    // 224 bytes are one past the ceiling for a calibration and 223 are the most accepted.
    m_peer.Script(35, {PeerReply::Data('#', Pattern(224))});
    EXPECT_EQ(m_link.RetrieveCalibration(calibration), LinkResult::MessageError) << "calibration ceiling";
    m_peer.Script(35, {PeerReply::Data('#', Pattern(223))});
    EXPECT_EQ(m_link.RetrieveCalibration(calibration), 0);
    EXPECT_EQ(calibration.size(), 223u);
    EXPECT_FALSE(m_host.Has("error:28743")) << "the bytes are not yet known to be a record";
}

// The reply decides how many words are filled. 8 bytes fill two and leave the other three at zero;
// 24 bytes carry six, of which the sixth is dropped. Version 104 is refused without a scripted
// reply, and 105 is the first to be asked.
TEST_F(SingleThreadLinkFrames, HardwareInfoTakesTheWordsTheReplyCarries)
{
    ASSERT_EQ(m_link.OpenPort(1), 0);
    CHardwareInfo info;
    EXPECT_EQ(m_link.GetHardwareInfo(104, info), LinkResult::IncompatibleControlCodeVersion);
    m_peer.Script(53, {PeerReply::Data('5', ByteBuilder().u32(40).u32(9000).bytes())});
    ASSERT_EQ(m_link.GetHardwareInfo(105, info), 0);
    EXPECT_EQ(info.m_words, (std::array<uint32_t, 5>{40, 9000, 0, 0, 0}));
    m_peer.Script(53,
                  {PeerReply::Data('5', ByteBuilder().u32(1).u32(2).u32(3).u32(4).u32(5).u32(6).bytes())});
    ASSERT_EQ(m_link.GetHardwareInfo(105, info), 0);
    EXPECT_EQ(info.m_words, (std::array<uint32_t, 5>{1, 2, 3, 4, 5}));
}

// The link flushes as the line needs: opening drops only what had arrived; a handshake, a wrong
// reply or a whole command on a clean line flushes nothing (the controller may still be reading
// the last acknowledgement); after a line error the next purge drops the transmit side alone.
TEST(SingleThreadLinkPurge, FlushesOnlyTheTransmitSideAndOnlyAfterLineErrors)
{
    CManualClockSource clock;
    CScopedClockSource scopedClock(clock);
    CFramedPeer peer;
    CMemorySettingsStore settings;
    settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(1), peer.DevicePath());
    CComPortMap map(settings, {});
    // The recorder sits on top of the real line control, so the link still works with the peer
    // while its flushes are noted.
    CRecordingLineControl lines(&CTermiosLineControl::Instance());
    CSerialLinkPort port(map, CSerialLinkPort::FramedLinkSettings(), lines);
    CRecordingLinkHost host;
    CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::Workbench();
    policy.m_waitSliceMs = 1;
    CSingleThreadLink link(port, host, policy);
    link.SetPortNumber(1);

    ASSERT_EQ(link.OpenPort(1), 0);
    EXPECT_EQ(lines.FlushCalls(), std::vector<SerialFlush>{SerialFlush::input});
    peer.Script(38, {PeerReply::Data(' ', {}, FramedLink::kDefaultHandshakeStatus)});
    EXPECT_EQ(link.Handshake(), 0);
    peer.Script(38, {PeerReply::Data(' ', {}, FramedLink::kDefaultHandshakeStatus + 1)});
    EXPECT_EQ(link.Handshake(), LinkResult::LinkFailure);
    // The count is still the 1 from opening the port: neither the good handshake nor the refused
    // one added a flush.
    EXPECT_EQ(lines.Flushes(), 1) << "no error was pending";

    // The error has to be pending before the handshake, whose purge then adds the output flush.
    lines.AddLineError();
    peer.Script(38, {PeerReply::Data(' ', {}, FramedLink::kDefaultHandshakeStatus)});
    EXPECT_EQ(link.Handshake(), 0);
    EXPECT_EQ(lines.FlushCalls(), (std::vector<SerialFlush>{SerialFlush::input, SerialFlush::output}));
    EXPECT_EQ(link.ClosePort(), 0);

    // A whole command on a clean line: the open's input flush and nothing else.
    const int before = lines.Flushes();
    peer.Script(41, {PeerReply::Data(')', {211})});
    EXPECT_EQ(link.QueryControlCodeVersion(), 0);
    const auto calls = lines.FlushCalls();
    // Only the calls made after the count was taken are compared. The port was closed above, so
    // the query opens it again, which accounts for the one input flush.
    EXPECT_EQ(std::vector<SerialFlush>(calls.begin() + before, calls.end()),
              std::vector<SerialFlush>{SerialFlush::input});
}

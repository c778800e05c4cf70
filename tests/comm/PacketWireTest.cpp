// The packet protocol's bytes on a pseudo-terminal: headers, packets and confirmation blocks
// against forms built on the test side, and the header reader's resynchronisation.
#include "comm/CommErrors.h"
#include "support/PacketBytes.h"
#include "tests/comm/PortFixture.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using Bytes = std::vector<uint8_t>;

// Neighbouring bytes differ by 7 modulo 256, so a lost or repeated byte shows. Index 36 gives 255,
// and index 37 wraps from 262 to 6.
Bytes Message(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    return data;
}

Bytes Flatten(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// 0xAA + 0x7E + 0x7F + 0x03 + 0x00 + 0x56 = 512, whose low byte is 0. The same literal bytes also
// check PacketBytes::Header, on which the other tests build.
TEST(PacketWire, HeaderChecksumMakesTheSixBytesSumToZero)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    ASSERT_EQ(fixture.m_port.WriteHeader(3, 126, 127, 0), 0);
    EXPECT_EQ(fixture.Drain(6), (Bytes{0xAA, 0x7E, 0x7F, 0x03, 0x00, 0x56}));
    EXPECT_EQ(PacketBytes::Header(3, 126, 127, 0), (Bytes{0xAA, 0x7E, 0x7F, 0x03, 0x00, 0x56}));
}

class PacketSizes : public ::testing::TestWithParam<size_t>
{
};

// Every packet of a message as the sender writes it: 256-byte packets numbered 1..240, 0, ...
// and a last packet with what is left (nothing when the length is a multiple of 256).
TEST_P(PacketSizes, SendDataWritesTheGoldenPackets)
{
    const size_t size = GetParam();
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    const Bytes data = Message(size);
    const Bytes expected = Flatten(PacketBytes::Packets(data, true));
    // The reader starts before the sender because a pseudo-terminal buffers only a limited amount.
    // With 61696 bytes and no reader, the writes would block.
    auto drained = std::async(std::launch::async, [&] { return fixture.Drain(expected.size()); });
    TransferNode* node = fixture.AddNode(6, 126, 127, data);
    int packets = 0;
    // Each call of SendData writes one packet, and the last one removes the record. node must not
    // be used after that, so the record is looked up before every call.
    while (fixture.HasNode(6, 126, 127)) {
        ASSERT_EQ(fixture.m_port.SendData(*node), 0);
        ++packets;
    }
    EXPECT_EQ(drained.get(), expected);
    // The division counts the full packets and the 1 is the last packet, which is sent even when
    // empty: 255 bytes take 1 packet, 256 take 2 and 61696 take 242.
    EXPECT_EQ(packets, static_cast<int>(size / 256 + 1));
    // The owner is told once for the whole message, not once for each packet.
    EXPECT_EQ(fixture.m_owner.m_sent, Bytes{6});
}

// The lengths stand on both sides of a packet boundary. 61696 is 241 * 256, long enough to pass
// sequence number 240.
INSTANTIATE_TEST_SUITE_P(Lengths, PacketSizes, ::testing::Values(0, 1, 255, 256, 257, 512, 61696),
                         [](const auto& info) { return std::to_string(info.param) + "Bytes"; });

// Index 239 is the 240th packet and has the highest number. The next full one continues with 0,
// and 255 stays reserved for the last packet, here with no data and a length of 0.
TEST(PacketWire, SequenceAfter240IsZeroAndTheLastPacketOfAMultipleIsEmpty)
{
    const auto packets = PacketBytes::Packets(Message(61696), true);
    ASSERT_EQ(packets.size(), 242u);
    EXPECT_EQ(packets[239][0], 240);
    EXPECT_EQ(packets[240][0], 0);
    EXPECT_EQ(packets[241], PacketBytes::Packet(255, {}, true, 0));
}

// Message 19 is sent as 6 bytes: the 255 of a last packet, the four data bytes and the trailer.
TEST(PacketWire, FixedLengthIdsCarryNoLengthField)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    TransferNode* node = fixture.AddNode(19, 126, 127, {1, 2, 3, 4});
    ASSERT_EQ(fixture.m_port.SendData(*node), 0);
    EXPECT_EQ(fixture.Drain(6), PacketBytes::Packet(255, {1, 2, 3, 4}, false, 0));
}

TEST(PacketWire, ConfirmationBlockSumsToZero)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    TransferNode* node = fixture.AddNode(6, 127, 126, {});
    // Four different bytes, so a wrong byte order in the block's length would show.
    node->m_totalLength = 0x01020304;
    node->m_state = TransferState::inTransit;
    ASSERT_EQ(fixture.m_port.SendConfirmation(*node), 0);
    // A record in transit is confirmed with state 3. Length, state and checksum fill the six
    // bytes.
    EXPECT_EQ(fixture.Drain(6), PacketBytes::Confirmation(0x01020304, 3));
}

// 600 bytes arrive as packets of 256, 256 and 88. The owner gets one joined message, and the
// record is gone after the last packet.
TEST(PacketWire, ReceivedPacketsRebuildTheMessage)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    const Bytes data = Message(600);
    TransferNode* node = fixture.AddNode(1, 127, 126, {});
    for (const Bytes& packet : PacketBytes::Packets(data, true)) {
        fixture.Feed(packet);
        ASSERT_EQ(fixture.m_port.ReceiveData(*node), 0);
        // The flag is set between packets only. After the last one the record no longer exists,
        // and node must not be touched.
        if (fixture.HasNode(1, 127, 126))
            node->m_flags |= 1;
    }
    ASSERT_EQ(fixture.m_owner.m_received.size(), 1u);
    EXPECT_EQ(fixture.m_owner.m_received[0], data);
    EXPECT_FALSE(fixture.HasNode(1, 127, 126));
}

struct ResyncCase
{
    const char* m_name;
    Bytes m_before; // what precedes the header the reader must return
};

// Failure messages name a case by its label, not by a dump of its bytes.
void PrintTo(const ResyncCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class HeaderResync : public ::testing::TestWithParam<ResyncCase>
{
};

// After the noise, a header for this station (126) must come out, and nothing before it.
TEST_P(HeaderResync, ReturnsTheFirstHeaderThatConcernsThisStation)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    // Noise and header are fed in one piece, so the reader cannot rely on a pause between them to
    // find the start.
    fixture.Feed(PacketBytes::Join({GetParam().m_before, PacketBytes::Header(3, 127, 126, 0)}));
    uint8_t id = 0, flags = 0, source = 0, destination = 0;
    bool got = false;
    ASSERT_EQ(fixture.m_port.ReadHeader(id, flags, source, destination, got), 0);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::vector<int>({id, source, destination, flags}), std::vector<int>({3, 127, 126, 0}));
}

// Byte 5 is the checksum. The header is meant for this station, so the sum alone must cause its
// refusal.
Bytes BadSum(Bytes header)
{
    header[5] ^= 1;
    return header;
}

// After a failed sum the reader may give up only the start byte, not all six. In the truncated
// case the first six bytes are AA 7F 7E AA 7F 7E, which do not sum to zero, and the real header
// starts at the fourth.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderResync,
    ::testing::Values(ResyncCase{"garbage", {0x00, 0x13, 0xFE, 0x55}},
                      ResyncCase{"badSum", BadSum(PacketBytes::Header(6, 127, 126, 0))},
                      // The start byte of the real header stands inside a header that fails.
                      ResyncCase{"startInsideBadHeader", {0xAA, 0x01, 0x02}},
                      ResyncCase{"foreignHeader", PacketBytes::Header(6, 5, 7, 0)},
                      // A broadcast from 126 is not for 126 through the destination rule.
                      ResyncCase{"broadcastExceptThis", PacketBytes::Header(10, 5, 0x80 | 126, 0)},
                      ResyncCase{"truncatedHeader", {0xAA, 0x7F, 0x7E}}),
    [](const auto& info) { return std::string(info.param.m_name); });

struct AcceptCase
{
    const char* m_name;
    uint8_t m_source;
    uint8_t m_destination;
    bool m_accepted;
};

void PrintTo(const AcceptCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class HeaderConcerns : public ::testing::TestWithParam<AcceptCase>
{
};

// The rule is asked directly for station 5, so the port needs no open line.
TEST_P(HeaderConcerns, StationRules)
{
    PortOnPty fixture(CCommPort::kMultiDrop, 5);
    EXPECT_EQ(fixture.m_port.Concerns(GetParam().m_source, GetParam().m_destination), GetParam().m_accepted);
}

// A header concerns a station that is its source or its destination, or that a broadcast does not
// leave out. 0x80 | 5 leaves out station 5, so it is refused from station 9 but accepted from 5
// itself, where the source decides.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderConcerns,
                         ::testing::Values(AcceptCase{"toThis", 1, 5, true},
                                           AcceptCase{"ownEcho", 5, 9, true},
                                           AcceptCase{"broadcastOfAnother", 9, 0x80 | 9, true},
                                           AcceptCase{"ownBroadcast", 5, 0x80 | 5, true},
                                           AcceptCase{"broadcastExceptThis", 9, 0x80 | 5, false},
                                           AcceptCase{"foreign", 9, 10, false}),
                         [](const auto& info) { return std::string(info.param.m_name); });

// A header this station sent itself is returned and not skipped as noise; the caller recognises it
// by the source 126.
TEST(PacketWire, OwnEchoIsReadAsAHeader)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    fixture.Feed(PacketBytes::Header(6, 126, 127, 0));
    uint8_t id = 0, flags = 0, source = 0, destination = 0;
    bool got = false;
    ASSERT_EQ(fixture.m_port.ReadHeader(id, flags, source, destination, got), 0);
    EXPECT_TRUE(got);
    EXPECT_EQ(source, 126);
}

TEST(PacketWire, StopEndsABlockedHeaderReadWithinOnePoll)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    auto reading = std::async(std::launch::async, [&] {
        uint8_t id = 0, flags = 0, source = 0, destination = 0;
        // Starts as true, so the test sees that the reader clears it when no header came.
        bool got = true;
        const int result = fixture.m_port.ReadHeader(id, flags, source, destination, got);
        return std::make_pair(result, got);
    });
    // Gives the other thread time to enter the read, so that the stop meets a call that is already
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto stopped = std::chrono::steady_clock::now();
    fixture.m_stop.Set();
    ASSERT_EQ(reading.wait_for(std::chrono::milliseconds(500)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(200));
    // A stop is no error: the result is 0, and only got tells the caller that there is no header.
    EXPECT_EQ(reading.get(), std::make_pair(0, false));
}

TEST(PacketWire, HangUpIsAPortErrorNotASpin)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    // The line is hung up after Open, so the read itself meets the loss. Unlike a stop, this must
    // come back as an error, or a caller that reads in a loop would go on forever.
    fixture.m_pair.CloseKeeper();
    fixture.m_pair.CloseMaster();
    uint8_t id = 0, flags = 0, source = 0, destination = 0;
    bool got = false;
    EXPECT_EQ(fixture.m_port.ReadHeader(id, flags, source, destination, got), CommError::kPortError);
}

} // namespace

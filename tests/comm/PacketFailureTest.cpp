// How a transfer fails on the wire: each fault gives its code, fails the record (state 4) and
// never reads as success; the master follows a failure with an abort header.
#include "comm/CommErrors.h"
#include "platform/ManualClockSource.h"
#include "support/PacketBytes.h"
#include "tests/comm/PortFixture.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using Bytes = std::vector<uint8_t>;

// Time moves on at every reading, so that the line's time-outs pass at once.
struct FastClock
{
    // The constructor body runs after both members exist. m_use is built from m_clock, so m_clock
    // has to stay declared first; it is also destroyed last. With 400 ms a reading, five readings
    // move the time on by 2 s.
    FastClock() { m_clock.SetStepPerReadMs(400); }
    CManualClockSource m_clock;
    CScopedClockSource m_use{m_clock};
};

// Builds the queue entry for a transfer; the fields not set here keep their defaults. The
// transfer's data is not part of it but sits in the record that AddNode creates under the same id,
// source and destination.
QueuedMessage Queued(uint8_t id, uint8_t source, uint8_t destination, uint8_t flags)
{
    QueuedMessage message;
    message.m_id = id;
    message.m_source = source;
    message.m_destination = destination;
    message.m_flags = flags;
    return message;
}

// Flipping one bit always changes the trailer, so the packet is wrong there and right everywhere
// else. The packet must not be empty.
Bytes WithBadTrailer(Bytes packet)
{
    packet.back() ^= 0x01;
    return packet;
}

// One faulty input with the code ReceiveData must return and the port status it must leave. Only
// the silent line gives status 1; a line that delivered something wrong leaves 0.
struct ReceiveCase
{
    const char* m_name;
    Bytes m_wire;
    int m_expected;
    uint8_t m_status;
};

// Failure messages name a case by its label, not by a dump of its bytes.
void PrintTo(const ReceiveCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class ReceiveFailures : public ::testing::TestWithParam<ReceiveCase>
{
};

// Message 1 comes from 127 to this station, 126. The record is gone after the fault, but its
// result must still be found as state 4, and the owner must not have received a message.
TEST_P(ReceiveFailures, FailTheRecordWithTheirCode)
{
    FastClock clock;
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    TransferNode* node = fixture.AddNode(1, 127, 126, {});
    fixture.Feed(GetParam().m_wire);
    // The loop tests the result first and the record second, since node may be used only while its
    // record exists. A transfer that wrongly succeeded would also end the loop, with 0, and fail
    // the next check.
    int result = 0;
    // The later-packet case feeds a good first packet before the bad one.
    while ((result = fixture.m_port.ReceiveData(*node)) == 0 && fixture.HasNode(1, 127, 126))
        node->m_flags |= 1;
    EXPECT_EQ(result, GetParam().m_expected);
    EXPECT_EQ(fixture.m_port.Status(), GetParam().m_status);
    EXPECT_FALSE(fixture.HasNode(1, 127, 126));
    // The result is looked up with the link's lock held.
    auto lock = fixture.m_port.Link().Lock();
    EXPECT_EQ(fixture.m_port.Link().LookupResult(1, 127, 126), 4);
    EXPECT_TRUE(fixture.m_owner.m_received.empty());
}

// A full packet states the length of the whole message and the last one its own. So 256 + 1 = 257
// bytes miss the announced 600, and a second packet announcing 700 contradicts the first. The
// first packet must be number 1, which makes 2 a bad sequence. The labels become test names, so
// they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveFailures,
    ::testing::Values(ReceiveCase{"noByte", {}, CommError::kTimeout, 1},
                      ReceiveCase{"partial", {255, 3, 0}, CommError::kMessageError, 0},
                      ReceiveCase{"badTrailer", WithBadTrailer(PacketBytes::Packet(255, {1, 2, 3}, true, 3)),
                                  CommError::kBadLength, 0},
                      ReceiveCase{"lastShorterThanTotal",
                                  PacketBytes::Join({PacketBytes::Packet(1, Bytes(256, 9), true, 600),
                                                     PacketBytes::Packet(255, {1}, true, 1)}),
                                  CommError::kBadLength, 0},
                      ReceiveCase{"laterPacketChangesTotal",
                                  PacketBytes::Join({PacketBytes::Packet(1, Bytes(256, 9), true, 600),
                                                     PacketBytes::Packet(2, Bytes(256, 9), true, 700)}),
                                  CommError::kBadLength, 0},
                      ReceiveCase{"badSequence", PacketBytes::Packet(2, Bytes(256, 9), true, 600),
                                  CommError::kBadSequence, 0}),
    [](const auto& info) { return std::string(info.param.m_name); });

// A confirmation block and the state the waiting requester must have seen after it. SendData
// returns the same code for every case, so m_seenState is what tells a refused transfer from an
// unusable block.
struct ConfirmationCase
{
    const char* m_name;
    Bytes m_block;
    uint8_t m_seenState; // 0xFF: the waiter hears nothing
};

void PrintTo(const ConfirmationCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class ConfirmationFailures : public ::testing::TestWithParam<ConfirmationCase>
{
};

// A wrong confirmation fails the transfer and its requester; a garbled one never reaches it.
TEST_P(ConfirmationFailures, NeverReadAsSuccess)
{
    FastClock clock;
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    // One object serves as both completion and confirmation, so the test can read the outcome and
    // the confirmed state from the same place.
    auto completion = std::make_shared<CTransferCompletion>();
    TransferNode* node = fixture.AddNode(6, 126, 127, {1, 2, 3}, CCommPort::kFlagConfirmationWanted);
    node->m_completion = completion;
    node->m_confirmation = completion;
    // The block waits in the input before anything is sent. That works because SendData is called
    // directly; TransmitQueued discards pending input first.
    fixture.Feed(GetParam().m_block);
    EXPECT_EQ(fixture.m_port.SendData(*node), CommError::kBadLength);
    EXPECT_EQ(completion->Outcome(), TransferOutcome::failed);
    EXPECT_EQ(completion->ConfirmationState(), GetParam().m_seenState);
    // The owner hears of a sent message only after a good confirmation.
    EXPECT_TRUE(fixture.m_owner.m_sent.empty());
}

// Length 3 and state 2 would confirm the transfer. Byte 5 is the checksum, so the flipped bit is
// the only reason to refuse the block.
Bytes BadSumConfirmation()
{
    Bytes block = PacketBytes::Confirmation(3, 2);
    block[5] ^= 1;
    return block;
}

// Three bytes are sent, so a good block says length 3 and state 2. State 4 in a sound block is
// passed on to the waiter. A wrong sum or a length of 4 makes the block unusable, and the waiter
// keeps 0xFF.
INSTANTIATE_TEST_SUITE_P(Cases, ConfirmationFailures,
                         ::testing::Values(ConfirmationCase{"otherState", PacketBytes::Confirmation(3, 4), 4},
                                           ConfirmationCase{"badSum", BadSumConfirmation(), 0xFF},
                                           ConfirmationCase{"otherLength", PacketBytes::Confirmation(4, 2),
                                                            0xFF}),
                         [](const auto& info) { return std::string(info.param.m_name); });

// TransmitQueued blocks until the confirmation is in, so the other end of the line has to run on
// its own thread.
TEST(PacketFailure, MasterWritesAnAbortHeaderAfterAFailedPacket)
{
    FastClock clock;
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    fixture.AddNode(6, 126, 127, {1, 2, 3}, CCommPort::kFlagConfirmationWanted);
    // The master discards pending input before its header: the answer comes after the packet.
    const Bytes sent = PacketBytes::Join(
        {PacketBytes::Header(6, 126, 127, 8), PacketBytes::Packet(255, {1, 2, 3}, true, 3)});
    auto peer = std::async(std::launch::async, [&] {
        Bytes seen = fixture.Drain(sent.size());
        fixture.Feed(PacketBytes::Confirmation(3, 4));
        // The six bytes after the confirmation are the abort header.
        const Bytes more = fixture.Drain(6);
        seen.insert(seen.end(), more.begin(), more.end());
        return seen;
    });
    QueuedMessage message = Queued(6, 126, 127, CCommPort::kFlagConfirmationWanted);
    EXPECT_EQ(fixture.m_port.TransmitQueued(message), CommError::kBadLength);
    // The abort repeats the id and stations of the failed transfer with flags 2 in place of 8. The
    // peer's result is taken only after TransmitQueued returned.
    EXPECT_EQ(peer.get(), PacketBytes::Join({sent, PacketBytes::Header(6, 126, 127, 2)}));
    // The owner is told the end of the transfer once, with the failure code.
    EXPECT_EQ(fixture.m_owner.m_finished, std::vector<int>{CommError::kBadLength});
}

// The queue entry alone is not enough: without AddNode there is nothing to send, and the call must
// say so.
TEST(PacketFailure, QueuedTransferWithoutRecordIsNoRecord)
{
    PortOnPty fixture;
    ASSERT_EQ(fixture.m_port.Open(), 0);
    QueuedMessage message = Queued(6, 126, 127, 0);
    EXPECT_EQ(fixture.m_port.TransmitQueued(message), CommError::kNoRecord);
}

// Message 10 is a broadcast that includes station 5, but it is refused while the channel is
// disabled. Message 8, the ping, names station 5 as its source and passes. Only the accepted
// header reaches m_incoming.
TEST(PacketFailure, MultiDropListenerRefusesAllButPingsUntilItAnsweredOne)
{
    PortOnPty fixture(CCommPort::kMultiDrop, 5);
    ASSERT_EQ(fixture.m_port.Open(), 0);
    fixture.Feed(PacketBytes::Header(10, 1, 0x81, 0));
    EXPECT_EQ(fixture.m_port.ReceiveOnce(), CommError::kChannelDisabled);
    fixture.Feed(PacketBytes::Header(8, 5, 1, 0));
    EXPECT_EQ(fixture.m_port.ReceiveOnce(), 0);
    EXPECT_EQ(fixture.m_owner.m_incoming.size(), 1u);
}

// 0 and 17 lie right outside the range on either side. The device path callback counts its calls,
// and a count of 0 proves that the number is checked first.
TEST(PacketFailure, PortNumbersOutsideOneToSixteenAreRefusedBeforeAnyDevice)
{
    // The stop signal and the owner are declared before the port that is built on them, so they
    // are destroyed after it.
    for (uint8_t number : {0, 17}) {
        CStopSignal stop;
        CRecordingPortOwner owner;
        int resolved = 0;
        CommPortConfig config;
        config.m_portNumber = number;
        CommPortOptions options;
        options.m_devicePath = [&](int) {
            ++resolved;
            return std::string("/dev/null");
        };
        CCommPort port(owner, stop, config, options);
        EXPECT_EQ(port.Open(), CommError::kInvalidPort);
        EXPECT_EQ(owner.m_shown, std::vector<int>{CommError::kInvalidPort});
        EXPECT_EQ(resolved, 0);
    }
}

// A second Open on an open port returns 0 without resolving the device path again, so the count
// stays at 1.
TEST(PacketFailure, IdlePipePortCannotOpenAndAnOpenPortOpensAgainQuietly)
{
    PortOnPty pipe(CCommPort::kPointToPoint, 126, CCommPort::kModePipe);
    EXPECT_EQ(pipe.m_port.Open(), CommError::kPipeInit);
    PortOnPty serial;
    ASSERT_EQ(serial.m_port.Open(), 0);
    EXPECT_EQ(serial.m_port.Open(), 0);
    EXPECT_EQ(serial.m_resolved, 1);
}

// Message 30 from the master (station 1): the listed stations' blocks in list order, this
// station's own block written where its id stands.
struct CriticalCase
{
    const char* m_name;
    // The ids as the master lists them. This station is 5; where it stands decides when its own
    // block is due.
    Bytes m_stations;
    int m_expected;
};

void PrintTo(const CriticalCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class CriticalBroadcast : public ::testing::TestWithParam<CriticalCase>
{
};

TEST_P(CriticalBroadcast, StoresTheOthersAndSendsItsOwnBlockInPlace)
{
    FastClock clock;
    PortOnPty fixture(CCommPort::kMultiDrop, 5);
    // A multi-drop port that is not enabled refuses everything but pings, and message 30 would end
    // in kChannelDisabled.
    fixture.m_port.SetEnabled(true);
    ASSERT_EQ(fixture.m_port.Open(), 0);
    // Every entry belongs to the station in its second field: 1 and 2 to station 3, 20 to station
    // 7, and 10, with value 0x1234, to this station.
    CFakeBroadcastTable& critical = *fixture.m_tables.m_tables.at(1);
    critical.Add({1, 3, 0, 0});
    critical.Add({2, 3, 0, 0});
    critical.Add({10, 5, 0x1234, 0});
    critical.Add({20, 7, 0, 0});
    const Bytes& stations = GetParam().m_stations;
    // The list goes out as its count, the ids and a closing check byte over both.
    Bytes list = {static_cast<uint8_t>(stations.size())};
    list.insert(list.end(), stations.begin(), stations.end());
    list.push_back(PacketBytes::Negated(list));
    Bytes wire = PacketBytes::Join({PacketBytes::Header(30, 1, 0x81, 0), list});
    // Only stations 3 and 7 get a block on the wire. For 5 the port must write one itself, and 255
    // stands for no station with data.
    for (uint8_t station : stations) {
        if (station == 3)
            wire = PacketBytes::Join({wire, PacketBytes::StationBlock({{1, 0x0101}, {2, 0x0202}})});
        else if (station == 7)
            wire = PacketBytes::Join({wire, PacketBytes::StationBlock({{20, 0x2020}})});
    }
    fixture.Feed(wire);
    EXPECT_EQ(fixture.m_port.ReceiveOnce(), GetParam().m_expected);
    const bool listed = std::find(stations.begin(), stations.end(), 5) != stations.end();
    // A block with one value takes 4 bytes. If station 5 is not listed, a short wait is enough to
    // see that nothing was written.
    const Bytes written = fixture.Drain(4, std::chrono::milliseconds(listed ? 2000 : 100));
    EXPECT_EQ(written, listed ? PacketBytes::StationBlock({{10, 0x1234}}) : Bytes{});
    // The values are checked only after success. With {3, 7} the station stores the others' values
    // and counts the message as received although it sends nothing.
    if (GetParam().m_expected == 0) {
        EXPECT_EQ(critical.Value(1), 0x0101);
        EXPECT_EQ(critical.Value(20), 0x2020);
        EXPECT_EQ(fixture.m_owner.m_received.size(), 1u);
    }
}

// The first four cases move station 5 through the list and leave it out. The last one lists five
// stations where the table has four entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriticalBroadcast,
    ::testing::Values(CriticalCase{"thisFirst", {5, 3, 7}, 0}, CriticalCase{"thisInTheMiddle", {3, 5, 7}, 0},
                      CriticalCase{"thisLast", {3, 7, 5}, 0}, CriticalCase{"thisAbsent", {3, 7}, 0},
                      CriticalCase{"stationByte255", {3, 255}, CommError::kMessageError},
                      CriticalCase{"moreThanTheTable", {3, 7, 3, 7, 3}, CommError::kStreamError}),
    [](const auto& info) { return std::string(info.param.m_name); });

} // namespace

namespace {

// The receiver's confirmation as the master overhears it, and the result the master must draw from
// it.
struct FollowCase
{
    const char* m_name;
    Bytes m_confirmation;
    int m_expected;
};

void PrintTo(const FollowCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class FollowTransfer : public ::testing::TestWithParam<FollowCase>
{
};

// The multi-drop master (station 1) sends the header of a transfer from 3 to 5 and follows its
// packet and the receiver's confirmation without taking part.
TEST_P(FollowTransfer, ChecksThePacketAndTheReceiversConfirmation)
{
    FastClock clock;
    PortOnPty fixture(CCommPort::kMultiDrop, 1, CCommPort::kModeSerialFast);
    // At 115,200 baud both stations must be on line in the network configuration.
    for (uint8_t station : {3, 5})
        fixture.m_tables.m_configs.at(0)->AddNode(station, 2, 0);
    fixture.m_port.SetEnabled(true);
    ASSERT_EQ(fixture.m_port.Open(), 0);
    const Bytes header = PacketBytes::Header(6, 3, 5, CCommPort::kFlagConfirmationWanted);
    // The peer plays both stations: once the header is out, it feeds the packet of station 3 and
    // the confirmation of station 5.
    auto peer = std::async(std::launch::async, [&] {
        Bytes seen = fixture.Drain(header.size());
        fixture.Feed(
            PacketBytes::Join({PacketBytes::Packet(255, {7, 8, 9}, true, 3), GetParam().m_confirmation}));
        // After a good confirmation no more bytes come, so this drain runs into its 300 ms and
        // returns empty.
        const Bytes more = fixture.Drain(6, std::chrono::milliseconds(300));
        seen.insert(seen.end(), more.begin(), more.end());
        return seen;
    });
    QueuedMessage message = Queued(6, 3, 5, CCommPort::kFlagConfirmationWanted);
    EXPECT_EQ(fixture.m_port.TransmitQueued(message), GetParam().m_expected);
    // A failed transfer is followed by a header with the same id and stations and flags 2; a
    // confirmed one by nothing.
    const Bytes abort = GetParam().m_expected == 0 ? Bytes{} : PacketBytes::Header(6, 3, 5, 2);
    EXPECT_EQ(peer.get(), PacketBytes::Join({header, abort}));
    // The owner hears of success as well, as a 0.
    EXPECT_EQ(fixture.m_owner.m_finished, std::vector<int>{GetParam().m_expected});
}

// No station was added to the network configuration, so neither 3 nor 5 is on line. The refusal
// looks like a silent line, with kTimeout and status 1, but not even a header or an abort goes
// out.
TEST(PacketFailure, FastMultiDropMasterRefusesAStationOffLine)
{
    PortOnPty fixture(CCommPort::kMultiDrop, 1, CCommPort::kModeSerialFast);
    ASSERT_EQ(fixture.m_port.Open(), 0);
    QueuedMessage message = Queued(6, 3, 5, 0);
    EXPECT_EQ(fixture.m_port.TransmitQueued(message), CommError::kTimeout);
    EXPECT_EQ(fixture.m_port.Status(), 1);
    EXPECT_TRUE(fixture.Drain(1, std::chrono::milliseconds(50)).empty()) << "nothing is sent";
}

// State 2 confirms the transfer. State 4 gives kBadLength, the same code as when this station is
// the sender.
INSTANTIATE_TEST_SUITE_P(Cases, FollowTransfer,
                         ::testing::Values(FollowCase{"confirmed", PacketBytes::Confirmation(3, 2), 0},
                                           FollowCase{"receiverFailed", PacketBytes::Confirmation(3, 4),
                                                      CommError::kBadLength}),
                         [](const auto& info) { return std::string(info.param.m_name); });

} // namespace

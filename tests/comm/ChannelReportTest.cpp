// The network-monitor report of each received and sent message, and the checks on what remote
// stations ask through message 29, driven on a channel whose thread is not started.
#include "comm/Channel.h"
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "support/RecordingMonitor.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Splits each 32-bit value into four bytes, lowest first, so 4711 (0x1267) becomes 67 12 00 00 in
// hex. The payloads for serial numbers and resources are built with it, and the number of values
// given decides how long a reply the report has to read.
Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return bytes;
}

// Stands for station 126 on a point-to-point line and hands messages straight to the manager's
// receive and send handlers. No device is opened and no packet travels, so whatever a handler puts
// in the channel's queue can be looked up afterwards, and whatever it prints is in the recording
// monitor.
struct ReportFixture
{
    ReportFixture()
    {
        CommPortConfig config;
        config.m_networkKind = CCommPort::kPointToPoint;
        config.m_ownStation = 126;
        // The channel is built here by hand instead of through OpenChannel, with default port
        // options. It is given the manager, which exists by now because all members are
        // constructed before this body runs.
        m_channel = std::make_unique<CChannel>(m_manager, config, CommPortOptions{});
    }
    // Returns only the lines this one message caused, because the monitor is cleared first. The
    // handler's return code is separate from the text: pass a pointer to get it, or leave it null
    // when only the report matters. The sender is station 127 unless the caller names another.
    Lines Received(uint8_t id, Bytes data, uint8_t source = 127, int* result = nullptr)
    {
        m_monitor.Clear();
        TransferNode node;
        node.m_id = id;
        node.m_source = source;
        node.m_destination = 126;
        node.m_internal = true;
        node.m_data = std::move(data);
        const int r = m_manager.OnMessageReceived(*m_channel, node);
        if (result)
            *result = r;
        return m_monitor.Lines();
    }
    // Describes a transfer that has already ended, with as many bytes done as the total, so the
    // handler sees a complete message from 126 to 127.
    Lines Sent(uint8_t id, Bytes data)
    {
        m_monitor.Clear();
        TransferNode node;
        node.m_id = id;
        node.m_source = 126;
        node.m_destination = 127;
        node.m_internal = true;
        // The length has to be taken before the data is moved into the node below; afterwards the
        // parameter can no longer be relied on to hold its bytes.
        node.m_totalLength = static_cast<uint32_t>(data.size());
        node.m_bytesDone = node.m_totalLength;
        node.m_data = std::move(data);
        m_manager.OnMessageSent(*m_channel, node);
        return m_monitor.Lines();
    }

    // The order of these three members matters. The manager is constructed with the monitor and
    // the channel with the manager, and destruction runs the other way round, so the channel goes
    // first while the two objects it works with still exist.
    CRecordingMonitor m_monitor;
    CChannelManager m_manager{m_monitor};
    std::unique_ptr<CChannel> m_channel;
};

// One received message and the report it must give. The name becomes part of the test's name, so
// it has to be unique in the list and may hold only letters, digits and underscores.
struct ReceivedCase
{
    const char* m_name;
    uint8_t m_id;
    // The payload after the header, in the layout of its message id. In the confirmation case
    // {0x13, 2, 4, 0, 0, 0} is the confirmed id, a status and a length of 4 with its low byte
    // first. The volume number is instead printed in byte order: 12 34 AB CD gives 1234ABCD.
    Bytes m_data;
    // Expected lines without the closing blank, which the test adds itself. An empty list means
    // that the message prints nothing whatever, as for ids 30 and 52-in-9.
    Lines m_lines;
};

// Failure messages name a case by its label, not by a dump of its bytes.
void PrintTo(const ReceivedCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class ReceivedReports : public ::testing::TestWithParam<ReceivedCase>
{
};

// Compares the whole output, so an extra, missing or reordered line fails as well as a wrong one.
TEST_P(ReceivedReports, PrintTheirLinesAndABlank)
{
    ReportFixture fixture;
    Lines expected = GetParam().m_lines;
    // The separator belongs to a report, not to a message: a message without lines must not leave
    // a lone blank behind, so the list is left empty for it.
    if (!expected.empty())
        expected.push_back(" ");
    EXPECT_EQ(fixture.Received(GetParam().m_id, GetParam().m_data), expected);
}

// For message 5 the reply's length picks the lines. Two words print two lines, six add the timing
// statistics, eleven have thread times right after the maximum, and fourteen have both. In the
// fourteen-word case the thread times 50 + 25 + 25 make 100 ms active, so the first gets 50.0%,
// and an overhead of 10 against a clock of 200 gives 5.0%. In the eleven-word case the thread
// times and the clock are zero, and the shares must print as 0.0% rather than divide by zero.
INSTANTIATE_TEST_SUITE_P(
    Ids, ReceivedReports,
    ::testing::Values(
        ReceivedCase{
            "schema", 1, {}, {"The schema execution file was successfully received from station 127."}},
        ReceivedCase{
            "calibration", 2, {}, {"The calibration data was successfully received from station 127"}},
        ReceivedCase{
            "version", 3, {212, 0}, {"Station 127 reports that it is running control code version 2.12."}},
        ReceivedCase{"serial", 4, Words({4711}), {"Station 127 reports that its serial number is 4711."}},
        ReceivedCase{"serialZero",
                     4,
                     Words({0}),
                     {"Station 127 reports that its serial number is 0.  This is most likely an error."}},
        ReceivedCase{"resourcesShortReplyPrintsOnlyItsWords",
                     5,
                     Words({1000, 2000}),
                     {"Station 127 reports that it has 1000 bytes of volatile RAM free.",
                      "It has 2000 bytes of non-volatile RAM free."}},
        ReceivedCase{"resources24",
                     5,
                     Words({1, 2, 3, 4, 5, 6}),
                     {"Station 127 reports that it has 1 bytes of volatile RAM free.",
                      "It has 2 bytes of non-volatile RAM free.",
                      "The maximum measured time to execute the active schema was 3 ms.",
                      "The minimum measured time to execute the active schema was 4 ms.",
                      "The average measured time to execute the active schema was 5 ms.",
                      "The standard deviation for the above measurements was 6 ms."}},
        ReceivedCase{"resources44WithIdleThreadsAndNoClock",
                     5,
                     Words({1, 2, 3, 0, 0, 0, 0, 0, 0, 7, 0}),
                     {"Station 127 reports that it has 1 bytes of volatile RAM free.",
                      "It has 2 bytes of non-volatile RAM free.",
                      "The maximum measured time to execute the active schema was 3 ms.", "",
                      "The current schema has been active for 0 ms.",
                      "The schema compute thread was active for 0 ms (0.0%).",
                      "The A/D conversion thread was active for 0 ms (0.0%).",
                      "The user interface thread was active for 0 ms (0.0%).",
                      "The RS232 communications thread was active for 0 ms (0.0%).",
                      "The RS485 communications thread was active for 0 ms (0.0%).",
                      "The alphanumeric thread was active for 0 ms (0.0%).",
                      "The current microprocessor time is 0 ms ticks.",
                      "Multitasking overhead used 7 ms of the microprocessor.",
                      "Assuming the clock did not wrap, multitasking overhead is 0.0%."}},
        ReceivedCase{"resources56",
                     5,
                     Words({1, 2, 3, 4, 5, 6, 50, 25, 25, 0, 0, 0, 10, 200}),
                     {"Station 127 reports that it has 1 bytes of volatile RAM free.",
                      "It has 2 bytes of non-volatile RAM free.",
                      "The maximum measured time to execute the active schema was 3 ms.",
                      "The minimum measured time to execute the active schema was 4 ms.",
                      "The average measured time to execute the active schema was 5 ms.",
                      "The standard deviation for the above measurements was 6 ms.", "",
                      "The current schema has been active for 100 ms.",
                      "The schema compute thread was active for 50 ms (50.0%).",
                      "The A/D conversion thread was active for 25 ms (25.0%).",
                      "The user interface thread was active for 25 ms (25.0%).",
                      "The RS232 communications thread was active for 0 ms (0.0%).",
                      "The RS485 communications thread was active for 0 ms (0.0%).",
                      "The alphanumeric thread was active for 0 ms (0.0%).",
                      "The current microprocessor time is 200 ms ticks.",
                      "Multitasking overhead used 10 ms of the microprocessor.",
                      "Assuming the clock did not wrap, multitasking overhead is 5.0%."}},
        ReceivedCase{"schemaFile", 7, {}, {"The schema file was successfully received from station 127."}},
        ReceivedCase{"pingOffline",
                     8,
                     {0, 0, 0, 0, 0, 0, 0, 127},
                     {"Ping response indicates that station 127 is offline."}},
        ReceivedCase{"pingAllBits",
                     8,
                     {0x0F, 0, 0, 0, 0, 0, 0, 127},
                     {"Successful ping response received from station 127.",
                      "The station needs to send a message.",
                      "The station needs a valid password for further access.",
                      "The station is requesting a network analysis."}},
        ReceivedCase{"statusInTransit",
                     9,
                     {51, 126, 3},
                     {"Station #127 reports that the message is still in transit."}},
        ReceivedCase{"statusOtherCode",
                     9,
                     {51, 126, 9},
                     {"Station #127 reports that the message has been received with code #9."}},
        ReceivedCase{"informationSilent", 9, {52, 126}, {}},
        ReceivedCase{"informationOther",
                     9,
                     {60, 3},
                     {"The information (ID #60) requested by station #3 has been received successfully from "
                      "station #127."}},
        ReceivedCase{"password", 13, Bytes(7), {"Received communication password status from station 127."}},
        ReceivedCase{"critical", 30, {}, {}},
        ReceivedCase{"confirmation",
                     35,
                     {0x13, 2, 4, 0, 0, 0},
                     {"A confirmation message has been received from station 127: MessageID: 0x13, Confirmed "
                      "Length: 4",
                      "Received Status: The message was received successfully."}},
        ReceivedCase{"confirmationUnknown",
                     35,
                     {0x13, 9, 4, 0, 0, 0},
                     {"A confirmation message has been received from station 127: MessageID: 0x13, Confirmed "
                      "Length: 4",
                      "Received Status: An unknown status (9) was received."}},
        ReceivedCase{"volume",
                     37,
                     {0x12, 0x34, 0xAB, 0xCD},
                     {"Station 127 reports that its volume number is 1234ABCD."}},
        ReceivedCase{
            "volumeZero",
            37,
            {0, 0, 0, 0},
            {"Station 127 reports that its volume number is 0000-0000.  This is most likely an error."}},
        ReceivedCase{
            "analysis", 40, {}, {"Network analysis data was successfully received from station 127."}},
        ReceivedCase{"networkFiles",
                     50,
                     {},
                     {"The network configuration files were successfully received from station 127."}},
        ReceivedCase{"capabilities",
                     54,
                     {},
                     {"Device capabilities descriptor was successfully received from station 127."}},
        ReceivedCase{
            "stationIds", 56, {1, 2}, {"The station ids were successfully received from station 127"}},
        ReceivedCase{
            "unhandled",
            0,
            {1},
            {"WARNING: An unhandled message was successfully received from station #127 (message id #0.)"}}),
    [](const auto& info) { return std::string(info.param.m_name); });

// One sent message and its exact lines. Message 15 is told apart by its payload character: '['
// reports a restart, while ']' and '_' share the text about leaving to the operating system.
struct SentCase
{
    const char* m_name;
    uint8_t m_id;
    Bytes m_data;
    Lines m_lines;
};

// Has the same job as the overload for received cases: a failure prints the label instead of the
// raw bytes of the struct.
void PrintTo(const SentCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class SentReports : public ::testing::TestWithParam<SentCase>
{
};

// No blank is appended here, unlike for received messages: a sent message reports its line alone,
// or nothing.
TEST_P(SentReports, PrintTheirLine)
{
    ReportFixture fixture;
    EXPECT_EQ(fixture.Sent(GetParam().m_id, GetParam().m_data), GetParam().m_lines);
}

// An id without a text of its own falls back to the general line, which prints the id in hex, as 6
// does. Message 12 is the case that must stay silent even though it was sent.
INSTANTIATE_TEST_SUITE_P(
    Ids, SentReports,
    ::testing::Values(
        SentCase{"restart", 15, {'['}, {"Command to restart was sent to station 127."}},
        SentCase{
            "exitToLink", 15, {']'}, {"Command to exit to the operating system was sent to station 127."}},
        SentCase{
            "exitToSystem", 15, {'_'}, {"Command to exit to the operating system was sent to station 127."}},
        SentCase{"serial", 19, Words({99}), {"Serial number 99 sucessfully sent to station 127."}},
        SentCase{"erase",
                 20,
                 {},
                 {"Command to remove all schema files from non-volatile memory was successfully sent to "
                  "station 127."}},
        SentCase{
            "stop", 31, {}, {"Command to stop processing the schema was successfully sent to station 127."}},
        SentCase{"start",
                 32,
                 {},
                 {"Command to start/continue processing the schema was successfully sent to station 127."}},
        SentCase{"calibration", 12, {1}, {}},
        SentCase{"other", 6, {1, 2}, {"Message ID 0x6 was successfully sent to station 127."}}),
    [](const auto& info) { return std::string(info.param.m_name); });

// The progress display must end at the full amount even though this test reported no progress on
// the way: 300 of 300 bytes gives 100.0% in the text and 100 as the number.
TEST(ChannelReport, SentMessageSetsProgressToComplete)
{
    ReportFixture fixture;
    fixture.Sent(6, Bytes(300));
    EXPECT_EQ(fixture.m_monitor.ProgressText(), "Transferred 300 of 300 bytes (100.0% complete)");
    EXPECT_EQ(fixture.m_monitor.Percent(), 100);
}

// What a remote station asks for through message 29 is checked before it reaches the queue.
TEST(ChannelReport, SlaveRequestsAreCheckedAgainstThePayloadAndWhatThisStationAnswers)
{
    ReportFixture fixture;
    int result = 0;
    // The payload is a count followed by four bytes for each request: two stations, a message id
    // and flags. Four requests therefore need 1 + 4 x 4 = 17 bytes. Two are kept and two dropped,
    // so one message shows both outcomes.
    const Lines lines =
        fixture.Received(29,
                         {4, 127, 126, 1, 0xFF, // a get from the controller: kept, flag 8 only
                          126, 127, 1, 0,       // this station does not source message 1: dropped
                          127, 126, 33, 0,      // a refused id: dropped
                          126, 127, 8, 0},      // a ping answer this station gives: kept
                         127, &result);
    // Dropping single requests is not an error of the message as a whole, so the handler still
    // reports success.
    EXPECT_EQ(result, 0);
    QueuedMessage copy;
    // Starts at a value the queue check does not expect, so that finding 1 later shows that Find
    // filled it in.
    int priority = -1;
    CRequestQueue& queue = fixture.m_channel->Queue();
    // The lookup takes the id first and then the two stations in payload order. It must succeed
    // before the flags and priority mean anything, so a failure stops the test here. The flags
    // arrived as 0xFF and only the 8 may be left.
    ASSERT_TRUE(queue.Find(1, 127, 126, copy, &priority));
    EXPECT_EQ(copy.m_flags, 8);
    EXPECT_EQ(priority, 1);
    EXPECT_TRUE(queue.Find(8, 126, 127, copy));
    EXPECT_FALSE(queue.Find(1, 126, 127, copy));
    EXPECT_FALSE(queue.Find(33, 127, 126, copy));
    // The count in this line is the number of requests that came in, 4, not the two that reached
    // the queue.
    EXPECT_EQ(
        lines.at(2),
        "Request to send 4 message(s) received from station #127.  Messages have been added to the queue.");

    // A count of 3 needs 1 + 3 x 4 = 13 bytes but only 5 are there. The message is still reported
    // to the monitor, while the return code says that its length is wrong.
    EXPECT_TRUE(fixture.Received(29, {3, 127, 126, 1, 0}, 127, &result).size() > 0);
    EXPECT_EQ(result, CommError::kBadLength) << "a count the payload does not hold";
}

TEST(ChannelReport, PassthroughPrefixMustMatchThePayload)
{
    ReportFixture fixture;
    int result = 0;
    // The prefix is two stations, the inner message id and a 32-bit length with its low byte
    // first, seven bytes in all. This one promises 9 bytes and only 2 follow.
    fixture.Received(28, {5, 126, 1, 9, 0, 0, 0, 1, 2}, 127, &result);
    EXPECT_EQ(result, CommError::kBadLength);
    // Here the payload ends inside the prefix, before the id and length, and must be refused the
    // same way rather than read past its end.
    fixture.Received(28, {5, 126}, 127, &result);
    EXPECT_EQ(result, CommError::kBadLength);
}

TEST(ChannelReport, StrayPassthroughAnswerIsIgnoredAndPingingGoesOn)
{
    ReportFixture fixture;
    // This prefix is consistent: length 2 and two bytes after it. Nobody on this channel asked for
    // the answer, so it is reported and then ignored instead of being delivered.
    const Lines lines = fixture.Received(28, {5, 126, 1, 2, 0, 0, 0, 0xAB, 0xCD});
    EXPECT_EQ(
        lines,
        (Lines{"A pass-through message has been received from station 5 via station 126 and station 127.",
               "An unexpected message (id 0x1) has been received.  The message was ignored . . .",
               "Continuing to wait for passthrough response."}));
    // Ignoring the answer must not end the wait for the right one: a request for message 8, the
    // ping, has to be in the queue for station 127 afterwards.
    QueuedMessage ping;
    EXPECT_TRUE(fixture.m_channel->Queue().Find(8, 127, 126, ping));
}

} // namespace

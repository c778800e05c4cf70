// The network analysis: its recording's reader and report, and the operation on the controller.
#include "comm/NetworkAnalysisReport.h"
#include "platform/PrivateTempFolder.h"
#include "support/ByteBuilder.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// One recorded entry in wire order: four single bytes, a 32-bit time and an error byte, 9 bytes
// together. The error byte defaults to 0, so a case spells it out just where it matters.
struct Record
{
    uint8_t m_kind, m_id, m_source, m_destination;
    uint32_t m_time;
    uint8_t m_errors = 0;
};

Bytes Records(std::initializer_list<Record> records)
{
    ByteBuilder b;
    for (const Record& r : records)
        b.u8(r.m_kind).u8(r.m_id).u8(r.m_source).u8(r.m_destination).u32(r.m_time).u8(r.m_errors);
    return b.bytes();
}

// Network id 0x00030201 as kind 4 spreads it: bytes 1 to 3, then byte 8.
const Record kNetworkIdRecord = {4, 0x01, 0x02, 0x03, 0, 0x00};

// Network 0x030201 matches the id in kNetworkIdRecord, so a report on this recording may use the
// names of stations 5 and 6.
AnalyzedNetwork Plant()
{
    AnalyzedNetwork network;
    network.m_id = 0x030201;
    network.m_name = "Plant";
    network.m_members = {{5, "Boiler"}, {6, "Pump"}};
    return network;
}

std::vector<std::string> Printed(const CNetworkAnalysisReport& report)
{
    std::vector<std::string> lines;
    report.Print([&](const std::string& line) { lines.push_back(line); });
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case runs on a new report, so no statistics carry over. The valid recording is then parsed
// once more to check the derived figures and the printed lines.
TEST(NetworkAnalysisReport, RecordTable)
{
    struct Case
    {
        const char* m_name;
        Bytes m_payload;
        bool m_consistent;
        size_t m_statistics;
        long m_transmissions;
    };
    // Kinds 0 and 3 frame the recording, and kinds 1 and 2 start and end a transmission. Message 6
    // runs twice from station 5 to 6: 1100 to 1110 is 10 ms, 1200 to 1230 is 30 ms.
    Bytes valid = Records({{0, 0, 0, 0, 1000},
                           kNetworkIdRecord,
                           {1, 6, 5, 6, 1100},
                           {2, 6, 5, 6, 1110, 1},
                           {1, 6, 5, 6, 1200},
                           {2, 6, 5, 6, 1230},
                           {9, 0, 0, 0, 0},
                           {3, 0, 0, 0, 41000}});
    // Eight records make 72 bytes, so one more byte gives 73 and leaves a remainder after the last
    // whole record.
    Bytes ragged = valid;
    ragged.push_back(0);
    // An inconsistent pair removes the message's statistics but not the transmissions already
    // counted: the second end without a start leaves 0 statistics and 1 transmission. An end of
    // unknown message 7 is tolerated only while no statistics exist yet. A ragged length returns
    // false, yet its whole records still count.
    const Case cases[] = {
        {"valid", valid, true, 1, 2},
        {"start without end, then start", Records({{1, 6, 5, 6, 10}, {1, 6, 5, 6, 20}}), false, 0, 0},
        {"end without start", Records({{1, 6, 5, 6, 10}, {2, 6, 5, 6, 20}, {2, 6, 5, 6, 30}}), false, 0, 1},
        {"unknown end with statistics", Records({{1, 6, 5, 6, 10}, {2, 7, 5, 6, 20}}), false, 0, 0},
        {"unknown end without statistics", Records({{2, 7, 5, 6, 20}, {1, 6, 5, 6, 30}}), true, 1, 0},
        {"length not a multiple of 9", ragged, false, 1, 2},
    };
    for (const Case& c : cases) {
        const AnalyzedNetwork network = Plant();
        CNetworkAnalysisReport report(&network);
        EXPECT_EQ(report.Parse(c.m_payload), c.m_consistent) << c.m_name;
        EXPECT_EQ(report.MessageStatistics().size(), c.m_statistics) << c.m_name;
        EXPECT_EQ(report.Transmissions(), c.m_transmissions) << c.m_name;
    }
    const AnalyzedNetwork network = Plant();
    CNetworkAnalysisReport report(&network);
    ASSERT_TRUE(report.Parse(valid));
    EXPECT_EQ(report.NetworkId(), 0x030201u);
    // The recording holds one kind 9 record and one end record with error byte 1, and both
    // counters must come out as 1.
    EXPECT_EQ(report.CommunicationErrors(), 1);
    EXPECT_EQ(report.DataErrors(), 1);
    const auto lines = Printed(report);
    EXPECT_TRUE(Has(lines, "Beginning analysis of the Plant network."));
    // From the record of kind 0 at 1000 to that of kind 3 at 41000 are 40000 ms, printed as 40.00
    // s.
    EXPECT_TRUE(Has(lines, "   Analysis duration (s): 40.00 "));
    EXPECT_TRUE(Has(lines, "      Source(0x5): Boiler"));
    EXPECT_TRUE(Has(lines, "      Destination(0x6): Pump"));
    EXPECT_TRUE(Has(lines, "      Duration of the transmission (ms): min: 10    ave: 20.0    max: 30"));
    // Latency runs from start to start: 1200 - 1100 = 100. Measured from the first end at 1110 it
    // would be 90.
    EXPECT_TRUE(Has(lines, "      Latency between transmissions (ms): min: 100    ave: 100.0    max: 100"));
    EXPECT_TRUE(Has(lines, "Completed analysis of the Plant network."));
}

TEST(NetworkAnalysisReport, DestinationsAndForeignNetworks)
{
    const AnalyzedNetwork network = Plant();
    CNetworkAnalysisReport report(&network);
    // Both starts carry message 8 from station 0 and differ in the destination alone. Both
    // destinations must be printed, so they are kept apart instead of counting as a start without
    // an end.
    report.Parse(Records({kNetworkIdRecord, {1, 8, 0, 0x85, 10}, {1, 8, 0, 0x7F, 10}}));
    auto lines = Printed(report);
    EXPECT_TRUE(Has(lines, "      Source(0x0): Network Master"));
    // 0x85 is 0x80 | 5: the high bit marks a broadcast and the low bits name the one station left
    // out, here station 5, the Boiler.
    EXPECT_TRUE(Has(lines, "      Destination(0x85): Every Station Except Boiler"));
    EXPECT_TRUE(Has(lines, "      Destination(0x7f): Unknown Station Name"));
    // No completed transmission: the spreads are 0.
    EXPECT_TRUE(Has(lines, "      Duration of the transmission (ms): min: 0    ave:  0.0    max: 0"));

    CNetworkAnalysisReport foreign(&network);
    // These bytes spread the id 0x090909, which differs from 0x030201. The report then prints an
    // error and no longer trusts the member list, so station 5 loses its name although the network
    // has one for it.
    foreign.Parse(Records({{4, 9, 9, 9, 0, 0}, {1, 8, 5, 6, 10}}));
    lines = Printed(foreign);
    EXPECT_TRUE(Has(lines, "ERROR - The analysis data did not come from the specified network."));
    EXPECT_TRUE(Has(lines, "      Source(0x5): Unknown Station Name"));
    EXPECT_TRUE(Has(lines, "Completed network analysis."));
}

TEST(NetworkAnalysis, TheMasterRecordsAndTheReportIsPrintedAndSaved)
{
    // A file left by an earlier run could satisfy the comparison at the end, so it goes first.
    std::filesystem::remove(PrivateTempPath("LastOrbilanAnalysis.dat"));
    CommThreadRig rig;
    const Bytes payload = Records({kNetworkIdRecord, {1, 6, 5, 6, 100}, {2, 6, 5, 6, 140}});
    // The peer answers message 40 with the recording. The same 27 bytes must later stand in the
    // saved file.
    rig.m_peer.m_peer.SetReply(40, payload);
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = rig.m_peer.m_channel;
    request->m_network = Plant();
    request->m_network->m_multiDrop = true;
    rig.m_thread.Post(CommOperation::AnalyzeNetwork, std::move(request));
    ASSERT_TRUE(rig.WaitIdle());
    const auto messages = rig.m_peer.m_peer.Messages();
    // Just one message may reach the peer: 39 with the single data byte 1. The recording itself
    // comes back through 40.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].m_id, 39);
    EXPECT_EQ(messages[0].m_data, Bytes{1});
    EXPECT_TRUE(rig.m_peer.m_monitor.Has("Beginning analysis of the Plant network."));
    // Only begin and end are logged, so the operation reported no error to its host.
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "end"}));
    std::ifstream saved(PrivateTempPath("LastOrbilanAnalysis.dat"), std::ios::binary);
    // The default-constructed iterator marks the end of the stream. A file that is missing reads
    // as empty and fails against the payload.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(saved), {}), payload);
}

// The abort is raised from inside the replaced sleep function, which ties it to a step of the
// operation and not to real time.
TEST(NetworkAnalysis, CancelDuringTheCountdownEndsWithoutBoxOrRetrieval)
{
    CommThreadRig rig;
    int sleeps = 0;
    // The first sleep is the begin's; the user cancels during the countdown's first second.
    rig.m_thread.SetSleep([&](uint32_t, std::stop_token) {
        if (++sleeps == 2)
            rig.m_thread.RequestUserAbort();
    });
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = rig.m_peer.m_channel;
    request->m_network = Plant();
    rig.m_thread.Post(CommOperation::AnalyzeNetwork, std::move(request));
    ASSERT_TRUE(rig.WaitIdle());
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(rig.m_peer.m_monitor.Has("***  User aborted communications  -- Channel 0  ***"));
    // Byte 3 of a header is the message id, after the start byte, the source and the destination.
    for (const auto& header : rig.m_peer.m_peer.Headers())
        EXPECT_NE(header[3], 40) << "no get of the recording";
}

} // namespace

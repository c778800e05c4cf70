/*
 * Checks how an OPC server node describes its networks and how that description is stored. The
 * server builds one record per membership, in joining order, and the encoder, the stream writer
 * and the file writer turn the records into bytes that are compared with bytes laid out here field
 * by field. Process is tested apart from this: it looks for doubtful signals, counts errors and
 * warnings, and sends its lines to the message sink. The writers refuse records that do not fit
 * the format or whose message ids clash.
 */
#include "support/ByteBuilder.h"
#include "support/ProcessingFixtures.h"
#include "support/TempFolder.h"
#include "workspace/OPCConfigurationFile.h"
#include "workspace/ReceiverSignal.h"
#include "workspace/WorkspaceTestNodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

// Test-side form of the stored layout, written from the table of the format, not from the writer.
ByteBuilder& Text(ByteBuilder& b, const std::string& text, size_t width)
{
    // Keeps at most width - 1 characters and fills the rest with zeros, so the field always ends
    // in a zero: "Tank" in 256 bytes is 4 letters and 252 zeros, and a text of 300 letters keeps
    // 255. The width must be at least 1, or the subtraction wraps.
    b.raw(text.substr(0, width - 1));
    for (size_t i = std::min(text.size(), width - 1); i < width; ++i)
        b.u8(0);
    return b;
}

// One signal as the file should hold it. The first three fields go into the leading block and the
// others into the block that follows, so the order here is that of the two passes in Signals.
struct ExpectedSignal
{
    uint8_t source;
    uint16_t initial;
    uint32_t latency;
    std::string name;
    uint8_t messageId, medium;
    float map0, map100;
    uint8_t digital, bit;
    int32_t deadTime;
};

// A list is a count byte, then a 12-byte head for each signal, then a 276-byte body for each.
// Heads and bodies are not interleaved: two signals take 1 + 24 + 552 = 577 bytes. An empty list
// is the single byte 0.
void Signals(ByteBuilder& b, const std::vector<ExpectedSignal>& signals)
{
    b.u8(static_cast<uint8_t>(signals.size()));
    for (const ExpectedSignal& s : signals)
        b.u8(s.source).u8(0).u16(s.initial).u32(s.latency).u32(0);
    for (const ExpectedSignal& s : signals) {
        Text(b, s.name, 256).u8(s.messageId).u8(s.medium).u16(0).f32(s.map0).f32(s.map100);
        b.u8(s.digital).u8(s.bit).u16(0).i32(s.deadTime);
    }
}

std::shared_ptr<CBroadcastSignal> AddSignal(CNodeItem& node, const std::string& name,
                                            CBroadcastNetwork* network, NetSignalKind kind, uint8_t messageId,
                                            uint8_t bit, uint8_t critical)
{
    auto signal = MakeSignal(name, network, kind);
    node.AddBroadcastSignal(signal);
    // Set only after the signal is added, because adding hands out a message id and bit from the
    // network's counters and would overwrite these.
    signal->m_messageId = messageId;
    signal->m_bitPosition = bit;
    signal->m_critical = critical;
    return signal;
}

class OPCConfigurationTest : public ::testing::Test
{
protected:
    // The server joins a point-to-point line with a schema first, then a multi-drop bus.
    void SetUp() override
    {
        m_line.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
        // Both ids are fixed, and their four bytes all differ, so a wrong byte order would show in
        // the comparison.
        m_line.m_networkId = 0x01020304;
        m_bus.m_networkId = 0xA0B0C0D0;
        m_server.m_name = "Plant";
        // The schema joins first, but the server then takes the master's place, so they end at 127
        // and 126. The server joins the line before the bus, which makes the line its record 0 and
        // the bus record 1.
        Join(m_schema, m_line);
        Join(m_server, m_line);
        Join(m_server, m_bus);
        m_server.SetPort(&m_bus, 5);
        m_server.SetHardwareMode(&m_bus, 1);
    }

    CBroadcastNetwork m_line{"Line"}, m_bus{"Bus"};
    CSchemaNodeItem m_schema{"/w/Tank.scm"};
    COPCServerNodeItem m_server;
    CRecordingMessageSink m_sink;
};

TEST_F(OPCConfigurationTest, RecordsAndFilesMatchTheStoredLayout)
{
    auto pump = AddSignal(m_schema, "Tank.Pump", &m_line, NetSignalKind::Digital, 7, 3, 1);
    pump->m_latency = 250;
    auto level = AddSignal(m_schema, "Tank.Level", &m_line, NetSignalKind::Analog, 2, 255, 0);
    level->m_latency = 1000;
    level->m_initialValue = 50.0f;
    // A receiver of the server that names Tank.Level on the line gives its own dead time.
    auto receiver = std::make_shared<CReceiverSignal>();
    receiver->m_signalName = "Tank.Level";
    receiver->m_network = &m_line;
    receiver->m_maxDeadTime = 4321;
    m_server.AddReceiver(receiver);
    auto flow = AddSignal(m_server, "Plant.Flow", &m_bus, NetSignalKind::Analog, 9, 255, 0);
    flow->m_latency = 1000;
    flow->m_map0 = -10.0f;
    flow->m_map100 = 10.0f;
    flow->m_sourceStationId = m_server.GetStationId(&m_bus);

    const std::vector<OPCNetworkRecord> records = m_server.BuildNetworkRecords();
    ASSERT_EQ(records.size(), 2u);

    ByteBuilder body;
    body.u8(2);
    // Line: the schema slave at 127, the server its master at 126; it only listens there.
    Text(body, "Line", 256).u32(0x01020304).u16(m_line.m_version).u8(126).u8(2);
    Text(body, "Tank", 256);
    Text(body, "Plant", 256);
    // Three bytes for each station: id, rank and attribute. The schema has attribute 0, and the
    // server has 1 here because its only signal goes out on the bus.
    body.u8(127).u8(255).u8(0).u8(126).u8(1).u8(1);
    // Non-critical signals come first, then the critical ones, and the names lose the part before
    // the dot. Level takes its dead time of 4321 from the receiver. Pump has no receiver and gets
    // ten times its latency, 250 to 2500. The initial 50 on a map of 0 to 100 is stored as 32767.
    Signals(body, {{0, 32767, 1000, "Level", 2, 1, 0.0f, 100.0f, 0, 255, 4321}});
    Signals(body, {{0, 0, 250, "Pump", 7, 1, 0.0f, 100.0f, 1, 3, 2500}});
    body.u8(' ').u8(1).u8(1).u8(m_server.GetHardwareMode(&m_line)).u8(m_server.GetPort(&m_line));
    // Bus: the server alone, broadcasting; no critical signals.
    const uint8_t busStation = m_server.GetStationId(&m_bus);
    Text(body, "Bus", 256).u32(0xA0B0C0D0).u16(m_bus.m_version).u8(busStation).u8(1);
    Text(body, "Plant", 256);
    body.u8(busStation).u8(static_cast<uint8_t>(m_server.GetMasterRank(&m_bus))).u8(2);
    // The initial value is 0, the middle of -10 to 10, so it too scales to 32767. The dead time is
    // again ten times the latency of 1000.
    Signals(body, {{busStation, 32767, 1000, "Flow", 9, 0, -10.0f, 10.0f, 0, 255, 10000}});
    Signals(body, {});
    body.u8(m_server.GetStationType(&m_bus)).u8(2).u8(0).u8(1).u8(5);

    std::vector<uint8_t> definition;
    ASSERT_TRUE(EncodeOPCNetworkRecords(records, definition));
    EXPECT_EQ(definition, body.bytes());
    std::ostringstream stream;
    ASSERT_TRUE(WriteOPCNetworkRecords(stream, records));
    EXPECT_EQ(stream.str(), std::string(body.bytes().begin(), body.bytes().end()));

    // The file holds the same body as the definition, between a 25-byte text field with a 16-bit
    // number and two closing bytes.
    ByteBuilder file;
    Text(file, "VUROZO Schema File", 25).u16(2).raw(body.bytes()).u8(0xAA).u8(0xFF);
    TempFolder folder;
    ASSERT_TRUE(WriteOPCConfigurationFile(folder.Path("plant.dat"), records));
    const std::string stored = TempFolder::Read(folder.Path("plant.dat"));
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), file.bytes());
}

TEST_F(OPCConfigurationTest, LongTextsAreCutAndDeadTimesSaturate)
{
    const std::string longName(300, 'N');
    m_bus.SetName(longName);
    auto slow = AddSignal(m_server, "Plant." + longName, &m_bus, NetSignalKind::Analog, 1, 255, 0);
    // Ten times this latency is far above what 32 bits hold, about 10.7 thousand million against
    // 2.1, so the dead time must stop at the limit. The negative one must stop at the lower limit
    // and not wrap to a positive number.
    slow->m_latency = std::numeric_limits<int32_t>::max() / 2;
    auto negative = AddSignal(m_server, "Plant.Back", &m_bus, NetSignalKind::Analog, 2, 255, 0);
    negative->m_latency = std::numeric_limits<int32_t>::min() / 2;

    OPCNetworkRecord record;
    m_server.BuildNetworkRecord(1, record);
    EXPECT_EQ(record.m_networkName, longName.substr(0, 255));
    ASSERT_EQ(record.m_nonCritical.size(), 2u);
    EXPECT_EQ(record.m_nonCritical[0].m_signal.m_deadTime, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(record.m_nonCritical[1].m_signal.m_deadTime, std::numeric_limits<int32_t>::min());

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeOPCNetworkRecords({record}, bytes));
    // The name field keeps 255 characters and its terminator; the id follows at 256.
    EXPECT_EQ(bytes[1 + 254], 'N');
    // The leading 1 in these offsets steps over the byte with the number of records. The id is
    // stored low byte first, so its lowest byte follows the name field directly.
    EXPECT_EQ(bytes[1 + 255], 0);
    EXPECT_EQ(bytes[1 + 256], record.m_networkId & 0xFF);

    // An index outside the memberships leaves the record alone.
    OPCNetworkRecord untouched;
    untouched.m_networkName = "kept";
    // The server has two memberships, so 0 and 1 are the valid indexes; 2 is the first one past
    // the end.
    m_server.BuildNetworkRecord(2, untouched);
    m_server.BuildNetworkRecord(-1, untouched);
    EXPECT_EQ(untouched.m_networkName, "kept");
}

TEST_F(OPCConfigurationTest, ChecksReportDuplicatesBlanksAndUnreachableNetworks)
{
    struct Case
    {
        std::vector<std::pair<std::string, CBroadcastNetwork*>> signals;
        int errors, warnings;
        std::vector<std::string> lines;
    };
    CBroadcastNetwork elsewhere("Elsewhere");
    const std::string dup =
        "Error:  Broadcast signal Plant.A duplicated in the OPC server configuration file Plant";
    const std::string blank =
        "Error:  The OPC server configuration file Plant contains an unnamed (blank name) broadcast signal";
    // Duplicates are counted by pairs: three equal names give three errors, even with the third on
    // another network. A name with nothing after the dot is as blank as an empty one, and two
    // blanks are not also reported as duplicates. A network the server has not joined, or none at
    // all, is only a warning.
    const std::vector<Case> cases = {
        {{{"Plant.A", &m_bus}, {"Plant.B", &m_bus}}, 0, 0, {}},
        {{{"Plant.A", &m_bus}, {"Plant.A", &m_bus}}, 1, 0, {dup}},
        {{{"Plant.A", &m_bus}, {"Plant.A", &m_bus}, {"Plant.A", &m_line}}, 3, 0, {dup, dup, dup}},
        {{{"Plant.", &m_bus}, {"", &m_bus}}, 2, 0, {blank, blank}},
        {{{"Plant.Far", &elsewhere}, {"Plant.Lost", nullptr}},
         0,
         2,
         {"Warning:  Broadcast signal Plant.Far in OPC configuration file Plant is associated with a "
          "broadcast "
          "network that is not accessible by the server",
          "Warning:  Broadcast signal Plant.Lost in OPC configuration file Plant is associated with a "
          "broadcast "
          "network that is not accessible by the server"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The server and the sink belong to the fixture, so signals and lines of the previous case
        // would otherwise be counted again.
        m_server.RemoveAllBroadcastSignals();
        m_sink.m_texts.clear();
        // All signals get message id 1, which Process does not report; clashing ids are left to
        // the writers.
        for (const auto& [name, network] : cases[i].signals)
            AddSignal(m_server, name, network, NetSignalKind::Analog, 1, 255, 0);
        // Both start at -1, so that a 0 afterwards must have been set by Process.
        int errors = -1, warnings = -1;
        // The result is true even for the cases with errors, so a caller has to look at the
        // counts.
        EXPECT_TRUE(m_server.Process(errors, warnings));
        EXPECT_EQ(errors, cases[i].errors);
        EXPECT_EQ(warnings, cases[i].warnings);
        EXPECT_EQ(m_sink.m_texts, cases[i].lines);
    }
}

TEST_F(OPCConfigurationTest, MoreThan255SignalsOfOneKindAreRefusedAndNothingIsWritten)
{
    // A list stores its length in one byte, so 255 is the most it can hold. These 256 are all
    // critical and fall into the same list, which gives one error for the network and not one per
    // signal.
    for (int i = 0; i < 256; ++i)
        AddSignal(m_server, "Plant.S" + std::to_string(i), &m_bus, NetSignalKind::Analog, 1, 255, 1);
    int errors = 0, warnings = 0;
    m_server.Process(errors, warnings);
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(m_sink.m_texts.size(), 1u);
    EXPECT_NE(m_sink.m_texts[0].find("Bus"), std::string::npos);

    TempFolder folder;
    std::string error;
    EXPECT_FALSE(WriteOPCConfigurationFile(folder.Path("big.dat"), m_server.BuildNetworkRecords(), &error));
    EXPECT_NE(error.find("255 critical"), std::string::npos);
    EXPECT_FALSE(TempFolder::Exists(folder.Path("big.dat")));
    std::ostringstream stream;
    EXPECT_FALSE(WriteOPCNetworkRecords(stream, m_server.BuildNetworkRecords()));
    // The stream is still empty, so the size is checked before the first byte goes out.
    EXPECT_TRUE(stream.str().empty());
}

// Two messages of one table under one id are refused by both writers (the configuration file
// and the definition Program OPC Server sends); only one station's digital signals may share an
// id, and the critical and non-critical tables count apart.
TEST_F(OPCConfigurationTest, MessageIdsSharedAcrossStationsAreRefusedByTheWriters)
{
    struct Published
    {
        CNodeItem* node;
        const char* name;
        NetSignalKind kind;
        uint8_t messageId, bit, critical;
    };
    struct Case
    {
        const char* what;
        std::vector<Published> signals;
        std::string error; // empty: written
    };
    const NetSignalKind analog = NetSignalKind::Analog, digital = NetSignalKind::Digital;
    // The message id clashes only within one table. Run and Stop of a single station may share id
    // 6, because they are bits 0 and 1 of one message; the same pair from two stations is refused,
    // and so are two analog signals under id 4.
    const std::vector<Case> cases = {
        {"two analog signals",
         {{&m_schema, "Tank.Level", analog, 4, 255, 0}, {&m_server, "Plant.Flow", analog, 4, 255, 0}},
         "Network Line: the signals Level and Flow share message id 4."},
        {"digital signals of two stations",
         {{&m_schema, "Tank.Run", digital, 6, 0, 1}, {&m_server, "Plant.Stop", digital, 6, 1, 1}},
         "Network Line: the signals Run and Stop share message id 6."},
        {"digital signals of one station", {{&m_schema, "Tank.Run", digital, 6, 0, 0}, {&m_schema, "Tank.Stop", digital, 6, 1, 0}}, ""},
        {"one id in each table", {{&m_schema, "Tank.Level", analog, 4, 255, 0}, {&m_server, "Plant.Flow", analog, 4, 255, 1}}, ""},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_schema.RemoveAllBroadcastSignals();
        m_server.RemoveAllBroadcastSignals();
        for (const Published& p : c.signals) {
            auto signal = AddSignal(*p.node, p.name, &m_line, p.kind, p.messageId, p.bit, p.critical);
            // Adding a signal through AddSignal leaves the source station at 0, as the expected
            // bytes of the layout test show. Without the real ids the digital signals of both
            // stations would seem to come from one.
            signal->m_sourceStationId = p.node->GetStationId(&m_line);
        }
        // Every case has its own file name, so a file written by one case cannot satisfy or spoil
        // the existence check of another.
        const std::string path = folder.Path(std::string(c.what) + ".dat");
        std::string fileError, definitionError;
        std::vector<uint8_t> definition;
        const bool written = WriteOPCConfigurationFile(path, m_server.BuildNetworkRecords(), &fileError);
        const bool encoded = EncodeOPCNetworkRecords(m_server.BuildNetworkRecords(), definition, &definitionError);
        EXPECT_EQ(written, c.error.empty());
        EXPECT_EQ(encoded, c.error.empty());
        EXPECT_EQ(TempFolder::Exists(path), c.error.empty());
        EXPECT_EQ(fileError, c.error);
        EXPECT_EQ(definitionError, c.error);
    }
}

TEST_F(OPCConfigurationTest, AFileThatCannotBeWrittenSaysWhereAndWhy)
{
    TempFolder folder;
    // The folder "missing" is never created, so the file cannot be opened, and the error has to
    // contain the full path.
    const std::string path = folder.Path("missing/plant.dat");
    std::string error;
    EXPECT_FALSE(WriteOPCConfigurationFile(path, m_server.BuildNetworkRecords(), &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

} // namespace

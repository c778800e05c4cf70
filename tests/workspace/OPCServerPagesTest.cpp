/*
 * Exercises the pages behind an OPC server's settings sheet with no window involved. Each test
 * builds a COPCServerConfiguration from a server node, edits cells, rows or fields on its pages,
 * calls Apply and then reads the node, its signals, its receivers and its networks back. The
 * configuration takes its values from the node when it is built and keeps edits to itself until
 * Apply, so direct changes to the node must come before a new configuration is made. The fixture
 * gives each test a fresh workspace, and the pages and tests share pointers into it.
 */
#include "platform/Archive.h"
#include "workspace/OPCConfigurationFile.h"
#include "workspace/OPCServerConfiguration.h"
#include "workspace/ReceiverSignal.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceTestNodes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>

namespace {

// A workspace with a point-to-point line (a tank schema publishes Tank.Temp on it), a multi-drop
// bus and an OPC server "Plant" on the bus.
class OPCServerPagesTest : public ::testing::Test
{
protected:
    // The local networks are only templates that die with this constructor, so joins and signals
    // must use the pointers that GetNetwork returns.
    OPCServerPagesTest()
    {
        m_ws.SetPathName("/w/plant.qsw");
        CBroadcastNetwork line("Line"), bus("Bus");
        // Only the line gets an explicit type; the bus keeps the default, which the tests below
        // rely on as the multi-drop one.
        line.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
        m_line = m_ws.GetNetwork(m_ws.AddNetwork(line));
        m_bus = m_ws.GetNetwork(m_ws.AddNetwork(bus));
        m_tank = m_ws.GetNode(m_ws.AddNode(std::make_unique<CSchemaNodeItem>("/w/Tank.scm")));
        Join(*m_tank, *m_line);
        m_tank->AddBroadcastSignal(MakeSignal("Tank.Temp", m_line));
        // GetNode returns the base type; the cast holds because the node is created as a
        // COPCServerNodeItem in the same expression.
        m_server = static_cast<COPCServerNodeItem*>(
            m_ws.GetNode(m_ws.AddNode(std::make_unique<COPCServerNodeItem>())));
        m_server->m_name = "Plant";
        Join(*m_server, *m_bus);
    }

    // Serializes the whole workspace to bytes, so that one comparison of two results shows whether
    // any stored value changed.
    std::vector<uint8_t> Saved()
    {
        CArchive ar;
        m_ws.Serialize(ar);
        return ar.TakeBuffer();
    }

    // Types a new broadcast row into the empty last row.
    static void TypeBroadcast(CServerConfigBroadcasts& page, const std::vector<std::string>& cells)
    {
        // The row is fixed before the loop because the name edit appends a new empty row. On a
        // page with one row it stays 0 while the count becomes 2; computing it again per cell
        // would send the network text to row 1.
        const int row = page.GetRowCount() - 1;
        // Cells go in column order: name, network, kind, latency, map0, map100, initial value. A
        // shorter list leaves the remaining columns at the new row's defaults.
        for (size_t c = 0; c < cells.size(); ++c)
            page.EditCell(row, static_cast<int>(c), cells[c]);
    }

    // Owns the nodes moved into it; the pointers below are borrowed from it and must not be
    // deleted.
    CWorkspace m_ws;
    CBroadcastNetwork* m_line = nullptr;
    CBroadcastNetwork* m_bus = nullptr;
    CNodeItem* m_tank = nullptr;
    COPCServerNodeItem* m_server = nullptr;
};

// Types one row per case, applies it and compares the stored signal, which shows how cell text
// becomes a name, a kind and numbers.
TEST_F(OPCServerPagesTest, BroadcastRowsBecomeSignalsOfTheServer)
{
    struct Case
    {
        const char* what;
        // Latency is the fourth cell here but the last expected field below, so the two orders do
        // not line up.
        std::vector<std::string> cells;
        // The server's name replaces a qualifier typed with the name: "Old.Level" is stored as
        // "Plant.Level", and a bare "Flow" as "Plant.Flow".
        std::string name;
        // Analog is stored as 1, Digital as 2 and Mixed as 3. "Sideways" matches none of them and
        // leaves the 1 that a new row starts with.
        uint8_t kind;
        // Text is read up to the first character that does not fit: "1e3x" gives 1 because no
        // exponent is read, "2,5" gives 2 and "abc" gives 0. Fifty nines exceed the float range
        // and are held at FLT_MAX, with the sign kept.
        float map0, map100, initial;
        // Whole milliseconds: "12.9ms" gives 12, and 99999999999 is held at INT32_MAX.
        int32_t latency;
    };
    // The digital cases show that a typed range is ignored: 3 and 7 still end as 0 and 1. The
    // initial value is rounded to a state, so 0.7 becomes 1 and 0.4 becomes 0.
    const std::vector<Case> cases = {
        {"analog on the bus",
         {"Flow", "Bus", "Analog", "250", "-5.5", "12", "98.6"},
         "Plant.Flow",
         1,
         -5.5f,
         12.0f,
         98.6f,
         250},
        {"digital above one half",
         {"Run", "Bus", "Digital", "100", "3", "7", "0.7"},
         "Plant.Run",
         2,
         0.0f,
         1.0f,
         1.0f,
         100},
        {"digital below one half",
         {"Stop", "Bus", "Digital", "100", "0", "1", "0.4"},
         "Plant.Stop",
         2,
         0.0f,
         1.0f,
         0.0f,
         100},
        {"qualified by another name",
         {"Old.Level", "Bus", "Mixed", "12.9ms", "1e3x", "2,5", "abc"},
         "Plant.Level",
         3,
         1.0f,
         2.0f,
         0.0f,
         12},
        {"saturated numbers",
         {"Big", "Bus", "Analog", "99999999999", "-" + std::string(50, '9'), std::string(50, '9'), "0"},
         "Plant.Big",
         1,
         -FLT_MAX,
         FLT_MAX,
         0.0f,
         INT32_MAX},
        {"unknown kind text keeps the kind",
         {"Odd", "Bus", "Sideways", "1", "0", "1", "0"},
         "Plant.Odd",
         1,
         0.0f,
         1.0f,
         0.0f,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must run before the configuration is built, which loads the server's signals as rows.
        // Otherwise the second case would start with the first case's row, and the counts of 2
        // rows and 1 signal below would fail.
        m_server->RemoveAllBroadcastSignals();
        COPCServerConfiguration config(m_ws, *m_server);
        TypeBroadcast(config.m_broadcasts, c.cells);
        EXPECT_EQ(config.m_broadcasts.GetRowCount(), 2); // the name edit appended a fresh row
        config.Apply();
        // Two rows but one signal, since Apply does not store the untouched last row. This is an
        // ASSERT because element 0 is read next.
        ASSERT_EQ(m_server->Signals().size(), 1u);
        const CBroadcastSignal& s = *m_server->Signals()[0];
        EXPECT_EQ(s.m_name, c.name);
        EXPECT_EQ(s.m_kind, c.kind);
        EXPECT_FLOAT_EQ(s.m_map0, c.map0);
        EXPECT_FLOAT_EQ(s.m_map100, c.map100);
        EXPECT_FLOAT_EQ(s.m_initialValue, c.initial);
        EXPECT_EQ(s.m_latency, c.latency);
        EXPECT_EQ(s.m_network, m_bus);
        EXPECT_EQ(s.m_sourceStationId, m_server->GetStationId(m_bus));
        // The row's id and the signal's operator id are the same number, which ties a row to its
        // signal.
        EXPECT_EQ(s.m_operatorId, config.m_broadcasts.GetRow(0).m_id);
        EXPECT_NE(s.m_messageId, netconst::kNoMessage);
    }
}

// Apply has to set the name, then the networks, then the signals. Written first, the signal would
// be called "Plant.Pump" and would find the server not yet a station on the line.
TEST_F(OPCServerPagesTest, SignalsAreWrittenBackAfterTheNameAndNetworksApply)
{
    // Include the line and type a digital signal on it in the same sheet, renaming the server.
    COPCServerConfiguration config(m_ws, *m_server);
    // Zero means accepted: the tank is the line's only station so far, and the line takes two.
    ASSERT_EQ(config.m_networks.Include(m_line), 0);
    config.m_general.m_name = "Works";
    TypeBroadcast(config.m_broadcasts, {"Pump", "Line", "Digital", "100", "0", "1", "1"});
    config.Apply();
    ASSERT_TRUE(m_server->IsOnNetwork(m_line));
    ASSERT_EQ(m_server->Signals().size(), 1u);
    const CBroadcastSignal& pump = *m_server->Signals()[0];
    EXPECT_EQ(pump.m_name, "Works.Pump");
    EXPECT_EQ(pump.m_sourceStationId, netconst::kPointToPointMaster);
    // A digital signal's bit depends on the server's place on that network, so it can be known
    // only once the server has joined the line.
    EXPECT_EQ(pump.m_bitPosition, m_server->GetDigitalBitPosition(m_line));
    EXPECT_NE(pump.m_messageId, netconst::kNoMessage);

    // A sheet left unopened renames the signal with its server and keeps its exact values.
    m_server->Signals()[0]->m_map0 = 0.125f;
    // Switches the signal from digital to analog, because a digital row typed on the page is
    // stored with the range 0 to 1, where a map0 of 0.125 would not fit.
    m_server->Signals()[0]->m_kind = 1;
    COPCServerConfiguration again(m_ws, *m_server);
    again.m_general.m_name = "Mill";
    again.Apply();
    EXPECT_EQ(m_server->Signals()[0]->m_name, "Mill.Pump");
    EXPECT_FLOAT_EQ(m_server->Signals()[0]->m_map0, 0.125f);
    EXPECT_EQ(m_server->Signals()[0]->m_network, m_line);

    // A blank name cell stores the server's name and a dot, which processing reports.
    COPCServerConfiguration blank(m_ws, *m_server);
    // The page already shows Mill.Pump in row 0, so this types into row 1. The count goes from 2
    // to 3 although the name is blank.
    TypeBroadcast(blank.m_broadcasts, {"", "Bus"});
    EXPECT_EQ(blank.m_broadcasts.GetRowCount(), 3);
    blank.Apply();
    EXPECT_EQ(m_server->Signals()[1]->m_name, "Mill.");
}

// A signal moved to another network takes an id there (its old one may be another station's),
// and both networks change their versions: the one lost a message, the other gained one.
TEST_F(OPCServerPagesTest, ASignalMovedToAnotherNetworkTakesAFreshIdThere)
{
    CBroadcastNetwork mill("Mill");
    CBroadcastNetwork* millBus = m_ws.GetNetwork(m_ws.AddNetwork(mill));
    CNodeItem* press = m_ws.GetNode(m_ws.AddNode(std::make_unique<CSchemaNodeItem>("/w/Press.scm")));
    Join(*press, *millBus);
    press->AddBroadcastSignal(MakeSignal("Press.Force", millBus)); // ids 0 and 1 on the mill's bus
    press->AddBroadcastSignal(MakeSignal("Press.Speed", millBus));
    Join(*m_server, *millBus);
    m_server->AddBroadcastSignal(MakeSignal("Plant.Flow", m_bus)); // id 0 on the plant's bus
    m_server->Signals()[0]->m_operatorId = 21;
    // The premise of the test: id 0 is already Press.Force's on the mill's bus, so carrying it
    // over would clash.
    ASSERT_EQ(m_server->Signals()[0]->m_messageId, 0);

    // Both versions are read after the set-up, so that the differences checked below come from
    // Apply alone.
    const uint16_t busVersion = m_bus->m_version;
    const uint16_t millVersion = millBus->m_version;
    COPCServerConfiguration config(m_ws, *m_server);
    config.m_broadcasts.EditCell(0, CServerConfigBroadcasts::kNetwork, "Mill");
    config.Apply();
    ASSERT_EQ(m_server->Signals().size(), 1u);
    const CBroadcastSignal& flow = *m_server->Signals()[0];
    EXPECT_EQ(flow.m_network, millBus);
    // Ids 0 and 1 are taken on the mill's bus, which makes 2 the first free one.
    EXPECT_EQ(flow.m_messageId, 2);
    EXPECT_EQ(flow.m_sourceStationId, m_server->GetStationId(millBus));
    EXPECT_NE(m_bus->m_version, busVersion);
    EXPECT_NE(millBus->m_version, millVersion);
    EXPECT_EQ(millBus->FindMessageIdClash(), std::nullopt);
    std::vector<uint8_t> definition;
    std::string error;
    // Encoding the records as well shows that the moved signal still gives a definition the
    // encoder accepts; its error text is printed on failure.
    EXPECT_TRUE(EncodeOPCNetworkRecords(m_server->BuildNetworkRecords(), definition, &error)) << error;

    // Taken off every network, it holds no message id.
    COPCServerConfiguration off(m_ws, *m_server);
    off.m_broadcasts.EditCell(0, CServerConfigBroadcasts::kNetwork, CServerConfigBroadcasts::kNoNetwork);
    // A new baseline is needed, as the first Apply already changed this network's version.
    const uint16_t before = millBus->m_version;
    off.Apply();
    EXPECT_EQ(m_server->Signals()[0]->m_network, nullptr);
    EXPECT_EQ(m_server->Signals()[0]->m_messageId, netconst::kNoMessage);
    EXPECT_NE(millBus->m_version, before);
}

// Drops one edited sheet without applying it, then applies a second one to the same node.
TEST_F(OPCServerPagesTest, RemovingRowsAndCancellingLeaveTheRightSignals)
{
    m_server->AddBroadcastSignal(MakeSignal("Plant.A", m_bus));
    m_server->AddBroadcastSignal(MakeSignal("Plant.B", m_bus));
    // Distinct ids let the last check tell which of the two signals survived.
    m_server->Signals()[0]->m_operatorId = 11;
    m_server->Signals()[1]->m_operatorId = 12;
    const std::vector<uint8_t> saved = Saved();
    {
        // Cancel: the pages are dropped; the node and the file stay as they were.
        COPCServerConfiguration cancelled(m_ws, *m_server);
        cancelled.m_networks.Exclude({0});
        cancelled.m_broadcasts.RemoveRow(0);
        cancelled.m_general.m_name = "Other";
        // The empty last row is where new signals are typed, so it cannot be removed.
        EXPECT_FALSE(cancelled.m_broadcasts.CanRemove(cancelled.m_broadcasts.GetRowCount() - 1));
    }
    EXPECT_TRUE(m_server->IsOnNetwork(m_bus));
    EXPECT_EQ(Saved(), saved);

    COPCServerConfiguration config(m_ws, *m_server);
    // The bus excluded in the dropped sheet is still the signal's network in a new one.
    EXPECT_EQ(config.m_broadcasts.CellText(0, CServerConfigBroadcasts::kNetwork), "Bus");
    config.m_broadcasts.RemoveRow(0);
    // Read after RemoveRow, so the change seen below is the work of Apply.
    const uint16_t version = m_bus->m_version;
    config.Apply();
    EXPECT_NE(m_bus->m_version, version); // the bus lost a signal
    ASSERT_EQ(m_server->Signals().size(), 1u);
    EXPECT_EQ(m_server->Signals()[0]->m_operatorId, 12);
}

TEST_F(OPCServerPagesTest, NetworksPageRefusesFullNetworksAndStoresPorts)
{
    COPCServerNodeItem& other =
        *static_cast<COPCServerNodeItem*>(m_ws.GetNode(m_ws.AddNode(std::make_unique<COPCServerNodeItem>())));
    other.m_name = "Other";
    Join(other, *m_line); // the line now has two stations: full
    for (int i = 0; i < 30; ++i) {
        auto node = std::make_unique<CSchemaNodeItem>("/w/s" + std::to_string(i) + ".scm");
        // The join has to come before the move, which leaves node empty.
        Join(*node, *m_bus);
        m_ws.AddNode(std::move(node));
    }
    // The server and the 30 schemas make 31 stations; one more will fill the bus.
    ASSERT_EQ(m_bus->GetMemberCount(), 31);

    COPCServerConfiguration config(m_ws, *m_server);
    // The list offers networks the server is not on, full ones included; the refusal comes only
    // from Include.
    EXPECT_EQ(config.m_networks.AvailableNetworks(), std::vector<CBroadcastNetwork*>{m_line});
    EXPECT_EQ(config.m_networks.Include(m_line), CServerConfigNetworks::kRS232NetworkFull);
    EXPECT_EQ(config.m_networks.Rows().size(), 1u);
    // The server's own network is never refused, even when it is full.
    CSchemaNodeItem last("/w/last.scm");
    // The 32nd station, which fills the bus.
    Join(last, *m_bus);
    // Excluding changes only the page. The server is still a member of the bus itself, so
    // including it again needs no free place.
    config.m_networks.Exclude({0});
    EXPECT_EQ(config.m_networks.Include(m_bus), 0);

    COPCServerConfiguration outsider(m_ws, other);
    // The other server is not a member of the bus and would be its 33rd station.
    EXPECT_EQ(outsider.m_networks.Include(m_bus), CServerConfigNetworks::kRS485NetworkFull);
    // The local node dies with this test while the bus belongs to the fixture, so its membership
    // is taken back here.
    m_bus->RemoveMember(&last);

    struct PortCase
    {
        std::string text;
        uint8_t port;
        std::string shown;
    };
    // COM16 is still accepted, while COM17 and the non-numeric COMx give 254, shown as DEFAULT. As
    // COM17 follows COM16 on the same row, a refused text evidently resets the port rather than
    // keeping 16.
    for (const PortCase& p : std::vector<PortCase>{{"COM3", 3, "COM3"},
                                                   {"DEFAULT", 254, "DEFAULT"},
                                                   {"COM16", 16, "COM16"},
                                                   {"COM17", 254, "DEFAULT"},
                                                   {"COMx", 254, "DEFAULT"}}) {
        config.m_networks.SetPortText(0, p.text);
        EXPECT_EQ(config.m_networks.Rows()[0].m_port, p.port) << p.text;
        EXPECT_EQ(config.m_networks.PortText(0), p.shown);
    }
    // The loop left 254 on the row, so the 5 read from the node must come from this edit.
    config.m_networks.SetPortText(0, "COM5");
    config.Apply();
    EXPECT_EQ(m_server->GetPort(m_bus), 5);
}

TEST_F(OPCServerPagesTest, GeneralPageChecksTheNameAndMapsTheChannel)
{
    COPCServerNodeItem& other =
        *static_cast<COPCServerNodeItem*>(m_ws.GetNode(m_ws.AddNode(std::make_unique<COPCServerNodeItem>())));
    other.m_name = "Other";
    COPCServerConfiguration config(m_ws, *m_server);
    EXPECT_EQ(config.m_general.m_channelTypeIndex, 0); // the default point-to-point
    // Check returns 0 for a usable name. The server's own name "Plant" passes, since a server does
    // not clash with itself. "Fresh" comes last because the Apply below stores whatever name the
    // loop leaves.
    for (const auto& [name, id] : std::vector<std::pair<std::string, int>>{
             {"Other", 28836}, {"", 28836}, {"Plant", 0}, {"Fresh", 0}}) {
        config.m_general.m_name = name;
        EXPECT_EQ(config.Check(), id) << name;
    }
    // Indexes are positions in a list, not stored bytes: channel index 1 is stored as 0, and port
    // index 16 as 254, the byte the networks page shows as DEFAULT.
    config.m_general.m_channelTypeIndex = 1;
    config.m_general.m_portIndex = 16;
    config.m_general.m_hardwareModeIndex = 1;
    config.Apply();
    EXPECT_EQ(m_server->m_name, "Fresh");
    EXPECT_EQ(m_server->m_channelType, 0);
    EXPECT_EQ(m_server->m_port, 254);
    EXPECT_EQ(m_server->m_hardwareMode, 1);

    // A stored channel byte that matches no choice stays unless one is chosen.
    m_server->m_channelType = 9;
    COPCServerConfiguration odd(m_ws, *m_server);
    // With -1 there is no choice to translate, so Apply leaves the stored 9 alone.
    EXPECT_EQ(odd.m_general.m_channelTypeIndex, -1);
    odd.Apply();
    EXPECT_EQ(m_server->m_channelType, 9);
}

// Fills two receiver rows, one from the offered signals and one with free text, then loads them
// again to check that the text is rebuilt.
TEST_F(OPCServerPagesTest, ReceiverRowsSplitTheSignalTextAndOfferTheNetworksSignals)
{
    COPCServerConfiguration config(m_ws, *m_server);
    CServerConfigReceivers& page = config.m_receivers;
    ASSERT_EQ(page.GetRowCount(), 1);
    EXPECT_EQ(page.CellText(0, CServerConfigReceivers::kType), "Analog Receiver");
    EXPECT_EQ(page.CellText(0, CServerConfigReceivers::kDeadTime), "10000");
    // On this page choosing a network is enough to turn the empty row into a real one and append
    // another.
    page.EditCell(0, CServerConfigReceivers::kNetwork, "Line");
    EXPECT_EQ(page.GetRowCount(), 2);
    // An offered text is the node's title, a dot and the signal's name. The title "Tank" and the
    // signal "Tank.Temp" give "Tank.Tank.Temp"; row 1 has no network yet and offers nothing.
    EXPECT_EQ(page.Choices(0, CServerConfigReceivers::kSignal), std::vector<std::string>{"Tank.Tank.Temp"});
    EXPECT_EQ(page.Choices(1, CServerConfigReceivers::kSignal), std::vector<std::string>{});
    // The text is split at its first dot, since the signal's name may hold dots itself: "Tank" and
    // "Tank.Temp".
    page.EditCell(0, CServerConfigReceivers::kSignal, "Tank.Tank.Temp");
    page.EditCell(0, CServerConfigReceivers::kType, "Remote A/M Button");
    page.EditCell(0, CServerConfigReceivers::kDeadTime, "2500");
    page.EditCell(1, CServerConfigReceivers::kNetwork, "Bus");
    // Without a dot the whole text is the signal's name and the title stays empty. A signal that
    // no station publishes is accepted too.
    page.EditCell(1, CServerConfigReceivers::kSignal, "Loose");
    page.EditCell(1, CServerConfigReceivers::kType, "Digital Receiver");
    config.Apply();
    ASSERT_EQ(m_server->Receivers().size(), 2u);
    const CReceiverSignal& temp = *m_server->Receivers()[0];
    EXPECT_EQ(temp.m_nodeTitle, "Tank");
    EXPECT_EQ(temp.m_signalName, "Tank.Temp");
    EXPECT_EQ(temp.m_network, m_line);
    EXPECT_EQ(temp.m_medium, 1);
    EXPECT_EQ(temp.m_receiverKind, 5);
    EXPECT_EQ(temp.m_maxDeadTime, 2500);
    EXPECT_EQ(m_server->Receivers()[1]->m_nodeTitle, "");
    EXPECT_EQ(m_server->Receivers()[1]->m_signalName, "Loose");
    EXPECT_EQ(m_server->Receivers()[1]->m_receiverKind, 2);

    COPCServerConfiguration again(m_ws, *m_server);
    EXPECT_EQ(again.m_receivers.CellText(0, CServerConfigReceivers::kSignal), "Tank.Tank.Temp");
    again.m_receivers.RemoveRow(0);
    again.Apply();
    ASSERT_EQ(m_server->Receivers().size(), 1u);
    EXPECT_EQ(m_server->Receivers()[0]->m_signalName, "Loose");
}

} // namespace

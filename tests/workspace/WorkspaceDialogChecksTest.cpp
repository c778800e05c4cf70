/*
 * Exercises the checks that dialogs run on typed input before the workspace changes, and the text
 * their list cells show. A check hands back a result whose m_error or Passed() is compared, so a
 * refusal can be seen while the model stays as it was. The network tests share a fixture with one
 * workspace and two networks, Line at index 0 and Link at index 1, and add and join the nodes they
 * need. Edited member rows reach the nodes through ApplyNetworkMemberRows, called once the same
 * rows have passed their check.
 */
#include "workspace/WorkspaceDialogChecks.h"
#include "WorkspaceTestNodes.h"
#include "support/TempFolder.h"
#include "workspace/NodeNetworkInfo.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceTreeEdits.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {
// The typed name loses its extension, the directory never does: Site in my.plant is
// my.plant/Site.qsw. Unusable names and missing directories are refused with a reason, an
// existing file with 28803.
TEST(WorkspaceDialogChecks, NewWorkspacePaths)
{
    TempFolder folder;
    const std::string dotted = folder.Path("my.plant");
    std::filesystem::create_directory(dotted);
    TempFolder::Write(folder.Path("Taken.qsw"), "x");
    struct
    {
        // Only the last extension is dropped, so a.b.c becomes a.b.qsw, and a leading dot belongs
        // to the name, so .hidden becomes .hidden.qsw.
        const char* name;
        std::string directory;
        std::string path; // empty: refused
        int error;
    } cases[] = {
        {"Site.old", folder.Root(), folder.Path("Site.qsw"), 0},
        {"Site", dotted, dotted + "/Site.qsw", 0},
        {"Site", dotted + "/", dotted + "/Site.qsw", 0},
        {"a.b.c", folder.Root(), folder.Path("a.b.qsw"), 0},
        {".hidden", folder.Root(), folder.Path(".hidden.qsw"), 0},
        {"Taken.old", folder.Root(), folder.Path("Taken.qsw"), kWorkspaceFileInUse},
        {"", folder.Root(), "", 0},
        {"a/b", folder.Root(), "", 0},
        {".", folder.Root(), "", 0},
        {"..", folder.Root(), "", 0},
        {"Site", folder.Path("missing"), "", 0},
        {"Site", folder.Path("Taken.qsw"), "", 0}, // a file, not a directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.directory);
        const NewWorkspaceCheck check = CheckNewWorkspace(c.name, c.directory);
        EXPECT_EQ(check.m_error, c.error);
        // Refusals without a path expect m_error 0, so the number alone does not show them;
        // Passed() and a non-empty m_reason do. Taken.old goes the other way: it has an error
        // number, yet m_path still names the file.
        if (c.path.empty()) {
            EXPECT_FALSE(check.Passed());
            EXPECT_FALSE(check.m_reason.empty());
        } else {
            EXPECT_EQ(check.m_path, c.path);
        }
    }
}

class NetworkDialogChecks : public ::testing::Test
{
protected:
    NetworkDialogChecks()
    {
        m_line = m_ws.GetNetwork(m_ws.AddNetwork(CBroadcastNetwork("Line")));
        // Type and latency are set on this local before it is handed to AddNetwork; the tests then
        // work through the pointer that GetNetwork returns for the new index.
        CBroadcastNetwork link("Link");
        link.m_type = static_cast<uint8_t>(NetworkType::PointToPoint);
        link.m_criticalLatency = 40;
        m_link = m_ws.GetNetwork(m_ws.AddNetwork(link));
    }
    // The workspace takes ownership of the node, and the returned pointer is borrowed from it. No
    // file is created at the path.
    CNodeItem* AddSchema(const std::string& path)
    {
        return m_ws.GetNode(m_ws.AddNode(std::make_unique<CSchemaNodeItem>(path)));
    }

    CWorkspace m_ws;
    CBroadcastNetwork* m_line;
    CBroadcastNetwork* m_link;
};

TEST_F(NetworkDialogChecks, NewNetworkNames)
{
    EXPECT_EQ(CheckNewNetworkName(m_ws, "").m_error, kNetworkNameMissing);
    const NewNetworkCheck taken = CheckNewNetworkName(m_ws, "Link");
    EXPECT_EQ(taken.m_error, kNetworkNameInUse);
    // Link was added second, hence index 1.
    EXPECT_EQ(taken.m_clashIndex, 1) << "the list selects the network of that name";
    // Names are compared with their case, so "link" is free while "Link" is taken.
    EXPECT_TRUE(CheckNewNetworkName(m_ws, "link").Passed());
}

// Every row is checked before any is applied: a refusal in a later row leaves the earlier rows'
// settings as they were.
TEST_F(NetworkDialogChecks, MemberRowsAreCheckedBeforeAnyIsApplied)
{
    CNodeItem* a = AddSchema("/w/a.scm");
    CNodeItem* b = AddSchema("/w/b.scm");
    Join(*a, *m_line);
    Join(*b, *m_line);
    // The rows are detached values in joining order, rows[0] for a and rows[1] for b; editing them
    // leaves the nodes alone until they are applied.
    std::vector<NetworkMemberRow> rows = MemberRowsOf(*m_line);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(NetworkMemberCellText(*m_line, m_line->m_type, rows[0], 1), "DEFAULT");
    EXPECT_EQ(NetworkMemberCellText(*m_line, m_line->m_type, rows[0], 2), "RS-485");
    const auto multiDrop = static_cast<uint8_t>(NetworkType::MultiDrop);
    const auto pipe = static_cast<uint8_t>(HardwareMode::MemoryPipe);
    ASSERT_TRUE(PortFromText("COM3", rows[0].m_port));
    rows[0].m_hardwareMode = pipe;
    // Row 0 is acceptable and row 1 is not, because RS-232 does not go with multi-drop. The mode
    // of a is read afterwards to show that the good row was not written ahead of the bad one.
    ASSERT_TRUE(HardwareModeFromText("RS-232", rows[1].m_hardwareMode));
    EXPECT_EQ(CheckNetworkProperties(m_ws, *m_line, "Line", multiDrop, rows).m_error, kRS232OnMultiDrop);
    EXPECT_EQ(a->GetHardwareMode(m_line), static_cast<uint8_t>(HardwareMode::RS485)) << "nothing applied";

    // With memory pipes in both rows the hardware suits either network type, so the cases below
    // differ only in what the name brings about. Line is accepted for itself: a network's own name
    // is no clash.
    ASSERT_TRUE(HardwareModeFromText("Memory Pipe", rows[1].m_hardwareMode));
    struct
    {
        const char* name;
        uint8_t type;
        int error;
    } cases[] = {
        {"Line", multiDrop, 0},
        {"", multiDrop, kNetworkNameMissing},
        {"Link", multiDrop, kNetworkNameInUse},
        {"Line", static_cast<uint8_t>(NetworkType::PointToPoint), 0}, // memory pipes suit both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckNetworkProperties(m_ws, *m_line, c.name, c.type, rows).m_error, c.error);
    }
    ApplyNetworkMemberRows(*m_line, multiDrop, rows);
    EXPECT_EQ(a->GetPort(m_line), 3);
    EXPECT_EQ(a->GetHardwareMode(m_line), pipe);
    EXPECT_EQ(b->GetHardwareMode(m_line), pipe);

    rows[0].m_hardwareMode = static_cast<uint8_t>(HardwareMode::RS485);
    EXPECT_EQ(
        CheckNetworkProperties(m_ws, *m_line, "Line", static_cast<uint8_t>(NetworkType::PointToPoint), rows)
            .m_error,
        kRS485OnPointToPoint);
    // A stored byte that no choice names shows empty and is kept.
    rows[0].m_hardwareMode = 7;
    EXPECT_EQ(NetworkMemberCellText(*m_line, multiDrop, rows[0], 2), "");
    // A text that names no port returns false and leaves the output as it was, here the 3 parsed
    // from COM3.
    EXPECT_FALSE(PortFromText("COM17", rows[0].m_port));
    EXPECT_EQ(rows[0].m_port, 3);
}

// The Latency column shows the network's critical latency for every critical signal.
TEST_F(NetworkDialogChecks, BroadcastSignalRows)
{
    CNodeItem* a = AddSchema("/w/a.scm");
    Join(*a, *m_link);
    auto critical = MakeSignal("a.Temp", m_link);
    critical->m_critical = 1;
    // This 999 must not be shown: the cell reads 40, taken from m_link, while the non-critical
    // a.Run shows its own 750.
    critical->m_latency = 999;
    critical->m_map0 = -10.0f;
    critical->m_initialValue = 12.5f;
    auto slow = MakeSignal("a.Run", m_link, NetSignalKind::AutoManualButton);
    slow->m_latency = 750;
    a->AddBroadcastSignal(critical);
    a->AddBroadcastSignal(slow);
    // This signal belongs to the other network, so three signals on the node give two rows for
    // m_link.
    a->AddBroadcastSignal(MakeSignal("a.Elsewhere", m_line));
    const std::vector<BroadcastSignalRow> rows = BroadcastSignalRowsOf(*m_link);
    ASSERT_EQ(rows.size(), 2u);
    auto cells = [this](const CBroadcastSignal& s) {
        std::vector<std::string> texts;
        // Column 5 is the kind, 6 the critical flag and 7 the latency; the last three are floats
        // with three decimals, from m_map0 to the initial value.
        for (int column = 0; column < 11; ++column)
            texts.push_back(BroadcastSignalCellText(*m_link, s, column));
        return texts;
    };
    EXPECT_EQ(cells(*rows[0].m_signal),
              (std::vector<std::string>{"a.Temp", "0", "255", "0", "0", "Analog", "Yes", "40", "-10.000",
                                        "100.000", "12.500"}));
    EXPECT_EQ(cells(*rows[1].m_signal)[5], "A/M Button");
    EXPECT_EQ(cells(*rows[1].m_signal)[7], "750");
}

// A full network refuses a new station but keeps the one already on it.
TEST_F(NetworkDialogChecks, AssignmentRefusesFullNetworks)
{
    CNodeItem* a = AddSchema("/w/a.scm");
    CNodeItem* b = AddSchema("/w/b.scm");
    Join(*a, *m_link);
    Join(*b, *m_link);
    // The arguments come in pairs, the wanted network and then the current one, point-to-point
    // first and multi-drop second. Link already has its two stations, so it passes only when it is
    // also the current network.
    EXPECT_EQ(CheckAssignNetworks(m_link, nullptr, nullptr, nullptr).m_error, kPointToPointFull);
    EXPECT_TRUE(CheckAssignNetworks(m_link, m_link, nullptr, nullptr).Passed());
    for (int i = 0; i < kMaxMultiDropStations; ++i)
        Join(*AddSchema("/w/m" + std::to_string(i) + ".scm"), *m_line);
    // Makes sure that every join took effect; with one station fewer the refusal below would not
    // be due.
    ASSERT_EQ(m_line->GetMemberCount(), kMaxMultiDropStations);
    EXPECT_EQ(CheckAssignNetworks(nullptr, nullptr, m_line, nullptr).m_error, kMultiDropFull);
    EXPECT_TRUE(CheckAssignNetworks(nullptr, nullptr, m_line, m_line).Passed());
    EXPECT_TRUE(CheckAssignNetworks(nullptr, m_link, nullptr, m_line).Passed())
        << "leaving is always allowed";
}

// Surrounding blanks are ignored, but what remains must be digits only: a sign, point, exponent or
// letter gives no value, and neither does empty text. A number too large for int32_t is not
// refused but held at INT32_MAX.
TEST(WorkspaceDialogChecks, LatencyIsAWholeNumber)
{
    struct
    {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"100", 100},
                 {" 25 ", 25},
                 {"0", 0},
                 {"99999999999999", INT32_MAX},
                 {"", std::nullopt},
                 {"1.5", std::nullopt},
                 {"-3", std::nullopt},
                 {"1e3", std::nullopt},
                 {"12a", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLatency(c.text), c.value);
    }
}
} // namespace

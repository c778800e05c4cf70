/*
 * Checks that workspace files are read into the right model, written back stably and refused when
 * damaged. Builder functions turn a described workspace into bytes, Read and Write pass them
 * through CWorkspace::Serialize in memory, and ReadFailure turns a thrown archive exception into a
 * cause that can be compared. One set of expectations, ExpectCommonModel, is shared by the
 * versions from 193 to 212, and each version's test adds what differs. Later tests cover removals,
 * station limits and stored seed files. The workspace path has to be set before reading, because
 * relative directories in the file are resolved against it.
 */
#include "WorkspaceTestNodes.h"
#include "platform/Archive.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"
#include "support/WorkspaceFileBuilder.h"

#include "workspace/Folder.h"
#include "workspace/NodeNetworkInfo.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Used both to build the files and to read them, so relative directories come out as the absolute
// paths that ExpectCommonModel compares, and the name as "plant". Nothing is opened at this path.
const std::string kPath = "/ws/plant/plant.qsw";

// Clears first, so a workspace that already holds a model can be read into again. An archive
// exception is passed on to the caller.
void Read(CWorkspace& ws, const std::vector<uint8_t>& bytes)
{
    ws.Clear();
    ws.SetPathName(kPath);
    // An archive made from bytes loads and one made without arguments stores; Serialize handles
    // both directions.
    CArchive ar(bytes);
    ws.Serialize(ar);
}

std::vector<uint8_t> Write(CWorkspace& ws)
{
    CArchive ar;
    ws.Serialize(ar);
    return ar.TakeBuffer();
}

// Gives none when the read runs to its end. Only archive exceptions are caught, so an exception of
// another type escapes and fails the test instead of passing for a refusal.
CArchiveException::Cause ReadFailure(const std::vector<uint8_t>& bytes)
{
    CWorkspace ws;
    try {
        Read(ws, bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

class WorkspaceFileTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so documents registered in one test are not
    // there in the next.
    FakeWorkspaceHost m_host;
    FakeNetworkChannels m_channels;
};

// What every version keeps: nodes with their paths, folders and their children, networks.
void ExpectCommonModel(const CWorkspace& ws)
{
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_EQ(ws.GetNodeCount(), 3);
    EXPECT_EQ(ws.GetNode(0)->GetFullName(), "/ws/plant/boiler.scm");
    EXPECT_EQ(ws.GetNode(0)->GetKind(), NodeKind::Schema);
    EXPECT_EQ(ws.GetNode(1)->GetFullName(), "/ws/panels/front.hmi");
    EXPECT_EQ(ws.GetNode(1)->GetKind(), NodeKind::HMI);
    EXPECT_EQ(ws.GetNode(2)->GetFullName(), "Server 1");
    EXPECT_EQ(ws.GetNode(2)->GetKind(), NodeKind::OPCServer);
    EXPECT_EQ(ws.GetName(), "plant");
    EXPECT_EQ(ws.m_networkViewFilters[3], 0);
    EXPECT_EQ(ws.m_folderCounter, 2);

    ASSERT_EQ(ws.GetFolderCount(), 2);
    const CFolder& plant = *ws.GetFolder(0);
    const CFolder& panels = *ws.GetFolder(1);
    EXPECT_EQ(plant.m_name, "Plant");
    ASSERT_EQ(plant.Children().size(), 2u);
    // Folders and nodes share one ordered list of children, so the position matters: Panels comes
    // before the schema.
    EXPECT_EQ(plant.Children()[0], &panels);
    EXPECT_EQ(plant.Children()[1], ws.GetNode(0));
    ASSERT_EQ(panels.Children().size(), 1u);
    EXPECT_EQ(panels.Children()[0], ws.GetNode(1));
    // A flag rather than an index: Panels lies in folder 0 and still reads 1, while 0 means the
    // item is at the top level.
    EXPECT_EQ(panels.m_inFolder, 1);
    EXPECT_EQ(plant.m_inFolder, 0);
    EXPECT_EQ(ws.GetNode(2)->m_inFolder, 0);
    EXPECT_EQ(panels.m_expanded, 0);

    ASSERT_EQ(ws.GetNetworkCount(), 2);
    EXPECT_EQ(ws.GetNetwork(0)->m_name, "Line");
    EXPECT_EQ(ws.GetNetwork(0)->m_networkId, 0x5F000001u);
    EXPECT_EQ(ws.GetNetwork(1)->m_type, 1);
    // Loading must not count as an edit, even when an older version had values filled in.
    EXPECT_FALSE(ws.IsModified());
}

TEST_F(WorkspaceFileTest, Version212ReadsIntoTheModelAndWritesTheSameBytes)
{
    const std::vector<uint8_t> golden = BuildWorkspaceFile(StandardWorkspace(212, kPath));
    CWorkspace ws;
    Read(ws, golden);
    ExpectCommonModel(ws);
    CNodeItem& schema = *ws.GetNode(0);
    CBroadcastNetwork* line = ws.GetNetwork(0);
    CBroadcastNetwork* link = ws.GetNetwork(1);
    // The members are compared in order, since that order is written back to the file.
    EXPECT_EQ(line->Members(), (std::vector<CNodeItem*>{&schema, ws.GetNode(2)}));
    EXPECT_EQ(link->Members(), (std::vector<CNodeItem*>{&schema, ws.GetNode(1)}));
    EXPECT_EQ(schema.GetStationId(line), 1);
    EXPECT_EQ(schema.GetPort(line), 3);
    EXPECT_EQ(schema.GetMasterRank(link), 255);
    EXPECT_EQ(schema.GetMembership(0)->m_digitalBitCounter, 1);
    EXPECT_EQ(schema.GetPrimaryNetwork(), line);
    EXPECT_EQ(ws.GetNode(1)->GetPrimaryNetwork(), link);
    EXPECT_EQ(ws.GetNode(2)->GetHardwareMode(line), 2);
    ASSERT_EQ(schema.Signals().size(), 3u);
    EXPECT_EQ(schema.GetBroadcastSignal(1)->m_bitPosition, 1);
    EXPECT_EQ(schema.GetBroadcastSignal(2)->m_network, link);
    EXPECT_EQ(schema.GetBroadcastSignal(2)->m_map0, -10.0f);
    EXPECT_EQ(ws.GetNode(2)->GetBroadcastSignal(0)->m_kind, 3);
    // A signal may be stored without a network; it then has a null pointer, which is no damage.
    EXPECT_EQ(ws.GetNode(2)->GetBroadcastSignal(1)->m_network, nullptr);
    EXPECT_EQ(link->m_criticalLatency, 50);
    // The memberships were linked as stored: no joining rules ran, no version moved.
    EXPECT_EQ(line->m_version, 9);
    EXPECT_EQ(link->m_version, 4);
    EXPECT_TRUE(m_host.m_initialisations.empty());

    // Comparing all the bytes also covers the fields that no check above looks at.
    EXPECT_EQ(Write(ws), golden);
}

TEST_F(WorkspaceFileTest, OlderVersionsReadWithTheirBranches)
{
    // The versions lie on both sides of each change: folder notes arrive with 194, critical
    // latency with 197, and the wider signal kind with 198.
    for (int version : {193, 194, 196, 197, 198}) {
        SCOPED_TRACE(version);
        CWorkspace ws;
        Read(ws, BuildWorkspaceFile(StandardWorkspace(version, kPath)));
        ExpectCommonModel(ws);
        // Up to 198 memberships hold only a station and are dropped; networks list no members.
        EXPECT_EQ(ws.GetNode(0)->GetMembershipCount(), 0);
        EXPECT_EQ(ws.GetNetwork(0)->GetMemberCount(), 0);
        EXPECT_EQ(ws.GetNode(0)->GetPrimaryNetwork(), nullptr);
        // Signal links are kept whatever the version.
        EXPECT_EQ(ws.GetNode(0)->GetBroadcastSignal(2)->m_network, ws.GetNetwork(1));
        // A flag cannot express kind 3, so up to 197 the same signal comes back as 1. The schema's
        // analog signal is 2 on either side of the change.
        const uint8_t serverKind = ws.GetNode(2)->GetBroadcastSignal(0)->m_kind;
        EXPECT_EQ(serverKind, version <= 197 ? 1 : 3); // a digital flag up to 197
        EXPECT_EQ(ws.GetNode(0)->GetBroadcastSignal(0)->m_kind, 2);
        // Files before 197 give the network no critical latency of its own, so it gets 100; the
        // signal's latency of 50, checked below, is read in all of these versions.
        EXPECT_EQ(ws.GetNetwork(1)->m_criticalLatency, version >= 197 ? 50 : 100);
        EXPECT_EQ(ws.GetFolder(0)->m_notes, version >= 194 ? "Main building" : "");
        EXPECT_EQ(ws.GetNode(0)->GetBroadcastSignal(2)->m_latency, 50);
    }
}

TEST_F(WorkspaceFileTest, Version200StartsDigitalPackingAfresh)
{
    CWorkspace ws;
    Read(ws, BuildWorkspaceFile(StandardWorkspace(200, kPath)));
    ExpectCommonModel(ws);
    const CNodeNetworkInfo& membership = *ws.GetNode(0)->GetMembership(0);
    EXPECT_EQ(membership.m_masterRank, 2);
    EXPECT_EQ(membership.m_port, 3);
    EXPECT_EQ(membership.m_lastDigitalMessageId, 0);
    // The 212 file gives this membership a counter of 1. Here the counter and the message id take
    // starting values, while rank and port still come from the file.
    EXPECT_EQ(membership.m_digitalBitCounter, 15);
    // Unlike the files up to 198, this version keeps its member lists.
    EXPECT_EQ(ws.GetNetwork(0)->GetMemberCount(), 2);
}

TEST_F(WorkspaceFileTest, Version204RebuildsSignalsOnlyFromFilesThatOpen)
{
    // The schema's file opens: its stored signals are dropped and rebuilt from the document.
    FakeNodeDocument& boiler = m_host.AddDocument("/ws/plant/boiler.scm");
    boiler.m_broadcasts = {{"boiler.New", 1, 0}};
    {
        // This workspace ends with the block, before the host's documents are cleared for the
        // second half.
        CWorkspace ws;
        Read(ws, BuildWorkspaceFile(StandardWorkspace(204, kPath)));
        ExpectCommonModel(ws);
        // Three stored signals give way to the single one the document reports.
        ASSERT_EQ(ws.GetNode(0)->Signals().size(), 1u);
        EXPECT_EQ(ws.GetNode(0)->GetBroadcastSignal(0)->m_name, "boiler.New");
        EXPECT_EQ(ws.GetNode(0)->GetBroadcastSignal(0)->m_network, ws.GetNetwork(0));
        // An OPC-server node cannot rebuild its signals: it keeps them.
        EXPECT_EQ(ws.GetNode(2)->Signals().size(), 2u);
    }
    // A file that does not open leaves its node's signals as they were.
    m_host.m_documents.clear();
    CWorkspace ws;
    Read(ws, BuildWorkspaceFile(StandardWorkspace(204, kPath)));
    EXPECT_EQ(ws.GetNode(0)->Signals().size(), 3u);
    EXPECT_FALSE(ws.IsModified());
}

TEST_F(WorkspaceFileTest, WriteReadWriteIsStableAndSiblingFoldersStaySiblings)
{
    CWorkspace ws;
    // The first output is the yardstick, not this input: reading version 198 drops the
    // memberships, so the written bytes cannot be expected to match it.
    Read(ws, BuildWorkspaceFile(StandardWorkspace(198, kPath)));
    const std::vector<uint8_t> first = Write(ws);
    CWorkspace again;
    Read(again, first);
    EXPECT_EQ(Write(again), first);

    // Moved together with its sibling folder, the workspace finds the HMI file at the new place.
    CWorkspace moved;
    // The HMI file is stored relative to the workspace folder, one level up and into panels, so
    // reading from /elsewhere/plant leads to /elsewhere/panels.
    moved.SetPathName("/elsewhere/plant/plant.qsw");
    CArchive ar(first);
    moved.Serialize(ar);
    EXPECT_EQ(moved.GetNode(1)->GetFullName(), "/elsewhere/panels/front.hmi");
}

TEST_F(WorkspaceFileTest, ANegativePrimaryIndexTakesTheFirstMembership)
{
    WsFile file = StandardWorkspace(212, kPath);
    file.nodes[0].primary = -1;
    // Swapping the two memberships puts Link first. Falling back to network 0 would then give
    // Line, so the test can tell the first membership from the first network.
    file.nodes[0].memberships[0].network = 1;
    file.nodes[0].memberships[1].network = 0;
    CWorkspace ws;
    Read(ws, BuildWorkspaceFile(file));
    EXPECT_EQ(ws.GetNode(0)->GetPrimaryNetwork(), ws.GetNetwork(1));
}

TEST_F(WorkspaceFileTest, APrimaryNetworkTheNodeIsNotOnFallsBackToItsFirstMembership)
{
    WsFile file = StandardWorkspace(212, kPath);
    file.nodes[1].primary = 0; // the HMI node is on "Link" only
    CWorkspace ws;
    Read(ws, BuildWorkspaceFile(file));
    EXPECT_EQ(ws.GetNode(1)->GetPrimaryNetwork(), ws.GetNetwork(1));
    // The fallback is what gets saved: the file read with primary 0 is written as if it had held 1
    // all along.
    file.nodes[1].primary = 1;
    EXPECT_EQ(Write(ws), BuildWorkspaceFile(file));
}

TEST_F(WorkspaceFileTest, AWindowsDriveDirectoryStaysOutsideTheCurrentDirectory)
{
    WsFile file = StandardWorkspace(212, kPath);
    file.nodes[0].directory = "D:\\plants";
    CWorkspace ws;
    Read(ws, BuildWorkspaceFile(file));
    // The drive path is kept as it is, backslashes included, and not joined to the workspace
    // folder. The title still has to be cut at the last backslash to give "boiler".
    EXPECT_EQ(ws.GetNode(0)->GetFullName(), "D:\\plants\\boiler.scm");
    EXPECT_EQ(ws.GetNode(0)->GetTitle(), "boiler");
    EXPECT_EQ(Write(ws), BuildWorkspaceFile(file));
}

TEST_F(WorkspaceFileTest, DamagedFilesAreRefusedAsBadIndex)
{
    using Change = std::function<void(WsFile&)>;
    // Each entry makes one change to an otherwise valid 212 file and must end in badIndex. The
    // indexes in use are 0 to 2 for nodes and 0 to 1 for folders and networks, so 3 and 2 are the
    // first values past the end.
    const std::vector<std::pair<const char*, Change>> cases = {
        {"node kind", [](WsFile& f) { f.nodes[2].kind = 9; }},
        {"folder child kind", [](WsFile& f) { f.folders[0].children[0].first = 7; }},
        {"member index -1", [](WsFile& f) { f.networks[0].members[0] = -1; }},
        {"member index past the nodes", [](WsFile& f) { f.networks[0].members[0] = 3; }},
        {"member listed twice",
         [](WsFile& f) {
             // Line still lists two stations, so the count alone does not show the fault; the
             // repeated index does.
             f.networks[0].members = {0, 0};
         }},
        {"membership network -1", [](WsFile& f) { f.nodes[0].memberships[0].network = -1; }},
        {"membership count differs", [](WsFile& f) { f.nodes[1].block8Extra = {0}; }},
        {"child in two folders",
         [](WsFile& f) {
             // A child is a pair of kind and index, with 1 for a folder and 2 for a node. Node 0
             // already lies in Plant, so this gives it a second parent.
             f.folders[1].children.push_back({2, 0});
         }},
        {"folder in itself",
         [](WsFile& f) {
             // Folder 1 is Panels, the very folder that gets the child.
             f.folders[1].children.push_back({1, 1});
         }},
        {"folders in a loop",
         [](WsFile& f) {
             // Plant already holds Panels, so putting Plant into Panels closes a circle that a
             // walk through the tree would never leave.
             f.folders[1].children.push_back({1, 0});
         }},
        {"primary network past the list", [](WsFile& f) { f.nodes[1].primary = 2; }},
        {"primary network -2", [](WsFile& f) { f.nodes[1].primary = -2; }},
        {"signal network past the list", [](WsFile& f) { f.nodes[0].signals[0].network = 2; }},
        {"file name ..", [](WsFile& f) { f.nodes[0].fileName = ".."; }},
        {"file name with a slash", [](WsFile& f) { f.nodes[0].fileName = "x/boiler.scm"; }},
        {"file name with a backslash", [](WsFile& f) { f.nodes[0].fileName = "x\\boiler.scm"; }},
        {"empty file name", [](WsFile& f) { f.nodes[0].fileName = ""; }},
        {"file name with NUL", [](WsFile& f) { f.nodes[0].fileName = std::string("a\0b", 3); }},
        {"directory relative to the current one", [](WsFile& f) { f.nodes[0].directory = "plants"; }},
        {"directory climbing in its middle", [](WsFile& f) { f.nodes[0].directory = "..\\a\\..\\..\\etc"; }},
        {"directory with a slash", [](WsFile& f) { f.nodes[0].directory = "..\\a/../.."; }},
        {"directory with an empty name", [](WsFile& f) { f.nodes[0].directory = ".\\a\\\\b"; }},
        // More stations than the kind holds (32 multi-drop, 2 point-to-point), crafted or old.
        {"2,000 members on a multi-drop network",
         [](WsFile& f) {
             for (WsNetwork& n : f.networks)
                 if (n.type == 0)
                     n.members.assign(2000, 0);
         }},
        {"three members on a point-to-point network",
         [](WsFile& f) {
             // Three different, existing nodes, so neither the range nor the duplicate rule is
             // broken here.
             for (WsNetwork& n : f.networks)
                 if (n.type == 1)
                     n.members = {0, 1, 2};
         }},
    };
    for (const auto& [name, change] : cases) {
        // Built anew for each case, so that one change cannot carry over into the next.
        WsFile file = StandardWorkspace(212, kPath);
        change(file);
        EXPECT_EQ(ReadFailure(BuildWorkspaceFile(file)), CArchiveException::badIndex) << name;
    }
}

TEST_F(WorkspaceFileTest, AMarkerBitFlipTruncationAndANewerVersionAreRefused)
{
    const std::vector<uint8_t> golden = BuildWorkspaceFile(StandardWorkspace(212, kPath));
    std::vector<uint8_t> flipped = golden;
    flipped[flipped.size() - 2] ^= 0x10; // inside the last marker
    EXPECT_EQ(ReadFailure(flipped), CArchiveException::badIndex);
    // Every proper prefix is tried, from no bytes at all to one byte short. Which cause is
    // reported depends on where the cut falls, so the test only asks that there is one.
    for (size_t length = 0; length < golden.size(); ++length) {
        const std::vector<uint8_t> cut(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(ReadFailure(cut), CArchiveException::none) << length;
    }
    // 212 is the newest version the reader accepts; a higher one is reported as badSchema, apart
    // from the badIndex of damaged contents.
    EXPECT_EQ(ReadFailure(BuildWorkspaceFile(StandardWorkspace(213, kPath))), CArchiveException::badSchema);
}

TEST_F(WorkspaceFileTest, NewWorkspaceDefaultsAndRemovals)
{
    CWorkspace ws;
    EXPECT_EQ(ws.m_fileTreeExpanded, 1);
    EXPECT_EQ(ws.m_networkViewFilters, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    Read(ws, BuildWorkspaceFile(StandardWorkspace(212, kPath)));
    CNodeItem* schema = ws.GetNode(0);
    // Taken before the removal, which must raise the version by exactly one.
    const uint16_t lineVersion = ws.GetNetwork(0)->m_version;
    ws.RemoveNode(schema);
    // Removing a node also takes it off its networks and out of its folder: Line goes from two
    // members to one, and Plant keeps only Panels.
    EXPECT_EQ(ws.GetNetwork(0)->GetMemberCount(), 1);
    EXPECT_EQ(ws.GetNetwork(0)->m_version, lineVersion + 1);
    EXPECT_EQ(ws.GetFolder(0)->Children().size(), 1u);
    // Removing a network leaves no node or signal pointing at it.
    ws.RemoveNetwork("Line");
    // The remaining nodes have moved up: the HMI node from 1 to 0, the server from 2 to 1.
    CNodeItem& hmi = *ws.GetNode(0);
    CNodeItem& server = *ws.GetNode(1);
    ASSERT_EQ(server.GetFullName(), "Server 1");
    EXPECT_EQ(server.GetPrimaryNetwork(), nullptr);
    EXPECT_EQ(server.GetMembershipCount(), 0);
    EXPECT_EQ(server.GetBroadcastSignal(0)->m_network, nullptr);
    // Link has moved from index 1 to 0, and the HMI node, which was never on Line, keeps it as its
    // primary.
    EXPECT_EQ(hmi.GetPrimaryNetwork(), ws.GetNetwork(0));
    // Panels lies inside Plant, so one call removes both folders. The hmi reference must not be
    // used after this.
    ws.RemoveFolder(ws.GetFolder(0));
    EXPECT_EQ(ws.GetFolderCount(), 0);
    EXPECT_EQ(ws.GetNodeCount(), 1); // the HMI node went with its folder
    EXPECT_TRUE(ws.IsModified());
}

// The model takes no station past what the reader accepts (32 on a multi-drop line, 2 on a
// point-to-point one), through either half of joining, so a full network saves and reopens.
TEST_F(WorkspaceFileTest, AStationPastTheLimitIsRefusedAndAFullNetworkReopens)
{
    struct Case
    {
        const char* name;
        NetworkType type;
        int limit;
    };
    for (const Case& c : {Case{"multi-drop", NetworkType::MultiDrop, 32},
                          Case{"point-to-point", NetworkType::PointToPoint, 2}}) {
        SCOPED_TRACE(c.name);
        CWorkspace ws;
        ws.SetPathName(kPath);
        CBroadcastNetwork templ("Line");
        templ.m_type = static_cast<uint8_t>(c.type);
        CBroadcastNetwork& line = *ws.GetNetwork(ws.AddNetwork(templ));
        // Runs one past the limit on purpose: the last node, at index limit, is the one left
        // without a network.
        for (int i = 0; i <= c.limit; ++i)
            ws.AddNode(std::make_unique<CSchemaNodeItem>("/ws/plant/s" + std::to_string(i) + ".scm"));
        for (int i = 0; i < c.limit; ++i)
            Join(*ws.GetNode(i), line);
        ASSERT_EQ(line.GetMemberCount(), c.limit);

        CNodeItem& extra = *ws.GetNode(c.limit);
        // A refused join must leave no trace, so the version is compared as well as the
        // membership.
        const uint16_t version = line.m_version;
        EXPECT_FALSE(extra.JoinNetwork(&line));
        EXPECT_FALSE(extra.IsOnNetwork(&line));
        EXPECT_EQ(line.m_version, version);
        // Listing a node that never joined, or listing a member twice, is refused as well.
        EXPECT_EQ(line.AddMember(&extra), -1);
        EXPECT_EQ(line.AddMember(ws.GetNode(0)), -1);
        EXPECT_EQ(line.GetMemberCount(), c.limit);
        // Node 0 is already on the line; joining again is refused and must not give it a second
        // membership.
        EXPECT_FALSE(ws.GetNode(0)->JoinNetwork(&line));
        EXPECT_EQ(ws.GetNode(0)->GetMembershipCount(), 1);

        CWorkspace reopened;
        ASSERT_NO_THROW(Read(reopened, Write(ws)));
        ASSERT_EQ(reopened.GetNetworkCount(), 1);
        EXPECT_EQ(reopened.GetNetwork(0)->GetMemberCount(), c.limit);
        // The refused node is still saved with the workspace, only without a membership.
        EXPECT_EQ(reopened.GetNode(c.limit)->GetMembershipCount(), 0);

        // A station that leaves makes room for the one that was refused.
        line.RemoveMember(ws.GetNode(0));
        Join(extra, line);
        EXPECT_TRUE(line.HasMember(&extra));
        EXPECT_EQ(line.GetMemberCount(), c.limit);
    }
}

} // namespace

namespace {

// The fuzz seeds named good are workspaces the program must load, whatever version they are.
TEST(WorkspaceSeedsTest, GoodSeedsLoad)
{
    // Counts the seeds read, because a folder without matching names would otherwise let the test
    // pass having checked nothing.
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QS_SOURCE_DIR "/fuzz/corpus/workspace")) {
        if (!entry.path().filename().string().starts_with("good"))
            continue;
        const std::string text = TempFolder::Read(entry.path().string());
        CWorkspace ws;
        ws.SetPathName("/fuzz/plant/plant.qsw");
        // The span only points into text, so text has to stay alive while the archive reads.
        CArchive ar(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        EXPECT_NO_THROW(ws.Serialize(ar)) << entry.path();
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}

} // namespace

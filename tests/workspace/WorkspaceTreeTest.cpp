/*
 * Checks the two trees built from a workspace, one of files and one of networks, and the renames
 * and drag moves made through them. The fixture loads the workspace from bytes before each test,
 * so a test may change folders, nodes and networks freely. Lines flattens a tree into text, so
 * that one comparison covers labels, icons, order and expansion. Folder, Node and FindNetwork give
 * the model objects to edit; after an edit the tests build a new tree from the model.
 */
#include "workspace/WorkspaceTree.h"
#include "WorkspaceTestNodes.h"
#include "platform/Archive.h"
#include "support/FakeWorkspaceHost.h"
#include "support/WorkspaceFileBuilder.h"
#include "workspace/Folder.h"
#include "workspace/OPCServerNames.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceTreeEdits.h"

#include <gtest/gtest.h>

namespace {
const std::string kPath = "/ws/plant/plant.qsw";

// The shared fixture file: Plant holds boiler.scm (flag byte 1) and Panels (collapsed), which
// holds front.hmi; Server 1 stands at the top. Line (multi-drop) joins boiler and Server 1,
// Link (point-to-point) boiler and front.hmi. The signal filter is off.
class WorkspaceTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { Read(BuildWorkspaceFile(StandardWorkspace(212, kPath))); }

    // Replaces the workspace's content with what the bytes hold; the reload test calls it a second
    // time. Look folders and nodes up again afterwards, as that test does, since pointers fetched
    // earlier belong to the old content.
    void Read(const std::vector<uint8_t>& bytes)
    {
        m_ws.Clear();
        // The root labels come from this path: plant.qsw gives "Workspace: plant" and "Networks:
        // plant".
        m_ws.SetPathName(kPath);
        CArchive ar(bytes);
        m_ws.Serialize(ar);
    }

    // One line per item, depth first: indentation, label, icon, selected icon, expanded.
    static std::vector<std::string> Lines(const WorkspaceTree& tree)
    {
        std::vector<std::string> lines;
        if (tree.m_items.empty())
            return lines;
        // An explicit stack of item index and depth, starting at the root with index 0, keeps the
        // walk free of recursion.
        std::vector<std::pair<int, int>> pending{{0, 0}};
        while (!pending.empty()) {
            auto [index, depth] = pending.back();
            pending.pop_back();
            const WorkspaceTreeItem& item = tree.m_items[static_cast<size_t>(index)];
            std::string line(static_cast<size_t>(depth) * 2, ' ');
            line += item.m_label + " " + std::to_string(item.m_icon);
            // The selected icon is written only where it differs: icons 1 and 2 give "1/2", icons
            // 3 and 3 just "3".
            if (item.m_selectedIcon != item.m_icon)
                line += "/" + std::to_string(item.m_selectedIcon);
            // An item without children gets no mark, so its expanded flag goes unchecked in these
            // lines.
            if (!item.m_children.empty())
                line += item.m_expanded ? " +" : " -";
            lines.push_back(line);
            // Pushed last child first, because the stack hands back the newest entry: the first
            // child is printed next, and its whole subtree before its sibling.
            for (auto it = item.m_children.rbegin(); it != item.m_children.rend(); ++it)
                pending.emplace_back(*it, depth + 1);
        }
        return lines;
    }

    // Searches the workspace's flat list, so a nested folder such as Panels is found too. The
    // tests use the result unchecked: pass a name that some folder has at that moment.
    CFolder* Folder(const std::string& name)
    {
        for (int i = 0; i < m_ws.GetFolderCount(); ++i)
            if (m_ws.GetFolder(i)->m_name == name)
                return m_ws.GetFolder(i);
        return nullptr;
    }
    // Matches the label shown in the tree, which for a schema is the file name without its
    // directory: /ws/plant/zone.scm is "zone.scm".
    CNodeItem* Node(const std::string& label)
    {
        for (int i = 0; i < m_ws.GetNodeCount(); ++i)
            if (m_ws.GetNode(i)->TreeLabel() == label)
                return m_ws.GetNode(i);
        return nullptr;
    }

    // Declared before the workspace, so the fakes are destroyed after it and still stand while its
    // destructor runs.
    FakeWorkspaceHost m_host;
    FakeNetworkChannels m_channels;
    CWorkspace m_ws;
};

TEST_F(WorkspaceTreeTest, EmptyAndClosedWorkspaces)
{
    CWorkspace empty;
    empty.SetPathName("/w/Site.qsw");
    // The placeholder is an ordinary child of the root, which is why the root carries a mark.
    EXPECT_EQ(Lines(BuildFileTree(empty, true)),
              (std::vector<std::string>{"Workspace: Site 0 +", "  No files in workspace 5"}));
    EXPECT_EQ(Lines(BuildNetworkTree(empty, true)),
              (std::vector<std::string>{"Networks: Site 0 +", "  No network installed 6"}));
    // With false the tree has no items at all, not even a root or a placeholder.
    EXPECT_TRUE(BuildFileTree(empty, false).m_items.empty());
    EXPECT_TRUE(BuildNetworkTree(empty, false).m_items.empty());
}

// Siblings sorted by label whatever the model's order; a flagged schema has its second icon only
// at the top level of the file tree, and everywhere in the network tree.
TEST_F(WorkspaceTreeTest, FileTreeLabelsIconsAndOrder)
{
    // zone.scm is added before Annex.scm, yet must come out last. boiler.scm ahead of Panels shows
    // that the sort ignores case, since plain byte order puts the capital P first. Both zone.scm
    // and boiler.scm carry the flag, but only zone.scm, at the top level, shows icon 7.
    auto top = std::make_unique<CSchemaNodeItem>("/ws/plant/zone.scm");
    top->m_flagByte = 1;
    m_ws.AddNode(std::move(top));
    m_ws.AddNode(std::make_unique<CSchemaNodeItem>("/ws/plant/Annex.scm"));
    EXPECT_EQ(Lines(BuildFileTree(m_ws, true)), (std::vector<std::string>{
                                                    "Workspace: plant 0 +",
                                                    "  Annex.scm 3",
                                                    "  Plant 1/2 +",
                                                    "    boiler.scm 3",
                                                    "    Panels 1/2 -",
                                                    "      front.hmi 6",
                                                    "  Server 1 4",
                                                    "  zone.scm 7",
                                                }));
}

// The signal filter shows each member's signals on that network under the member, or under the
// network once the member's kind is filtered out.
TEST_F(WorkspaceTreeTest, NetworkTreeFollowsTheFilters)
{
    // With signals hidden the members have no children and so no mark. boiler.scm appears twice,
    // once under each network it has joined.
    EXPECT_EQ(Lines(BuildNetworkTree(m_ws, true)), (std::vector<std::string>{
                                                       "Networks: plant 0 +",
                                                       "  Line 1 +",
                                                       "    boiler.scm 9",
                                                       "    Server 1 5",
                                                       "  Link 1 -",
                                                       "    boiler.scm 9",
                                                       "    front.hmi 7",
                                                   }));
    // Filter 3 brings the signals in and filter 0 takes the schemas out. Level therefore stands
    // under Server 1, while boiler.scm is gone and its signals move up, Fan and Pump to Line and
    // Temp to Link, sorted among the members that remain.
    m_ws.ToggleNetworkViewFilter(3);
    m_ws.ToggleNetworkViewFilter(0);
    EXPECT_EQ(Lines(BuildNetworkTree(m_ws, true)), (std::vector<std::string>{
                                                       "Networks: plant 0 +",
                                                       "  Line 1 +",
                                                       "    Fan 3",
                                                       "    Pump 3",
                                                       "    Server 1 5 +",
                                                       "      Level 8",
                                                       "  Link 1 -",
                                                       "    front.hmi 7",
                                                       "    Temp 2",
                                                   }));
}

// A broadcaster whose signal name is blank (the qualifier and its dot alone, nothing, or blanks)
// still shows an item the user can find it by; the model keeps the name as it was.
TEST_F(WorkspaceTreeTest, ABlankSignalNameShowsThePlaceholder)
{
    // Signals must be switched on, or the tree would hold no items for them.
    m_ws.ToggleNetworkViewFilter(3);
    CNodeItem* server = Node("Server 1");
    ASSERT_NE(server, nullptr);
    CBroadcastNetwork* line = m_ws.FindNetwork("Line");
    server->RemoveAllBroadcastSignals();
    for (const char* name : {"Server 1.", "", "Server 1.  "})
        server->AddBroadcastSignal(MakeSignal(name, line));
    const WorkspaceTree tree = BuildNetworkTree(m_ws, true);
    for (const auto& signal : server->Signals()) {
        // Looked up by object and not by label, since all three items share one text. A miss has
        // to end the test before a negative index is used.
        const int item = tree.Find(signal.get());
        ASSERT_GE(item, 0) << signal->m_name;
        EXPECT_EQ(tree.m_items[static_cast<size_t>(item)].m_label, kUnnamedSignalText) << signal->m_name;
    }
    EXPECT_EQ(server->GetBroadcastSignal(0)->m_name, "Server 1.");
}

// Expansion lives in the model: collapsing changes the flags, which the file keeps.
TEST_F(WorkspaceTreeTest, ExpansionSurvivesSaveAndReload)
{
    // The second argument picks the file tree (true) or the network tree (false), the third gives
    // the new state. The fourth call asks for true on Plant in the network tree: if that reached
    // the folder's flag, Plant would come back expanded below.
    SetTreeExpanded(Folder("Plant"), true, false);
    SetTreeExpanded(&m_ws, false, false);
    SetTreeExpanded(Node("Server 1"), false, false);
    SetTreeExpanded(Folder("Plant"), false, true); // a folder has no flag in the network tree
    CArchive out;
    m_ws.Serialize(out);
    Read(out.TakeBuffer());
    const WorkspaceTree files = BuildFileTree(m_ws, true);
    EXPECT_FALSE(files.m_items[static_cast<size_t>(files.Find(Folder("Plant")))].m_expanded);
    const WorkspaceTree networks = BuildNetworkTree(m_ws, true);
    EXPECT_FALSE(networks.m_items.front().m_expanded);
    // Only the network tree's root was collapsed, so the workspace has to keep a separate flag for
    // each root.
    EXPECT_TRUE(BuildFileTree(m_ws, true).m_items.front().m_expanded);
}

TEST_F(WorkspaceTreeTest, RenamesCheckTheirScope)
{
    // Server 2 goes inside Panels, away from Server 1 at the top, to show that server names are
    // compared across the whole workspace and not just among siblings.
    auto second = std::make_unique<COPCServerNodeItem>();
    second->m_name = "Server 2";
    CNodeItem* server2 = m_ws.GetNode(m_ws.AddNode(std::move(second)));
    Folder("Panels")->AddChild(server2);
    // Cleared after the set-up, so that the check at the end is met only by the renames.
    m_ws.SetModified(false);

    // The cases run in order on one workspace, so each sees the names left by those before it. The
    // objects are looked up while the table is built, before the second case renames Panels to
    // Server 1.
    struct
    {
        const char* what;
        WorkspaceTreeObject object;
        bool fileTree;
        // No value stands for a cancelled edit, an empty string for a text wiped by the user. Both
        // leave a named item as it is, without an error or a second try.
        std::optional<std::string> text;
        int error;
        bool editAgain, changed;
        std::string nameAfter;
    } cases[] = {
        {"sibling node's label", Folder("Panels"), true, "boiler.scm", kFolderNameInUse, true, false,
         "Panels"},
        {"a name outside the folder", Folder("Panels"), true, "Server 1", 0, false, true, "Server 1"},
        {"top-level sibling", Folder("Plant"), true, "Server 1", kFolderNameInUse, true, false, "Plant"},
        {"cancelled", Folder("Plant"), true, std::nullopt, 0, false, false, "Plant"},
        {"empty", Folder("Plant"), true, "", 0, false, false, "Plant"},
        {"server anywhere", Node("Server 1"), true, "Server 2", kOPCServerNameInUse, true, false, "Server 1"},
        {"network taken", m_ws.FindNetwork("Line"), false, "Link", kNetworkNameInUse, true, false, "Line"},
        {"network empty", m_ws.FindNetwork("Line"), false, "", 0, false, false, "Line"},
        {"network renamed", m_ws.FindNetwork("Line"), false, "Main", 0, false, true, "Main"},
        {"server in the network tree", server2, false, "Server 1", kOPCServerNameInUse, true, false,
         "Server 2"},
        {"schema nodes keep their file name", Node("boiler.scm"), true, "x", 0, false, false, "boiler.scm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RenameResult result = c.fileTree ? RenameFileTreeItem(m_ws, c.object, c.text)
                                               : RenameNetworkTreeItem(m_ws, c.object, c.text);
        EXPECT_EQ(result.m_error, c.error);
        EXPECT_EQ(result.m_editAgain, c.editAgain);
        EXPECT_EQ(result.m_changed, c.changed);
        std::string name;
        if (auto* folder = std::get_if<CFolder*>(&c.object))
            name = (*folder)->m_name;
        else if (auto* node = std::get_if<CNodeItem*>(&c.object))
            name = (*node)->TreeLabel();
        else
            name = std::get<CBroadcastNetwork*>(c.object)->m_name;
        EXPECT_EQ(name, c.nameAfter);
    }
    // A rename is a change the close question must see.
    EXPECT_TRUE(m_ws.IsModified());

    // A folder whose name is empty reopens the editor on an empty text.
    Folder("Plant")->m_name.clear();
    // The lookup finds Plant by the name just cleared. The same empty text simply ended the edit
    // in the "empty" case above, where the folder still had a name to keep.
    EXPECT_TRUE(RenameFileTreeItem(m_ws, Folder(""), std::string()).m_editAgain);
}

TEST_F(WorkspaceTreeTest, DropsIntoFoldersAndRefusals)
{
    CFolder* plant = Folder("Plant");
    CFolder* panels = Folder("Panels");
    CNodeItem* boiler = Node("boiler.scm");
    CNodeItem* server = Node("Server 1");
    // A copy, so that the list can be compared after each refused drop.
    const auto plantChildren = plant->Children();
    struct
    {
        const char* what;
        // The common base of folders and nodes, as either can be dragged.
        CFolderChild* dragged;
        WorkspaceTreeObject target;
    } refused[] = {
        {"onto itself", plant, plant},
        {"into its own sub-folder", plant, panels},
        {"onto its parent", panels, plant},
        {"onto a node", boiler, server},
        {"a top-level item onto the root", server, &m_ws},
        {"onto a placeholder", boiler, std::monostate{}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MoveFileTreeItem(m_ws, *c.dragged, c.target));
        EXPECT_EQ(plant->Children(), plantChildren);
        // 1 says that Panels still counts as lying in a folder; the move to the root below turns
        // it to 0.
        EXPECT_EQ(panels->m_inFolder, 1);
    }
    // A folder dropped on the root leaves its parent; a node dropped on a folder joins it.
    ASSERT_TRUE(MoveFileTreeItem(m_ws, *panels, &m_ws));
    EXPECT_FALSE(plant->HasChild(panels));
    EXPECT_EQ(panels->m_inFolder, 0);
    // boiler.scm still lies in Plant here, so the move must take it out of one folder as well as
    // put it into another.
    ASSERT_TRUE(MoveFileTreeItem(m_ws, *boiler, panels));
    EXPECT_TRUE(panels->HasChild(boiler));
    EXPECT_FALSE(plant->HasChild(boiler));
    // Plant has lost both its children and with them its mark.
    EXPECT_EQ(Lines(BuildFileTree(m_ws, true)), (std::vector<std::string>{
                                                    "Workspace: plant 0 +",
                                                    "  Panels 1/2 -",
                                                    "    boiler.scm 3",
                                                    "    front.hmi 6",
                                                    "  Plant 1/2",
                                                    "  Server 1 4",
                                                }));
}

// A file can nest folders as deep as it likes: building and walking the tree does not recurse.
TEST_F(WorkspaceTreeTest, DeepNestingBuildsWithoutRecursion)
{
    CWorkspace deep;
    deep.SetPathName("/w/deep.qsw");
    CFolder* parent = nullptr;
    // At this depth, one nested call per level would be likely to exhaust the stack.
    constexpr int kDepth = 200000;
    for (int i = 0; i < kDepth; ++i) {
        CFolder folder;
        folder.m_name = "F";
        CFolder* added = deep.GetFolder(deep.AddFolder(folder));
        if (parent)
            parent->AddChild(added);
        // Each folder becomes the child of the one before, so parent ends up as the innermost.
        parent = added;
    }
    const WorkspaceTree tree = BuildFileTree(deep, true);
    // The 200000 folders and the root make 200001 items.
    EXPECT_EQ(tree.m_items.size(), static_cast<size_t>(kDepth) + 1);
    // Innermost against outermost is the longest chain this workspace offers.
    EXPECT_TRUE(IsInside(*parent, *deep.GetFolder(0)));
}
} // namespace

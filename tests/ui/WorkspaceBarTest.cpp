/*
 * Drives the workspace bar, its two trees and its dialogs with simulated mouse and keyboard input,
 * then checks both the workspace model and what the trees show. The tests share one running
 * application: the fixture brings its frame to the front, a test opens or creates a workspace, and
 * the teardown closes it again without saving. Simulated input reaches the windows through the
 * event loop, so a step has to be pumped, or a condition waited for, before its result is read.
 * Where a command opens a dialog, the code that will operate it is set up before the command is
 * sent, because the command comes back after the dialog has closed.
 */
#include "workspace/ui/WorkspaceBar.h"
#include "DriveDialog.h"
#include "TreeSearch.h"
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/WxCommandIds.h"
#include "support/WorkspaceFileBuilder.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/NodeItem.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/ui/NetworkPropertiesDialog.h"
#include "workspace/ui/NewWorkspaceDialog.h"
#include "workspace/ui/WorkspaceTabStrip.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {
using Env = UiTestEnvironment;

// Acts on the real pointer and keyboard focus, not on a chosen window: a click goes to whatever
// lies at that screen point, and typed text goes to whatever has the focus.
wxUIActionSimulator g_sim;

// Takes screen coordinates. The pump after the move lets the window under the pointer notice it
// before the button goes down; the one after the click lets the handlers run, so callers can check
// the result at once.
void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT)
{
    g_sim.MouseMove(screen);
    Env::Pump(80);
    g_sim.MouseClick(button);
    Env::Pump(150);
}

void ClickWindow(wxWindow* window)
{
    ClickAt(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
}

// Measures the label alone (the true argument) and converts it from the tree's client coordinates
// to the screen. The item must be visible in the tree, since a hidden one has no rectangle to aim
// at.
wxPoint ItemCentre(wxTreeCtrl& tree, const wxTreeItemId& item)
{
    wxRect rect;
    tree.GetBoundingRect(item, rect, true);
    return tree.ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
}

class WorkspaceBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame())
            GTEST_SKIP() << "the application was closed by an earlier test";
        m_frame = app.MainFrame();
        m_bar = m_frame->WorkspaceBar();
        // Clicks land on the topmost window, so the frame has to be in front. The fixed place and
        // size keep the layout alike from test to test, and the pump lets it settle before
        // positions are read.
        m_frame->Raise();
        m_frame->SetSize(0, 0, 1000, 700);
        Env::Pump(300);
    }

    void TearDown() override
    {
        // GoogleTest calls this after a skipped SetUp as well, so the frame has to be checked
        // again here.
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame())
            return;
        // Set before closing: tests leave the workspace modified, and the answer No discards those
        // changes instead of writing them out.
        Env::Prompts().m_saveAnswer = SaveAnswer::No;
        if (app.IsWorkspaceOpen())
            app.WorkspaceCommands().CloseWorkspace();
    }

    // The fixture workspace (Plant holding boiler.scm and Panels; Server 1 at the top; the
    // multi-drop Line and the point-to-point Link), opened, with the bar showing the tab.
    void OpenFixture(int tab)
    {
        const std::string path = Env::Path("fixture.qsw");
        const std::vector<uint8_t> bytes = BuildWorkspaceFile(StandardWorkspace(198, path));
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before it is opened below. Truncating replaces what an earlier test
        // left under the same name.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(CQuillstoneApp::Get().WorkspaceCommands().OpenAndReport(path));
        m_bar->SetActiveTab(tab);
        Env::Pump(200);
    }

    // Searches the model afresh on each call and gives the first match, or null when there is
    // none, so a test can poll it until a new name turns up.
    CFolder* Folder(const std::string& name)
    {
        CWorkspace& ws = CQuillstoneApp::Get().Workspace();
        for (int i = 0; i < ws.GetFolderCount(); ++i)
            if (ws.GetFolder(i)->m_name == name)
                return ws.GetFolder(i);
        return nullptr;
    }

    CMainFrame* m_frame = nullptr;
    CWorkspaceBar* m_bar = nullptr;
};

// The user types a name in New Workspace and presses OK: the workspace file exists, the
// workspace is open and both trees show it.
TEST_F(WorkspaceBarTest, NewWorkspaceTypedAndAccepted)
{
    DriveDialog drive("New Workspace", [](wxDialog& dialog) {
        auto& shown = dynamic_cast<CNewWorkspaceDialog&>(dialog);
        shown.DirectoryCtrl()->SetValue(Env::Folder());
        // The click gives the name field the focus; without it the typed text would go elsewhere.
        ClickWindow(shown.NameCtrl());
        g_sim.Text("Site.old");
        Env::Pump(200);
        ClickWindow(dialog.FindWindow(wxID_OK));
    });
    Command(m_frame, WxId(cmd::NewWorkspace));
    EXPECT_EQ(drive.m_driven, 1);
    // The typed "Site.old" gives Site.qsw: the extension is replaced, not appended to, and the
    // tree titles below show the bare name.
    EXPECT_TRUE(std::ifstream(Env::Path("Site.qsw")).good());
    ASSERT_TRUE(CQuillstoneApp::Get().IsWorkspaceOpen());
    EXPECT_EQ(m_bar->FileView()->GetItemText(m_bar->FileView()->GetRootItem()), "Workspace: Site");
    EXPECT_EQ(m_bar->NetworkView()->GetItemText(m_bar->NetworkView()->GetRootItem()), "Networks: Site");
    EXPECT_TRUE(m_bar->ActiveView()->IsShown());
}

// Both tab labels lie whole inside the bar at its first width, and a click on each shows its tree.
TEST_F(WorkspaceBarTest, BothTabsAreHitByTheirLabels)
{
    // Starting on the network tab makes both clicks real changes: the first goes to the file tab,
    // the second back again.
    OpenFixture(CWorkspaceBar::kNetworkTab);
    CWorkspaceTabStrip* tabs = m_bar->Tabs();
    for (int tab : {CWorkspaceBar::kFileTab, CWorkspaceBar::kNetworkTab}) {
        SCOPED_TRACE(tab);
        const wxRect rect = tabs->TabRect(tab);
        EXPECT_LE(rect.GetRight(), tabs->GetClientSize().x) << "the label is whole";
        const wxPoint labelCentre = rect.GetPosition() + rect.GetSize() / 2;
        EXPECT_EQ(tabs->HitTest(labelCentre), tab);
        ClickAt(tabs->ClientToScreen(labelCentre));
        EXPECT_EQ(m_bar->GetActiveTab(), tab);
        EXPECT_TRUE(m_bar->ActiveView()->IsShown());
    }
}

// A node dragged with the mouse onto a folder becomes that folder's child; the model and the
// rebuilt tree agree.
TEST_F(WorkspaceBarTest, NodeDraggedOntoAFolder)
{
    OpenFixture(CWorkspaceBar::kFileTab);
    CTreeViewFile& tree = *m_bar->FileView();
    const wxTreeItemId server = FindTreeItem(tree, "Server 1");
    const wxTreeItemId plant = FindTreeItem(tree, "Plant");
    ASSERT_TRUE(server.IsOk() && plant.IsOk());
    const wxPoint from = ItemCentre(tree, server);
    const wxPoint to = ItemCentre(tree, plant);
    g_sim.MouseMove(from);
    Env::Pump(100);
    g_sim.MouseDown();
    Env::Pump(100);
    // The toolkit recognises a drag from movement with the button held, so the way is covered in
    // small steps. Multiplying before dividing makes the last step land exactly on the target:
    // over 83 pixels, step 1 moves 10 and step 8 moves 83.
    for (int step = 1; step <= 8; ++step) {
        g_sim.MouseMove(from + (to - from) * step / 8);
        Env::Pump(60);
    }
    g_sim.MouseUp();
    CNodeItem* node = CQuillstoneApp::Get().Workspace().GetNode(2);
    ASSERT_EQ(node->m_name, "Server 1");
    EXPECT_TRUE(Env::PumpUntil([&] { return Folder("Plant")->HasChild(node); }));
    // The drop rebuilds the tree, so the item found before the drag can't be used any more and is
    // looked up again.
    const wxTreeItemId moved = FindTreeItem(tree, "Server 1");
    ASSERT_TRUE(moved.IsOk());
    EXPECT_EQ(tree.GetItemText(tree.GetItemParent(moved)), "Plant");
}

// Rename from the folder's menu command: the editor opens in place, the typed name lands in the
// model and marks the workspace modified.
TEST_F(WorkspaceBarTest, FolderRenamedInPlace)
{
    OpenFixture(CWorkspaceBar::kFileTab);
    CTreeViewFile& tree = *m_bar->FileView();
    tree.SelectItem(FindTreeItem(tree, "Plant"));
    // Cleared after the setup, so that the flag checked at the end can come only from the rename.
    CQuillstoneApp::Get().Workspace().SetModified(false);
    Command(m_frame, WxId(cmd::RenameFolder));
    ASSERT_TRUE(Env::PumpUntil([&] { return tree.GetEditControl() != nullptr; }));
    // With the whole label selected, typing replaces "Plant" instead of adding to it.
    tree.GetEditControl()->SelectAll();
    g_sim.Text("Boilers");
    Env::Pump(100);
    g_sim.Char(WXK_RETURN);
    EXPECT_TRUE(Env::PumpUntil([&] { return Folder("Boilers") != nullptr; }));
    EXPECT_TRUE(CQuillstoneApp::Get().Workspace().IsModified());
    EXPECT_TRUE(FindTreeItem(tree, "Boilers").IsOk());
}

// A right click on the file tree's root selects it and opens menu 120; its first command adds a
// folder and starts editing the new folder's label.
TEST_F(WorkspaceBarTest, RightClickOpensTheItemsMenu)
{
    OpenFixture(CWorkspaceBar::kFileTab);
    CTreeViewFile& tree = *m_bar->FileView();
    // Selects something other than the root first, so that menu 120 shows the right click itself
    // moved the selection.
    tree.SelectItem(FindTreeItem(tree, "Plant"));
    const int folders = CQuillstoneApp::Get().Workspace().GetFolderCount();
    std::vector<int> menuItems;
    int openedMenu = 0;
    m_bar->Bind(wxEVT_MENU_OPEN, [this, &menuItems, &openedMenu](wxMenuEvent& event) {
        // Lets other handlers of the menu event run too; this one just watches.
        event.Skip();
        if (wxMenu* menu = event.GetMenu(); menu && menuItems.empty()) {
            openedMenu = m_bar->SelectedContextMenuId();
            for (wxMenuItem* item : menu->GetMenuItems())
                menuItems.push_back(item->GetId());
            // Choose the first entry with the keyboard once the menu is up.
            wxTheApp->CallAfter([] {
                g_sim.Char(WXK_DOWN);
                wxMilliSleep(50);
                g_sim.Char(WXK_RETURN);
            });
        }
    });
    ClickAt(ItemCentre(tree, tree.GetRootItem()), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(Env::PumpUntil([&] { return CQuillstoneApp::Get().Workspace().GetFolderCount() > folders; }));
    EXPECT_EQ(openedMenu, 120);
    ASSERT_FALSE(menuItems.empty());
    EXPECT_EQ(menuItems.front(), WxId(cmd::AddFolder));
    EXPECT_EQ(Folder("Folder 3")->m_inFolder, 0) << "added at the top level";
    EXPECT_TRUE(Env::PumpUntil([&] { return tree.GetEditControl() != nullptr; }));
    // Ends the label edit without a change, so no editor is open when the teardown closes the
    // workspace.
    g_sim.Char(WXK_ESCAPE);
    Env::Pump(200);
}

// In Network Properties a member's hardware mode is chosen in the grid's drop-down. RS-232 on
// the multi-drop network is refused with every row left as it was; Memory Pipe is applied.
TEST_F(WorkspaceBarTest, NetworkPropertiesEditedInTheGrid)
{
    OpenFixture(CWorkspaceBar::kNetworkTab);
    CWorkspace& ws = CQuillstoneApp::Get().Workspace();
    CBroadcastNetwork* line = CQuillstoneApp::Get().WorkspaceCommands().AddNetwork("Bus", 0, 100);
    // Membership is recorded on both sides, in the node and in the network, so the two calls
    // belong together. Nodes 0 and 2 become members 0 and 1, which are the grid rows used below.
    for (int i : {0, 2}) {
        ws.GetNode(i)->JoinNetwork(line);
        line->AddMember(ws.GetNode(i));
    }
    CQuillstoneApp::Get().WorkspaceCommands().ToggleNetworkFilter(3); // rebuilds the trees
    CNodeItem* boiler = line->GetMember(0);
    ASSERT_NE(boiler, nullptr);
    const uint8_t before = boiler->GetHardwareMode(line);
    CTreeViewNetwork& tree = *m_bar->NetworkView();
    tree.SelectItem(FindTreeItem(tree, "Bus"));

    // Picks an entry in column 2 as a user would: click the cell, wait for its editor, select,
    // press Return. The cell rectangle is in the grid's unscrolled coordinates, so it is corrected
    // for scrolling before it is turned into a screen point.
    auto choose = [](CReportList& grid, int row, const wxString& text) {
        const wxRect cell = grid.CellToRect(row, 2);
        ClickAt(grid.GetGridWindow()->ClientToScreen(
            grid.CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2)));
        ASSERT_TRUE(Env::PumpUntil([&] { return grid.IsCellEditControlShown(); }));
        wxGridCellEditor* editor = grid.GetCellEditor(row, 2);
        auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
        // GetCellEditor adds a reference that the caller must give back. The control stays usable
        // afterwards because the grid holds its own reference while the editor is open.
        editor->DecRef();
        ASSERT_NE(combo, nullptr);
        combo->SetSelection(combo->FindString(text));
        g_sim.Char(WXK_RETURN);
        Env::PumpUntil([&] { return !grid.IsCellEditControlShown(); });
    };
    // Also the index of the next prompt: with 4 shown so far, the refusal is m_shown[4]. The size
    // check further down keeps that index in range.
    const size_t shownBefore = Env::Prompts().m_shown.size();
    DriveDialog drive("Network Properties", [&](wxDialog& dialog) {
        auto& properties = dynamic_cast<CNetworkPropertiesDialog&>(dialog);
        CReportList& grid = *properties.Members();
        // A valid choice beside the refused one shows that the dialog applies all rows or none.
        // Row 0 isn't chosen again later, so the final check also shows that the grid kept it
        // through the refusal.
        choose(grid, 0, "Memory Pipe");
        choose(grid, 1, "RS-232");
        ClickWindow(dialog.FindWindow(wxID_OK));
        EXPECT_TRUE(dialog.IsShown()) << "refused: the dialog stays";
        EXPECT_EQ(boiler->GetHardwareMode(line), before) << "no row applied";
        choose(grid, 1, "Memory Pipe");
        ClickWindow(dialog.FindWindow(wxID_OK));
    });
    Command(m_frame, WxId(cmd::NetworkProperties));
    EXPECT_EQ(drive.m_driven, 1);
    ASSERT_GT(Env::Prompts().m_shown.size(), shownBefore);
    EXPECT_NE(Env::Prompts().m_shown[shownBefore].find("RS-232"), std::string::npos);
    EXPECT_EQ(boiler->GetHardwareMode(line), static_cast<uint8_t>(HardwareMode::MemoryPipe));
    EXPECT_EQ(line->GetMember(1)->GetHardwareMode(line), static_cast<uint8_t>(HardwareMode::MemoryPipe));
}
} // namespace

namespace {
// Assign Network keeps a stored port byte that no entry names unless the user picks a port, and
// refuses a full point-to-point network with the dialog left open.
TEST_F(WorkspaceBarTest, AssignNetworkKeepsOddPortsAndRefusesFullNetworks)
{
    OpenFixture(CWorkspaceBar::kFileTab);
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CWorkspace& ws = app.Workspace();
    CBroadcastNetwork* link = app.WorkspaceCommands().AddNetwork("Link 2", 1, 100);
    CNodeItem* nodes[3];
    for (int i = 0; i < 3; ++i)
        nodes[i] = ws.GetNode(
            ws.AddNode(std::make_unique<CSchemaNodeItem>(Env::Path("n" + std::to_string(i) + ".scm"))));
    // Two nodes fill the point-to-point network, leaving the third to be refused. Port 200 is the
    // stored value that the dialog's list doesn't name.
    for (int i = 0; i < 2; ++i)
        app.WorkspaceCommands().AssignNetworks(*nodes[i], link, 200, nullptr, 254);
    ASSERT_EQ(nodes[0]->GetPort(link), 200);
    CTreeViewFile& tree = *m_bar->FileView();

    tree.SelectItem(FindTreeItem(tree, "n0.scm"));
    // Presses OK without touching a field, so a port that changed would have been changed by the
    // dialog itself.
    DriveDialog keep("Assign Schema to Network(s)",
                     [](wxDialog& dialog) { ClickWindow(dialog.FindWindow(wxID_OK)); });
    Command(m_frame, WxId(cmd::AssignNetwork));
    EXPECT_EQ(keep.m_driven, 1);
    EXPECT_EQ(nodes[0]->GetPort(link), 200);
    EXPECT_TRUE(nodes[0]->IsOnNetwork(link));

    m_bar->FileView()->SelectItem(FindTreeItem(*m_bar->FileView(), "n2.scm"));
    const size_t shownBefore = Env::Prompts().m_shown.size();
    DriveDialog full("Assign Schema to Network(s)", [](wxDialog& dialog) {
        auto* networks = dynamic_cast<wxChoice*>(dialog.FindWindow(472));
        ASSERT_NE(networks, nullptr);
        networks->SetSelection(networks->FindString("Link 2"));
        ClickWindow(dialog.FindWindow(wxID_OK));
        EXPECT_TRUE(dialog.IsShown()) << "refused: the dialog stays";
        // The refused dialog is still modal; unless it is cancelled here, the command that opened
        // it would not return.
        ClickWindow(dialog.FindWindow(wxID_CANCEL));
    });
    Command(m_frame, WxId(cmd::AssignNetwork));
    EXPECT_EQ(full.m_driven, 1);
    EXPECT_FALSE(nodes[2]->IsOnNetwork(link));
    ASSERT_GT(Env::Prompts().m_shown.size(), shownBefore);
    EXPECT_NE(Env::Prompts().m_shown[shownBefore].find("(MAX: 2 Stations)"), std::string::npos);
}
} // namespace

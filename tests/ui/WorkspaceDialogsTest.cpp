/*
 * Drives the new-network dialog and the node selection dialog without a modal loop: each test
 * builds a CWorkspace in memory, constructs the dialog on the main frame, sets controls or tree
 * selections directly and reads the result back through the dialog's getters. Refusals are
 * observed through the prompt recorder that Env::Prompts() shares between tests, so counts are
 * taken relative to a starting size. The application's main frame must exist, as it is the parent
 * of both dialogs.
 */
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/ui/NewNetworkDialog.h"
#include "workspace/ui/SelectWorkspaceNodeDialog.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace {
using Env = UiTestEnvironment;

// A name an existing network has is refused with that network selected in the list; the
// refusal is reported and the dialog keeps the typed name.
TEST(WorkspaceDialogs, AddNetworkSelectsTheNetworkOfATakenName)
{
    CWorkspace ws;
    ws.SetPathName("/w/Site.qsw");
    // The order of adding gives the list positions: Line is entry 0 and Link entry 1, hence the
    // expected selection of 1 below.
    ws.AddNetwork(CBroadcastNetwork("Line"));
    ws.AddNetwork(CBroadcastNetwork("Link"));
    CNewNetworkDialog dialog(CQuillstoneApp::Get().MainFrame(), ws);
    EXPECT_EQ(dialog.NetworkList()->GetCount(), 2u);
    const size_t shown = Env::Prompts().m_shown.size();
    dialog.NameCtrl()->SetValue("Link");
    EXPECT_FALSE(dialog.Accept());
    EXPECT_EQ(dialog.NetworkList()->GetSelection(), 1);
    EXPECT_EQ(Env::Prompts().m_shown.size(), shown + 1);
    EXPECT_EQ(dialog.NameCtrl()->GetValue(), "Link");

    // A free name leaves the latency as the only ground for refusal. The same dialog goes on after
    // each failed Accept, and 2.5 is refused where 250 comes back as the integer 250.
    dialog.NameCtrl()->SetValue("Bus");
    dialog.LatencyCtrl()->SetValue("2.5");
    EXPECT_FALSE(dialog.Accept()) << "latency in whole milliseconds";
    dialog.LatencyCtrl()->SetValue("250");
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.GetNetworkName(), "Bus");
    EXPECT_EQ(dialog.GetCriticalLatency(), 250);
}

// Only a node of the file takes the selection; the first one in tree order is chosen at first.
TEST(WorkspaceDialogs, StationChoiceKeepsToNodesOfTheFile)
{
    CWorkspace ws;
    ws.SetPathName("/w/Site.qsw");
    CFolder folderTemplate;
    folderTemplate.m_name = "Annex";
    CFolder* folder = ws.GetFolder(ws.AddFolder(folderTemplate));
    // The node in the folder is added before the top-level one with the same path, so the first
    // choice shows that tree order decides and not the order of adding.
    CNodeItem* inFolder = ws.GetNode(ws.AddNode(std::make_unique<CSchemaNodeItem>("/w/pump.scm")));
    folder->AddChild(inFolder);
    CNodeItem* other = ws.GetNode(ws.AddNode(std::make_unique<CSchemaNodeItem>("/w/fan.scm")));
    CNodeItem* top = ws.GetNode(ws.AddNode(std::make_unique<CSchemaNodeItem>("/w/pump.scm")));

    CSelectWorkspaceNodeDialog dialog(CQuillstoneApp::Get().MainFrame(), ws, "/w/pump.scm");
    EXPECT_EQ(dialog.GetTitle(), "Select Workspace Node");
    EXPECT_EQ(dialog.GetChosenNode(), top) << "top-level nodes come before the folders";
    auto& tree = static_cast<CWorkspaceTreeView&>(*dialog.Tree());
    tree.SelectItem(tree.ItemOf(other));
    // The node for /w/fan.scm belongs to another file, so selecting it leaves the earlier choice
    // standing; the folder below does the same.
    EXPECT_EQ(dialog.GetChosenNode(), top);
    tree.SelectItem(tree.ItemOf(folder));
    EXPECT_EQ(dialog.GetChosenNode(), top);
    tree.SelectItem(tree.ItemOf(inFolder));
    EXPECT_EQ(dialog.GetChosenNode(), inFolder);
    EXPECT_EQ(tree.GetItemText(tree.ItemOf(inFolder)), "pump.scm") << "a node in a folder by its file name";
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Workspace: 'Site'");
}
} // namespace

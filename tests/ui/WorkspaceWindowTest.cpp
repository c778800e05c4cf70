/*
 * Takes a workspace file through the running application, from bytes on disk to the file tree and
 * back to an empty tree, and checks that command states follow. A second test opens a damaged
 * schema and reads the message left in the shared prompt recorder. The first test expects no
 * workspace to be open when it starts, and closes its own at the end.
 */
#include "UiTestEnvironment.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "platform/ui/WxCommandIds.h"
#include "support/WorkspaceFileBuilder.h"
#include "workspace/Workspace.h"
#include "workspace/ui/WorkspaceBar.h"
#include "workspace/ui/WorkspaceTreeView.h"

#include <fstream>
#include <gtest/gtest.h>
#include <wx/treectrl.h>

namespace {
using Env = UiTestEnvironment;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Asks for a command's state as the toolkit does for its menus, by sending an update event to the
// window and reading what the handlers set.
bool CommandEnabled(wxWindow* window, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    // A command whose handlers never call Enable counts as enabled: GetSetEnabled is then false.
    // After Enable(false) it is true and GetEnabled false, so the result is false.
    return !event.GetSetEnabled() || event.GetEnabled();
}

// An old workspace (no signals to rebuild, so no document is asked for) opens into the file
// tree; the workspace-only commands follow the open flag; closing empties the tree.
TEST(WorkspaceWindow, OpensIntoTheFileTreeAndCloses)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CMainFrame* frame = app.MainFrame();
    const std::string path = Env::Path("plant.qsw");
    WriteBytes(path, BuildWorkspaceFile(StandardWorkspace(198, path)));
    EXPECT_FALSE(CommandEnabled(frame, WxId(cmd::SaveWorkspace)));
    ASSERT_TRUE(app.WorkspaceCommands().OpenAndReport(path));
    EXPECT_TRUE(app.IsWorkspaceOpen());
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::SaveWorkspace)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::ProcessAll)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::NewWorkspace)));

    wxTreeCtrl* tree = frame->WorkspaceBar()->FileView();
    ASSERT_NE(tree, nullptr);
    wxTreeItemIdValue cookie;
    const wxTreeItemId plant = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(plant.IsOk());
    EXPECT_EQ(tree->GetItemText(plant), "Plant");
    // The second argument makes the count recursive, so the 5 covers items at all depths below the
    // root, Plant among them.
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), true), 5u);

    app.Workspace().ToggleNetworkViewFilter(0);
    Env::Prompts().m_saveAnswer = SaveAnswer::No;
    ASSERT_TRUE(app.WorkspaceCommands().CloseWorkspace());
    EXPECT_FALSE(app.IsWorkspaceOpen());
    EXPECT_EQ(tree->GetCount(), 0u);
}

// A schema that does not read is reported once: the file-error message with the path, then the
// reader's reason.
TEST(WorkspaceWindow, ADamagedSchemaShowsTheFileErrorMessage)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    const std::string path = Env::Path("damaged.scm");
    // Sixty equal bytes give the schema reader a file that exists but does not read.
    WriteBytes(path, std::vector<uint8_t>(60, 0x41));
    const size_t before = Env::Prompts().m_shown.size();
    EXPECT_EQ(app.OpenDocumentFile(path), nullptr);
    // Exactly one more prompt is required before back() is used, so a second report of the same
    // failure would fail here.
    ASSERT_EQ(Env::Prompts().m_shown.size(), before + 1);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the reader's reason after the line break stays free.
    EXPECT_EQ(Env::Prompts().m_shown.back().rfind("warning:" + path + "\n", 0), 0u)
        << Env::Prompts().m_shown.back();
}

} // namespace

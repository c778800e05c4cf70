/*
 * Checks that a workspace arriving from outside cannot replace a modified one once the save
 * question is cancelled. Two workspace files are written, the first is opened and modified, and
 * the second is then offered twice: as an open command through the single-instance socket and as a
 * drop event on the main frame. Both routes must add the same question to the shared prompt
 * recorder and leave the first path open.
 */
#include "UiTestEnvironment.h"
#include "app/DdeCommand.h"
#include "app/SingleInstance.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "support/TempFolder.h"
#include "support/WorkspaceFileBuilder.h"
#include "workspace/Folder.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/event.h>

namespace {
using Env = UiTestEnvironment;

void WriteWorkspace(const std::string& path)
{
    const auto bytes = BuildWorkspaceFile(StandardWorkspace(212, path));
    TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

// A workspace handed over by a second start, or dropped on the main window, while a modified one
// is open asks "Save changes to workspace?" first; Cancel keeps the open one.
TEST(WorkspaceHandOver, AHandedOverOrDroppedWorkspaceAsksAboutTheModifiedOne)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame())
        GTEST_SKIP() << "the application was closed by an earlier test";
    const std::string open = Env::Path("handover-open.qsw");
    const std::string other = Env::Path("handover-other.qsw");
    WriteWorkspace(open);
    WriteWorkspace(other);
    CWorkspaceCommands& commands = app.WorkspaceCommands();
    ASSERT_TRUE(commands.OpenHandedOver(open));
    // Adding a folder is what makes the workspace modified, the condition for the question.
    app.Workspace().AddFolder(CFolder());
    ASSERT_TRUE(app.Workspace().IsModified());

    FakeUserPrompts& prompts = Env::Prompts();
    const SaveAnswer savedAnswer = prompts.m_saveAnswer;
    prompts.m_saveAnswer = SaveAnswer::Cancel;
    const std::string question = "save?:" + std::string(CWorkspaceCommands::kSaveQuestion);

    size_t before = prompts.m_shown.size();
    ASSERT_TRUE(CSingleInstance::SendCommand(Env::SocketPath(), CDdeCommandParser::FormatOpen(other)));
    // The command travels through a socket, so events are pumped until the application has taken
    // it and the prompt is recorded.
    EXPECT_TRUE(Env::PumpUntil([&] { return prompts.m_shown.size() > before; }));
    ASSERT_GT(prompts.m_shown.size(), before);
    EXPECT_EQ(prompts.m_shown.back(), question);
    EXPECT_EQ(app.Workspace().GetPathName(), open);
    EXPECT_TRUE(app.Workspace().IsModified());

    before = prompts.m_shown.size();
    // The event takes ownership of the array and deletes it. ProcessEvent runs the handler before
    // it returns, so no pumping is needed here.
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{wxString::FromUTF8(other)});
    app.MainFrame()->GetEventHandler()->ProcessEvent(drop);
    ASSERT_GT(prompts.m_shown.size(), before);
    EXPECT_EQ(prompts.m_shown.back(), question);
    EXPECT_EQ(app.Workspace().GetPathName(), open);
    EXPECT_TRUE(commands.IsWorkspaceOpen());

    // With Cancel still set the close would be refused, so No is given first; the saved answer
    // returns only after the close has used it.
    prompts.m_saveAnswer = SaveAnswer::No;
    EXPECT_TRUE(commands.CloseWorkspace());
    prompts.m_saveAnswer = savedAnswer;
}
} // namespace

/*
 * Drives the running program's one main window and compares its menus, bars, documents,
 * preferences and messages with fixed expectations. Commands go in as wxWidgets events, as direct
 * calls on the application object or over the single-instance socket, and the results are read
 * back from the windows, from files under Env::Path and from the settings store. The tests share
 * that application object, the recorded prompts and any document left open, so several compare
 * counts with a value taken beforehand and put back what they changed. Work that arrives from
 * another thread or that the toolkit puts off shows only after the event loop is pumped. The last
 * test ends the main window and therefore runs in a process of its own.
 */
#include "app/ui/MainFrame.h"
#include "UiTestEnvironment.h"
#include "app/DdeCommand.h"
#include "app/SingleInstance.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/NetworkMonitorWnd.h"
#include "app/ui/PreferencesSheet.h"
#include "app/ui/QuillstoneApp.h"
#include "workspace/ui/WorkspaceBar.h"
#include "workspace/ui/WorkspaceTabStrip.h"
#include "app/ui/SchemaDocument.h"
#include "platform/StringTable.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {
using Env = UiTestEnvironment;

// Reads in binary mode, so two results can be compared byte for byte, as the backup check does. A
// file that cannot be opened gives an empty string rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing file gives false; another file system error, such as a folder that may not be
// searched, throws and fails the test.
bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Whether the frame would enable the command (its update handlers decide).
bool CommandEnabled(wxWindow* window, int id)
{
    // Asks the way the toolkit does before it draws a menu item: an update event goes through the
    // window's handlers, and a handler answers by calling Enable.
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    // GetSetEnabled is true only after some handler called Enable. Without such an answer
    // wxWidgets leaves the item as it is, so that case counts as enabled; only an explicit
    // Enable(false) gives false.
    return !event.GetSetEnabled() || event.GetEnabled();
}

// Checks the state that start-up leaves behind. What it toggles it toggles back, because later
// tests work with the same frame.
TEST(MainFrame, StartsWithItsBarsMenusToolbarAndStatusBar)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());

    wxAuiManager& bars = frame->Bars();
    EXPECT_TRUE(bars.GetPane("Workspace").IsShown());
    EXPECT_EQ(bars.GetPane("Workspace").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(bars.GetPane("Workspace").caption, "Workspace");
    EXPECT_EQ(bars.GetPane("Message").dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(bars.GetPane("Message").caption, "Message");
    EXPECT_EQ(bars.GetPane("NetworkMonitor").dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(bars.GetPane("NetworkMonitor").caption, "Network Monitor");
    // The count is asserted first, so the label checks below cannot ask for a tab that is not
    // there.
    ASSERT_EQ(frame->WorkspaceBar()->Tabs()->GetTabCount(), 2);
    EXPECT_EQ(frame->WorkspaceBar()->Tabs()->GetTabLabel(0), "NetworkView");
    EXPECT_EQ(frame->WorkspaceBar()->Tabs()->GetTabLabel(1), "FileView");

    // The message-window command hides a visible bar and the check mark follows.
    wxCommandEvent toggle(wxEVT_MENU, WxId(cmd::MessageBar));
    // The same event object is sent twice: the first pass hides the bar, the second at the end of
    // this block shows it again for the tests that follow.
    frame->ProcessWindowEvent(toggle);
    EXPECT_FALSE(frame->IsBarShown(WxId(cmd::MessageBar)));
    wxUpdateUIEvent check(WxId(cmd::MessageBar));
    frame->ProcessWindowEvent(check);
    // An unanswered update event also reports GetChecked as false. This check proves that a
    // handler set the mark, which gives the next line its meaning.
    EXPECT_TRUE(check.GetSetChecked());
    EXPECT_FALSE(check.GetChecked());
    frame->ProcessWindowEvent(toggle);
    EXPECT_TRUE(frame->IsBarShown(WxId(cmd::MessageBar)));

    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->GetMenuLabel(0), "&File");
    ASSERT_NE(menus->FindItem(WxId(cmd::New)), nullptr);
    EXPECT_EQ(menus->FindItem(WxId(cmd::New))->GetItemLabel(), "&New Document\tCtrl+N");
    EXPECT_EQ(menus->FindItem(WxId(cmd::Open))->GetItemLabel(), "&Open Document...\tCtrl+O");
    EXPECT_EQ(menus->FindItem(WxId(cmd::Preferences))->GetItemLabel(), "&Preferences");
    EXPECT_EQ(menus->FindItem(WxId(cmd::MessageBar))->GetItemLabel(), "&Message Window");
    EXPECT_EQ(menus->FindItem(WxId(cmd::About))->GetItemLabel(), "&About Quillstone...");
    // The empty recent-workspace list shows its placeholder, disabled (a workspace an earlier
    // test of the run opened stands there instead, numbered).
    wxMenuItem* recentWorkspace = menus->FindItem(WxId(cmd::RecentWorkspaceFirst));
    ASSERT_NE(recentWorkspace, nullptr);
    ASSERT_NE(CQuillstoneApp::Get().RecentWorkspaces(), nullptr);
    // Which branch runs depends on the tests run before this one in the same process, so both
    // states of the list are accepted.
    if (CQuillstoneApp::Get().RecentWorkspaces()->Count() == 0) {
        EXPECT_EQ(recentWorkspace->GetItemLabel(), "Recent Workspace");
        EXPECT_FALSE(recentWorkspace->IsEnabled());
    } else {
        EXPECT_TRUE(recentWorkspace->GetItemLabel().StartsWith("&1 "));
    }

    // Built commands are enabled.
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::Preferences)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::MessageBar)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::NewWorkspace)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::ImportSchema)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::AutoCalibration)));
    EXPECT_TRUE(CommandEnabled(frame, WxId(cmd::ManualCalibration)));
    // Process and printing ask the active view: any schema view (the recovered schema may be open).
    const bool documentOpen = CQuillstoneApp::Get().DocManager()->GetCurrentView() != nullptr;
    EXPECT_EQ(CommandEnabled(frame, WxId(cmd::Process)), documentOpen);
    EXPECT_EQ(CommandEnabled(frame, WxId(cmd::Print)), documentOpen);

    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    // Position matters as well as membership: separators take up a place of their own, which puts
    // the export button at index 11, counted from 0. The preferences test finds that button by
    // position too, through kExportButtonIndex, so a tool inserted before it shifts both.
    const int expected[] = {WxId(cmd::New),
                            WxId(cmd::Open),
                            WxId(cmd::Save),
                            WxId(cmd::Print),
                            wxID_SEPARATOR,
                            WxId(cmd::WorkspaceBar),
                            WxId(cmd::MessageBar),
                            WxId(cmd::NetworkMonitorBar),
                            wxID_SEPARATOR,
                            WxId(cmd::Process),
                            WxId(cmd::ProcessAll),
                            WxId(cmd::ExportEnableImport),
                            WxId(cmd::StartSimulation),
                            WxId(cmd::PauseSimulation),
                            WxId(cmd::StopSimulation)};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
        ASSERT_NE(tool, nullptr);
        // In the table wxID_SEPARATOR only marks a kind of tool, so these places are checked with
        // IsSeparator and the others by their command id.
        if (expected[i] == wxID_SEPARATOR)
            EXPECT_TRUE(tool->IsSeparator()) << i;
        else
            EXPECT_EQ(tool->GetId(), expected[i]) << i;
    }
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 4);

    // The stored period of 0 was refused: the auto-save timer runs every 5 minutes.
    EXPECT_TRUE(frame->IsAutoSaveTimerRunning());
    // The timer interval is in milliseconds: 5 * 60000 = 300000.
    EXPECT_EQ(frame->AutoSaveTimerInterval(), 5 * 60000);
}

// Start-up found a newer recovery copy of plant.scm: it asked once, kept the replaced file as
// plant.bak, opened the document and removed the copy; the older copy was not offered but stays
// on disk; the active-schema list was emptied in the settings.
TEST(MainFrame, OffersSchemaRecoveryAtStartup)
{
    // Nothing is triggered here. The recovery ran while the program started, and the test reads
    // the prompts and documents that the environment recorded then, along with the files and
    // settings left behind.
    CQuillstoneApp& app = CQuillstoneApp::Get();
    const auto& shown = Env::StartupPrompts();
    // Exactly one prompt also shows that the older copy, old.$cm, raised no question.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "ask:The schema " + Env::Path("plant.scm") +
                            " was not closed properly during the last Quillstone session.  Would you like "
                            "Quillstone to attempt to recover the changes you may have made to this file?");
    EXPECT_TRUE(Exists(Env::Path("plant.bak")));
    // A recovery copy carries the schema's name with the first letter of the extension replaced by
    // a dollar sign: plant.scm becomes plant.$cm, and panel.hmi would become panel.$mi.
    EXPECT_FALSE(Exists(Env::Path("plant.$cm")));
    EXPECT_TRUE(Exists(Env::Path("old.$cm")));
    EXPECT_EQ(Env::StartupDocuments(), std::vector<std::string>{Env::Path("plant.scm")});
    // The list is checked twice: the count in the settings store, which the next start would read,
    // and the list in memory, which this run goes on using.
    EXPECT_EQ(Env::Store().ReadInt("Preferences", "ActiveSchemaCount"), 0);
    EXPECT_TRUE(app.Preferences().m_activeSchemas.empty());
}

// Follows one schema through its life on disk. The steps build on each other: the backup needs a
// first save, auto-save needs a file name, and the reopening needs the file that was written
// before the close.
TEST(MainFrame, SchemaDocumentIsCreatedSavedAutoSavedClosedAndReopened)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    const size_t skippedBefore = Env::SkippedDialogs().size();
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->IsHMI());
    // The document's view answers the editing tools and the built operators' inserts.
    EXPECT_TRUE(CommandEnabled(app.MainFrame(), WxId(cmd::ToolSelect)));
    EXPECT_TRUE(CommandEnabled(app.MainFrame(), 748)); // AND Gate
    const std::string path = Env::Path("pump.scm");

    // An untitled document is not auto-saved.
    document->Modify(true);
    app.AutoSave();
    // The whole list must be empty, so a recovery entry for any other open document would fail
    // this check as well.
    EXPECT_TRUE(app.Preferences().m_activeSchemas.empty());

    document->Modify(true);
    // The path is passed in directly, so no file dialog is needed; the comparison of skipped
    // dialogs at the end of the test relies on that.
    ASSERT_TRUE(document->OnSaveDocument(wxString::FromUTF8(path)));
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(ReadFile(path).find("VORLIMANT AUTOMATION QUILLSTONE:  VERSION=212"), std::string::npos);
    // The first save replaced no file, so there is nothing to keep as a backup yet.
    EXPECT_FALSE(Exists(Env::Path("pump.bak")));

    // A second save keeps the first file as the backup.
    std::string first = ReadFile(path);
    // wxDocument::Save returns true without writing when a saved document has no changes. Without
    // this mark no second file would be written and no backup made.
    document->Modify(true);
    ASSERT_TRUE(document->Save());
    EXPECT_EQ(ReadFile(Env::Path("pump.bak")), first);

    // Auto-save writes the recovery copy, records it, and leaves the document modified.
    document->Modify(true);
    app.AutoSave();
    EXPECT_TRUE(Exists(Env::Path("pump.$cm")));
    EXPECT_TRUE(document->IsModified());
    // The entry holds the path of the recovery copy, not of the schema. Index 0 means that
    // pump.$cm must be the first entry in the list.
    EXPECT_EQ(Env::Store().ReadString("Preferences", "ActiveSchema0"), Env::Path("pump.$cm"));

    // Closing without saving removes the copy and its entry.
    Env::Prompts().m_saveAnswer = SaveAnswer::No;
    ASSERT_TRUE(app.DocManager()->CloseDocument(document));
    EXPECT_FALSE(Exists(Env::Path("pump.$cm")));
    EXPECT_EQ(Env::Store().ReadInt("Preferences", "ActiveSchemaCount"), 0);

    wxDocument* reopened = app.OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(app.OpenDocumentFile(path), reopened); // an open document is activated, not reopened
    ASSERT_NE(app.RecentFiles(), nullptr);
    // The file opened last stands first in the list, and the menu shows that entry with the number
    // 1.
    EXPECT_EQ((*app.RecentFiles())[0], path);
    wxMenuItem* recent = app.MainFrame()->GetMenuBar()->FindItem(WxId(cmd::RecentFileFirst));
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->GetItemLabel().StartsWith("&1 "));
    EXPECT_EQ(Env::SkippedDialogs().size(), skippedBefore);
}

// A save that fails tells the user the system's reason, and the document stays modified.
TEST(MainFrame, AFailedSaveSaysWhy)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    const std::string path = Env::Path("protected.scm");
    document->Modify(true);
    ASSERT_TRUE(document->OnSaveDocument(wxString::FromUTF8(path)));
    // Without a further argument permissions replaces the whole mode, leaving the file read-only
    // for its owner and group.
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // The document must count as changed, or Save would report success without touching the
    // protected file.
    document->Modify(true);
    EXPECT_FALSE(document->Save());
    ASSERT_FALSE(Env::Prompts().m_shown.empty());
    EXPECT_EQ(Env::Prompts().m_shown.back(),
              "warning:Failed to save document.\ncannot replace \"" + path + "\": Permission denied");
    EXPECT_TRUE(document->IsModified());
    // With the add option only the owner's write right comes back and the read rights stay, so the
    // file can be written again.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The failed save left the document modified, so closing asks; No drops the changes instead of
    // trying to save again.
    Env::Prompts().m_saveAnswer = SaveAnswer::No;
    ASSERT_TRUE(app.DocManager()->CloseDocument(document));
}

TEST(MainFrame, HmiDocumentHasItsOwnMenusAndIsNotAutoSaved)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.HmiTemplate()));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsHMI());
    // The menus belong to the document's own child frame, not to the main frame, so they are read
    // from the frame of its first view.
    wxFrame* child = static_cast<wxFrame*>(document->GetFirstView()->GetFrame());
    ASSERT_NE(child, nullptr);
    wxMenuBar* menus = child->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    EXPECT_NE(menus->FindMenu("&Simulation"), wxNOT_FOUND);
    EXPECT_EQ(menus->FindMenu("&Schema"), wxNOT_FOUND);
    EXPECT_EQ(menus->FindItem(WxId(cmd::ExportEnableImport)), nullptr);
    EXPECT_EQ(menus->FindItem(WxId(cmd::Save))->GetItemLabel(), "&Save HIM File\tCtrl+S");

    // The document gets a name first. Untitled documents are not auto-saved anyway, so without the
    // name the missing copy would say nothing about HMI documents.
    document->SetFilename(wxString::FromUTF8(Env::Path("panel.hmi")), true);
    document->Modify(true);
    app.AutoSave();
    EXPECT_FALSE(Exists(Env::Path("panel.$mi")));
    // The document stays open after the test; clearing the mark keeps a later close from asking
    // about it.
    document->Modify(false);
}

// A second start hands its file over the socket; the open runs on the user-interface thread.
TEST(MainFrame, OpenCommandFromASecondStart)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    // The schema is written straight to disk without a window document, so FindDocumentByPath can
    // find it only once the command has been carried out.
    CSchemaDoc empty;
    const std::string path = Env::Path("handed.scm");
    ASSERT_TRUE(empty.SaveToFile(path));
    ASSERT_TRUE(CSingleInstance::SendCommand(Env::SocketPath(), CDdeCommandParser::FormatOpen(path)));
    // SendCommand only hands the text over. The open waits for the user-interface thread, which is
    // this one, so the loop has to be pumped until the document appears.
    EXPECT_TRUE(Env::PumpUntil([&] { return app.DocManager()->FindDocumentByPath(path) != nullptr; }));

    // A workspace that cannot be read gives the workspace error.
    size_t before = Env::Prompts().m_shown.size();
    ASSERT_TRUE(
        CSingleInstance::SendCommand(Env::SocketPath(), CDdeCommandParser::FormatOpen(Env::Path("a.qsw"))));
    EXPECT_TRUE(Env::PumpUntil([&] { return Env::Prompts().m_shown.size() > before; }));
    EXPECT_EQ(Env::Prompts().m_shown.back(), "warning:" + LoadStringById(28801));
}

TEST(MainFrame, PreferencePagesCheckRangesAndApply)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    // A copy, not a reference: app.Preferences() is overwritten below, and this copy restores it
    // at the end.
    const CPreferencesData started = app.Preferences();
    CPreferencesData stored = app.Preferences();
    // Port 5 is a value the page does not offer: control 351 shows no selection for it, and the
    // result further down holds 254 instead. Hardware mode 2 is offered, shows as "Memory Pipe"
    // and comes back as 2.
    stored.m_defaultMeterPort = 5;
    stored.m_defaultCommHardwareMode = 2;
    CPreferencesSheet sheet(app.MainFrame(), stored, Env::Prompts());
    EXPECT_EQ(sheet.GetTitle(), "Quillstone Preferences");
    EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 5u);
    EXPECT_EQ(static_cast<wxChoice*>(sheet.Control(351))->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(static_cast<wxChoice*>(sheet.Control(347))->GetStringSelection(), "Memory Pipe");

    auto* frequency = static_cast<wxTextCtrl*>(sheet.Control(331));
    frequency->SetValue("0");
    size_t before = Env::Prompts().m_shown.size();
    EXPECT_FALSE(sheet.TransferDataFromWindow());
    EXPECT_EQ(Env::Prompts().m_shown.size(), before + 1);
    // The frequency is made valid before the next bad value goes in, so the second refusal can
    // only come from the "0,05" with its decimal comma.
    frequency->SetValue("7");
    static_cast<wxTextCtrl*>(sheet.Control(354))->SetValue("0,05");
    EXPECT_FALSE(sheet.TransferDataFromWindow());
    static_cast<wxTextCtrl*>(sheet.Control(354))->SetValue("0.05");
    static_cast<wxCheckBox*>(sheet.Control(330))->SetValue(true);
    ASSERT_TRUE(sheet.TransferDataFromWindow());
    const CPreferencesData& result = sheet.Result();
    EXPECT_EQ(result.m_autoSaveFrequency, 7);
    EXPECT_FLOAT_EQ(result.m_maxCalibrationError, 0.05f);
    EXPECT_EQ(result.m_defaultMeterPort, 254);
    EXPECT_EQ(result.m_defaultCommHardwareMode, 2);

    // A change takes two steps: the data is written through the reference, then ApplyPreferences
    // carries it to the timer and the toolbar. For the frequency of 7 the timer must show 7 *
    // 60000 = 420000 milliseconds.
    app.Preferences() = result;
    app.ApplyPreferences();
    EXPECT_EQ(app.MainFrame()->AutoSaveTimerInterval(), 7 * 60000);
    app.Preferences().m_autoSave = 0;
    app.ApplyPreferences();
    EXPECT_FALSE(app.MainFrame()->IsAutoSaveTimerRunning());
    app.Preferences().m_defaultSchemaExportButtonUsage = 1;
    app.ApplyPreferences();
    // The export button keeps its place in the toolbar while its command changes, so it is looked
    // up by position and not by id.
    EXPECT_EQ(app.MainFrame()->GetToolBar()->GetToolByPos(CMainFrame::kExportButtonIndex)->GetId(),
              WxId(cmd::ExportDisableImport));
    // Puts the timer and the export button back as well as the data, since other tests check them
    // in the same window.
    app.Preferences() = started;
    app.ApplyPreferences();
}

// Worker threads feed the monitor and the progress dialog; only the user-interface thread
// touches the windows.
TEST(MainFrame, WorkersReachTheMonitorAndProgressThroughTheDispatcher)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t)
        workers.emplace_back([&app, t] {
            for (int i = 0; i < 100; ++i)
                app.AddNetMonitorLine("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    // The joins run on the user-interface thread before anything is pumped. That works only while
    // the worker calls queue their text and return; a call that waited for this thread would hang
    // the test here.
    for (auto& w : workers)
        w.join();
    std::thread([&app] {
        app.Progress().OnCommOperationBegin(true, true, false);
        app.Progress().SetProgressText(0, "Exporting new schema to controller");
        app.Progress().SetProgressPercent(50);
    }).join();
    EXPECT_TRUE(Env::PumpUntil([&] {
        // Three workers send 100 lines each, 300 together, yet the monitor must settle at 192
        // lines. The window with id 238 is the progress dialog, which appears once the queued
        // begin call has run.
        return app.MainFrame()->MonitorWindow()->Lines().size() == 192u &&
               wxWindow::FindWindowById(238) != nullptr;
    }));
    std::thread([&app] { app.Progress().OnCommOperationEnd(); }).join();
    EXPECT_TRUE(Env::PumpUntil([] { return wxWindow::FindWindowById(238) == nullptr; }));

    // Both calls below come from the user-interface thread and end in the same list, so the count
    // must have grown by 2 at once, without pumping.
    const int linesBefore = app.MainFrame()->MessageWindow()->List().Count();
    app.MainFrame()->MessageWindow()->AddText("Processing plant.scm");
    MessageSink().AddMessageText("  Error:  Too many messages");
    EXPECT_EQ(app.MainFrame()->MessageWindow()->List().Count(), linesBefore + 2);
}

// A double-click on a line that names objects opens its document; other lines only select.
TEST(MainFrame, MessageLineDoubleClickOpensItsDocument)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CSchemaDoc empty;
    const std::string path = Env::Path("located.scm");
    ASSERT_TRUE(empty.SaveToFile(path));
    CMessageWnd* messages = app.MainFrame()->MessageWindow();
    // Rows count from 0, so the present count is the row of the next line added: the plain text
    // lands at first, the record at first + 1.
    const int first = messages->List().Count();
    messages->AddText("Processing located.scm");
    CMessageRecord record;
    record.m_documentPath = path;
    record.m_text = "  Error:  Object has one or more unconnected input pins";
    // The pair is an object index and a type code. Nothing was put into the saved schema, so index
    // 0 finds no object there; the document must open all the same.
    record.m_objects.push_back({0, 748});
    messages->AddRecord(record);

    auto doubleClick = [&](int line) {
        // The event a list box sends for a double-click is built by hand, with the row in its
        // integer, so the row need not be visible and no mouse is moved.
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, messages->GetId());
        event.SetEventObject(messages);
        event.SetInt(line);
        messages->ProcessWindowEvent(event);
    };
    // The plain line has to come first: after the other double-click the document is open, and the
    // check for no document would fail.
    doubleClick(first);
    EXPECT_EQ(messages->List().Selected(), first);
    EXPECT_EQ(app.DocManager()->FindDocumentByPath(path), nullptr);
    doubleClick(first + 1);
    EXPECT_EQ(messages->List().Selected(), first + 1);
    EXPECT_NE(app.DocManager()->FindDocumentByPath(path), nullptr);
}

// Close(false) lets the frame refuse. A Cancel must stop the whole shutdown, leaving both the
// window and the modified document in place.
TEST(MainFrame, CancellingTheSaveQuestionKeepsTheProgramRunning)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    wxDocument* document = app.NewDocumentOf(app.SchemaTemplate());
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    Env::Prompts().m_saveAnswer = SaveAnswer::Cancel;
    EXPECT_FALSE(app.MainFrame()->Close(false));
    // wxWidgets destroys a closed top-level window later, from the event loop. Pumping gives a
    // wrongly accepted close the time to show before the frame is checked.
    Env::Pump(50);
    ASSERT_NE(app.MainFrame(), nullptr);
    auto open = app.DocManager()->GetDocumentsVector();
    EXPECT_NE(std::find(open.begin(), open.end(), document), open.end());
    // The first 21 characters are exactly "save?:Save changes to"; the rest of the recorded
    // question is left out of the comparison.
    EXPECT_EQ(Env::Prompts().m_shown.back().substr(0, 21), "save?:Save changes to");
    // Left at Cancel, the answer could stop a later close, and the document stays open, so its
    // modified mark is cleared too.
    Env::Prompts().m_saveAnswer = SaveAnswer::No;
    document->Modify(false);
}

TEST(MainFrame, ClosesCleanlySavingTheLayoutAndTheLists)
{
    // Closing ends the program's one main window, which the later tests of a run need: among
    // other tests this one runs in a process of its own.
    if (!Env::RunsInOwnProcess()) {
        // The child process runs this same test, takes the path below the branch and reports
        // through its exit code, where 0 means it passed.
        EXPECT_EQ(Env::RunCurrentTestInOwnProcess(), 0) << "the test failed in its own process (output above)";
        return;
    }
    CQuillstoneApp& app = CQuillstoneApp::Get();
    ASSERT_NE(app.OpenDocumentFile(Env::Path("old.scm")), nullptr);
    Env::Prompts().m_saveAnswer = SaveAnswer::No;
    // Hiding the bar first shows that the saved layout still names a hidden pane, as the search
    // for NetworkMonitor below expects.
    app.MainFrame()->ShowBar(WxId(cmd::NetworkMonitorBar), false);
    app.MainFrame()->Close(false);
    // Close only starts the shutdown; the application's pointer becomes null once the frame is
    // really gone, and the layout is read from the store after that.
    EXPECT_TRUE(Env::PumpUntil([&] { return app.MainFrame() == nullptr; }));
    auto layout = Env::Store().ReadString(CMainFrame::kBarStateSection, "Layout");
    ASSERT_TRUE(layout.has_value());
    EXPECT_NE(layout->find("name=NetworkMonitor;"), std::string::npos);
    EXPECT_TRUE(app.DocManager()->GetDocumentsVector().empty());
}
} // namespace

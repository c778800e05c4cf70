/*
 * Runs the main window: it builds the menus, toolbar, status bar and dockable bars, restores their
 * layout and the window's place, and then routes menu, timer, idle and close events. Toolbar
 * buttons, menu items and accelerator keys all arrive as the same menu events, and update events
 * grey or check them. Layout and placement are read from the settings during construction and
 * written back on close. While the window runs, its last normal place is kept in a member, so that
 * a maximised or minimised window can still save it.
 */
#include "app/ui/MainFrame.h"

#include "app/CommandPrompt.h"
#include "app/ui/HelpModeUi.h"
#include "app/ui/MenuFactory.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/NetworkMonitorWnd.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaPrinting.h"
#include "app/ui/ToolBitmaps.h"
#include "platform/HelpGuide.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "platform/ui/KeyIndicators.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WindowIcons.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "workspace/Workspace.h"
#include "workspace/ui/WorkspaceBar.h"

#include <wx/accel.h>
#include <wx/docview.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

// Every id other than the first two gives the network monitor, so callers must pass a bar's id.
// The names are also written into the saved layout, and LoadBarState looks for them there;
// renaming one makes it ignore layouts saved earlier.
const char* PaneName(int barId)
{
    switch (barId) {
    case WxId(cmd::WorkspaceBar):
        return "Workspace";
    case WxId(cmd::MessageBar):
        return "Message";
    default:
        return "NetworkMonitor";
    }
}
} // namespace

// The order matters. The saved layout applies to panes that already exist, so the bars come first.
// The placement measures what the menu bar, toolbar and status bar add around the client area, so
// they come before it too. The handlers are bound last, so the moves and resizes of the setup do
// not reach them.
CMainFrame::CMainFrame(wxDocManager* manager, CNetworkMonitorBuffer& monitor)
    : m_monitorBuffer(monitor), m_autoSaveTimer(this, kAutoSaveTimerId),
      m_helpMode(std::make_unique<CHelpModeUi>(*this))
{
    Create(manager, nullptr, 110, "Quillstone", wxDefaultPosition, wxSize(1024, 768),
           wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, "Quillstone");
    SetIcons(WindowIconBundle(window_icon::kProgram));
    SetMenuBar(CMenuFactory::CreateMainMenuBar());
    CreateToolbarAndStatus();
    CreateBars();
    LoadBarState();
    RestorePlacement();
    RealizeBeforeFirstShow(*this);

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeOrMove, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnSizeOrMove, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleTitle, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnTimer, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &CMainFrame::OnMenuHighlight, this);
    // One handler serves the whole id range; the event's id tells it which bar is meant.
    Bind(wxEVT_MENU, &CMainFrame::OnToggleBar, this, WxId(cmd::MessageBar), WxId(cmd::NetworkMonitorBar));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateBar, this, WxId(cmd::MessageBar),
         WxId(cmd::NetworkMonitorBar));
    Bind(wxEVT_MENU, &CMainFrame::OnPreferences, this, WxId(cmd::Preferences));
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, WxId(cmd::About));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowPrintSetup(this); }, WxId(cmd::PrintSetup));
    Bind(wxEVT_MENU, &CMainFrame::OnNext, this, WxId(cmd::NextWindow));
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, WxId(cmd::RecentFileFirst), WxId(cmd::RecentFileLast));
    Bind(wxEVT_MENU, &CMainFrame::OnToggleToolbar, this, WxId(cmd::ViewToolbar));
    Bind(wxEVT_MENU, &CMainFrame::OnToggleStatusBar, this, WxId(cmd::ViewStatusBar));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToolbar, this, WxId(cmd::ViewToolbar));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateStatusBar, this, WxId(cmd::ViewStatusBar));
    // Commands of subsystems that are not built yet are shown disabled.
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, WxId(cmd::Preferences) + 1,
         WxId(cmd::TestIrda));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, WxId(cmd::ControllerHardware),
         WxId(cmd::InsertLast));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, WxId(cmd::RecentWorkspaceFirst),
         WxId(cmd::RecentWorkspaceLast));
    Bind(wxEVT_MENU, &CMainFrame::OnHelpTopics, this, WxId(cmd::HelpTopics));
    // F1 asks for help on what is selected: the page of the one selected operator, else the
    // contents; Shift+F1 asks for help on what the next click lands on.
    for (int id : {cmd::Help, cmd::DefaultHelp})
        Bind(wxEVT_MENU, &CMainFrame::OnHelp, this, WxId(id));
    Bind(wxEVT_MENU, &CMainFrame::OnContextHelpMode, this, WxId(cmd::ContextHelp));
    // The keys send menu events with these ids and so reach the handlers bound above. The count
    // passed to the table must match the number of entries.
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F1, WxId(cmd::Help)},
                                 {wxACCEL_SHIFT, WXK_F1, WxId(cmd::ContextHelp)}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    for (int id : {WxId(cmd::Cut), WxId(cmd::Copy), WxId(cmd::Paste)}) {
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, id);
        Bind(wxEVT_MENU, &CMainFrame::OnUnavailable, this, id);
    }
}

// Help mode goes first, while the frame it refers to is still whole: its destructor takes its
// event filter off the application. The pane manager must let go of the frame before the frame's
// window is destroyed, which is what UnInit does.
CMainFrame::~CMainFrame()
{
    m_helpMode.reset();
    m_autoSaveTimer.Stop();
    m_bars.UnInit();
}

void CMainFrame::CreateToolbarAndStatus()
{
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY, "Toolbar");
    bar->SetToolBitmapSize(wxSize(kToolBitmapSize, kToolBitmapSize));
    for (int id : {cmd::New, cmd::Open, cmd::Save, cmd::Print})
        bar->AddTool(CreateCommandTool(id, wxITEM_NORMAL));
    bar->AddSeparator();
    for (int id : {cmd::WorkspaceBar, cmd::MessageBar, cmd::NetworkMonitorBar})
        bar->AddTool(CreateCommandTool(id, wxITEM_CHECK));
    bar->AddSeparator();
    // Records which of the two export buttons is on the toolbar. Counting separators, it stands at
    // position 11: four file tools, a separator, three bar tools, a separator, Process and
    // ProcessAll come before it. A tool added ahead of it moves it, and kExportButtonIndex has to
    // follow.
    m_exportButtonId = WxId(cmd::ExportEnableImport);
    for (int id : {cmd::Process, cmd::ProcessAll, cmd::ExportEnableImport, cmd::StartSimulation,
                   cmd::PauseSimulation, cmd::StopSimulation})
        bar->AddTool(CreateCommandTool(id, wxITEM_NORMAL));
    bar->AddSeparator();
    // Neighbouring radio tools form one group, so pressing one releases the others; a separator or
    // another kind of tool in between would split the group.
    for (int id = cmd::ToolSelect; id <= cmd::ToolLast; ++id)
        bar->AddTool(CreateCommandTool(id, wxITEM_RADIO));
    bar->Realize();

    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, WxId(cmd::ViewStatusBar));
    key_indicators::SizePanes(*status);
    SetStatusText("Ready", 0);
}

// Makes a tool without placing it, so the same code serves the first build and the later swap of
// the export button. The caller must add or insert the result, which hands it to the toolbar.
// Takes the system's command number, not the wx id.
wxToolBarToolBase* CMainFrame::CreateCommandTool(int systemId, wxItemKind kind)
{
    const CommandPrompt prompt = CommandPrompt::ForCommand(systemId);
    const wxBitmap picture = ToolBitmapForCommand(systemId, kToolBitmapSize);
    const wxString tip = ToWxText(prompt.toolTip);
    return GetToolBar()->CreateTool(WxId(systemId), tip, picture, picture.ConvertToDisabled(), kind, nullptr,
                                    tip, ToWxText(prompt.flyBy));
}

void CMainFrame::CreateBars()
{
    // The manager needs its frame before it is given panes.
    m_bars.SetManagedWindow(this);

    m_workspace = new CWorkspaceBar(this, WxId(cmd::WorkspaceBar));
    // Both tab labels and the tree's placeholder line whole at the bar's first width.
    const wxSize workspaceSize(std::max(200, m_workspace->GetBestSize().x), 200);

    m_messages = new CMessageWnd(this, 101);
    m_monitor = new CNetworkMonitorWnd(this, 101, m_monitorBuffer);

    m_bars.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Documents").CenterPane());
    m_bars.AddPane(m_workspace, wxAuiPaneInfo()
                                    .Name(PaneName(WxId(cmd::WorkspaceBar)))
                                    .Caption("Workspace")
                                    .Left()
                                    .BestSize(workspaceSize)
                                    .MinSize(m_workspace->GetMinSize())
                                    .CloseButton(true));
    m_bars.AddPane(m_messages, wxAuiPaneInfo()
                                   .Name(PaneName(WxId(cmd::MessageBar)))
                                   .Caption("Message")
                                   .Bottom()
                                   .BestSize(300, 100)
                                   .MinSize(125, 100)
                                   .CloseButton(true));
    // Shares the bottom dock with the message pane; position 1 puts it after that one.
    m_bars.AddPane(m_monitor, wxAuiPaneInfo()
                                  .Name(PaneName(WxId(cmd::NetworkMonitorBar)))
                                  .Caption("Network Monitor")
                                  .Bottom()
                                  .Position(1)
                                  .BestSize(300, 100)
                                  .MinSize(125, 100)
                                  .CloseButton(true));
    // Added panes are not laid out until this call.
    m_bars.Update();
}

wxAuiPaneInfo& CMainFrame::Pane(int barId)
{
    return m_bars.GetPane(PaneName(barId));
}

const wxAuiPaneInfo& CMainFrame::Pane(int barId) const
{
    // GetPane is not a const method, though the lookup changes nothing here. An unknown name gives
    // a pane whose IsOk is false, which callers test.
    return const_cast<wxAuiManager&>(m_bars).GetPane(PaneName(barId));
}

void CMainFrame::ShowBar(int barId, bool show)
{
    wxAuiPaneInfo& pane = Pane(barId);
    if (pane.IsOk()) {
        // The pane is a reference into the manager, so this changes its own record; the window
        // follows at Update.
        pane.Show(show);
        m_bars.Update();
    }
}

bool CMainFrame::IsBarShown(int barId) const
{
    const wxAuiPaneInfo& pane = Pane(barId);
    return pane.IsOk() && pane.IsShown();
}

void CMainFrame::SaveBarState()
{
    CQuillstoneApp::Get().Settings().WriteString(kBarStateSection, "Layout",
                                                 m_bars.SavePerspective().ToStdString());
}

void CMainFrame::LoadBarState()
{
    auto layout = CQuillstoneApp::Get().Settings().ReadString(kBarStateSection, "Layout");
    // A missing, empty or overlong text leaves the default layout; exactly 16384 characters are
    // still accepted.
    if (!layout || layout->empty() || layout->size() > 16384)
        return;
    // A layout that does not name our panes is ignored; the defaults stay.
    wxString text = wxString::FromUTF8(layout->c_str());
    if (!text.Contains("name=Workspace;") || !text.Contains("name=Message;") ||
        !text.Contains("name=NetworkMonitor;"))
        return;
    // Loading first hides every pane and then shows what the text says, so a layout with a hidden
    // centre would leave no room for documents. The line after it and a second update prevent
    // that.
    m_bars.LoadPerspective(text, true);
    // The centre pane always shows.
    m_bars.GetPane("Documents").Show();
    m_bars.Update();
}

// Stops a running timer first, so a new interval replaces the old one. Switching off returns true.
// An interval of 0 or less returns false, and the timer is then left stopped.
bool CMainFrame::SetAutoSaveTimer(bool start, int elapseMs)
{
    m_autoSaveTimer.Stop();
    if (!start)
        return true;
    if (elapseMs <= 0)
        return false;
    return m_autoSaveTimer.Start(elapseMs);
}

// Usage 0 shows the button that enables import, any other value the one that disables it. Nothing
// is rebuilt when that button is already there. Handlers are bound by id on the frame, so the
// swapped button needs no binding of its own.
void CMainFrame::SetExportButton(int usage)
{
    int id = usage == 0 ? WxId(cmd::ExportEnableImport) : WxId(cmd::ExportDisableImport);
    wxToolBar* bar = GetToolBar();
    if (!bar || id == m_exportButtonId)
        return;
    bar->DeleteToolByPos(kExportButtonIndex);
    // The stored id is a wx id while CreateCommandTool expects the system's number, hence the
    // conversion. The toolbar must be realized again before the new tool shows properly.
    bar->InsertTool(kExportButtonIndex, CreateCommandTool(SystemId(id), wxITEM_NORMAL));
    bar->Realize();
    m_exportButtonId = id;
}

// Every menu of the frame (the document menus and the pop-up menus its bars forward) shows its
// item's fly-by text in the status bar; the texts come from the string table, so items that
// are rebuilt at run time, like the recent lists, need nothing of their own.
void CMainFrame::OnMenuHighlight(wxMenuEvent& event)
{
    const int id = event.GetMenuId();
    std::string text;
    // Separators and "no item" leave the text empty, which clears the previous item's help.
    if (id != wxID_SEPARATOR && id != wxID_NONE)
        text = CommandPrompt::ForCommand(SystemId(id)).flyBy;
    DoGiveHelp(ToWxText(text), true);
}

// The workspace is asked first, then the documents, and either can keep the window open. Layout
// and placement are saved in between, while the panes and the window still exist; after a Cancel
// at the documents the next close simply writes them again. When the close cannot be vetoed, the
// workspace question is skipped and the documents are closed by force.
void CMainFrame::OnClose(wxCloseEvent& event)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (event.CanVeto() && !app.QueryCloseWorkspace()) {
        event.Veto();
        return;
    }
    SaveBarState();
    SavePlacement();
    // The document manager asks about modified documents; a Cancel keeps the window.
    if (GetDocumentManager() && !GetDocumentManager()->Clear(!event.CanVeto())) {
        event.Veto();
        return;
    }
    // No auto-save may start once the documents are gone.
    m_autoSaveTimer.Stop();
    app.SavePreferences();
    Destroy();
}

void CMainFrame::OnTimer(wxTimerEvent& event)
{
    if (event.GetId() == kAutoSaveTimerId)
        CQuillstoneApp::Get().AutoSave();
}

void CMainFrame::OnToggleBar(wxCommandEvent& event)
{
    ShowBar(event.GetId(), !IsBarShown(event.GetId()));
}

void CMainFrame::OnUpdateBar(wxUpdateUIEvent& event)
{
    event.Check(IsBarShown(event.GetId()));
}

// Only ever disables. For an available command the event is skipped on, so that another handler
// bound to the same id can still set its enabled or checked state.
void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    if (!CMenuFactory::IsCommandAvailable(event.GetId()))
        event.Enable(false);
    else
        event.Skip();
}

// Returning without Skip ends the command here, so it is not passed on to other handlers.
void CMainFrame::OnUnavailable(wxCommandEvent&) {}

void CMainFrame::OnHelpTopics(wxCommandEvent&)
{
    CHelpBrowser::Show(kHelpContentsPage);
}

void CMainFrame::OnHelp(wxCommandEvent&)
{
    CHelpBrowser::Show(ContextHelpPage());
}

void CMainFrame::OnContextHelpMode(wxCommandEvent&)
{
    m_helpMode->Enter();
}

// Looks at the selected operators alone; other selected objects are passed over. One operator and
// a selected object of another kind give the operator's page, while none or two operators give the
// contents, as does a current document that is not a schema.
std::string CMainFrame::ContextHelpPage() const
{
    const CDisplayOperation* selected = nullptr;
    if (wxDocManager* manager = GetDocumentManager())
        if (auto* doc = dynamic_cast<CSchemaDocument*>(manager->GetCurrentDocument()))
            for (const auto& object : doc->Model().Objects()) {
                if (!object->IsSelected())
                    continue;
                const auto* op = dynamic_cast<const CDisplayOperation*>(object.get());
                if (!op)
                    continue;
                if (selected)
                    return kHelpContentsPage; // several: no one page fits
                selected = op;
            }
    return selected ? OperatorHelpPage(selected->GetTypeId()) : std::string(kHelpContentsPage);
}

void CMainFrame::OnPreferences(wxCommandEvent&)
{
    CQuillstoneApp::Get().ShowPreferences();
}

void CMainFrame::OnAbout(wxCommandEvent&)
{
    CAboutDialog dialog(this);
    dialog.ShowModal();
}

void CMainFrame::OnNext(wxCommandEvent&)
{
    ActivateNext();
}

void CMainFrame::OnRecentFile(wxCommandEvent& event)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CNumberedRecentFileList* list = app.RecentFiles();
    // The distance from the first id is the row: the third menu entry gives 2. The bounds are
    // checked because the menu may still show more entries than the list has.
    int index = event.GetId() - WxId(cmd::RecentFileFirst);
    if (!list || index < 0 || index >= list->Count())
        return;
    std::string path = (*list)[index];
    if (!app.OpenDocumentFile(path)) {
        // An entry that will not open is dropped, and the menus are rebuilt at once so that their
        // rows match the list again.
        list->Remove(index);
        app.RefreshRecentMenus();
    }
}

void CMainFrame::RestorePlacement()
{
    const PlacementRect work = WorkAreaOf(this);
    const std::optional<SavedPlacement> saved = CWindowPlacement::Load(CQuillstoneApp::Get().Settings());
    // The saved size is the client area's; the window around it (menu bar, toolbar, status bar
    // and whatever frame the window manager has reported so far) is added for the fit into the
    // work area and taken off again, so that the size a run ends with is the size the next one
    // starts with, however late the window manager tells its frame.
    const wxSize extra = GetSize() - GetClientSize();
    PlacementRect outer = CWindowPlacement::Default(work);
    if (saved) {
        PlacementRect wanted = saved->rect;
        // With a saved client area of 1000 x 700 and 16 x 90 around it, the fit sees 1016 x 790;
        // if that fits, taking the extra off again gives 1000 x 700.
        wanted.width += extra.x;
        wanted.height += extra.y;
        outer = CWindowPlacement::Restore(wanted, work);
    }
    // At least 1 in each direction, in case the fitted window is smaller than the bars and frame
    // around it.
    const PlacementRect place{outer.x, outer.y, std::max(1, outer.width - extra.x),
                              std::max(1, outer.height - extra.y)};
    SetPosition(wxPoint(place.x, place.y));
    SetClientSize(place.width, place.height);
    // Set by hand, because the size and move handlers are not bound yet, and before maximising, so
    // that the normal place is known even if the window is never restored during the run.
    m_normalPlace = place;
    if (saved && saved->maximized)
        Maximize(true);
}

// A maximised or minimised window saves the place it last had in its normal state, together with
// whether it is maximised.
void CMainFrame::SavePlacement()
{
    if (!IsMaximized() && !IsIconized())
        RememberNormalPlace();
    CWindowPlacement::Save(CQuillstoneApp::Get().Settings(), SavedPlacement{m_normalPlace, IsMaximized()});
}

void CMainFrame::RememberNormalPlace()
{
    // Position of the window, size of its client area: the two measures the restore sets.
    const wxPoint at = GetPosition();
    const wxSize client = GetClientSize();
    // An empty client area is not taken over; the last usable place stays.
    if (client.x > 0 && client.y > 0)
        m_normalPlace = PlacementRect{at.x, at.y, client.x, client.y};
}

void CMainFrame::OnSizeOrMove(wxEvent& event)
{
    // A maximised or minimised window keeps the place it comes back to.
    if (IsShown() && !IsMaximized() && !IsIconized())
        RememberNormalPlace();
    // Without this the frame and the pane manager would miss the event and not lay out their
    // contents.
    event.Skip();
}

// "pump*" and "Plant" give "pump* - Plant - Quillstone"; an empty part drops out with its dash,
// and two empty parts leave the program's name alone.
std::string CMainFrame::ComposeTitle(const std::string& document, const std::string& workspace)
{
    std::string title;
    if (!document.empty())
        title = document + " - ";
    if (!workspace.empty())
        title += workspace + " - ";
    return title + "Quillstone";
}

void CMainFrame::UpdateKeyIndicators()
{
    wxStatusBar* status = GetStatusBar();
    if (!status)
        return;
    key_indicators::Update(*status);
}

void CMainFrame::OnIdleTitle(wxIdleEvent& event)
{
    // Lets wx go on with its own idle work, which includes sending the update events the menus and
    // toolbar rely on.
    event.Skip();
    UpdateKeyIndicators();
    std::string document;
    if (wxDocManager* manager = GetDocumentManager())
        if (wxDocument* active = manager->GetCurrentDocument())
            // The same mark of unsaved changes as the document's tab.
            document = FromWxText(active->GetUserReadableName()) + (active->IsModified() ? "*" : "");
    std::string workspace;
    if (CQuillstoneApp::Get().IsWorkspaceOpen())
        workspace = CQuillstoneApp::Get().Workspace().GetName();
    const wxString title = ToWxText(ComposeTitle(document, workspace));
    // Idle events come often, so the title is set only when it differs.
    if (GetTitle() != title)
        SetTitle(title);
}

void CMainFrame::OnToggleToolbar(wxCommandEvent&)
{
    if (wxToolBar* bar = GetToolBar()) {
        bar->Show(!bar->IsShown());
        // Hiding or showing a bar does not lay out the frame by itself; this makes the client area
        // take up or give back the space.
        SendSizeEvent();
    }
}

void CMainFrame::OnToggleStatusBar(wxCommandEvent&)
{
    if (wxStatusBar* bar = GetStatusBar()) {
        bar->Show(!bar->IsShown());
        SendSizeEvent();
    }
}

void CMainFrame::OnUpdateToolbar(wxUpdateUIEvent& event)
{
    // A missing toolbar counts as hidden, so the item is shown unchecked.
    event.Check(GetToolBar() && GetToolBar()->IsShown());
}

void CMainFrame::OnUpdateStatusBar(wxUpdateUIEvent& event)
{
    event.Check(GetStatusBar() && GetStatusBar()->IsShown());
}

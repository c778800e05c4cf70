/*
 * Runs the application from start-up to exit: it creates the long-lived services, owns the
 * documents' manager, main frame, workspace and communication objects, and connects them through
 * callbacks. OnInit builds them in dependency order, then opens, prints or recovers files; a run
 * that hands its file to another instance, or that prints, stops there and OnRun supplies the exit
 * status. Objects borrow one another by pointer or reference, so OnExit and ReleaseServices stop
 * the workers first and then release users before what they use. Calls from other threads are
 * posted to the user-interface thread before they touch windows.
 */
#include "app/ui/QuillstoneApp.h"

#include "app/BuildCommand.h"
#include "app/CommandLinePrint.h"
#include "app/DdeCommand.h"
#include "app/CommOperationHost.h"
#include "app/ControllerCommands.h"
#include "app/ExecutionCodeChoice.h"
#include "app/ExportPreparation.h"
#include "app/NetworkConflictResolution.h"
#include "app/SchemaImport.h"
#include "app/HmiChannelControl.h"
#include "app/SimulationNetworkLoader.h"
#include "app/StartupDecisions.h"
#include "app/UserPrompts.h"
#include "app/WorkspaceChannels.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/AppServices.h"
#include "app/ui/BuildCommandUi.h"
#include "app/ui/ExportCommandsUi.h"
#include "app/ui/CommProgressDialog.h"
#include "app/ui/DocTemplateChooser.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuFactory.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/NetworkMonitorWnd.h"
#include "app/ui/OPCServerCommandsUi.h"
#include "app/ui/PreferencesSheet.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaHMIView.h"
#include "app/ui/SchemaPrinting.h"
#include "app/ui/SingleThreadCommands.h"
#include "app/ui/CalibrationCommands.h"
#include "app/ui/WorkspaceHostUi.h"
#include "app/ui/WorkspaceShellUi.h"
#include "app/ui/WorkspaceWindowCommands.h"
#include "app/ui/WxConfigSettingsStore.h"
#include "app/ui/WxUserPrompts.h"
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "workspace/OPCServerProcess.h"
#include "comm/ChannelNetworkLink.h"
#include "comm/CommThread.h"
#include "comm/MultiThreadProbe.h"
#include "comm/LinkTablesFactory.h"
#include "operators/DisplayNetReceiver.h"
#include "operators/DisplayProbe.h"
#include "schema/NetworkEditHooks.h"
#include "schema/SchemaDoc.h"
#include "operators/RegisterOperators.h"
#include "platform/AllocatorTuning.h"
#include "platform/ComPortMap.h"
#include "platform/Dispatcher.h"
#include "platform/FileNameRules.h"
#include "platform/MillisecondClock.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "platform/DesktopLauncher.h"
#include "platform/HelpGuide.h"
#include "platform/UserFolders.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/DisplayObjectFactory.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/RegisterExecBlocks.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceServices.h"
#include "workspace/ui/SelectWorkspaceNodeDialog.h"
#include "workspace/ui/WorkspaceBar.h"

#include <ctime>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <wx/stdpaths.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/thread.h>
#include <wx/utils.h>

// OnInit and the functions it calls read these hooks, so SetTestHooks has to run before start-up
// to have an effect.
AppTestHooks CQuillstoneApp::s_hooks;

namespace {
// Start-up offers the workspace recovery copy and reopens the last workspace.
constexpr bool kWorkspacesAvailable = true;
// The string-table entries that describe the two document templates.
constexpr int kSchemaTemplateId = 111;
constexpr int kHmiTemplateId = 112;

// The document manager keeps our numbered recent-file list in place of its own history, and
// starts the open-file dialog in the schema folder.
class CDocManager : public wxDocManager
{
public:
    CDocManager()
    {
        // This handler runs before the manager's own Open handling, and Skip lets that follow. The
        // folder is read at every Open, so a changed preference counts at once; a missing folder
        // leaves the last directory alone.
        Bind(
            wxEVT_MENU,
            [this](wxCommandEvent& event) {
                const std::string& folder = CQuillstoneApp::Get().Preferences().m_schemaPath;
                if (!folder.empty() && wxDirExists(PathToWx(folder))) {
                    wxSetWorkingDirectory(PathToWx(folder));
                    SetLastDirectory(PathToWx(folder));
                }
                event.Skip();
            },
            WxId(cmd::Open));
        // Printing belongs to a schema document; with none open its commands are disabled.
        for (int id : {WxId(cmd::Print), WxId(cmd::PrintPreview), WxId(cmd::PrintOperatorProperties),
                       WxId(cmd::PreviewOperatorProperties)}) {
            // The document manager offers an event to the active view first, so these two handlers
            // matter when no view takes it. The empty one swallows the command, and the other
            // greys the menu item.
            Bind(
                wxEVT_MENU, [](wxCommandEvent&) {}, id);
            Bind(
                wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
        }
    }
    void AddFileToHistory(const wxString& file) override
    {
        CQuillstoneApp::Get().AddToRecentFiles(PathFromWx(file));
    }
    // Our own chooser: the toolkit's single-choice dialog allocates its list's scroll bar
    // below the bar's minimum on GTK and warns on every File New.
    wxDocTemplate* SelectDocumentType(wxDocTemplate** templates, int count, bool /*sort*/) override
    {
        // The chooser's position counts visible templates only, so it must index this vector and
        // not the templates array. With a hidden A followed by visible B and C, position 1 means
        // C.
        std::vector<wxDocTemplate*> visible;
        wxArrayString descriptions;
        for (int i = 0; i < count; ++i) {
            if (templates[i] != nullptr && templates[i]->IsVisible()) {
                visible.push_back(templates[i]);
                descriptions.Add(templates[i]->GetDescription() + " (" + templates[i]->GetFileFilter() + ")");
            }
        }
        // There is nothing to ask with one visible template, and with none the null result ends
        // the command.
        if (visible.size() <= 1)
            return visible.empty() ? nullptr : visible.front();
        CDocTemplateChooser chooser(wxTheApp->GetTopWindow(), descriptions);
        if (chooser.ShowModal() != wxID_OK)
            return nullptr;
        const int chosen = chooser.GetSelection();
        return chosen >= 0 && static_cast<size_t>(chosen) < visible.size() ? visible[chosen] : nullptr;
    }
};

// The template's description parts from its string-table entry (111, 112).
wxArrayString TemplateParts(int id)
{
    // The escape character is set to 0 so that wxSplit keeps backslashes in the text as ordinary
    // characters.
    return wxSplit(wxString::FromUTF8(LoadStringById(id)), '\n', 0);
}

// Builds a document template from the lines of a string-table entry: 1 names the document type, 2
// the view type, 3 is the description and 4 the extension, counted from 0. An extension of ".scm"
// is reduced to "scm", which gives the filter "*.scm".
wxDocTemplate* MakeTemplate(wxDocManager* manager, int id, wxClassInfo* docClass, wxClassInfo* viewClass)
{
    wxArrayString parts = TemplateParts(id);
    // A short or absent entry is padded with empty strings, so the fixed indexes below stay within
    // the array.
    while (parts.size() < 7)
        parts.Add(wxString());
    wxString extension = parts[4].StartsWith(".") ? parts[4].Mid(1) : parts[4];
    // The toolkit's file dialogs add the pattern to the description themselves: the table's
    // "Schema Files (*.scm)" would read "Schema Files (*.scm) (*.scm)".
    wxString description = parts[3];
    const wxString pattern = " (*." + extension + ")";
    if (description.EndsWith(pattern))
        description.RemoveLast(pattern.length());
    return new wxDocTemplate(manager, description, "*." + extension, wxString(), extension, parts[1],
                             parts[2] + " View", docClass, viewClass);
}
} // namespace

// The monitor exists before the main frame does, which is why OnMonitorChanged tests for the frame
// and its monitor window.
CQuillstoneApp::CQuillstoneApp() : m_monitor([this] { OnMonitorChanged(); }) {}

CQuillstoneApp::~CQuillstoneApp()
{
    ReleaseServices();
}

// Called when OnInit ends early, from OnExit and again from the destructor, so each step has to
// tolerate objects that are already gone or were never made. The order matters: users are released
// before the objects they borrow.
void CQuillstoneApp::ReleaseServices()
{
    // Nothing may reach this object through the process-wide hooks once it is going.
    m_instance.reset();
    // A worker waiting for this thread stops waiting before it is joined.
    if (m_singleThread)
        m_singleThread->CloseHost();
    m_workers.StopAndJoinAll();
    // Calibration borrows the channel manager and the single-thread link, so it goes before both.
    m_calibration.reset();
    // The cancel handler holds a plain pointer to the communication thread object and must be
    // removed before that object is destroyed.
    m_progress.SetCancelHandler(nullptr);
    m_controllerCommands.reset();
    // The thread object was built on a reference to the host, so it is destroyed first. Its loop
    // has already ended with the join above.
    m_commThread.reset();
    m_commHost.reset();
    // The channel threads report through this object and its services: they end first.
    m_hmiChannels.reset();
    // The process-wide pointer is cleared before its object is destroyed, so that no later lookup
    // finds a dead one. The network link below is handled the same way.
    SetNetworkChannels(nullptr);
    m_workspaceChannels.reset();
    SetExecNetworkLink(nullptr);
    m_networkLink.reset();
    m_channels.reset();
    m_defaultChannel.reset();
    m_singleThread.reset();
    m_services.reset();
}

int CQuillstoneApp::ReportError(int id)
{
    // Without services there is nobody to show the error, and the id is just returned.
    return m_services ? m_services->Reporter().Report(id) : id;
}

// Builds the document for simulation and finds the station it runs on. The station is null when no
// workspace offers one, and it is also reset on entry, so a failed build leaves null. False means
// that the simulation must not start.
bool CQuillstoneApp::PrepareSimulation(CSchemaDocument& document, CNodeItem*& station)
{
    // The station choice and the refresh of its networks come from the workspace. Outside a
    // workspace a schema is processed without a station.
    station = nullptr;
    CBuildCommand::Hooks hooks;
    // The run remembers the station chosen here, so that its end asks nothing.
    const std::shared_ptr<CNodeItem*> chosen =
        AddWorkspaceStationHooks(hooks, PathFromWx(document.GetFilename()));
    // The hooks run inside this call and fill the shared slot, so chosen can be read only
    // afterwards.
    if (!CBuildCommand::RunForSimulation(document.Model(), PathFromWx(document.GetFilename()), hooks))
        return false;
    station = chosen ? *chosen : nullptr;
    // An HMI schema's network operators need the station's networks of their media.
    if (const int missing = document.Model().CheckHmiSimulationNetworks(station)) {
        ReportError(missing);
        return false;
    }
    // An HMI station's channels get its networks' tables; the communication layer reports
    // files it cannot read when it uses them.
    if (document.IsHMI() && station && m_channels)
        CSimulationNetworkLoader(*m_channels).LoadNetworks(*station);
    // Done last, once the build and the network check have both succeeded, so a refused simulation
    // assigns no stations to the document's networks.
    document.Model().AssignNetworkStations(station);
    return true;
}

bool CQuillstoneApp::PrepareExport(CSchemaDocument& document, CNodeItem* station, SchemaExportJob& job)
{
    return CExportPreparation::PrepareExport(document.Model(), PathFromWx(document.GetFilename()), station, job,
                                             static_cast<int64_t>(std::time(nullptr)));
}

// Turns a schema retrieved from a controller into a new, unsaved document. A missing result, a
// failed transfer or a file that does not pass the check ends here without creating a document.
void CQuillstoneApp::OnImportComplete(std::unique_ptr<SchemaImportResult> result)
{
    if (!result || !CSchemaImport::Succeeded(*result) || !CSchemaImport::Check(result->m_schemaFile))
        return;
    auto* document = dynamic_cast<CSchemaDocument*>(NewDocumentOf(SchemaTemplate()));
    if (!document)
        return;
    CSchemaImport::Load(result->m_schemaFile, document->Model());
    // The content came from the controller and not from a file, so the document is marked as
    // changed and closing it asks about saving.
    document->Modify(true);
    // The comparison needs the loaded model, and the views are refreshed after it so that they
    // show the final state.
    CSchemaImport::CompareConstants(*result, document->Model(), Prompts());
    document->UpdateAllViews();
}

// An override takes precedence. Otherwise the reference is valid only between WireServices and
// ReleaseServices, because m_hmiChannels is empty outside that span.
IHmiChannelControl& CQuillstoneApp::HmiChannels()
{
    if (m_hmiChannelsOverride)
        return *m_hmiChannelsOverride;
    return *m_hmiChannels;
}

CQuillstoneApp& CQuillstoneApp::Get()
{
    return *static_cast<CQuillstoneApp*>(wxTheApp);
}

void CQuillstoneApp::SetTestHooks(const AppTestHooks& hooks)
{
    s_hooks = hooks;
}

std::vector<std::string> CQuillstoneApp::CommandLineArgs() const
{
    // A separate flag decides, so a test can also supply an empty argument list.
    if (s_hooks.m_useArgs)
        return s_hooks.m_args;
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; ++i)
        args.push_back(PathFromWx(argv[i]));
    return args;
}

// Tries to give a file to an instance that is already running. Only a plain open request
// qualifies; a print request, for example, is carried out here. False makes OnInit continue as a
// full program, which also covers an empty command and a failed send.
bool CQuillstoneApp::HandOverToRunningInstance(const std::vector<std::string>& args)
{
    CommandLineRequest request = CStartupDecisions::ParseCommandLine(args);
    if (request.m_kind != CommandLineKind::Open)
        return false;
    // The other instance may have a different working directory, so the path is made absolute
    // first: "a.scm" given in /work is sent as "/work/a.scm".
    wxFileName name(PathToWx(request.m_path));
    name.MakeAbsolute();
    std::string command = CDdeCommandParser::FormatOpen(PathFromWx(name.GetFullPath()));
    std::string socket =
        s_hooks.m_instanceSocket.empty() ? CSingleInstance::DefaultSocketPath() : s_hooks.m_instanceSocket;
    return !command.empty() && CSingleInstance::SendCommand(socket, command);
}

bool CQuillstoneApp::OnInit()
{
    KeepLargeAllocationsInProcess();
    // Without a session bus the toolkit's settings store (dconf) cannot save what the file
    // dialogs remember and warns at every save; they are kept for this session instead. A
    // backend the user chose stays.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // With the error code, a folder that cannot be examined counts as having no bus instead of
    // throwing during start-up.
    std::error_code ec;
    const bool userBus =
        runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !userBus)
        ::setenv("GSETTINGS_BACKEND", "memory", 0);
    WireServices();
    const std::vector<std::string> args = CommandLineArgs();
    if (s_hooks.m_singleInstance && HandOverToRunningInstance(args)) {
        // The running program opens the file; this one ends at once with success.
        m_handedOver = true;
        ReleaseServices();
        return true;
    }
    // The settings live under the vendor and application names.
    SetVendorName("Vorlimant Automation");
    SetAppName("Quillstone");
    // From here each step relies on earlier ones. Types are registered before a document is read,
    // the templates' manager is needed by the frame, and the frame is needed by the drop handler
    // and by the commands installed on it.
    RegisterTypes();
    CreateTemplates();
    CreateMainFrame();
    AcceptDroppedAndHandedOverFiles();
    m_mainFrame->Show();
    CreateSharedFonts();
    // Loading also opens the default channel, so the services and the preferences object must
    // exist by now. The single-thread link, calibration and the recent lists below read the loaded
    // values.
    LoadPreferences();
    ApplyPreferences();
    CreateSingleThreadLink();
    CreateCalibration();
    LoadRecentLists();
    // Comes after the recent lists, because the workspace commands receive a plain pointer to the
    // workspace list.
    CreateWorkspace();
    const CommandLineRequest request = CStartupDecisions::ParseCommandLine(args);
    // False means either a finished print run or a document that could not be opened. The first
    // returns true so that OnRun can deliver its status; the second makes start-up fail.
    if (!OpenCommandLineFile(request)) {
        ReleaseServices();
        // A print run has ended: its status becomes the program's.
        return m_printExitStatus.has_value();
    }
    OfferRecoveryAndLastWorkspace(request);
    // Applied a second time after the start-up files were opened, so the working directory and the
    // file dialogs end up at the schema folder when that folder exists.
    ApplyPreferences();
    return true;
}

void CQuillstoneApp::WireServices()
{
    // A service supplied by the test hooks is only borrowed and must outlive this object. Without
    // one a default is created and kept in the matching owned pointer; the rest of the code uses
    // the plain pointer in both cases.
    m_settings = s_hooks.m_settings;
    if (!m_settings) {
        m_ownedSettings = std::make_unique<CWxConfigSettingsStore>();
        m_settings = m_ownedSettings.get();
    }
    m_prompts = s_hooks.m_prompts;
    if (!m_prompts) {
        m_ownedPrompts = std::make_unique<CWxUserPrompts>();
        m_prompts = m_ownedPrompts.get();
    }
    m_launcher = s_hooks.m_launcher;
    if (!m_launcher) {
        m_ownedLauncher = std::make_unique<CSpawnLauncher>();
        m_launcher = m_ownedLauncher.get();
    }
    CHelpBrowser::Configure(m_launcher, FindHelpGuide(PathFromWx(wxStandardPaths::Get().GetExecutablePath())),
                            [](const std::string& reason) { CQuillstoneApp::Get().Prompts().ShowWarning(reason); });
    // The window is looked up when it is needed, because the main frame does not exist yet.
    m_services = std::make_unique<CAppServices>(*m_prompts, static_cast<IMessageSink&>(*this), [] {
        return static_cast<wxWindow*>(CQuillstoneApp::Get().MainFrame());
    });
    m_progress.SetView(this);
    m_linkTables = std::make_unique<CLinkTableFactory>();
    m_channels = std::make_unique<CChannelManager>(static_cast<INetworkMonitor&>(*this));
    // Every channel reads the real tables, even one opened before the port options are known.
    CommPortOptions options;
    options.m_tables = m_linkTables.get();
    m_channels->SetPortOptions(options);
    // The default channel can be closed and reopened with another handle, so it is passed as a
    // function and never as a fixed value.
    m_workspaceChannels =
        std::make_unique<CWorkspaceChannels>(*m_channels, [this] { return m_defaultChannel; });
    SetNetworkChannels(m_workspaceChannels.get());
    CChannelManager::Answers answers;
    answers.m_version = kStationVersion;
    m_channels->SetAnswers(answers);
    m_hmiChannels = std::make_unique<CHmiChannelControl>(*m_channels, [this] { return m_defaultChannel; });
    // Network-mode blocks of HMI simulations read and write the real channels' tables.
    m_networkLink = std::make_unique<CChannelNetworkLink>(*m_channels);
    SetExecNetworkLink(m_networkLink.get());
}

void CQuillstoneApp::CreateSingleThreadLink()
{
    m_singleThread = std::make_unique<CSingleThreadCommands>(
        *m_settings, *m_prompts, *m_preferences, [] { return CQuillstoneApp::Get().MainFrame(); },
        [this](int id) { return ReportError(id); },
        [this](const std::string& line) { AddNetMonitorLine(line); });
    m_commHost = std::make_unique<CCommOperationHost>(*m_prompts, m_progress, Dispatcher());
    // Without a workspace there is no stored network to overwrite, and the answer is false.
    m_commHost->SetNetworkResolver([this](bool multiDrop, const SchemaExportJob& job) {
        return m_workspace && OverwriteStoredNetwork(*m_workspace, multiDrop, job);
    });
    m_commHost->SetImportHandler([this](std::unique_ptr<SchemaImportResult> result) {
        OnImportComplete(std::move(result));
    });
    m_commThread = std::make_unique<CCommThread>(*m_channels, *m_commHost, static_cast<INetworkMonitor&>(*this));
    // The lambda holds a plain pointer, which is why ReleaseServices removes it before destroying
    // the thread object.
    m_progress.SetCancelHandler([thread = m_commThread.get()] { thread->RequestUserAbort(); });
    m_opcServerProcess = std::make_unique<COPCServerProcess>(*m_settings);
    m_commThread->SetOPCServerProcess(m_opcServerProcess.get());
    // Completes a port change that ShowPreferences put off while an operation was running. The
    // check is made again when the posted call runs, since another operation may have been queued
    // by then; in that case the flag stays set for the next idle call.
    m_commThread->SetIdleCallback([this] {
        Dispatcher().Post([this] {
            if (m_reopenDefaultChannel && m_commThread && !m_commThread->HasOperationPending()) {
                m_reopenDefaultChannel = false;
                OpenDefaultChannel(true);
            }
        });
    });
    // Each protocol's commands ask whether the controller speaks the other one.
    m_commThread->SetSingleThreadProbe([this](const CommThreadRequest& request) {
        return m_singleThread->ProbeSingleThread(request.m_defaultCommPort);
    });
    // The probe uses the default channel itself, so it answers false when there is none or when an
    // operation is still pending on the communication thread.
    m_singleThread->Link().SetMultiThreadProbe([this] {
        if (!m_defaultChannel || m_commThread->HasOperationPending())
            return false;
        return ProbeMultiThreadProtocol(*m_channels, *m_defaultChannel, [this] { m_singleThread->WaitHook(); });
    });
    // The commands get functions instead of values, so they see the current preferences, channel
    // and mode each time they run.
    CControllerCommands::Wiring wiring;
    wiring.m_singleThreadMode = [this] { return m_singleThread->IsSingleThreadMode(); };
    wiring.m_calibrationRunning = [this] { return m_calibration && m_calibration->IsCalibrating(); };
    wiring.m_defaultChannel = [this] { return m_defaultChannel; };
    wiring.m_useIrdaPort = [this] { return m_preferences->m_useIrdaPort != 0; };
    wiring.m_defaultCommPort = [this] { return static_cast<int>(m_preferences->m_defaultCommPort); };
    // Modes 0 and 1 count as serial and mode 2 does not, since kModeSerialFast is the multi-drop
    // mode 1 described in OpenDefaultChannel.
    wiring.m_defaultChannelIsSerial = [this] {
        return m_preferences->m_defaultCommHardwareMode <= CCommPort::kModeSerialFast;
    };
    wiring.m_commThread = [this]() -> CCommThread& {
        // Started on first use and never restarted.
        if (!m_commThreadStarted) {
            // The flag is set before the start, so later calls only return the reference. The
            // worker keeps a plain pointer to the thread object and must therefore be joined
            // before that object is destroyed.
            m_commThreadStarted = true;
            m_workers.Start([thread = m_commThread.get()](std::stop_token stop) { thread->Run(stop); });
        }
        return *m_commThread;
    };
    wiring.m_singleThreadCommand = [this](int id) { return m_singleThread->Run(id); };
    wiring.m_reportError = [](int id) { ReportErrorById(id); };
    wiring.m_showMessage = [this](const std::string& text) { m_prompts->ShowPlain(text); };
    wiring.m_askOkCancel = [this](const std::string& text) { return m_prompts->AskOkCancel(text); };
    wiring.m_chooseExecutionCode = [this] {
        return CExecutionCodeChoice(*m_settings, *m_prompts).Choose(m_preferences->m_schemaPath);
    };
    wiring.m_singleThreadDownload = [this](const std::vector<uint8_t>& code) {
        return m_singleThread->DownloadExecutionCode(code);
    };
    wiring.m_singleThreadExport = [this](const SchemaExportJob& job) {
        return m_singleThread->ExportSchema(job);
    };
    wiring.m_singleThreadImport = [this](std::vector<uint8_t>& schemaFile) {
        return m_singleThread->RetrieveSchema(schemaFile);
    };
    wiring.m_importComplete = [this](std::unique_ptr<SchemaImportResult> result) {
        OnImportComplete(std::move(result));
    };
    wiring.m_promptSchemaSave = [this] { return static_cast<int>(m_preferences->m_promptSchemaSave); };
    // The chosen rule is written to the settings at once, so it survives even if the program does
    // not exit normally.
    wiring.m_storePromptSchemaSave = [this](int rule) {
        m_preferences->m_promptSchemaSave = rule;
        SavePreferences();
    };
    wiring.m_askRecordDownloadDate = [this] { return m_prompts->AskRecordDownloadDate(); };
    m_controllerCommands = std::make_unique<CControllerCommands>(std::move(wiring));
    CSingleThreadCommands::Install(*m_mainFrame, [this](int id) { return m_controllerCommands->Run(id); });
}

// Must follow CreateSingleThreadLink, whose link it borrows. The links hold plain pointers, so
// calibration has to be released before the channels and the single-thread object.
void CQuillstoneApp::CreateCalibration()
{
    CCalibrationCommands::Links links;
    links.m_channels = m_channels.get();
    links.m_defaultChannel = [this] { return m_defaultChannel; };
    links.m_singleThread = &m_singleThread->Link();
    links.m_monitor = static_cast<INetworkMonitor*>(this);
    m_calibration = std::make_unique<CCalibrationCommands>(*m_settings, *m_preferences, *m_prompts, links);
    // This is the counterpart of m_calibrationRunning in the controller commands' wiring: each
    // side can find out whether the other is busy.
    m_calibration->SetCommunicationBusy([this] { return m_commThread && m_commThread->HasOperationPending(); });
    m_calibration->Install(*m_mainFrame);
}

CSingleThreadLink& CQuillstoneApp::SingleThreadLink()
{
    return m_singleThread->Link();
}

void CQuillstoneApp::RegisterTypes()
{
    // Every object class the files name, and every execution block an image read back from a
    // controller may hold, before anything is read.
    RegisterAllOperators();
    RegisterAllExecBlocks(TheExecBlockFactory());
    ResetClockBase();
}

// The manager takes ownership of both templates, so deleting it in OnExit ends them as well, and
// the two template pointers must not be used after that.
void CQuillstoneApp::CreateTemplates()
{
    m_docManager = new CDocManager;
    m_schemaTemplate =
        MakeTemplate(m_docManager, kSchemaTemplateId, CLASSINFO(CSchemaDocument), CLASSINFO(CSchemaView));
    m_hmiTemplate =
        MakeTemplate(m_docManager, kHmiTemplateId, CLASSINFO(CSchemaHMIDocument), CLASSINFO(CSchemaHMIView));
}

void CQuillstoneApp::CreateMainFrame()
{
    // The frame reads the bar layout, which needs the preferences object to exist.
    m_preferences = std::make_unique<CPreferencesData>(CUserFolders::Documents());
    m_mainFrame = new CMainFrame(m_docManager, m_monitor);
    SetTopWindow(m_mainFrame);
    m_frameAlive = true;
    // Destroy events of child windows also travel up to the frame, so the event's object is
    // compared first. When it is the frame itself, the cleared pointer and flag make the monitor,
    // message and progress paths skip their windows.
    m_mainFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_mainFrame) {
            m_frameAlive = false;
            m_mainFrame = nullptr;
        }
        event.Skip();
    });
    // A double-click on a message line opens its document and selects the objects it names.
    m_mainFrame->MessageWindow()->SetLocateHandler([this](const CMessageRecord& record) {
        CBuildCommandUi::LocateMessageRecord(record, OpenDocumentFile(record.m_documentPath));
    });
    CBuildCommandUi::Install(*m_mainFrame, *m_docManager);
}

void CQuillstoneApp::AcceptDroppedAndHandedOverFiles()
{
    // Dropped files open like the command line's; the desktop hands files over through the
    // single-instance socket.
    m_mainFrame->DragAcceptFiles(true);
    // Workspace files take their own path because they replace the open workspace. The commands
    // object is tested since this handler is installed before CreateWorkspace makes it.
    m_mainFrame->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
        for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
            std::string path = PathFromWx(event.GetFiles()[i]);
            if (IsWorkspaceFileName(path)) {
                if (m_workspaceCommands)
                    m_workspaceCommands->OpenHandedOver(path);
            } else
                OpenDocumentFile(path);
        }
    });
    // A print run ends as soon as it has printed: files handed to it would be lost with it.
    const bool printRun = CStartupDecisions::ParseCommandLine(CommandLineArgs()).m_kind == CommandLineKind::Print;
    if (s_hooks.m_singleInstance && !printRun) {
        m_instance = std::make_unique<CSingleInstance>(s_hooks.m_instanceSocket.empty()
                                                           ? CSingleInstance::DefaultSocketPath()
                                                           : s_hooks.m_instanceSocket);
        // The listener thread only posts; the command runs on this thread.
        m_instance->Listen([](const std::string& command) {
            Dispatcher().Post([command] { CQuillstoneApp::Get().OnDDECommand(command); });
        });
    }
}

void CQuillstoneApp::CreateSharedFonts()
{
    // The fonts are made after toolkit start-up and then shared: index 0 is the 6-point face, 1
    // the 8-point face and 2 its semibold form.
    m_fonts[0] = wxFont(wxFontInfo(6).Family(wxFONTFAMILY_SWISS));
    m_fonts[1] = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
    m_fonts[2] = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Weight(wxFONTWEIGHT_SEMIBOLD));
}

void CQuillstoneApp::LoadRecentLists()
{
    m_recentWorkspaces = std::make_unique<CNumberedRecentFileList>(
        0, "Recent Workspace List", "Workspace%d", m_preferences->m_recentWorkspaceListSize, 30);
    // A size of 0 leaves the file list null, and its users treat null as switched off. The
    // workspace list is created even with size 0, since the workspace commands take a pointer to
    // it.
    if (m_preferences->m_recentFileListSize != 0) {
        m_recentFiles = std::make_unique<CNumberedRecentFileList>(0, "Recent File List", "File%d",
                                                                  m_preferences->m_recentFileListSize, 30);
        m_recentFiles->ReadList(*m_settings);
    }
    m_recentWorkspaces->ReadList(*m_settings);
    // Only 0, 1 and 2 are accepted; a missing or other value leaves the member's present setting.
    if (auto pages = m_settings->ReadInt("Settings", "PreviewPages"); pages && *pages >= 0 && *pages <= 2)
        m_previewPages = static_cast<int>(*pages);
    RefreshRecentMenus();
}

// Carries out the file request of the command line. True lets start-up go on, also when there was
// no request; false ends it, and m_printExitStatus then tells a print run from a failed open.
bool CQuillstoneApp::OpenCommandLineFile(const CommandLineRequest& request)
{
    switch (CStartupDecisions::DecideOpenAction(request)) {
    case StartupOpenAction::OpenWorkspace:
        OpenWorkspaceAndReport(request.m_path);
        return true;
    case StartupOpenAction::OpenDocument:
        return OpenDocumentFile(request.m_path) != nullptr;
    case StartupOpenAction::PrintDocument: {
        // "/p": the document goes to the current printer without a dialog, is closed, and the
        // program ends, with a failure status when nothing was printed.
        wxDocument* document = OpenDocumentFile(request.m_path);
        auto* schema = dynamic_cast<CSchemaDocument*>(document);
        const bool printed =
            schema && PrintSchemaForCommandLine(m_mainFrame, schema->Model(),
                                                PathFromWx(document->GetUserReadableName()), request.m_path);
        // A document that did not open, or is not a schema, counts as not printed. Setting this
        // value is also what makes OnRun skip the event loop.
        m_printExitStatus = printed ? CCommandLinePrint::kPrintedStatus : CCommandLinePrint::kNotPrintedStatus;
        if (document) {
            // Clearing the changed mark first keeps the close from asking a question in a run that
            // has no user.
            document->Modify(false);
            document->Close();
            document->DeleteAllViews();
        }
        return false;
    }
    case StartupOpenAction::None:
        break;
    }
    return true;
}

void CQuillstoneApp::OfferRecoveryAndLastWorkspace(const CommandLineRequest& request)
{
    const bool hadRecoveryEntries =
        !m_preferences->m_activeSchemas.empty() || !m_preferences->m_activeWorkspace.empty();
    OfferSchemaRecovery();
    // The last workspace is reopened only when the command line asked for nothing and no workspace
    // recovery entry was recorded. OfferWorkspaceRecovery returns true even if the user declines,
    // so saying no does not open the last workspace instead.
    if (request.m_kind == CommandLineKind::Nothing && !OfferWorkspaceRecovery() &&
        !m_preferences->m_lastWorkspace.empty() && kWorkspacesAvailable) {
        OpenWorkspaceAndReport(m_preferences->m_lastWorkspace);
    }
    // The recovery entries were offered once; a new crash leaves new ones.
    if (hadRecoveryEntries) {
        // The cleared entries are saved at once, otherwise the same offers would return at the
        // next start.
        m_preferences->m_activeSchemas.clear();
        m_preferences->m_activeWorkspace.clear();
        SavePreferences();
    }
}

void CQuillstoneApp::OfferSchemaRecovery()
{
    // Each offer goes through question, restore, open and delete in that order. A declined offer,
    // a failed restore or a document that does not open keeps the recovery copy on disk.
    for (const RecoveryOffer& offer :
         CStartupDecisions::FindSchemaRecoveryOffers(m_preferences->m_activeSchemas)) {
        if (!m_prompts->AskYesNo(CStartupDecisions::SchemaRecoveryQuestion(offer.m_documentPath)))
            continue;
        if (const std::string failure = CStartupDecisions::RestoreRecoveryCopy(offer, "bak");
            !failure.empty()) {
            m_prompts->ShowWarning(failure);
            continue;
        }
        if (OpenDocumentFile(offer.m_documentPath))
            std::remove(offer.m_recoveryPath.c_str());
    }
}

// Returns true whenever a workspace entry was recorded, whatever became of the offer; the caller
// uses this to decide about the last workspace.
bool CQuillstoneApp::OfferWorkspaceRecovery()
{
    if (m_preferences->m_activeWorkspace.empty())
        return false;
    // Without workspaces the copy stays on disk for a later version to offer.
    if (!kWorkspacesAvailable)
        return true;
    auto offer = CStartupDecisions::FindWorkspaceRecoveryOffer(m_preferences->m_activeWorkspace);
    if (offer && m_prompts->AskYesNo(CStartupDecisions::WorkspaceRecoveryQuestion(offer->m_documentPath))) {
        // The copy is removed only when both the restore and the opening succeeded. A failed
        // restore gives a warning and no attempt to open.
        if (const std::string failure = CStartupDecisions::RestoreRecoveryCopy(*offer, "wbk");
            !failure.empty())
            m_prompts->ShowWarning(failure);
        else if (m_workspaceCommands->OpenAndReport(offer->m_documentPath))
            std::remove(offer->m_recoveryPath.c_str());
    }
    return true;
}

int CQuillstoneApp::OnRun()
{
    // A print run or a hand-over never enters the event loop; its exit status was settled in
    // OnInit.
    if (m_printExitStatus)
        return *m_printExitStatus;
    return m_handedOver ? 0 : wxApp::OnRun();
}

int CQuillstoneApp::OnExit()
{
    // These runs already released their services in OnInit and wrote no lists or settings, so the
    // steps below do not apply to them.
    if (m_handedOver || m_printExitStatus)
        return wxApp::OnExit();
    // Stop and join every worker first: nothing they use may go before them.
    m_instance.reset();
    // A worker waiting for this thread stops waiting before it is joined.
    if (m_singleThread)
        m_singleThread->CloseHost();
    m_workers.StopAndJoinAll();

    // Written while the list still exists; the flush further down stores it together with the file
    // list and the preview setting.
    if (m_recentWorkspaces && m_settings)
        m_recentWorkspaces->WriteList(*m_settings);
    // The workspace goes before the documents and the list it refers to.
    SetNetworkEditHooks({});
    CDisplayNetReceiver::SetSignalNameSource(nullptr);
    SetWorkspaceHost(nullptr);
    // Released in the reverse of the order used in CreateWorkspace, because the later objects hold
    // references to the earlier ones. The recent list follows, since the workspace commands hold a
    // pointer to it.
    m_workspaceWindows.reset();
    m_opcServerCommands.reset();
    m_workspaceCommands.reset();
    m_workspaceHost.reset();
    m_workspaceShell.reset();
    m_workspace.reset();
    m_recentWorkspaces.reset();

    // The dialog is closed while the view is still connected, and the progress object is then
    // detached from this view.
    CloseProgress();
    m_progress.SetView(nullptr);

    if (m_settings) {
        if (m_recentFiles)
            m_recentFiles->WriteList(*m_settings);
        m_settings->WriteInt("Settings", "PreviewPages", m_previewPages);
        m_settings->Flush();
    }
    m_recentFiles.reset();

    delete m_docManager;
    m_docManager = nullptr;
    m_preferences.reset();

    ReleaseServices();
    return wxApp::OnExit();
}

void CQuillstoneApp::LoadPreferences()
{
    // The stored values must be in place before the channel is opened, because they choose its
    // port and hardware mode.
    m_preferences->Load(*m_settings);
    OpenDefaultChannel(false);
}

void CQuillstoneApp::RefreshSchemaNetworks(const std::string& path, bool bumpVersion)
{
    // A schema opened on its own belongs to no network: the workspace finds none for its path.
    if (m_workspaceCommands)
        m_workspaceCommands->RefreshSchemaNetworks(path, bumpVersion);
}

void CQuillstoneApp::SavePreferences()
{
    if (!m_preferences || !m_settings)
        return;
    m_preferences->Save(*m_settings);
    m_settings->Flush();
}

// Puts the preferences that act outside their own object into effect, and may be called
// repeatedly. A schema folder that is empty or does not exist leaves the working directory alone,
// but the probe setting still receives it.
void CQuillstoneApp::ApplyPreferences()
{
    const std::string& folder = m_preferences->m_schemaPath;
    if (!folder.empty() && wxDirExists(PathToWx(folder))) {
        wxSetWorkingDirectory(PathToWx(folder));
        // The file dialogs start there too.
        if (m_docManager)
            m_docManager->SetLastDirectory(PathToWx(folder));
    }
    // Probe stream files are written into the schema folder.
    CDisplayProbe::SetSchemaFolder(folder);
    if (m_mainFrame) {
        m_mainFrame->SetExportButton(m_preferences->m_defaultSchemaExportButtonUsage);
        m_mainFrame->SetAutoSaveTimer(m_preferences->m_autoSave != 0, m_preferences->AutoSaveIntervalMs());
    }
}

// Opens the default channel described by the preferences. With reopen false an open channel is
// kept; with true it is closed first so that a new port or mode can apply. On failure
// m_defaultChannel stays empty, and the code that uses the channel has to allow for that.
void CQuillstoneApp::OpenDefaultChannel(bool reopen)
{
    if (!m_channels)
        return;
    if (reopen && m_defaultChannel) {
        m_channels->CloseChannel(*m_defaultChannel);
        m_defaultChannel.reset();
    }
    if (m_defaultChannel)
        return;
    // The channel thread opens the port later: the device paths are looked up here, on the
    // user-interface thread that owns the settings.
    const CComPortMap portMap(*m_settings, CComPortMap::ListSystemPorts());
    // One element more than the highest port number lets a number index the vector directly: COM3
    // is paths[3], and paths[0] stays empty.
    std::vector<std::string> paths(CComPortMap::kHighestPortNumber + 1);
    for (int number = 1; number <= CComPortMap::kHighestPortNumber; ++number)
        paths[number] = portMap.DevicePath(number);
    CommPortOptions options;
    // The table is captured by value, so the channel thread never reads the settings store. A
    // number outside the table gives an empty path.
    options.m_devicePath = [paths](int number) {
        return number >= 1 && number < static_cast<int>(paths.size()) ? paths[number] : std::string{};
    };
    options.m_mode0CtsFlow = m_settings->ReadInt(CComPortMap::kSection, "CtsFlowControl").value_or(1) != 0;
    // These options replace the ones set in WireServices, so the link tables must be given again.
    options.m_tables = m_linkTables.get();
    m_channels->SetPortOptions(options);
    // Hardware modes 0 and 2 make a point-to-point channel with own station 126, mode 1 a
    // multi-drop channel with own station 32.
    const uint8_t mode = m_preferences->m_defaultCommHardwareMode;
    const bool multiDrop = mode == CCommPort::kModeSerialFast;
    ChannelHandle channel = 0;
    if (const int result =
            m_channels->OpenChannel(multiDrop ? CCommPort::kMultiDrop : CCommPort::kPointToPoint, mode,
                                    multiDrop ? CChannelManager::kMultiDropPcStation : CChannelManager::kPcStation,
                                    m_preferences->m_defaultCommPort, channel)) {
        ReportErrorById(result);
        return;
    }
    // The role and the pause are set before the handle is published in m_defaultChannel, so other
    // code never gets a channel that is half prepared.
    m_channels->SetChannelRole(channel, CCommPort::kRoleTransmit);
    m_channels->PauseChannel(channel);
    m_defaultChannel = channel;
}

void CQuillstoneApp::SetProgressText(int line, const std::string& text)
{
    m_progress.SetProgressText(line, text);
}

void CQuillstoneApp::SetProgressPercent(int percent)
{
    m_progress.SetProgressPercent(percent);
}

// Edits a copy of the preferences and takes it over only on OK. The order afterwards matters:
// compare the old and new port, replace the values, reopen the channel from the new values, then
// save and apply.
void CQuillstoneApp::ShowPreferences()
{
    CPreferencesSheet sheet(m_mainFrame, *m_preferences, *m_prompts);
    if (sheet.ShowModal() != wxID_OK)
        return;
    CPreferencesData result = sheet.Result();
    // What changed while the sheet was open (auto-save records) is kept.
    result.m_autoSaveInProgress = m_preferences->m_autoSaveInProgress;
    result.m_activeSchemas = m_preferences->m_activeSchemas;
    result.m_activeWorkspace = m_preferences->m_activeWorkspace;
    result.m_lastWorkspace = m_preferences->m_lastWorkspace;
    // Compared before the old values are overwritten below. Other changes leave the open channel
    // undisturbed.
    bool reopen = result.m_defaultCommPort != m_preferences->m_defaultCommPort ||
                  result.m_defaultCommHardwareMode != m_preferences->m_defaultCommHardwareMode;
    *m_preferences = result;
    // An operation running on the default channel keeps it; the new port opens after it.
    if (reopen && m_commThread && m_commThread->HasOperationPending())
        m_reopenDefaultChannel = true;
    else if (reopen)
        OpenDefaultChannel(true);
    SavePreferences();
    ApplyPreferences();
}

// Adds to the buffer and not to the window. The buffer's change callback leads to
// OnMonitorChanged, which makes the window take a new snapshot.
void CQuillstoneApp::AddNetMonitorLine(const std::string& text)
{
    if (m_frameAlive)
        m_monitor.AddLine(text);
}

void CQuillstoneApp::OnMonitorChanged()
{
    if (m_mainFrame && m_mainFrame->MonitorWindow())
        m_mainFrame->MonitorWindow()->Reload();
}

void CQuillstoneApp::AddMessageText(const std::string& text)
{
    // Windows may be touched only on the main thread, so a call from elsewhere is posted with its
    // own copy of the text. The posted call asks MessageSink() for the target when it runs and
    // does not hold on to this object.
    if (!wxThread::IsMain()) {
        Dispatcher().Post([text] { MessageSink().AddMessageText(text); });
        return;
    }
    if (m_mainFrame && m_mainFrame->MessageWindow())
        m_mainFrame->MessageWindow()->AddText(text);
}

void CQuillstoneApp::AddMessageRecord(const CMessageRecord& record)
{
    // Follows the same route as AddMessageText, with the whole record copied into the posted call.
    if (!wxThread::IsMain()) {
        Dispatcher().Post([record] { MessageSink().AddMessageRecord(record); });
        return;
    }
    if (m_mainFrame && m_mainFrame->MessageWindow())
        m_mainFrame->MessageWindow()->AddRecord(record);
}

void CQuillstoneApp::ClearMessageWindow()
{
    if (!wxThread::IsMain()) {
        Dispatcher().Post([] { MessageSink().ClearMessageWindow(); });
        return;
    }
    if (m_mainFrame && m_mainFrame->MessageWindow())
        m_mainFrame->MessageWindow()->ClearAll();
}

void CQuillstoneApp::OpenProgress()
{
    // The dialog is created on first use and then reused until CloseProgress. It is given the
    // current state before it is shown, so it does not appear with the text of an earlier
    // operation.
    if (!m_progressDialog)
        m_progressDialog = new CCommProgressDialog(m_mainFrame, [this] { m_progress.Cancel(); });
    RefreshProgress();
    m_progressDialog->Show();
    m_progressDialog->Raise();
}

void CQuillstoneApp::RefreshProgress()
{
    if (m_progressDialog)
        m_progressDialog->ShowState(m_progress.State());
}

void CQuillstoneApp::CloseProgress()
{
    if (m_progressDialog) {
        // The toolkit deletes the window later, once its pending events are done, so the pointer
        // is cleared here to let OpenProgress make a new one.
        m_progressDialog->Destroy();
        m_progressDialog = nullptr;
    }
}

// Creates a document from a template: an empty path makes a new one, any other path is loaded.
// Null means that no template was given, creation failed or the content could not be set up.
wxDocument* CQuillstoneApp::CreateDocumentWith(wxDocTemplate* docTemplate, const std::string& path)
{
    if (!docTemplate)
        return nullptr;
    long flags = path.empty() ? wxDOC_NEW : wxDOC_SILENT;
    wxString wxPath = PathToWx(path);
    wxDocument* document = docTemplate->CreateDocument(wxPath, flags);
    if (!document)
        return nullptr;
    document->SetDocumentName(docTemplate->GetDocumentName());
    document->SetDocumentTemplate(docTemplate);
    if (!(path.empty() ? document->OnNewDocument() : document->OnOpenDocument(wxPath))) {
        // Closing the views also deletes the document, so a failed load leaves no empty window and
        // the pointer must not be used again.
        document->DeleteAllViews();
        return nullptr;
    }
    // Only a file that was really opened enters the recent list; new documents have no path to
    // record.
    if (!path.empty())
        AddToRecentFiles(path);
    document->Activate();
    return document;
}

wxDocument* CQuillstoneApp::NewDocumentOf(wxDocTemplate* docTemplate)
{
    return CreateDocumentWith(docTemplate, std::string());
}

// Opens a file once: a document that is already open is brought forward and returned, unread. The
// path is made absolute first, so that "a.scm" and its full path find the same document.
wxDocument* CQuillstoneApp::OpenDocumentFile(const std::string& path)
{
    if (!m_docManager || path.empty())
        return nullptr;
    wxFileName name(PathToWx(path));
    name.MakeAbsolute();
    if (wxDocument* open = m_docManager->FindDocumentByPath(name.GetFullPath())) {
        open->Activate();
        return open;
    }
    // Unknown extensions open as schemas, as the first template takes them.
    wxDocTemplate* docTemplate = name.GetExt() == "hmi" ? m_hmiTemplate : m_schemaTemplate;
    return CreateDocumentWith(docTemplate, PathFromWx(name.GetFullPath()));
}

// Writes recovery copies, then stores the preferences, then lets the workspace do its part. The
// template comparison is also what makes the cast valid, because documents of the schema template
// are created as CSchemaDocument.
void CQuillstoneApp::AutoSave()
{
    if (!m_docManager || !m_preferences)
        return;
    m_preferences->m_autoSaveInProgress = 1;
    // Schema documents only: HMI documents are not auto-saved.
    for (wxDocument* document : m_docManager->GetDocumentsVector())
        if (document->GetDocumentTemplate() == m_schemaTemplate)
            static_cast<CSchemaDocument*>(document)->SaveRecoveryCopy();
    m_preferences->m_autoSaveInProgress = 0;
    SavePreferences();
    if (m_workspaceCommands)
        m_workspaceCommands->AutoSave();
}

int CQuillstoneApp::OpenWorkspaceFile(const std::string& path)
{
    return m_workspaceCommands ? m_workspaceCommands->OpenWorkspaceFile(path)
                               : CWorkspaceCommands::kCouldNotOpen;
}

void CQuillstoneApp::OpenWorkspaceAndReport(const std::string& path)
{
    if (m_workspaceCommands)
        m_workspaceCommands->OpenAndReport(path);
}

bool CQuillstoneApp::QueryCloseWorkspace()
{
    // Without workspace commands there is nothing to save, so closing is allowed.
    return !m_workspaceCommands || m_workspaceCommands->QueryCloseWorkspace();
}

bool CQuillstoneApp::IsWorkspaceOpen() const
{
    return m_workspaceCommands && m_workspaceCommands->IsWorkspaceOpen();
}

// Each object receives references to the ones made before it, so the order here is fixed and
// OnExit undoes it in reverse. The windows and the bar are installed only after the commands they
// call exist.
void CQuillstoneApp::CreateWorkspace()
{
    m_workspace = std::make_unique<CWorkspace>();
    m_workspaceShell = std::make_unique<CWorkspaceShellUi>(
        *m_docManager, *m_workspace, [this]() -> wxFrame* { return m_mainFrame; },
        [this]() -> CWorkspaceBar* { return m_mainFrame ? m_mainFrame->WorkspaceBar() : nullptr; });
    m_workspaceHost = std::make_unique<CWorkspaceHostUi>(*m_docManager, *m_prompts);
    SetWorkspaceHost(m_workspaceHost.get());
    m_workspaceCommands = std::make_unique<CWorkspaceCommands>(CWorkspaceCommands::Services{
        *m_workspace, *m_preferences, *m_settings, *m_prompts, *m_workspaceShell,
        [this](int id) { ReportError(id); }, m_recentWorkspaces.get(), [this] { RefreshRecentMenus(); }});
    m_opcServerCommands = std::make_unique<COPCServerCommandsUi>(COPCServerCommandsUi::Services{
        [this]() -> wxWindow* { return m_mainFrame; }, *m_workspace, *m_workspaceCommands, *m_preferences,
        *m_prompts, *m_workspaceShell, *m_settings, m_workers, [this](int id) { ReportError(id); }});
    InstallWorkspaceCommands();
    m_workspaceWindows = std::make_unique<CWorkspaceWindowCommands>(*m_workspaceCommands, *m_workspaceHost,
                                                                    *m_mainFrame, *m_mainFrame->WorkspaceBar());
    m_workspaceWindows->Install();
    // AsOPCServer gives null for other kinds of node, and the command is then ignored.
    m_workspaceWindows->GetHooks().opcServer = [this](int command, CNodeItem& node) {
        if (COPCServerNodeItem* server = node.AsOPCServer())
            m_opcServerCommands->OnCommand(command, *server);
    };
    m_workspaceWindows->GetHooks().analyseNetwork = [this](CBroadcastNetwork& network) {
        m_controllerCommands->AnalyzeNetwork(network);
    };
    // The communication thread finds, starts and awaits the server, then sends the definition.
    m_opcServerCommands->SetHandOver([this](OPCProgramJob job) {
        // This function replaces the server-only start that the commands were built with. A job
        // without a channel is reported as an error, because the definition could not be sent
        // anywhere.
        if (!job.m_channel) {
            ReportError(CommError::kInvalidChannel);
            return;
        }
        m_controllerCommands->ProgramOPCServer(*job.m_channel, job.m_definitionPath);
    });
    m_mainFrame->WorkspaceBar()->SetActions(m_workspaceCommands.get());
    m_workspaceShell->RebuildTrees();
    InstallNetworkEditHooks();
    CExportCommandsUi::Install(*this);
}

void CQuillstoneApp::InstallNetworkEditHooks()
{
    // The false passed on asks for a refresh without raising the networks' version.
    SetNetworkEditHooks({.askYesNo = [this](const std::string& question) { return m_prompts->AskYesNo(question); },
                         .refreshNetworks =
                             [this](CSchemaDoc& doc) { RefreshSchemaNetworks(doc.GetPathName(), false); }});
    // A receiver offers the signals of its medium and kind on its schema node's networks.
    CDisplayNetReceiver::SetSignalNameSource([](const CSchemaDoc* doc, uint8_t medium, uint8_t kind) {
        // The names are collected when a receiver asks, so they follow the workspace as it is
        // then. Without a document or a workspace the result is an empty list.
        std::vector<std::string> names;
        CQuillstoneApp& app = Get();
        if (doc != nullptr && app.m_workspace)
            app.m_workspace->CollectSignalNames(names, doc->GetPathName(), medium, kind);
        return names;
    });
}

// The handlers keep a plain pointer to the workspace commands, so those must exist before this
// call and must not be replaced while the frame can still send menu events.
void CQuillstoneApp::InstallWorkspaceCommands()
{
    CWorkspaceCommands* commands = m_workspaceCommands.get();
    auto bind = [this](int id, std::function<void()> action) {
        m_mainFrame->Bind(
            wxEVT_MENU, [action](wxCommandEvent&) { action(); }, WxId(id));
    };
    bind(cmd::OpenWorkspace, [commands] { commands->OpenWorkspace(); });
    bind(cmd::CloseWorkspace, [commands] { commands->CloseWorkspace(); });
    bind(cmd::SaveWorkspace, [commands] {
        wxBusyCursor busy;
        commands->SaveWorkspace();
    });
    bind(cmd::CopyWorkspace, [commands] { commands->CopyWorkspaceAs(); });
    bind(cmd::ProcessAll, [commands] {
        wxBusyCursor busy;
        commands->ProcessAll();
    });
    m_mainFrame->Bind(
        wxEVT_MENU,
        [commands](wxCommandEvent& event) {
            // The menu ids run on from RecentWorkspaceFirst, so the difference is the position in
            // the list: First + 2 opens entry 2, counted from 0.
            commands->OpenRecentWorkspace(event.GetId() - WxId(cmd::RecentWorkspaceFirst));
        },
        WxId(cmd::RecentWorkspaceFirst), WxId(cmd::RecentWorkspaceLast));
    // The workspace-only commands need an open workspace.
    for (int id : {cmd::CloseWorkspace, cmd::SaveWorkspace, cmd::CopyWorkspace, cmd::ProcessAll})
        m_mainFrame->Bind(
            wxEVT_UPDATE_UI,
            [commands](wxUpdateUIEvent& event) { event.Enable(commands->IsWorkspaceOpen()); }, WxId(id));
}

// Adds the station question and the network refresh to a build. Both hooks and the caller share
// one slot, which is null until a station is chosen; it is shared because the hooks can outlive
// this call. A null return means that there are no workspace commands and the hooks stay unset.
std::shared_ptr<CNodeItem*> CQuillstoneApp::AddWorkspaceStationHooks(CBuildCommand::Hooks& hooks,
                                                                     const std::string& path)
{
    if (!m_workspaceCommands)
        return nullptr;
    CWorkspaceCommands* commands = m_workspaceCommands.get();
    // The node chosen is kept for the refresh that follows the choice.
    auto chosen = std::make_shared<CNodeItem*>(nullptr);
    hooks.chooseStation = [commands, chosen, path](IWorkspaceQueries*& node) {
        const bool ok = commands->ChooseWorkspaceStation(
            path, *chosen, [commands, &path](const std::vector<CNodeItem*>& nodes) -> std::optional<size_t> {
                CSelectWorkspaceNodeDialog dialog(wxTheApp->GetTopWindow(), commands->Workspace(), path);
                if (dialog.ShowModal() != wxID_OK)
                    return std::nullopt;
                // The dialog returns a node, while the commands expect its position in the offered
                // list: the third node gives 2. A node that is not in the list is treated like a
                // cancelled dialog.
                const auto found = std::find(nodes.begin(), nodes.end(), dialog.GetChosenNode());
                if (found == nodes.end())
                    return std::nullopt;
                return static_cast<size_t>(found - nodes.begin());
            });
        node = *chosen;
        return ok;
    };
    // The interface handed in is not used; the refresh needs the full node kept in the slot, and
    // does nothing when none was chosen.
    hooks.refreshNetworks = [commands, chosen](IWorkspaceQueries&) {
        if (*chosen)
            commands->RefreshNodeNetworks(**chosen, false);
    };
    return chosen;
}

// Carries out a command handed over by another instance, on the user-interface thread. A refused
// command returns false before the window is disturbed. For a workspace, true says that the
// command was accepted, not that the file opened.
bool CQuillstoneApp::OnDDECommand(const std::string& command)
{
    DdeCommand parsed = CDdeCommandParser::Parse(command);
    if (parsed.m_kind == DdeCommandKind::Refused)
        return false;
    if (m_mainFrame) {
        // An iconized frame has to be restored first, since raising alone would not bring it back.
        if (m_mainFrame->IsIconized())
            m_mainFrame->Restore();
        m_mainFrame->Show();
        m_mainFrame->Raise();
    }
    if (parsed.m_kind == DdeCommandKind::OpenWorkspace) {
        // The open workspace is closed first, with its save question, as Open Workspace does.
        if (m_workspaceCommands)
            m_workspaceCommands->OpenHandedOver(parsed.m_path);
        return true;
    }
    return OpenDocumentFile(parsed.m_path) != nullptr;
}

void CQuillstoneApp::AddToRecentFiles(const std::string& path)
{
    // The list is null when its size preference was 0 at start-up, and nothing is recorded then.
    if (m_recentFiles) {
        m_recentFiles->Add(path);
        RefreshRecentMenus();
    }
}

// Rebuilds the recent-file and recent-workspace menus from their lists, so it must be called after
// a list changes.
void CQuillstoneApp::RefreshRecentMenus()
{
    std::string cwd = PathFromWx(wxGetCwd());
    CRecentListMenu::ForEach([&](CRecentListMenu& menu) {
        // Items are removed from the front until none is left, which avoids positions shifting
        // under a running index.
        while (menu.GetMenuItemCount() > 0)
            menu.Destroy(menu.FindItemByPosition(0));
        bool files = menu.Kind() == RecentListKind::Files;
        CNumberedRecentFileList* list = files ? m_recentFiles.get() : m_recentWorkspaces.get();
        int first = files ? WxId(cmd::RecentFileFirst) : WxId(cmd::RecentWorkspaceFirst);
        if (!list || list->Count() == 0) {
            // An empty list shows one greyed entry under the first id, so the submenu never opens
            // empty.
            menu.Append(first, files ? "Recent File" : "Recent Workspace")->Enable(false);
            return;
        }
        // The id is the first id plus the entry's offset, and the command handlers subtract the
        // first id again to find the entry.
        for (const RecentMenuItem& item : list->MenuItems(cwd))
            menu.Append(first + item.m_commandOffset, PathToWx(item.m_text));
    });
}

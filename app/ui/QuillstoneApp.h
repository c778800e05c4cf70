#pragma once

#include "app/BuildCommand.h"
#include "app/NetworkMonitorBuffer.h"
#include "app/NumberedRecentFileList.h"
#include "app/PreferencesData.h"
#include "app/ProgressService.h"
#include "app/SingleInstance.h"
#include "app/StartupDecisions.h"
#include "app/WorkerThreads.h"
#include "comm/TransferRequest.h"
#include "platform/Reporting.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/font.h>

class CAppServices;
class CChannelManager;
class CChannelNetworkLink;
class COPCServerProcess;
class CCommOperationHost;
class CCommThread;
class CControllerCommands;
class CHmiChannelControl;
class CNodeItem;
struct SchemaExportJob;
struct SchemaImportResult;
class COPCServerCommandsUi;
class IHmiChannelControl;
class ILinkTableFactory;
class INetworkChannels;
class CWorkspace;
class CWorkspaceCommands;
class CWorkspaceHostUi;
class CWorkspaceShellUi;
class CWorkspaceWindowCommands;
class CCommProgressDialog;
class CMainFrame;
class CSchemaDocument;
class CSingleThreadCommands;
class CCalibrationCommands;
class CSingleThreadLink;
class ISettingsStore;
class IDesktopLauncher;
class IUserPrompts;
class wxDocManager;
class wxDocTemplate;
class wxDocument;

// What a window test injects before start-up: the settings store, the answers to questions,
// the command line and the single-instance socket (none: no single-instance check).
struct AppTestHooks
{
    ISettingsStore* m_settings = nullptr;
    IUserPrompts* m_prompts = nullptr;
    IDesktopLauncher* m_launcher = nullptr;
    std::vector<std::string> m_args;
    bool m_useArgs = false;
    std::string m_instanceSocket;
    bool m_singleInstance = true;
};

// The application object: start-up and shut-down, the preferences, the services behind the
// reporting interfaces, the document templates and the recent lists.
class CQuillstoneApp : public wxApp, private IMessageSink, private IProgressView, private INetworkMonitor
{
public:
    static constexpr uint16_t kStationVersion = 212;

    CQuillstoneApp();
    ~CQuillstoneApp() override;

    static CQuillstoneApp& Get();
    static void SetTestHooks(const AppTestHooks& hooks);

    bool OnInit() override;
    // A start that handed its file to the running program has nothing to run and succeeded.
    int OnRun() override;
    int OnExit() override;

    // Preferences.
    CPreferencesData& Preferences() { return *m_preferences; }
    ISettingsStore& Settings() { return *m_settings; }
    // Pages the print preview shows side by side (1 or 2; 0 from an old setting means 1).
    int PreviewPages() const { return m_previewPages; }
    void SetPreviewPages(int pages) { m_previewPages = pages; }
    // Brings the broadcast tables and network configurations of every network the schema at
    // this path belongs to up to date, with a version bump when asked. Nothing to do while no
    // workspace is open.
    void RefreshSchemaNetworks(const std::string& path, bool bumpVersion);
    void LoadPreferences();
    void SavePreferences();
    void ApplyPreferences();
    // Opens the default communication channel for the stored port and hardware mode, in
    // transmit role, and pauses it at once; reopen closes the old one first.
    void OpenDefaultChannel(bool reopen);
    // None while no channel could be opened.
    std::optional<ChannelHandle> DefaultChannel() const { return m_defaultChannel; }
    CChannelManager& Channels() { return *m_channels; }
    // What HMI views resume, pause and release; a window test puts its own in (null restores the
    // application's).
    IHmiChannelControl& HmiChannels();
    void SetHmiChannelControl(IHmiChannelControl* control) { m_hmiChannelsOverride = control; }
    void ShowPreferences();

    // Services.
    IUserPrompts& Prompts() { return *m_prompts; }
    IDesktopLauncher& Launcher() { return *m_launcher; }
    int ReportError(int id);
    // Any thread.
    void AddNetMonitorLine(const std::string& text);
    CNetworkMonitorBuffer& Monitor() { return m_monitor; }
    CProgressService& Progress() { return m_progress; }
    CWorkerThreads& Workers() { return m_workers; }
    // The Controller commands and the operations other windows start (network analysis, the
    // OPC server's programming).
    CControllerCommands& ControllerCommands() { return *m_controllerCommands; }

    // Documents.
    wxDocManager* DocManager() const { return m_docManager; }
    wxDocTemplate* SchemaTemplate() const { return m_schemaTemplate; }
    wxDocTemplate* HmiTemplate() const { return m_hmiTemplate; }
    wxDocument* NewDocumentOf(wxDocTemplate* docTemplate);
    // An open document is activated rather than opened again.
    wxDocument* OpenDocumentFile(const std::string& path);
    void AutoSave();

    // Processes the document for a simulation: the processing report in the message window and
    // the compiled schema. True when the view may start simulating; station is the workspace
    // station chosen for the run (null outside a workspace).
    bool PrepareSimulation(CSchemaDocument& document, CNodeItem*& station);
    // Processes the document for an export to the station (null outside a workspace) and fills
    // the job; false (reported) when the job must be dropped.
    bool PrepareExport(CSchemaDocument& document, CNodeItem* station, SchemaExportJob& job);
    // A finished import: its schema opens as a new, modified document; a failed or damaged
    // import is reported once and opens nothing.
    void OnImportComplete(std::unique_ptr<SchemaImportResult> result);

    // The workspace and its commands (the workspace half of the application).
    int OpenWorkspaceFile(const std::string& path);
    bool QueryCloseWorkspace();
    bool IsWorkspaceOpen() const;
    CWorkspace& Workspace() { return *m_workspace; }
    CWorkspaceCommands& WorkspaceCommands() { return *m_workspaceCommands; }
    // The OPC-server node's commands (980-983), for the workspace tree's menu.
    COPCServerCommandsUi& OPCServerCommands() { return *m_opcServerCommands; }
    // The workspace trees' menu commands; their hooks wire commands of other subsystems.
    CWorkspaceWindowCommands& WorkspaceWindows() { return *m_workspaceWindows; }
    CWorkspaceHostUi& WorkspaceHost() { return *m_workspaceHost; }
    // Lets the build and simulation commands choose the document's station and refresh its
    // networks. The station chosen lands in the slot returned (null until chosen).
    std::shared_ptr<CNodeItem*> AddWorkspaceStationHooks(CBuildCommand::Hooks& hooks,
                                                         const std::string& path);

    // The desktop's open command, as handed over by a second start.
    bool OnDDECommand(const std::string& command);

    CNumberedRecentFileList* RecentFiles() { return m_recentFiles.get(); }
    CNumberedRecentFileList* RecentWorkspaces() { return m_recentWorkspaces.get(); }
    void AddToRecentFiles(const std::string& path);
    void RefreshRecentMenus();

    CMainFrame* MainFrame() const { return m_mainFrame; }
    // The framed link of single-thread mode (any thread may call it).
    CSingleThreadLink& SingleThreadLink();
    // The three shared fonts: "Small Fonts" 6 pt, "MS Sans Serif" 8 pt and its semibold copy,
    // mapped to a sans font of the same size.
    const wxFont& SharedFont(int index) const { return m_fonts[index < 0 || index > 2 ? 1 : index]; }

    // Creates a document of the template: opened from path, or new when path is empty.
    wxDocument* CreateDocumentWith(wxDocTemplate* docTemplate, const std::string& path);

private:
    void AddMessageText(const std::string& text) override;
    void AddMessageRecord(const CMessageRecord& record) override;
    void ClearMessageWindow() override;
    void OpenProgress() override;
    void RefreshProgress() override;
    void CloseProgress() override;
    void AddMonitorLine(const std::string& text) override { AddNetMonitorLine(text); }
    void SetProgressText(int line, const std::string& text) override;
    void SetProgressPercent(int percent) override;

    // The steps of start-up, in their order.
    void WireServices();
    void RegisterTypes();
    void CreateTemplates();
    void CreateMainFrame();
    void AcceptDroppedAndHandedOverFiles();
    void CreateSharedFonts();
    void CreateSingleThreadLink();
    void CreateCalibration();
    void LoadRecentLists();
    void CreateWorkspace();
    // The delete question and network refresh of network operators, and receivers' signal names.
    void InstallNetworkEditHooks();
    void InstallWorkspaceCommands();
    void OpenWorkspaceAndReport(const std::string& path);
    bool OpenCommandLineFile(const CommandLineRequest& request);
    void OfferRecoveryAndLastWorkspace(const CommandLineRequest& request);

    std::vector<std::string> CommandLineArgs() const;
    bool HandOverToRunningInstance(const std::vector<std::string>& args);
    void OfferSchemaRecovery();
    bool OfferWorkspaceRecovery();
    void OnMonitorChanged();
    void ReleaseServices();

    static AppTestHooks s_hooks;

    std::unique_ptr<ISettingsStore> m_ownedSettings;
    ISettingsStore* m_settings = nullptr;
    std::unique_ptr<IUserPrompts> m_ownedPrompts;
    IDesktopLauncher* m_launcher = nullptr;
    std::unique_ptr<IDesktopLauncher> m_ownedLauncher;
    IUserPrompts* m_prompts = nullptr;
    std::unique_ptr<CAppServices> m_services;
    std::unique_ptr<CPreferencesData> m_preferences;
    // The channels' tables outlive the channels; the workspace reaches them through its own
    // interface, which goes before them.
    std::unique_ptr<ILinkTableFactory> m_linkTables;
    std::unique_ptr<CChannelManager> m_channels;
    std::unique_ptr<INetworkChannels> m_workspaceChannels;
    std::optional<ChannelHandle> m_defaultChannel;
    std::unique_ptr<CHmiChannelControl> m_hmiChannels;
    std::unique_ptr<CChannelNetworkLink> m_networkLink;
    std::unique_ptr<COPCServerProcess> m_opcServerProcess;
    IHmiChannelControl* m_hmiChannelsOverride = nullptr;
    CNetworkMonitorBuffer m_monitor;
    CProgressService m_progress;
    CWorkerThreads m_workers;
    std::unique_ptr<CSingleThreadCommands> m_singleThread;
    // Before the link and the channels go: its threads use them.
    std::unique_ptr<CCalibrationCommands> m_calibration;
    std::unique_ptr<CCommOperationHost> m_commHost;
    std::unique_ptr<CCommThread> m_commThread;
    bool m_commThreadStarted = false;
    // A port or mode change made while an operation ran; applied when the thread is idle.
    bool m_reopenDefaultChannel = false;
    std::unique_ptr<CControllerCommands> m_controllerCommands;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CWorkspace> m_workspace;
    std::unique_ptr<CWorkspaceShellUi> m_workspaceShell;
    std::unique_ptr<CWorkspaceHostUi> m_workspaceHost;
    std::unique_ptr<CWorkspaceCommands> m_workspaceCommands;
    std::unique_ptr<COPCServerCommandsUi> m_opcServerCommands;
    std::unique_ptr<CWorkspaceWindowCommands> m_workspaceWindows;
    bool m_handedOver = false;
    // Set once a "/p" start has printed (0) or failed to: the program ends with it.
    std::optional<int> m_printExitStatus;
    std::unique_ptr<CNumberedRecentFileList> m_recentWorkspaces;
    std::unique_ptr<CNumberedRecentFileList> m_recentFiles;
    int m_previewPages = 0;
    wxDocManager* m_docManager = nullptr;
    wxDocTemplate* m_schemaTemplate = nullptr;
    wxDocTemplate* m_hmiTemplate = nullptr;
    CMainFrame* m_mainFrame = nullptr;
    std::atomic<bool> m_frameAlive{false};
    wxFont m_fonts[3];
    CCommProgressDialog* m_progressDialog = nullptr;
};

#pragma once

#include "app/FileExceptionReport.h"
#include "workspace/WorkspaceTreeEdits.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CBroadcastNetwork;
class CFolder;
class CFolderChild;
class CNodeItem;
class CNumberedRecentFileList;
class CPreferencesData;
class CWorkspace;
class ISettingsStore;
class IUserPrompts;
class IWorkspaceShell;

// The workspace half of the application: opening, saving, copying and closing the one workspace
// with its backup, recovery copy and open-documents list, and the workspace commands. Headless:
// the windows come in through the shell and the prompts.
class CWorkspaceCommands : public IWorkspaceTreeActions
{
public:
    static constexpr int kCouldNotOpen = 28801;
    static constexpr int kCorrupted = 28682;
    static constexpr int kTooNew = 28681;
    static constexpr int kCouldNotSave = 28800;
    static constexpr int kCopyFailed = 28807;
    static constexpr int kCopied = 28808;
    static constexpr int kCreateFailed = 61696;
    static constexpr int kWriteFailed = 61698;
    static constexpr const char* kSaveQuestion = "Save changes to workspace?";

    struct Services
    {
        CWorkspace& m_workspace;
        CPreferencesData& m_preferences;
        ISettingsStore& m_settings;
        IUserPrompts& m_prompts;
        IWorkspaceShell& m_shell;
        // ReportErrorById through the application's reporter.
        std::function<void(int)> m_reportError;
        CNumberedRecentFileList* m_recentWorkspaces = nullptr;
        // Called after the recent-workspace list changed (the menus are rebuilt).
        std::function<void()> m_recentChanged;
    };

    explicit CWorkspaceCommands(Services services);

    bool IsWorkspaceOpen() const { return m_open; }
    void SetWorkspaceOpen(bool open) { m_open = open; }
    CWorkspace& Workspace() { return m_services.m_workspace; }

    // 0, 28801, 28682 or 28681 (newer than this program writes); the workspace is empty after a
    // failure. The caller reports the id and sets the open flag.
    int OpenWorkspaceFile(const std::string& path);
    // 0 or 28800 (reported through the file-error message). With the auto-save flag of the
    // preferences set it writes the recovery copy instead and leaves the workspace modified.
    int SaveWorkspaceFile();
    bool CloseWorkspace();
    // The main window is closing: false vetoes it.
    bool QueryCloseWorkspace();
    void AutoSave();
    // Opens at start-up (nothing is open yet): reports a failure, sets the flag.
    bool OpenAndReport(const std::string& path);
    // A workspace handed over by a second start or dropped on the window takes the open one's
    // place as Open Workspace does: the open one is closed first, with its save question. A file
    // that cannot be read or is damaged is reported before anything is asked, and like a Cancel
    // leaves the open workspace as it was. True when the file was opened.
    bool OpenHandedOver(const std::string& path);

    // File-menu commands.
    void NewWorkspace();
    void OpenWorkspace();
    void OpenRecentWorkspace(int index);
    void SaveWorkspace();
    void CopyWorkspaceAs();

    // Tree commands; parent is the selected folder or null for the top level.
    CFolder* AddFolder(CFolder* parent);
    void AddDocumentFiles(bool hmi, CFolder* parent);
    CNodeItem* AddOPCServer(CFolder* parent);
    void RemoveFolder(CFolder& folder);
    void RemoveSchemaNode(CNodeItem& node);
    void RemoveOPCServer(CNodeItem& node);
    void ToggleNetworkFilter(int filter);
    CBroadcastNetwork* AddNetwork(const std::string& name, uint8_t type, int32_t criticalLatency);
    void ApplyNetworkProperties(CBroadcastNetwork& network, const std::string& name, uint8_t type,
                                int32_t criticalLatency);
    void RemoveNetwork(CBroadcastNetwork& network);
    void ReassignMasterRanking(CBroadcastNetwork& network);
    // In-place renames in the trees (see RenameFileTreeItem); the trees are rebuilt after a change.
    RenameResult RenameTreeItem(const WorkspaceTreeObject& object, bool fileTree,
                                const std::optional<std::string>& text) override;
    // A file-tree drop: false (nothing changed) when refused.
    bool MoveTreeItem(CFolderChild& dragged, const WorkspaceTreeObject& target) override;
    // "Folder Properties": notes that differ are stored and mark the folder modified.
    void SetFolderNotes(CFolder& folder, const std::string& notes);
    // "Assign Network": the chosen point-to-point and multi-drop networks (null for none) and ports.
    void AssignNetworks(CNodeItem& node, CBroadcastNetwork* pointToPoint, uint8_t pointToPointPort,
                        CBroadcastNetwork* multiDrop, uint8_t multiDropPort);

    // Processing.
    // Refreshes the node's networks (without a bump), ranks their masters when asked, processes
    // the node into the message window and returns its error count.
    int ProcessNode(CNodeItem& node, bool rankMasters = false);
    void ProcessAll();
    // The node a schema stands at: none outside the workspace, the one node, or the user's choice
    // among several (chooser: their index, or nothing on Cancel). False only on Cancel.
    bool ChooseWorkspaceStation(
        const std::string& schemaPath, CNodeItem*& node,
        const std::function<std::optional<size_t>(const std::vector<CNodeItem*>&)>& chooser);
    void RefreshNodeNetworks(CNodeItem& node, bool bump);
    void RefreshSchemaNetworks(const std::string& schemaPath, bool bump);

    // The file-error message box of a failed workspace read or write.
    void ReportFileException(const std::string& path, const FileFailure& failure, bool saving, int defaultId);

private:
    // Reads the file as an open would, into a workspace of its own: 0 or the open's error id.
    static int CheckWorkspaceFile(const std::string& path);
    void WriteOpenDocumentsList();
    void OpenListedDocuments();
    void DeleteRecoveryCopy();
    void SavePreferences();
    void AddToRecent(const std::string& path);
    // Asks "Save changes to workspace?" when open and modified: false on Cancel or failed save.
    bool SaveIfWanted(bool failedSaveStops);

    Services m_services;
    bool m_open = false;
};

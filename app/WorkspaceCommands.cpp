/*
 * Opens, saves, copies and closes the one workspace object, which is reused for each file, while
 * m_open tells whether it counts as open. Loading and saving both go through its Serialize on a
 * memory buffer, so file access and parsing fail separately. New and Open let the user choose a
 * file first, then close the current workspace and only then fill the object again. The auto-save
 * flag in the preferences turns SaveWorkspaceFile from the real file to the recovery copy, whose
 * path the preferences remember until an orderly close.
 */
#include "app/WorkspaceCommands.h"

#include "app/NumberedRecentFileList.h"
#include "app/OpenDocumentsList.h"
#include "app/PreferencesData.h"
#include "app/UserPrompts.h"
#include "app/WorkspaceShell.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytesWithReason.h"
#include "platform/FileNameRules.h"
#include "platform/PathHelpers.h"
#include "platform/SettingsStore.h"
#include "workspace/Workspace.h"

#include <cerrno>
#include <cstdio>

namespace {
// 256 shifted left by 20 is 268,435,456 bytes, the largest workspace file that is read.
constexpr uint64_t kMaxWorkspaceBytes = 256ull << 20;
constexpr const char* kBackupExtension = "wbk";
constexpr const char* kOpenDocumentsExtension = "wen";
} // namespace

CWorkspaceCommands::CWorkspaceCommands(Services services) : m_services(std::move(services)) {}

void CWorkspaceCommands::SavePreferences()
{
    m_services.m_preferences.Save(m_services.m_settings);
    m_services.m_settings.Flush();
}

namespace {
int ArchiveErrorId(const CArchiveException& e)
{
    // Causes other than a bad index or a bad schema share the general could-not-open id.
    return e.m_cause == CArchiveException::badIndex    ? CWorkspaceCommands::kCorrupted
           : e.m_cause == CArchiveException::badSchema ? CWorkspaceCommands::kTooNew
                                                       : CWorkspaceCommands::kCouldNotOpen;
}
} // namespace

int CWorkspaceCommands::CheckWorkspaceFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFileWithReason(path, kMaxWorkspaceBytes, "a workspace", bytes, reason))
        return kCouldNotOpen;
    // The trial read fills a local workspace, so the open one keeps its content whatever the file
    // holds. The path is set before reading, as in OpenWorkspaceFile, so that both reads run under
    // the same conditions.
    CWorkspace scratch;
    scratch.SetPathName(path);
    try {
        CArchive ar(bytes);
        ar.SetFilePath(path);
        scratch.Serialize(ar);
    } catch (const CArchiveException& e) {
        return ArchiveErrorId(e);
    }
    return 0;
}

int CWorkspaceCommands::OpenWorkspaceFile(const std::string& given)
{
    // Every way in (command line, hand-over, recent list, dialog, recovery) names the file as its
    // caller sees it; the nodes' locations resolve against the workspace's folder, so it is held
    // absolute from here on.
    const std::string path = MakeAbsolutePath(given);
    CWorkspace& ws = m_services.m_workspace;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFileWithReason(path, kMaxWorkspaceBytes, "a workspace", bytes, reason))
        return kCouldNotOpen;
    // The old content goes only once the new bytes are in memory: an unreadable file has already
    // returned, with the workspace and m_open untouched.
    ws.Clear();
    ws.SetPathName(path);
    int result = 0;
    try {
        CArchive ar(bytes);
        ar.SetFilePath(path);
        ws.Serialize(ar);
    } catch (const CArchiveException& e) {
        result = ArchiveErrorId(e);
    }
    if (result != 0) {
        // Nothing of a damaged file stays: the workspace is as empty as before the open, and no
        // workspace is open any more.
        ws.Clear();
        ws.SetPathName(std::string());
        ws.SetModified(false);
        m_open = false;
        return result;
    }
    // Recorded only after a successful read, so a damaged file does not become the one remembered
    // for start-up.
    if (m_services.m_preferences.m_openWorkspaceOnStartup) {
        m_services.m_preferences.m_lastWorkspace = path;
        SavePreferences();
    }
    OpenListedDocuments();
    return 0;
}

void CWorkspaceCommands::OpenListedDocuments()
{
    const std::string listPath =
        CompanionFileName(m_services.m_workspace.GetPathName(), kOpenDocumentsExtension);
    std::vector<uint8_t> bytes;
    // A workspace without a readable list is a normal case and simply opens no documents.
    if (listPath.empty() || !ReadWholeFile(listPath, bytes, COpenDocumentsList::kMaxFileBytes))
        return;
    std::vector<std::string> paths;
    try {
        paths = COpenDocumentsList::Read(bytes);
    } catch (const CArchiveException&) {
        return; // a damaged list only loses the reopening
    }
    for (const std::string& document : paths)
        if (!document.empty())
            m_services.m_shell.OpenDocument(document);
}

void CWorkspaceCommands::WriteOpenDocumentsList()
{
    const std::string listPath =
        CompanionFileName(m_services.m_workspace.GetPathName(), kOpenDocumentsExtension);
    // The result is ignored on purpose: a failed write costs only the reopening of documents, not
    // the workspace save.
    if (!listPath.empty())
        WriteFileAtomically(listPath, COpenDocumentsList::Write(m_services.m_shell.OpenDocumentPaths()));
}

int CWorkspaceCommands::SaveWorkspaceFile()
{
    CWorkspace& ws = m_services.m_workspace;
    CPreferencesData& prefs = m_services.m_preferences;
    const bool autoSave = prefs.m_autoSaveInProgress != 0;
    const std::string& path = ws.GetPathName();
    // The backup is a copy and never fails the save.
    if (!autoSave && prefs.m_createBackupFile && RegularFileExists(path))
        CopyFileReplacing(path, BackupFileName(path, kBackupExtension));
    std::string target = path;
    if (autoSave) {
        target = RecoveryFileName(path);
        // AutoSave stores this path in the settings afterwards. CloseWorkspace and
        // QueryCloseWorkspace clear it, so a path still stored later means that the session did
        // not end through either of them.
        prefs.m_activeWorkspace = target;
    }
    // The whole workspace is serialized into memory before the target is touched, so an exception
    // here leaves the existing file as it was.
    std::vector<uint8_t> bytes;
    try {
        CArchive ar;
        ws.Serialize(ar);
        bytes = ar.TakeBuffer();
    } catch (const CArchiveException& e) {
        ReportFileException(target, FileFailure{FileFailure::Kind::Archive, e.m_cause, 0}, true,
                            kWriteFailed);
        return kCouldNotSave;
    }
    // Cleared first, so that a write that fails without setting errno is not reported with the
    // code of some earlier call.
    errno = 0;
    if (target.empty() || !WriteFileAtomically(target, bytes)) {
        // With no target name no write was tried and errno is still 0, so ENOENT is supplied as
        // the reason.
        const int code = target.empty() ? ENOENT : errno;
        ReportFileException(target, FileFailure{FileFailure::Kind::File, CArchiveException::none, code}, true,
                            kCreateFailed);
        return kCouldNotSave;
    }
    // An auto-save reaches only the recovery copy; the modified mark must survive it, or closing
    // would no longer ask to save.
    if (!autoSave)
        ws.SetModified(false);
    WriteOpenDocumentsList();
    return 0;
}

void CWorkspaceCommands::AutoSave()
{
    if (!m_open)
        return;
    CPreferencesData& prefs = m_services.m_preferences;
    // The flag is up only around the save. It is lowered before the preferences are stored, and
    // that store also makes the new recovery path permanent.
    prefs.m_autoSaveInProgress = 1;
    SaveWorkspaceFile();
    prefs.m_autoSaveInProgress = 0;
    SavePreferences();
}

void CWorkspaceCommands::DeleteRecoveryCopy()
{
    // The name is derived from the workspace's current path, so this has to run before the path is
    // cleared. A recovery copy that does not exist is no error.
    const std::string recovery = RecoveryFileName(m_services.m_workspace.GetPathName());
    if (!recovery.empty())
        std::remove(recovery.c_str());
}

bool CWorkspaceCommands::SaveIfWanted(bool failedSaveStops)
{
    // True means the caller may go on: nothing to save, the answer No, or a save that worked. With
    // failedSaveStops false a failed save lets it go on as well.
    if (!m_open || !m_services.m_workspace.IsModified())
        return true;
    switch (m_services.m_prompts.AskYesNoCancel(kSaveQuestion)) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Yes:
        break;
    }
    return SaveWorkspaceFile() == 0 || !failedSaveStops;
}

bool CWorkspaceCommands::CloseWorkspace()
{
    // Documents are asked about before the workspace, and either refusal returns while everything
    // is still open.
    if (!m_services.m_shell.SaveModifiedDocuments())
        return false;
    if (!SaveIfWanted(true))
        return false;
    if (m_open)
        DeleteRecoveryCopy();
    m_services.m_preferences.m_activeWorkspace.clear();
    SavePreferences();
    m_services.m_shell.CloseAllDocumentsAndChildren();
    CWorkspace& ws = m_services.m_workspace;
    ws.Clear();
    ws.SetPathName(std::string());
    ws.SetModified(false);
    m_open = false;
    m_services.m_shell.RebuildTrees();
    return true;
}

bool CWorkspaceCommands::QueryCloseWorkspace()
{
    CPreferencesData& prefs = m_services.m_preferences;
    // With no workspace open the remembered one is cleared too, so that the next start finds none
    // to reopen.
    if (!m_open) {
        prefs.m_lastWorkspace.clear();
        SavePreferences();
        return true;
    }
    // Written before the save question, so the list matches the open documents even when the user
    // answers No.
    WriteOpenDocumentsList();
    // A save that failed keeps the window and the recovery copy: nothing is lost silently.
    if (!SaveIfWanted(true))
        return false;
    DeleteRecoveryCopy();
    prefs.m_activeWorkspace.clear();
    // Unlike CloseWorkspace this leaves the workspace loaded and keeps its path as the last one.
    prefs.m_lastWorkspace = m_services.m_workspace.GetPathName();
    SavePreferences();
    return true;
}

void CWorkspaceCommands::AddToRecent(const std::string& path)
{
    if (!m_services.m_recentWorkspaces)
        return;
    m_services.m_recentWorkspaces->Add(path);
    if (m_services.m_recentChanged)
        m_services.m_recentChanged();
}

bool CWorkspaceCommands::OpenAndReport(const std::string& path)
{
    if (const int error = OpenWorkspaceFile(path)) {
        // A damaged file has emptied the workspace: the trees show what is left.
        m_services.m_shell.RebuildTrees();
        m_services.m_reportError(error);
        return false;
    }
    m_open = true;
    m_services.m_shell.RebuildTrees();
    return true;
}

bool CWorkspaceCommands::OpenHandedOver(const std::string& given)
{
    const std::string path = MakeAbsolutePath(given);
    // This first read is only a check and OpenAndReport reads the file again. A file that changes
    // in between can still fail there, after the old workspace has been closed.
    if (const int error = CheckWorkspaceFile(path)) {
        m_services.m_reportError(error);
        return false;
    }
    if (!CloseWorkspace())
        return false;
    return OpenAndReport(path);
}

void CWorkspaceCommands::NewWorkspace()
{
    const std::optional<std::string> path =
        m_services.m_shell.ChooseNewWorkspace(m_services.m_preferences.m_schemaPath);
    // The order matters: a cancelled dialog returns before CloseWorkspace can ask or close
    // anything.
    if (!path || !CloseWorkspace())
        return;
    CWorkspace& ws = m_services.m_workspace;
    ws.Clear();
    ws.SetPathName(MakeAbsolutePath(*path));
    // A workspace that could not be written is not there to list or reopen.
    if (SaveWorkspaceFile() != 0) {
        ws.Clear();
        ws.SetPathName({});
        m_open = false;
        m_services.m_shell.RebuildTrees();
        return;
    }
    AddToRecent(ws.GetPathName());
    m_open = true;
    m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::OpenWorkspace()
{
    const std::optional<std::string> path =
        m_services.m_shell.ChooseWorkspaceToOpen(m_services.m_preferences.m_schemaPath);
    if (!path || !CloseWorkspace())
        return;
    // The list gets the workspace's own path, which OpenWorkspaceFile has made absolute, not the
    // name as the dialog gave it.
    if (OpenAndReport(*path))
        AddToRecent(m_services.m_workspace.GetPathName());
}

void CWorkspaceCommands::OpenRecentWorkspace(int index)
{
    CNumberedRecentFileList* list = m_services.m_recentWorkspaces;
    // CloseWorkspace stands last in the condition, so a missing list or an index out of range
    // leaves the open workspace alone.
    if (!list || index < 0 || index >= list->Count() || !CloseWorkspace())
        return;
    const std::string path = (*list)[index];
    if (const int error = OpenWorkspaceFile(path)) {
        // An entry that fails to open is dropped from the list whatever the error was. The trees
        // need no rebuild here, as CloseWorkspace has already done it.
        list->Remove(index);
        if (m_services.m_recentChanged)
            m_services.m_recentChanged();
        m_services.m_reportError(error);
        return;
    }
    m_open = true;
    AddToRecent(m_services.m_workspace.GetPathName());
    m_services.m_shell.RebuildTrees();
}

void CWorkspaceCommands::SaveWorkspace()
{
    // The result can be dropped because SaveWorkspaceFile shows its own message on failure.
    if (m_open)
        SaveWorkspaceFile();
}

void CWorkspaceCommands::CopyWorkspaceAs()
{
    if (!m_open)
        return;
    CWorkspace& ws = m_services.m_workspace;
    if (ws.IsModified()) {
        const SaveAnswer answer = m_services.m_prompts.AskYesNoCancel(kSaveQuestion);
        // Cancel ends the whole command, while No goes on to the copy without saving first.
        if (answer == SaveAnswer::Cancel)
            return;
        if (answer == SaveAnswer::Yes)
            SaveWorkspaceFile();
    }
    m_services.m_preferences.m_activeWorkspace.clear();
    const std::optional<std::string> target = m_services.m_shell.ChooseCopyTarget(
        GetDirectoryPart(ws.GetPathName()), GetFileNamePart(ws.GetPathName()));
    if (!target)
        return;
    const bool keepLayout =
        m_services.m_prompts.AskYesNo("Would you like to maintain the workspace directory structure?");
    // CopyTo returns false both for a failure and for a refusal by the user; this flag tells them
    // apart, so that only a failure is reported.
    bool declined = false;
    if (!ws.CopyTo(MakeAbsolutePath(*target), keepLayout, &declined)) {
        if (!declined)
            m_services.m_reportError(kCopyFailed);
        return;
    }
    SaveWorkspaceFile();
    m_services.m_shell.RebuildTrees();
    // The success notice takes the same route as the errors, so an id passed to m_reportError is
    // not always a failure.
    m_services.m_reportError(kCopied);
}

void CWorkspaceCommands::ReportFileException(const std::string& path, const FileFailure& failure, bool saving,
                                             int defaultId)
{
    const int id = CFileExceptionReport::MessageId(failure, saving, defaultId);
    // An id of 0 means that this failure calls for no message box.
    if (id != 0)
        m_services.m_prompts.ShowWarning(CFileExceptionReport::MessageText(id, path));
}

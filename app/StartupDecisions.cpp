/*
 * Turns the command line into at most one file to open or print, and decides when a recovery copy
 * is worth offering to the user. ParseCommandLine's result feeds DecideOpenAction. Both recovery
 * searches go through the local Offer, and an accepted offer goes on to RestoreRecoveryCopy, the
 * one step here that writes to disk. Nothing is remembered between calls, so a recovery answer
 * reflects the files as they stood at that moment.
 */
#include "app/StartupDecisions.h"

#include "platform/AtomicFile.h"
#include "platform/FileNameRules.h"

#include <sys/stat.h>

namespace {
bool ModificationTime(const std::string& path, struct timespec& time)
{
    // stat follows symbolic links, so a link to a regular file counts. For a directory or a
    // missing file time stays unset, and callers must test the result before reading it.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    time = info.st_mtim;
    return true;
}

bool StrictlyNewer(const struct timespec& a, const struct timespec& b)
{
    // Nanoseconds only break a tie in seconds: 100 s + 5 ns is newer than 100 s + 4 ns, while two
    // equal times are not newer either way.
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

std::optional<RecoveryOffer> Offer(const std::string& recovery, char letter)
{
    RecoveryOffer offer{recovery, DocumentFileNameFromRecovery(recovery, letter)};
    if (offer.m_documentPath.empty())
        return std::nullopt;
    struct timespec recoveryTime, documentTime;
    if (!ModificationTime(offer.m_recoveryPath, recoveryTime) ||
        !ModificationTime(offer.m_documentPath, documentTime))
        return std::nullopt;
    if (!StrictlyNewer(recoveryTime, documentTime))
        return std::nullopt;
    return offer;
}

const std::string kRecoveryQuestionTail =
    " was not closed properly during the last Quillstone session.  Would you like Quillstone to attempt to "
    "recover the changes you may have made to this file?";
} // namespace

CommandLineRequest CStartupDecisions::ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLineRequest request;
    bool print = false;
    bool dde = false;
    for (const std::string& arg : args) {
        // Switches may stand before or after the file name: "a.txt /p" and "/p a.txt" both print
        // a.txt. The first other non-empty argument becomes the path and later ones are ignored.
        if (arg == "/p" || arg == "-p" || arg == "/P" || arg == "-P")
            print = true;
        else if (arg == "/dde" || arg == "-dde" || arg == "/DDE" || arg == "-DDE")
            dde = true;
        else if (request.m_path.empty() && !arg.empty())
            request.m_path = arg;
    }
    // Dde outranks both a path and a print switch. A print switch without a file leaves the kind
    // at Nothing.
    if (dde)
        request.m_kind = CommandLineKind::Dde;
    else if (!request.m_path.empty())
        request.m_kind = print ? CommandLineKind::Print : CommandLineKind::Open;
    if (request.m_kind == CommandLineKind::Dde)
        request.m_path.clear();
    return request;
}

StartupOpenAction CStartupDecisions::DecideOpenAction(const CommandLineRequest& request)
{
    if (request.m_kind != CommandLineKind::Open && request.m_kind != CommandLineKind::Print)
        return StartupOpenAction::None;
    if (IsWorkspaceFileName(request.m_path))
        return request.m_kind == CommandLineKind::Open ? StartupOpenAction::OpenWorkspace
                                                       : StartupOpenAction::None;
    return request.m_kind == CommandLineKind::Open ? StartupOpenAction::OpenDocument
                                                   : StartupOpenAction::PrintDocument;
}

std::vector<RecoveryOffer>
CStartupDecisions::FindSchemaRecoveryOffers(const std::vector<std::string>& activeSchemas)
{
    std::vector<RecoveryOffer> offers;
    for (const std::string& recovery : activeSchemas)
        if (auto offer = Offer(recovery, kSchemaExtensionLetter))
            offers.push_back(*offer);
    return offers;
}

std::optional<RecoveryOffer> CStartupDecisions::FindWorkspaceRecoveryOffer(const std::string& activeWorkspace)
{
    if (activeWorkspace.empty())
        return std::nullopt;
    return Offer(activeWorkspace, kWorkspaceExtensionLetter);
}

std::string CStartupDecisions::RestoreRecoveryCopy(const RecoveryOffer& offer,
                                                   const std::string& backupExtension)
{
    const std::string kept =
        "  The file was left as it was and the recovery copy " + offer.m_recoveryPath + " was kept.";
    std::string backup = BackupFileName(offer.m_documentPath, backupExtension);
    // A backup name equal to the recovery copy's would make the first copy below overwrite the
    // very changes to be recovered; one equal to the document's would keep nothing.
    if (backup.empty() || backup == offer.m_documentPath || backup == offer.m_recoveryPath)
        return "The changes could not be recovered: " + offer.m_documentPath +
               " has no name for its backup copy." + kept;
    // Without a backup of the replaced file the user's only other copy would be lost.
    if (RegularFileExists(offer.m_documentPath) && !CopyFileReplacing(offer.m_documentPath, backup))
        return "The changes could not be recovered: the backup copy " + backup + " could not be written." +
               kept;
    // Reached only once the document's old content is in the backup, or when there was no document
    // file to keep.
    if (!CopyFileReplacing(offer.m_recoveryPath, offer.m_documentPath))
        return "The changes could not be recovered: " + offer.m_documentPath + " could not be written." +
               kept;
    return {};
}

std::string CStartupDecisions::SchemaRecoveryQuestion(const std::string& documentPath)
{
    return "The schema " + documentPath + kRecoveryQuestionTail;
}

std::string CStartupDecisions::WorkspaceRecoveryQuestion(const std::string& workspacePath)
{
    return "The workspace " + workspacePath + kRecoveryQuestionTail;
}

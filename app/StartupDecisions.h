#pragma once

#include <optional>
#include <string>
#include <vector>

enum class CommandLineKind
{
    Nothing, // no file: a new-file request, which start-up turns into nothing
    Open,
    Print,
    Dde, // started by the desktop to receive an open command
};

struct CommandLineRequest
{
    CommandLineKind m_kind = CommandLineKind::Nothing;
    std::string m_path;
};

enum class StartupOpenAction
{
    None,
    OpenWorkspace,
    OpenDocument,
    PrintDocument,
};

struct RecoveryOffer
{
    std::string m_recoveryPath;
    std::string m_documentPath;
};

// Start-up's decisions, kept apart from the windows so that they can be checked as tables.
class CStartupDecisions
{
public:
    static constexpr char kSchemaExtensionLetter = 's';
    static constexpr char kWorkspaceExtensionLetter = 'q';

    // args without the program name. "/p", "-p" print the file; "/dde", "-dde" wait for commands.
    static CommandLineRequest ParseCommandLine(const std::vector<std::string>& args);

    // A name ending exactly in ".qsw" is a workspace when opened and nothing otherwise; every
    // other file goes to the document templates.
    static StartupOpenAction DecideOpenAction(const CommandLineRequest& request);

    // Each active-schema entry whose document and recovery copy both exist as files, with the
    // recovery copy strictly newer than the document.
    static std::vector<RecoveryOffer> FindSchemaRecoveryOffers(const std::vector<std::string>& activeSchemas);
    static std::optional<RecoveryOffer> FindWorkspaceRecoveryOffer(const std::string& activeWorkspace);

    // Accepting an offer: the replaced document is kept as its backup (backupExtension: "bak" or
    // "wbk"), then the recovery copy is copied over the document. The caller opens the document
    // and then deletes the recovery copy. Empty on success, else what the user is told: the
    // document stays as it was and the recovery copy on disk.
    static std::string RestoreRecoveryCopy(const RecoveryOffer& offer, const std::string& backupExtension);

    static std::string SchemaRecoveryQuestion(const std::string& documentPath);
    static std::string WorkspaceRecoveryQuestion(const std::string& workspacePath);
};

#pragma once

#include "app/UserPrompts.h"
#include "comm/CommThreadRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBroadcastNetwork;
class CCommThread;
class CNodeItem;

// The Controller commands as the user gives them: in multi-thread mode each posts its operation
// with a request for the default channel to the communication thread (started on first use); in
// single-thread mode each calls the framed link, or refuses with 28762 where that link has no
// such command. Results are 0 or the string-table id already reported.
class CControllerCommands
{
public:
    static constexpr int kSingleThreadUnavailable = 28762;
    static constexpr int kNoChannel = 28765;

    struct Wiring
    {
        std::function<bool()> m_singleThreadMode;
        std::function<std::optional<ChannelHandle>()> m_defaultChannel;
        // bUseIRDAPort as the preferences hold it now.
        std::function<bool()> m_useIrdaPort;
        std::function<int()> m_defaultCommPort;
        // The default channel runs on a serial line (hardware modes 0 and 1), where a controller
        // of the single-thread protocol may sit.
        std::function<bool()> m_defaultChannelIsSerial;
        // The communication thread, started on the first call.
        std::function<CCommThread&()> m_commThread;
        // Runs a command on the framed link (single-thread mode); 0 or the reported id.
        std::function<int(int commandId)> m_singleThreadCommand;
        // While a calibration job holds the default channel nothing else may use it.
        std::function<bool()> m_calibrationRunning;
        std::function<void(int id)> m_reportError;
        // The download's code file, checked and unscrambled; empty when cancelled or refused.
        std::function<std::optional<std::vector<uint8_t>>()> m_chooseExecutionCode;
        // The download on the framed link (single-thread mode).
        std::function<int(const std::vector<uint8_t>&)> m_singleThreadDownload;
        // An OK box, and a question with OK and Cancel (true for OK).
        std::function<void(const std::string&)> m_showMessage;
        std::function<bool(const std::string&)> m_askOkCancel;
        // An export on the framed link (single-thread mode); 0 or the reported id.
        std::function<int(const SchemaExportJob&)> m_singleThreadExport;
        // The import on the framed link (single-thread mode): the schema file, 0 or the
        // reported id; and where a completed import goes (on the user-interface thread).
        std::function<int(std::vector<uint8_t>& schemaFile)> m_singleThreadImport;
        std::function<void(std::unique_ptr<SchemaImportResult>)> m_importComplete;
        // nPromptSchemaSave, and its store, which also writes the preferences.
        std::function<int()> m_promptSchemaSave;
        std::function<void(int rule)> m_storePromptSchemaSave;
        // Dialog 239, asked before a station export records the download date.
        std::function<IUserPrompts::DownloadDateAnswer()> m_askRecordDownloadDate;
    };

    // The schema an export takes and what the user interface does for it, in the order the
    // checks run.
    struct ExportSource
    {
        std::function<bool()> m_isSimulating;
        // True when the schema is not export-locked or the user gave its password.
        std::function<bool()> m_unlock;
        std::function<bool()> m_hasGenerators;
        // The workspace station; false when the user cancels. Without a workspace the node stays
        // null.
        std::function<bool(CNodeItem*& node)> m_chooseStation;
        std::function<void()> m_clearMessages;
        std::function<void(CNodeItem& node)> m_refreshNetworks;
        // Processes the schema and fills the job (reported failures give false).
        std::function<bool(CNodeItem* node, SchemaExportJob& job)> m_prepare;
        // After a prepared job in multi-thread mode, once it has a request, before it is posted;
        // false drops the job.
        std::function<bool()> m_beforePost;
        // On the user-interface thread, when the user cancelled the posted export: the
        // preparation's changes to the schema are given back.
        std::function<void()> m_onCancelled;
    };

    // A schema document that a station export opened out of sight for itself.
    struct HiddenDocument
    {
        // Saves it to its path (a failure is reported by the save).
        std::function<void()> m_save;
        // Closes it, dropping what was not saved.
        std::function<void()> m_close;
    };

    // nPromptSchemaSave: whether a station export records the download date in a document it
    // opened hidden.
    static constexpr int kAskToRecordDownloadDate = 0;
    static constexpr int kAlwaysRecordDownloadDate = 1;
    static constexpr int kNeverRecordDownloadDate = 2;

    static constexpr int kSimulationActive = 28734;
    static constexpr int kHasGenerators = 28689;

    explicit CControllerCommands(Wiring wiring);

    // The ids this class answers.
    static bool Handles(int commandId);
    int Run(int commandId);

    // A request for the default channel, destination 127, with the preferences the thread reads;
    // empty (28765 reported) when there is no default channel or calibration holds it.
    std::unique_ptr<CommThreadRequest> NewCommThreadRequest();
    // "Analyse network messaging" on a network of the workspace: its master records the traffic.
    int AnalyzeNetwork(const CBroadcastNetwork& network);
    // The OPC server's programming: its definition file goes over the server's channel.
    int ProgramOPCServer(ChannelHandle serverChannel, const std::string& definitionPath);
    // Export Schema (673/674 on the active view, 961/962 on a schema node). 0 when the export was
    // posted or done, otherwise the reported id or 1 for a silent stop.
    int ExportSchema(bool enableImport, const ExportSource& source);
    // Export Schema from a schema node (961/962). With a hidden document, a multi-thread export
    // records the download date as nPromptSchemaSave says before it is posted, and the document
    // is closed again however the export ends.
    int ExportStation(bool enableImport, ExportSource source, const HiddenDocument* hidden);
    // Posts a prepared request (the OPC server's programming, a network analysis).
    void Post(CommOperation operation, std::unique_ptr<CommThreadRequest> request);

private:
    int Report(int id);
    int DownloadExecutionCode();
    int ImportSchema();
    void RecordDownloadDate(const HiddenDocument& hidden);

    Wiring m_wiring;
};

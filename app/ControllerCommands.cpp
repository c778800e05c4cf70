/*
 * Starts controller operations from menu commands. Normally a method makes its checks, packs a
 * CommThreadRequest and posts it to the communication thread, so 0 means the request was handed
 * on, not that the operation finished. In single-thread mode the matching hook in m_wiring does
 * the work before the call returns, or the command is refused. NewCommThreadRequest reports a
 * missing channel itself, so its callers just return kNoChannel. The hooks are optional and tested
 * before use. ExportStation wraps ExportSchema to save and close a hidden document around it.
 */
#include "app/ControllerCommands.h"

#include "comm/CommThread.h"
#include "comm/MonitorText.h"
#include "platform/Dispatcher.h"
#include "res/CommandIds.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NetworkTypes.h"
#include "workspace/NodeItem.h"

namespace {

struct CommandOperation
{
    int m_commandId;
    CommOperation m_operation;
    bool m_singleThread; // the framed link has this command
};

// Commands that need nothing beyond a channel. Downloading code and importing a schema carry data
// of their own, so Run handles them before it searches this table.
constexpr CommandOperation kCommands[] = {
    {cmd::EraseSchema, CommOperation::EraseSchema, true},
    {cmd::QueryVersion, CommOperation::QueryControlCodeVersion, true},
    {cmd::QuerySerial, CommOperation::QuerySerialNumber, true},
    {cmd::RestartDevice, CommOperation::RestartController, true},
    {cmd::TestIrda, CommOperation::TestIrdaAlignment, false},
};

const CommandOperation* Find(int commandId)
{
    for (const CommandOperation& command : kCommands)
        if (command.m_commandId == commandId)
            return &command;
    return nullptr;
}

} // namespace

CControllerCommands::CControllerCommands(Wiring wiring) : m_wiring(std::move(wiring)) {}

bool CControllerCommands::Handles(int commandId)
{
    return commandId == cmd::DownloadCode || commandId == cmd::ImportSchema || Find(commandId) != nullptr;
}

// The result object is made first because both paths fill it: the single-thread hook writes into
// its schema file here, while the thread receives it inside the request.
int CControllerCommands::ImportSchema()
{
    auto result = std::make_unique<SchemaImportResult>();
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode()) {
        if (!m_wiring.m_singleThreadImport)
            return 0;
        result->m_withExecution = false;
        result->m_error = m_wiring.m_singleThreadImport(result->m_schemaFile);
        // The hook's error code is returned without a call to Report, and the unfinished result is
        // dropped.
        if (result->m_error != 0)
            return result->m_error;
        if (m_wiring.m_importComplete)
            m_wiring.m_importComplete(std::move(result));
        return 0;
    }
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    request->m_import = std::move(result);
    Post(CommOperation::ImportSchema, std::move(request));
    return 0;
}

int CControllerCommands::DownloadExecutionCode()
{
    // The code is chosen before the mode is looked at, so both paths share the choice. No choice
    // ends the command with 1 and no error report.
    auto code = m_wiring.m_chooseExecutionCode ? m_wiring.m_chooseExecutionCode() : std::nullopt;
    if (!code)
        return 1;
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode())
        return m_wiring.m_singleThreadDownload ? m_wiring.m_singleThreadDownload(*code) : 0;
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    request->m_stream = std::move(*code);
    Post(CommOperation::ExportControlCode, std::move(request));
    return 0;
}

// Hands the id back so that a caller can report and return in one statement; 0 is passed through
// without a message.
int CControllerCommands::Report(int id)
{
    if (id != 0 && m_wiring.m_reportError)
        m_wiring.m_reportError(id);
    return id;
}

int CControllerCommands::Run(int commandId)
{
    if (commandId == cmd::DownloadCode)
        return DownloadExecutionCode();
    if (commandId == cmd::ImportSchema)
        return ImportSchema();
    const CommandOperation* command = Find(commandId);
    if (!command)
        return 0;
    // The mode is asked for anew at each command, so a change of setting takes effect with the
    // next one.
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode()) {
        if (!command->m_singleThread)
            return Report(kSingleThreadUnavailable);
        return m_wiring.m_singleThreadCommand ? m_wiring.m_singleThreadCommand(commandId) : 0;
    }
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    Post(command->m_operation, std::move(request));
    return 0;
}

// Builds a request with the default channel and port settings, or returns null after reporting.
// Callers must not report again, or the user would see the message twice.
std::unique_ptr<CommThreadRequest> CControllerCommands::NewCommThreadRequest()
{
    const auto channel = m_wiring.m_defaultChannel ? m_wiring.m_defaultChannel() : std::nullopt;
    // A running calibration counts as having no channel, even when a default one is set.
    if (!channel || (m_wiring.m_calibrationRunning && m_wiring.m_calibrationRunning())) {
        Report(kNoChannel);
        return nullptr;
    }
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = *channel;
    request->m_useIrdaPort = m_wiring.m_useIrdaPort && m_wiring.m_useIrdaPort();
    if (m_wiring.m_defaultCommPort)
        request->m_defaultCommPort = m_wiring.m_defaultCommPort();
    request->m_mayProbeSingleThread = m_wiring.m_defaultChannelIsSerial && m_wiring.m_defaultChannelIsSerial();
    return request;
}

// Takes ownership of the request; if no communication thread is wired, the request is destroyed
// here.
void CControllerCommands::Post(CommOperation operation, std::unique_ptr<CommThreadRequest> request)
{
    if (request && m_wiring.m_commThread)
        m_wiring.m_commThread().Post(operation, std::move(request));
}

int CControllerCommands::AnalyzeNetwork(const CBroadcastNetwork& network)
{
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode())
        return Report(kSingleThreadUnavailable);
    // Finds the first master station; -1 means none, and the loop stops as soon as an index is
    // set.
    int master = -1;
    for (int i = 0; i < network.GetMemberCount() && master < 0; ++i)
        if (network.GetStationTypeAt(i) == static_cast<uint8_t>(StationType::Master))
            master = i;
    if (master < 0) {
        if (m_wiring.m_showMessage)
            m_wiring.m_showMessage("You must download a schema to the network before performing the network analysis "
                                   "(no master station has been defined yet.)");
        return 1;
    }
    const CNodeItem* masterNode = network.GetMember(master);
    // A master entry without a node still gets asked about, with an empty title and its station
    // number.
    const std::string question = MonitorText(
        "Please make sure your serial communications cable is attached to the network master  before proceeding.  "
        "The master station is %s (station #%d).\n\nAlso, please note that the analysis process may briefly "
        "interrupt normal network traffic.",
        masterNode ? masterNode->GetTitle().c_str() : "", static_cast<int>(network.GetStationIdAt(master)));
    // Without the hook nobody can be asked, and the analysis goes ahead as if the answer were OK.
    if (m_wiring.m_askOkCancel && !m_wiring.m_askOkCancel(question))
        return 1;
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    // The thread gets a copy: the workspace goes on changing while the analysis runs.
    AnalyzedNetwork copy;
    copy.m_id = network.m_networkId;
    copy.m_name = network.GetName();
    copy.m_multiDrop = network.m_type == static_cast<uint8_t>(NetworkType::MultiDrop);
    // Entries without a node are left out, so the copy may hold fewer members than the network and
    // its positions need not match the network's indexes.
    for (int i = 0; i < network.GetMemberCount(); ++i)
        if (const CNodeItem* member = network.GetMember(i))
            copy.m_members.emplace_back(network.GetStationIdAt(i), member->GetTitle());
    request->m_network = std::move(copy);
    Post(CommOperation::AnalyzeNetwork, std::move(request));
    return 0;
}

// Builds its request by hand because NewCommThreadRequest would demand a default channel. The
// calibration check made there is therefore not made here.
int CControllerCommands::ProgramOPCServer(ChannelHandle serverChannel, const std::string& definitionPath)
{
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode())
        return Report(kSingleThreadUnavailable);
    // The server's own channel: the default channel plays no part.
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = serverChannel;
    request->m_useIrdaPort = m_wiring.m_useIrdaPort && m_wiring.m_useIrdaPort();
    request->m_definitionPath = definitionPath;
    Post(CommOperation::ProgramOPCServer, std::move(request));
    return 0;
}

// The steps run from refusals to side effects: the simulation, lock and generator checks and the
// station choice all come before messages are cleared and the job is prepared. Stopping at a hook
// gives 1 without a report from here; the other refusals report their id.
int CControllerCommands::ExportSchema(bool enableImport, const ExportSource& source)
{
    constexpr int kStopped = 1;
    if (source.m_isSimulating && source.m_isSimulating())
        return Report(kSimulationActive);
    if (source.m_unlock && !source.m_unlock())
        return kStopped;
    if (source.m_hasGenerators && source.m_hasGenerators())
        return Report(kHasGenerators);
    CNodeItem* node = nullptr;
    if (source.m_chooseStation && !source.m_chooseStation(node))
        return kStopped;
    if (source.m_clearMessages)
        source.m_clearMessages();
    if (node && source.m_refreshNetworks)
        source.m_refreshNetworks(*node);
    auto job = std::make_unique<SchemaExportJob>();
    job->m_enableImport = enableImport;
    // The one required hook: without it there is no job to send, and the export stops.
    if (!source.m_prepare || !source.m_prepare(node, *job))
        return kStopped;
    // The hook gets the job by reference and the job is destroyed on return, so the hook must be
    // finished with it by then.
    if (m_wiring.m_singleThreadMode && m_wiring.m_singleThreadMode())
        return m_wiring.m_singleThreadExport ? m_wiring.m_singleThreadExport(*job) : 0;
    // The request first: without a default channel nothing goes out, so nothing may be recorded
    // as downloaded either.
    auto request = NewCommThreadRequest();
    if (!request)
        return kNoChannel;
    // The last chance to stop: the request exists, but nothing has been posted.
    if (source.m_beforePost && !source.m_beforePost())
        return kStopped;
    job->m_handedOver = 1;
    if (source.m_onCancelled)
        job->m_onEnded = [onCancelled = source.m_onCancelled](int result) {
            if (result == CCommThread::kUserTerminated)
                Dispatcher().Post(onCancelled);
        };
    request->m_export = std::move(job);
    Post(CommOperation::ExportSchema, std::move(request));
    return 0;
}

// Decides from the stored setting, and if that says to ask, from the user's answer, whether the
// hidden document is saved. Without the setting's hook the rule is to ask; if asking is impossible
// too, nothing is saved.
void CControllerCommands::RecordDownloadDate(const HiddenDocument& hidden)
{
    const int rule = m_wiring.m_promptSchemaSave ? m_wiring.m_promptSchemaSave() : kAskToRecordDownloadDate;
    bool save = rule == kAlwaysRecordDownloadDate;
    if (rule == kAskToRecordDownloadDate && m_wiring.m_askRecordDownloadDate) {
        const IUserPrompts::DownloadDateAnswer answer = m_wiring.m_askRecordDownloadDate();
        // No leaves the setting as it was, whatever the list shows.
        save = answer.m_yes;
        const bool knownChoice =
            answer.m_choice >= kAskToRecordDownloadDate && answer.m_choice <= kNeverRecordDownloadDate;
        // The choice is stored only with a Yes, when it is in range and differs from the rule. A
        // Yes with kNeverRecordDownloadDate thus saves this time and stores the setting for later
        // downloads.
        if (answer.m_yes && knownChoice && answer.m_choice != rule && m_wiring.m_storePromptSchemaSave)
            m_wiring.m_storePromptSchemaSave(answer.m_choice);
    }
    if (save && hidden.m_save)
        hidden.m_save();
}

int CControllerCommands::ExportStation(bool enableImport, ExportSource source, const HiddenDocument* hidden)
{
    if (!hidden)
        return ExportSchema(enableImport, source);
    // The source is this method's own copy, so its hook can be replaced. The old hook is moved
    // into the new one and runs after the date is recorded; it can still stop the export.
    // ExportSchema calls this only once a request exists, so a missing channel records nothing.
    source.m_beforePost = [this, hidden, next = std::move(source.m_beforePost)] {
        RecordDownloadDate(*hidden);
        return !next || next();
    };
    // Closed on every way out, a throwing hook's too.
    struct CloseOnExit
    {
        const HiddenDocument& m_document;
        ~CloseOnExit()
        {
            if (m_document.m_close)
                m_document.m_close();
        }
    } closeOnExit{*hidden};
    return ExportSchema(enableImport, source);
}

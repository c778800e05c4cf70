/*
 * Runs the commands of an OPC-server node. ProgramServer and CreateConfigurationFile both process
 * the node first and stop on a positive result, then build its network records; one writes them to
 * a request folder and hands over a job, the other writes them to a path the user chooses.
 * StartServerOnly supplies a hand-over function that starts the server on a worker and posts the
 * outcome through the dispatcher.
 */
#include "app/OPCServerCommands.h"

#include "app/PreferencesData.h"
#include "app/UserPrompts.h"
#include "app/WorkerThreads.h"
#include "app/WorkspaceCommands.h"
#include "comm/IOPCServerProcess.h"
#include "comm/OPCServerStartup.h"
#include "platform/AtomicFile.h"
#include "platform/Dispatcher.h"
#include "platform/PrivateTempFolder.h"
#include "platform/Reporting.h"
#include "workspace/OPCConfigurationFile.h"
#include "workspace/OPCServerNodeItem.h"

#include <cstdlib>

namespace {

constexpr const char* kDefinitionNotSent =
    "The OPC server is running, but this version of Quillstone does not send it the definition: "
    "the server was not programmed.";

// A folder of its own for each request, so that a definition still being read by the
// communication thread is never replaced by the next request's.
std::string NewRequestFolder()
{
    // An empty base must be caught here, or the pattern would name a folder in the file system's
    // root.
    const std::string base = PrivateTempFolder();
    if (base.empty())
        return {};
    std::string pattern = base + "/opc-XXXXXX";
    // mkdtemp creates the folder and overwrites the XXXXXX in pattern itself, so pattern holds the
    // real name afterwards.
    return ::mkdtemp(pattern.data()) ? pattern : std::string{};
}

} // namespace

COPCServerCommands::COPCServerCommands(Services services) : m_services(std::move(services)) {}

void COPCServerCommands::ProcessServer(COPCServerNodeItem& node)
{
    m_services.m_workspaceCommands.ProcessNode(node);
}

bool COPCServerCommands::ProgramServer(COPCServerNodeItem& node)
{
    // Checked before anything else, so in mode 0 the node is not processed and no file is made.
    if (m_services.m_preferences.m_defaultCommThreadMode == 0) {
        m_services.m_reportError(kSingleThreadMode);
        return false;
    }
    if (m_services.m_workspaceCommands.ProcessNode(node, true) > 0)
        return false;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!EncodeOPCNetworkRecords(node.BuildNetworkRecords(), bytes, &error)) {
        m_services.m_prompts.ShowWarning(error);
        return false;
    }
    const std::string folder =
        m_services.m_makeRequestFolder ? m_services.m_makeRequestFolder() : NewRequestFolder();
    const std::string path = folder + "/" + kOPCDefinitionFileName;
    // The folder test comes first: with an empty folder, path would be "/" plus the file name, and
    // the write must not be tried.
    if (folder.empty() || !WriteFileAtomically(path, bytes)) {
        m_services.m_reportError(kFileCreationError);
        return false;
    }
    m_services.m_handOver(OPCProgramJob{path, node.GetServerChannel()});
    return true;
}

bool COPCServerCommands::CreateConfigurationFile(COPCServerNodeItem& node)
{
    if (m_services.m_workspaceCommands.ProcessNode(node, true) > 0)
        return false;
    // The path is asked for only once the node has been processed, and Cancel ends the command
    // without a message.
    const std::optional<std::string> path = m_services.m_chooseConfigurationPath();
    if (!path)
        return false;
    std::string error;
    if (!WriteOPCConfigurationFile(*path, node.BuildNetworkRecords(), &error)) {
        m_services.m_prompts.ShowWarning(error);
        return false;
    }
    return true;
}

std::function<void(OPCProgramJob)>
COPCServerCommands::StartServerOnly(CWorkerThreads& workers, std::shared_ptr<IOPCServerProcess> process)
{
    // workers is held by reference and must outlive the returned function; process is shared, so
    // each started task keeps it alive.
    return [&workers, process](OPCProgramJob) {
        workers.Start([process](std::stop_token stop) {
            const int result = EnsureOPCServerRunning(*process, stop);
            // A requested stop ends the task silently, whatever the result was.
            if (stop.stop_requested())
                return;
            // The reason is fetched on the worker and copied into the posted task, which therefore
            // does not touch process.
            const std::string reason = result == kNoOPCServer ? process->FailureReason() : std::string();
            Dispatcher().Post([result, reason] {
                if (result != 0)
                    ReportErrorWithReason(result, reason);
                else
                    MessageSink().AddMessageText(kDefinitionNotSent);
            });
        });
    };
}

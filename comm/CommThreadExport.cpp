// The export and import sequences of the communication thread.
#include "comm/BroadcastTable.h"
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/CommThread.h"
#include "comm/MonitorText.h"
#include "comm/NetworkConfig.h"
#include "comm/NetworkConfigMessage.h"

namespace {

// Moves a schema, and on export its network files, between this side and a controller.
// RunExportSchema and RunImportSchema open an operation, run their sequence and then close it
// through EndOperation, also when a step failed. A sequence is a chain of steps that return 0 or
// an error code, and the first non-zero code ends it. The control code version is read first
// because it decides what follows: from 180 on, a password logon precedes the transfer. The job or
// result lives in the request; the export destroys it at the end, the import hands it to the host
// on success.
constexpr uint16_t kPasswordVersion = 180;
constexpr uint8_t kImportBit = 2;
constexpr uint8_t kExportBit = 4;
constexpr int kCodeVersionTooOld = 28738;
constexpr uint8_t kSchemaId = 6;
constexpr uint8_t kSchemaImportDataId = 11;
constexpr uint8_t kResetStatisticsId = 45;
constexpr uint8_t kNetworkConfigId = 50;
constexpr uint8_t kSchemaFileId = 7;
constexpr uint8_t kExecutionImageId = 1;
constexpr int kPerformanceRounds = 50;
constexpr uint32_t kPerformanceRoundMs = 100;

// The controller's stored network conflicts with the job's only when both are the same network
// at the same, non-zero version and yet differ.
bool Conflicts(const NetworkConfigMessage::Network& stored, const std::string& configPath,
               const std::string& broadcastPath, const std::string& criticalPath, bool& failed)
{
    // A file that cannot be read sets failed and returns false, so the caller must test failed
    // before it trusts a "no conflict". The flag is never cleared here, which lets one variable
    // collect the outcome of several calls.
    CNetworkConfig config;
    CBroadcastTable nonCritical, critical;
    if (config.ReadFile(configPath) != 0 || nonCritical.ReadFile(broadcastPath) != 0 ||
        critical.ReadFile(criticalPath) != 0) {
        failed = true;
        return false;
    }
    // With the stored network 7 at version 3 and the job's 7 at version 3, the contents are
    // compared below; with the job's at version 4 there is no conflict, however different the
    // tables are.
    if (stored.m_config.GetNetworkId() != config.GetNetworkId() ||
        stored.m_config.GetNetworkVersion() != config.GetNetworkVersion() || config.GetNetworkVersion() == 0)
        return false;
    return !stored.m_config.Equals(config) || !stored.m_nonCritical.Equals(nonCritical) ||
           !stored.m_critical.Equals(critical);
}

} // namespace

int CCommThread::CheckExistingNetworks(const Step& step, SchemaExportJob& job)
{
    ShowStep("Retrieving existing network configuration ...");
    std::vector<uint8_t> reply;
    if (const int result = Get(step, kNetworkConfigId, reply))
        return result;
    NetworkConfigMessage stored;
    if (stored.Read(reply) != 0)
        return CommError::kSendFailed;
    bool failed = false;
    // A network kind the controller does not hold skips Conflicts altogether, so the job's files
    // for that kind are not read here and cannot make the check fail.
    const bool pointToPoint =
        stored.m_pointToPoint && Conflicts(*stored.m_pointToPoint, job.m_pointToPointConfigPath,
                                           job.m_pointToPointBroadcastPath, job.m_pointToPointCriticalPath, failed);
    const bool multiDrop = stored.m_multiDrop && Conflicts(*stored.m_multiDrop, job.m_multiDropConfigPath,
                                                           job.m_multiDropBroadcastPath, job.m_multiDropCriticalPath,
                                                           failed);
    if (failed)
        return CommError::kSendFailed;
    // Both questions come after both checks, so a damaged reply asks nothing.
    if (pointToPoint && !m_host.ResolveNetworkConflict(false, job, step.m_stop))
        return CommError::kSendFailed;
    if (multiDrop && !m_host.ResolveNetworkConflict(true, job, step.m_stop))
        return CommError::kSendFailed;
    return 0;
}

int CCommThread::SendSchema(const Step& step, SchemaExportJob& job)
{
    ShowStep("Exporting controller schema...");
    // A schema held in memory wins over a definition file; the file is used only without one. With
    // neither, the step ends in kSilentFailure and nothing is sent.
    if (job.m_schema)
        return Send(step, kSchemaId, job.m_schema->SaveToBuffer());
    if (job.m_definitionPath.empty())
        return kSilentFailure;
    return SendFile(step, kSchemaId, job.m_definitionPath);
}

int CCommThread::TestPerformance(const Step& step, const SchemaExportJob& job)
{
    // The statistics are reset first so that the figures read after the wait cover only this run:
    // 50 rounds of 100 ms, about five seconds, with the progress going from 2 to 100 percent.
    if (const int result = Send(step, kResetStatisticsId, {}))
        return result;
    ShowStep("Testing schema performance");
    for (int round = 1; round <= kPerformanceRounds; ++round) {
        if (UserAbortWithin(kPerformanceRoundMs, step.m_stop)) {
            PrintUserAbort(step);
            return kUserTerminated;
        }
        m_monitor.SetProgressPercent(2 * round);
    }
    uint32_t neededMs = 0;
    if (const int result = GetResources(step, neededMs))
        return result;
    // Without a schema in memory the requested time counts as 0, so any needed time above 0 brings
    // the warning. The warning does not change the result; a shortage reported by GetResources
    // does, and it returns before this comparison.
    const uint32_t requestedMs = job.m_schema ? job.m_schema->Image().loopTimeMs : 0;
    if (requestedMs < neededMs)
        m_host.ShowLoopTimeWarning(neededMs, requestedMs);
    return 0;
}

int CCommThread::ExportSchemaSequence(const Step& step, SchemaExportJob& job)
{
    uint16_t version = 0;
    if (const int result = GetControlCodeVersion(step, version))
        return result;
    if (version >= kPasswordVersion)
        if (const int result = PasswordLogon(step, kExportBit))
            return result;
    if (version < job.m_requiredVersion)
        return kCodeVersionTooOld;
    if (job.m_hasNetworks) {
        // The check comes before the erase, so a user who declines to resolve a conflict leaves
        // the controller's schema in place.
        if (const int result = CheckExistingNetworks(step, job))
            return result;
        if (const int result = SendErase(step, false))
            return result;
        // The entries refer to the job's path strings without copying them, which holds because
        // the job outlives this loop. The files go out in table order, and the first that fails
        // ends the export with the rest unsent.
        const struct
        {
            const char* m_text;
            uint8_t m_id;
            const std::string& m_path;
        } files[] = {
            {"Exporting point-to-point broadcast table...", 24, job.m_pointToPointBroadcastPath},
            {"Exporting point-to-point critical broadcast table...", 16, job.m_pointToPointCriticalPath},
            {"Exporting point-to-point network configuration file...", 51, job.m_pointToPointConfigPath},
            {"Exporting multi-drop broadcast table...", 22, job.m_multiDropBroadcastPath},
            {"Exporting multi-drop critical broadcast table...", 17, job.m_multiDropCriticalPath},
            {"Exporting multi-drop network configuration file...", 23, job.m_multiDropConfigPath},
        };
        for (const auto& file : files) {
            ShowStep(file.m_text);
            if (const int result = SendFile(step, file.m_id, file.m_path))
                return result;
        }
    } else if (const int result = SendErase(step, false)) {
        return result;
    }
    // The image is written for the controller it goes to.
    if (job.m_schema)
        job.m_schema->Image().controllerVersion = version;
    // Set only once the earlier steps have succeeded, directly before the schema goes out. The
    // version above must also be stored by now, because SendSchema serializes the image.
    job.m_handedOver = 1;
    if (const int result = SendSchema(step, job))
        return result;
    if (job.m_testPerformance)
        if (const int result = TestPerformance(step, job))
            return result;
    if (job.m_enableImport) {
        ShowStep("Exporting schema import information...");
        return SendFile(step, kSchemaImportDataId, job.m_schemaFilePath);
    }
    return 0;
}

int CCommThread::RunExportSchema(const Step& step)
{
    if (!step.m_request.m_export)
        return kSilentFailure;
    int result = BeginOperation(step);
    if (result == 0)
        result = ExportSchemaSequence(step, *step.m_request.m_export);
    // The callback is moved out before the job is destroyed, since it is a member of the job. It
    // runs last, after the operation has ended, and so receives the final result rather than that
    // of the sequence.
    auto onEnded = std::move(step.m_request.m_export->m_onEnded);
    step.m_request.m_export.reset();
    result = EndOperation(step, result);
    // At shut-down nobody is left to take anything back.
    if (onEnded && !step.m_stop.stop_requested())
        onEnded(result);
    return result;
}

int CCommThread::ImportSequence(const Step& step, SchemaImportResult& import)
{
    uint16_t version = 0;
    if (const int result = GetControlCodeVersion(step, version))
        return result;
    import.m_codeVersion = version;
    if (version >= kPasswordVersion)
        if (const int result = PasswordLogon(step, kImportBit))
            return result;
    ShowStep("Retrieving schema file...");
    if (const int result = Get(step, kSchemaFileId, import.m_schemaFile))
        return result;
    ShowStep("Retrieving schema execution file...");
    // An older controller, or an import that did not ask for it, ends here successfully with
    // m_execution left as it was; only the schema file has been fetched.
    if (version < kPasswordVersion || !import.m_withExecution)
        return 0;
    return Get(step, kExecutionImageId, import.m_execution);
}

int CCommThread::RunImportSchema(const Step& step)
{
    if (!step.m_request.m_import)
        return kSilentFailure;
    int result = BeginOperation(step);
    if (result == 0)
        result = ImportSequence(step, *step.m_request.m_import);
    // The result object records the outcome of the sequence, before EndOperation can replace the
    // code. It is moved to the host only when the ended operation also reports 0; otherwise it
    // stays in the request.
    step.m_request.m_import->m_error = result;
    result = EndOperation(step, result);
    if (result == 0)
        m_host.OnImportComplete(std::move(step.m_request.m_import));
    return result;
}

// The operations the communication thread performs, each bracketed by begin and end.
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/CommThread.h"
#include "comm/IOPCServerProcess.h"
#include "platform/FileBytesWithReason.h"
#include "comm/MonitorText.h"
#include "comm/NetworkAnalysisReport.h"
#include "comm/NetworkConfigMessage.h"
#include "platform/PrivateTempFolder.h"

#include <cctype>
#include <fstream>
#include <cstdint>

namespace {

// Runs one requested operation from start to finish on the communication thread. Perform binds the
// request and the stop token into a Step and either handles a short operation itself or passes it
// to a Run method. These mostly share one shape: begin, go on only while the result is 0, and end
// in every case once begun, with EndOperation supplying the final code. User questions and printed
// reports are placed outside that bracket where possible. Progress and text go through the
// monitor, dialogs through the host, and long waits watch both the user's abort and the stop
// token.
constexpr uint8_t kResetStatisticsId = 45;
constexpr uint8_t kControllerIdentifierId = 37;
constexpr uint8_t kControlCodeId = 14;
constexpr uint32_t kVerifyStepMs = 100;
constexpr int kVerifySteps = 50;
constexpr uint16_t kPasswordVersion = 180;
constexpr uint8_t kEraseBit = 1;
constexpr int64_t kLargestSerialNumber = 2'147'483'647;

// The dialog's text as a signed decimal number: leading blanks skipped, the digits up to the
// first other character, none giving 0. Past the largest serial number the value stays above it.
int64_t LeadingInteger(const std::string& text)
{
    // Examples: "  12ab" gives 12, "abc" gives 0 and "-5" gives -5, which RunSetSerialNumber
    // rejects.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Digits are still consumed after the limit is passed but no longer added, so a very long
    // input cannot overflow: the value stays below 21,474,836,480, which fits easily in 64 bits.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (value <= kLargestSerialNumber)
            value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

} // namespace

int CCommThread::Perform(CommOperation operation, CommThreadRequest& request, std::stop_token stop)
{
    const Step step{request, stop};
    switch (operation) {
    case CommOperation::QueryControlCodeVersion:
    case CommOperation::QueryHardwareInfo:
    case CommOperation::QueryStationIds:
    case CommOperation::QueryPassword:
    case CommOperation::QuerySerialNumber:
    case CommOperation::QueryResources:
        return RunQuery(step, operation);
    case CommOperation::ExitToOperatingSystem:
    case CommOperation::ExitToPASSER1Link:
    case CommOperation::RestartController: {
        // The three operations differ only in this byte, which SendRestart also uses to choose its
        // progress text: '[' restarts, ']' exits to the link and '_' exits to the operating
        // system.
        const uint8_t dataByte = operation == CommOperation::RestartController   ? '['
                                 : operation == CommOperation::ExitToPASSER1Link ? ']'
                                                                                 : '_';
        int result = BeginOperation(step);
        if (result == 0)
            result = SendRestart(step, dataByte);
        return EndOperation(step, result);
    }
    case CommOperation::ResetStatistics: {
        int result = BeginOperation(step);
        if (result == 0)
            result = Send(step, kResetStatisticsId, {});
        return EndOperation(step, result);
    }
    case CommOperation::QueryControllerIdentifier: {
        int result = BeginOperation(step);
        if (result == 0) {
            ShowStep("Querying controller identifier...");
            // The volume number reaches the user as the channel's monitor line.
            std::vector<uint8_t> reply;
            result = Get(step, kControllerIdentifierId, reply);
        }
        return EndOperation(step, result);
    }
    case CommOperation::EraseSchema: {
        // Each step runs only if the one before gave 0, yet EndOperation is reached on every path.
        // The logon has to precede the erase, and is skipped for versions below 180.
        int result = BeginOperation(step);
        uint16_t version = 0;
        if (result == 0)
            result = GetControlCodeVersion(step, version);
        if (result == 0 && version >= kPasswordVersion)
            result = PasswordLogon(step, kEraseBit);
        if (result == 0)
            result = SendErase(step, false);
        return EndOperation(step, result);
    }
    case CommOperation::SetHardwareCapabilities: {
        int result = BeginOperation(step);
        if (result == 0)
            result = SendDeviceCapabilities(step, kDeviceDescriptor);
        return EndOperation(step, result);
    }
    case CommOperation::SetSerialNumber:
        return RunSetSerialNumber(step);
    case CommOperation::ExportControlCode:
        return RunExportControlCode(step);
    case CommOperation::TestIrdaAlignment:
        return RunIrdaTest(step);
    case CommOperation::RetrieveNetworkConfig:
        return RunRetrieveNetworkConfig(step);
    case CommOperation::AnalyzeNetwork:
        return RunAnalyzeNetwork(step);
    case CommOperation::ProgramOPCServer:
        return RunProgramOPCServer(step);
    case CommOperation::ExportSchema:
        return RunExportSchema(step);
    case CommOperation::ImportSchema:
        return RunImportSchema(step);
    default:
        // Operations whose sequence is not part of this thread answer nothing.
        return 0;
    }
}

int CCommThread::RunQuery(const Step& step, CommOperation operation)
{
    // The text is built while the operation is open but shown after EndOperation, so the box does
    // not hold the operation open and appears only if the ending succeeded too. Text formatted
    // from a failed query is therefore never displayed.
    int result = BeginOperation(step);
    std::string text;
    ICommOperationHost::Box box = ICommOperationHost::Box::information;
    if (result == 0) {
        switch (operation) {
        case CommOperation::QueryControlCodeVersion: {
            uint16_t version = 0;
            result = GetControlCodeVersion(step, version);
            // The version is held in hundredths: 180 is shown as 1.80.
            text = MonitorText("Control Code Version:  %3.2f", version / 100.0);
            break;
        }
        case CommOperation::QueryHardwareInfo: {
            std::string descriptor;
            result = GetDeviceCapabilities(step, descriptor);
            text = MonitorText("Model Number: %s", descriptor.c_str());
            break;
        }
        case CommOperation::QueryStationIds: {
            uint8_t rs232 = 0, rs485 = 0;
            result = GetStationIds(step, rs232, rs485);
            text = MonitorText("RS232 Station ID: %u      RS485 Station ID: %u", unsigned{rs232}, unsigned{rs485});
            break;
        }
        case CommOperation::QueryPassword: {
            std::vector<uint8_t> reply;
            result = GetPassword(step, reply);
            // The characters may be read only on success, because only then has GetPassword made
            // sure of at least 7 bytes. Byte 0 is the mask of protected operations and bytes 1 to
            // 6 are the password. Taking c_str() ends the shown text at the first NUL.
            if (result == 0) {
                std::string password(reply.begin() + 1, reply.begin() + 7);
                text = MonitorText("Communication Password: %s", password.c_str());
            }
            box = ICommOperationHost::Box::plain;
            break;
        }
        case CommOperation::QuerySerialNumber: {
            uint32_t serial = 0;
            result = GetSerialNumber(step, serial);
            // The number is shown as signed, so a controller value of 0xFFFFFFFF reads -1. Values
            // set through RunSetSerialNumber stay within the positive range.
            text = MonitorText("Controller Serial Number:  %ld", static_cast<long>(static_cast<int32_t>(serial)));
            break;
        }
        default: {
            // The channel prints the figures; only a shortage is worth a box.
            uint32_t loopTimeMs = 0;
            // A successful query leaves the text empty, and the test at the end then shows no box.
            // A shortage leaves as the result code instead.
            result = GetResources(step, loopTimeMs);
            break;
        }
        }
    }
    result = EndOperation(step, result);
    if (result == 0 && !text.empty())
        m_host.ShowResult(box, text);
    return result;
}

int CCommThread::RunSetSerialNumber(const Step& step)
{
    // The question is asked and checked before BeginOperation, so cancelling or typing a number
    // out of range returns without having opened an operation.
    const auto typed = m_host.AskText("Serial Number:", step.m_stop);
    if (!typed)
        return kSilentFailure;
    const int64_t value = LeadingInteger(*typed);
    // Accepts 0 to 2,147,483,647. Typing 2147483648 yields exactly that value and is refused here,
    // before the cast to 32 bits could hide the excess. Text without digits counts as 0 and is
    // accepted.
    if (value < 0 || value > kLargestSerialNumber)
        return kNegativeSerialNumber;
    int result = BeginOperation(step);
    if (result == 0)
        result = SendSerialNumber(step, static_cast<uint32_t>(value));
    return EndOperation(step, result);
}

int CCommThread::RunExportControlCode(const Step& step)
{
    int result = BeginOperation(step);
    if (result == 0) {
        ShowStep("Exporting control code...");
        result = Send(step, kControlCodeId, step.m_request.m_stream);
    }
    if (result == 0) {
        ShowStep("Verifying download...");
        // Waits up to 50 times 100 ms, about five seconds, while the progress climbs in steps of 2
        // to 100 percent. The loop sends nothing to the controller; a stop request ends it early.
        for (int i = 1; i <= kVerifySteps && !step.m_stop.stop_requested(); ++i) {
            Sleep(kVerifyStepMs, step.m_stop);
            m_monitor.SetProgressPercent(2 * i);
        }
        // The restart must not start before the user read why.
        m_host.ReportErrorAndWait(kRestartNeeded, step.m_stop);
        // The stop token is tested again because the stop may have come during the wait or while
        // the message was open. In that case no restart is sent.
        if (step.m_stop.stop_requested())
            result = kUserTerminated;
        else
            result = SendRestart(step, '[');
    }
    return EndOperation(step, result);
}

int CCommThread::RunIrdaTest(const Step& step)
{
    // Uses ResumeForOperation where the other operations use BeginOperation. When the request does
    // not use the infrared port, the test consists only of this and the ending.
    int result = ResumeForOperation(step);
    if (result == 0 && step.m_request.m_useIrdaPort) {
        ShowAlignmentPrompt();
        // Pings go on until the user cancels (or the channel refuses them).
        do
            result = PingOnce(step);
        while (result == 0 || result == kAlignedLate);
        ClearProgressLines();
    }
    result = EndOperation(step, result);
    // Cancelling is the normal way out of the endless ping loop, so it is reported as success. The
    // mapping comes after EndOperation, which still sees the real code.
    return result == kUserTerminated ? 0 : result;
}

int CCommThread::RunRetrieveNetworkConfig(const Step& step)
{
    constexpr uint8_t kNetworkConfigId = 50;
    int result = BeginOperation(step);
    std::vector<uint8_t> reply;
    if (result == 0) {
        ShowStep("Retrieving ORBILAN Configuration...");
        result = Get(step, kNetworkConfigId, reply);
    }
    // The operation is closed before the reply is parsed and printed, since everything from here
    // on works on the bytes already received. A reply that Read rejects returns its code without
    // printing a table.
    result = EndOperation(step, result);
    if (result != 0)
        return result;
    NetworkConfigMessage message;
    if (const int read = message.Read(reply))
        return read;
    const auto print = [this](const std::string& line) { m_monitor.AddMonitorLine(line); };
    struct Names
    {
        const char* m_kind;
        const char* m_prefix;
    };
    // Prints one kind of network as three tables and writes each to the private temporary folder,
    // under a name starting with the prefix: "PT" gives PTNetConfig.tmp, PTBroadcast.tmp and
    // PTCriticalBroadcast.tmp. The prefix keeps the two kinds from overwriting each other. A null
    // network prints one line and leaves the files alone.
    const auto show = [&](const NetworkConfigMessage::Network* network, const Names& names, bool firstGap) {
        const std::string kind = names.m_kind;
        const std::string prefix = names.m_prefix;
        if (!network) {
            print(kind + " Network is not installed");
            return;
        }
        if (firstGap)
            print("");
        print(kind + " Network Configuration Table");
        network->m_config.WriteFile(PrivateTempPath(prefix + "NetConfig.tmp"));
        network->m_config.Dump(print);
        print("");
        print(kind + " Non-Critical Broadcast Table");
        network->m_nonCritical.WriteFile(PrivateTempPath(prefix + "Broadcast.tmp"));
        network->m_nonCritical.Dump(print);
        print("");
        print(kind + " Critical Broadcast Table");
        network->m_critical.WriteFile(PrivateTempPath(prefix + "CriticalBroadcast.tmp"));
        network->m_critical.Dump(print);
    };
    print(" ");
    show(message.m_pointToPoint.get(), {"RS-232", "PT"}, true);
    print(" ");
    show(message.m_multiDrop.get(), {"RS-485", "MD"}, false);
    return 0;
}

bool CCommThread::UserAbortWithin(uint32_t ms, std::stop_token stop)
{
    constexpr uint32_t kSliceMs = 20;
    // The wait is cut into slices of at most 20 ms so that an abort is noticed quickly: 100 ms
    // become five sleeps, each preceded by a check. The check after the loop catches an abort
    // during the last slice. True means aborted, false that the full time passed.
    for (uint32_t waited = 0; waited < ms; waited += kSliceMs) {
        if (m_userAbort.TryWait() || stop.stop_requested())
            return true;
        Sleep(std::min(kSliceMs, ms - waited), stop);
    }
    return m_userAbort.TryWait() || stop.stop_requested();
}

void CCommThread::PrintUserAbort(const Step& step)
{
    m_monitor.AddMonitorLine(MonitorText("***  User aborted communications  -- Channel %d  ***",
                                         static_cast<int>(step.m_request.m_channel & 0xFF)));
}

int CCommThread::RunAnalyzeNetwork(const Step& step)
{
    constexpr uint8_t kRequestAnalysisId = 39;
    constexpr uint8_t kAnalysisDataId = 40;
    constexpr int kSeconds = 40;
    constexpr uint32_t kSecondMs = 1000;
    if (!step.m_request.m_network)
        return kSilentFailure;
    // A reference into the request, not a copy; the report built at the end still uses it, so the
    // request must keep its network until this method returns.
    const AnalyzedNetwork& network = *step.m_request.m_network;
    int result = BeginOperation(step);
    if (result == 0) {
        ShowStep("Requesting network analysis...");
        // One data byte selects the network to analyze: 1 for multi-drop, 0 for point-to-point.
        result = Send(step, kRequestAnalysisId, {static_cast<uint8_t>(network.m_multiDrop ? 1 : 0)});
    }
    if (result == 0) {
        m_monitor.SetProgressPercent(0);
        m_monitor.SetProgressText(0, "Analyzing network performance...");
        m_monitor.SetProgressText(1, MonitorText("Time remaining: %d seconds", kSeconds));
        m_monitor.SetProgressText(2, "");
        // Counts from 39 down to 1, one second each, so the wait lasts about 39 seconds. The first
        // pass ends at 1 * 100 / 40 = 2 percent, the last at 39 * 100 / 40 = 97. An abort sets the
        // result, which also skips the retrieval below.
        for (int left = kSeconds - 1; left >= 1 && result == 0; --left) {
            if (UserAbortWithin(kSecondMs, step.m_stop)) {
                PrintUserAbort(step);
                result = kUserTerminated;
                break;
            }
            m_monitor.SetProgressText(1, MonitorText("Time remaining: %d second%s", left, left == 1 ? "" : "s"));
            m_monitor.SetProgressPercent((kSeconds - left) * 100 / kSeconds);
        }
    }
    std::vector<uint8_t> payload;
    if (result == 0) {
        m_monitor.SetProgressPercent(0);
        m_monitor.SetProgressText(0, "Retrieving performance statistics...");
        m_monitor.SetProgressText(1, "");
        m_monitor.SetProgressText(2, "");
        result = Get(step, kAnalysisDataId, payload);
    }
    result = EndOperation(step, result);
    // Past this point the operation is closed and the payload complete; a failure or an abort
    // prints no report and leaves the last saved recording untouched.
    if (result != 0)
        return result;
    CNetworkAnalysisReport report(&network);
    report.Parse(payload);
    report.Print([this](const std::string& line) { m_monitor.AddMonitorLine(line); });
    // The raw recording stays for a later look; a file that cannot be made is not worth a box.
    std::ofstream saved(PrivateTempPath("LastOrbilanAnalysis.dat"), std::ios::binary | std::ios::trunc);
    saved.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    return 0;
}

int CCommThread::SendFile(const Step& step, uint8_t id, const std::string& path)
{
    // Larger than any file a controller or the OPC server takes.
    constexpr uint64_t kLargestFile = 64ull << 20;
    std::vector<uint8_t> bytes;
    std::string reason;
    // The whole file is read before anything is sent, so an unreadable file, or one above the
    // limit of 64 MiB (67,108,864 bytes), fails without starting a transfer.
    if (!ReadWholeFileWithReason(path, kLargestFile, "sent", bytes, reason))
        return CommError::kSendFailed;
    return Send(step, id, std::move(bytes));
}

int CCommThread::LockOPCServer(const Step& step, bool lock)
{
    constexpr uint8_t kLockId = 46;
    constexpr uint8_t kUnlockId = 47;
    ShowStep(lock ? "Locking the OPC Server..." : "Unlocking the OPC Server...");
    return Send(step, lock ? kLockId : kUnlockId, {});
}

int CCommThread::StartOPCServer(const Step& step)
{
    if (!m_opcServer)
        return kNoOPCServer;
    // Already up: it is programmed as it is.
    if (m_opcServer->WaitForOPCServerReady(0, step.m_stop))
        return 0;
    std::string path;
    if (!m_opcServer->FindOPCServerPath(path)) {
        // The reason is kept in the thread object because the returned code alone cannot say why
        // the path was not found.
        m_failureReason = m_opcServer->FailureReason();
        return kNoOPCServer;
    }
    if (!m_opcServer->LaunchProgram(path) || !m_opcServer->WaitForOPCServerReady(kOPCServerStartMs, step.m_stop))
        return kOPCServerDidNotStart;
    return LockOPCServer(step, true);
}

int CCommThread::RunProgramOPCServer(const Step& step)
{
    // A failed begin shows in the sends that follow.
    BeginOperation(step);
    m_monitor.SetProgressText(0, "Initializing the OPC Server...");
    m_monitor.SetProgressText(2, "");
    int result = StartOPCServer(step);
    m_monitor.SetProgressText(0, "Programming the OPC Server...");
    m_monitor.SetProgressText(2, "");
    if (result == 0) {
        // The job carries nothing but the definition path, which lets SendSchema be shared with
        // the export to a controller.
        SchemaExportJob job;
        job.m_definitionPath = step.m_request.m_definitionPath;
        result = SendSchema(step, job);
    }
    if (result == 0)
        result = LockOPCServer(step, false);
    return EndOperation(step, result);
}

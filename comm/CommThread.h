#pragma once

#include "comm/CommOperationHost.h"
#include "comm/CommThreadRequest.h"
#include "platform/Event.h"
#include "platform/Reporting.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

class CChannelManager;
class IOPCServerProcess;

// The controller operations of multi-thread mode, run one at a time in the order they were
// posted. The thread's body is Run, started by the application's worker threads; every wait
// ends within a slice on the transfer's completion, the user's abort, the channel's failure
// signal or stop. Results are 0 or a string-table id (1: silently cancelled).
class CCommThread
{
public:
    static constexpr int kSilentFailure = 1;
    static constexpr int kUserTerminated = 28772;
    static constexpr int kLowResources = 28780;
    static constexpr int kResourcesUnverified = 28768;
    static constexpr int kNegativeSerialNumber = 28710;
    static constexpr int kSingleThreadController = 28785;
    static constexpr int kRestartNeeded = 29456;
    static constexpr int kAlignedLate = 28735;
    static constexpr int kNoOPCServer = 28776;
    static constexpr int kOPCServerDidNotStart = 28777;
    static constexpr uint32_t kOPCServerStartMs = 10'000;
    static constexpr uint8_t kPcStation = 126;
    // A wait with a limit that passed (internal, never reported).
    static constexpr int kTimedOut = -1;
    static constexpr const char* kDeviceDescriptor = "KTX4100-DC-28-C";

    CCommThread(CChannelManager& channels, ICommOperationHost& host,
                INetworkMonitor& monitor = NetworkMonitor());
    virtual ~CCommThread();
    CCommThread(const CCommThread&) = delete;
    CCommThread& operator=(const CCommThread&) = delete;

    // Any thread: queues the operation; the thread owns the request from here.
    void Post(CommOperation operation, std::unique_ptr<CommThreadRequest> request);
    // True while an operation is queued or running.
    bool HasOperationPending() const;
    // The progress dialog's Cancel: the first wait that sees it ends with 28772.
    void RequestUserAbort() { m_userAbort.Set(); }

    // The thread's body: performs posted operations until stop, then frees what is still queued.
    void Run(std::stop_token stop);

    // Whether a controller answers the single-thread handshake on the default port; asked when a
    // transfer timed out. By default nobody does.
    void SetSingleThreadProbe(std::function<bool(const CommThreadRequest&)> probe)
    {
        m_probeSingleThread = std::move(probe);
    }
    // Finds, starts and awaits the local OPC server before it is programmed.
    void SetOPCServerProcess(IOPCServerProcess* process) { m_opcServer = process; }
    // Called on this thread when the last queued operation has ended.
    void SetIdleCallback(std::function<void()> onIdle) { m_onIdle = std::move(onIdle); }
    // The pauses of the sequences (verification, settling); tests shorten them.
    void SetSleep(std::function<void(uint32_t, std::stop_token)> sleep) { m_sleep = std::move(sleep); }

protected:
    struct Step
    {
        CommThreadRequest& m_request;
        std::stop_token m_stop;
    };

    virtual int Perform(CommOperation operation, CommThreadRequest& request, std::stop_token stop);

    int BeginOperation(const Step& step);
    // Begin without the IRDA alignment: abort and failure reset, channel resumed, dialog open.
    int ResumeForOperation(const Step& step);
    void ShowAlignmentPrompt();
    void ClearProgressLines();
    int EndOperation(const Step& step, int result);
    void ShowStep(const std::string& text);
    void Sleep(uint32_t ms, std::stop_token stop);

    // Transfers: a get fills reply, a send waits for its confirmation.
    int Get(const Step& step, uint8_t id, std::vector<uint8_t>& reply);
    int Send(const Step& step, uint8_t id, std::vector<uint8_t> data);

    int GetControlCodeVersion(const Step& step, uint16_t& version);
    int GetStationIds(const Step& step, uint8_t& rs232, uint8_t& rs485);
    int GetSerialNumber(const Step& step, uint32_t& serial);
    int GetPassword(const Step& step, std::vector<uint8_t>& reply);
    int GetResources(const Step& step, uint32_t& loopTimeMs);
    int GetDeviceCapabilities(const Step& step, std::string& descriptor);
    int SendErase(const Step& step, bool keepCommunication);
    int SendSerialNumber(const Step& step, uint32_t serial);
    int SendDeviceCapabilities(const Step& step, const std::string& descriptor);
    int SendRestart(const Step& step, uint8_t dataByte);
    int PasswordLogon(const Step& step, uint8_t operationBit);
    int PingOnce(const Step& step);

    CChannelManager& m_channels;
    ICommOperationHost& m_host;
    INetworkMonitor& m_monitor;

private:
    struct Queued
    {
        CommOperation m_operation;
        std::unique_ptr<CommThreadRequest> m_request;
    };
    enum class WaitEnd
    {
        finished,
        confirmed,
    };

    // waitRetiring: a refusal because the same message is still in flight is retried for a moment
    // (the alignment ping wants the refusal at once).
    int Submit(const Step& step, uint8_t id, uint8_t source, uint8_t destination, uint8_t flags,
               std::vector<uint8_t> data, const std::shared_ptr<CTransferCompletion>& completion,
               bool waitRetiring = true);
    int WaitFor(const Step& step, CTransferCompletion& completion, WaitEnd end, uint32_t limitMs = 0);
    // The result of a wait whose transfer (or confirmation) came to its end.
    static int Reached(const CTransferCompletion& completion, WaitEnd end, CEvent& failure);
    int RunQuery(const Step& step, CommOperation operation);
    int RunSetSerialNumber(const Step& step);
    int RunExportControlCode(const Step& step);
    int RunIrdaTest(const Step& step);
    int RunRetrieveNetworkConfig(const Step& step);
    int RunAnalyzeNetwork(const Step& step);
    int RunProgramOPCServer(const Step& step);
    int RunExportSchema(const Step& step);
    int RunImportSchema(const Step& step);
    int ExportSchemaSequence(const Step& step, SchemaExportJob& job);
    int CheckExistingNetworks(const Step& step, SchemaExportJob& job);
    int SendSchema(const Step& step, SchemaExportJob& job);
    int TestPerformance(const Step& step, const SchemaExportJob& job);
    int ImportSequence(const Step& step, SchemaImportResult& import);
    int StartOPCServer(const Step& step);
    int LockOPCServer(const Step& step, bool lock);
    int SendFile(const Step& step, uint8_t id, const std::string& path);
    // Waits ms for the user's abort (or stop), true when it came.
    bool UserAbortWithin(uint32_t ms, std::stop_token stop);
    void PrintUserAbort(const Step& step);
    int AlignIrda(const Step& step);

    mutable std::mutex m_queueLock;
    std::condition_variable_any m_queueChanged;
    std::deque<Queued> m_queue;
    bool m_running = false;
    CEvent m_userAbort{EventReset::automatic};
    // Remembered for the thread's life, so the user is asked only when the controller's differs.
    std::string m_password;
    std::function<bool(const CommThreadRequest&)> m_probeSingleThread;
    std::function<void(uint32_t, std::stop_token)> m_sleep;
    std::function<void()> m_onIdle;
    IOPCServerProcess* m_opcServer = nullptr;
    // Why the operation that just ended failed, where its result id alone does not say (the
    // communication thread's own).
    std::string m_failureReason;
};

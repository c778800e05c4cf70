#pragma once

#include "comm/ExecutionCodeFile.h"
#include "comm/FramedLinkFrames.h"
#include "comm/HardwareInfo.h"
#include "comm/LinkPort.h"
#include "comm/SingleThreadExportJob.h"
#include "comm/SingleThreadLinkHost.h"
#include "comm/SingleThreadLinkPolicy.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The framed 9,600-baud link to controllers that do not speak the packet protocol. Headless and
// callable from any thread: it serves one command at a time, and a caller that comes while a
// command or a Begin/End session runs (a second thread, or a command pumped during a wait) gets
// 28765 and changes nothing. Every command opens and closes the port itself.
class CSingleThreadLink
{
public:
    // The per-command ceilings of a reply's data, which the controller's length field may not pass.
    static constexpr int32_t kMaxCalibrationReply = 223;
    static constexpr int32_t kMaxSchemaReply = 16 * 1024 * 1024;
    static constexpr int32_t kMaxSmallReply = 256;

    CSingleThreadLink(ILinkPort& port, ISingleThreadLinkHost& host,
                      CSingleThreadLinkPolicy policy = CSingleThreadLinkPolicy::Workbench());

    // The port that Begin connects to (the default COM port of the preferences).
    void SetPortNumber(int portNumber) { m_portNumber = portNumber; }
    int PortNumber() const { return m_portNumber; }
    // Asks the packet protocol whether a controller answers it; until set, nobody answers.
    void SetMultiThreadProbe(std::function<bool()> probe) { m_probeMultiThread = std::move(probe); }
    // The key stream of execution-code files, fresh from the start on each call; until set, a
    // scrambled send gives 28680 and sends nothing.
    void SetExecutionCodeKeys(std::function<ExecutionCodeFile::KeyStream()> keys)
    {
        m_executionCodeKeys = std::move(keys);
    }
    // Ends the running command at once (from any thread); it then gives 28772. A cancel ends that
    // command only: the next one, within the same Begin/End session too, runs normally.
    void Cancel();
    // Serves the calling thread with another host until reset with null: a worker's session
    // shows no box and blocks no input, while other threads keep the link's own host.
    void SetThreadHost(ISingleThreadLinkHost* host);
    const CSingleThreadLinkPolicy& Policy() const { return m_policy; }

    // Commands.
    int ExportSchema(const CSingleThreadExportJob& job);
    int DownloadExecutionCode(const std::vector<uint8_t>& code);
    int EraseSchema();
    int QueryControlCodeVersion();
    int QuerySerialNumber();
    int ResetController();
    int RetrieveSchema(std::vector<uint8_t>& schemaFile);
    bool ProbeSingleThreadProtocol();
    // Flash repair: takes the controller to its operating-system prompt. True only when
    // connecting failed.
    bool ExitToDosPrompt();
    // Flash repair: types the repair sequence at the prompt with its pauses. 0 on success, 1 when
    // the port would not open or a write failed; the port is closed on every path.
    int TypeFlashRepairCommands();

    // Calibration, between Begin and End on the thread that called Begin.
    int Begin(bool checkVersion);
    int End();
    int RetrieveCalibration(std::vector<uint8_t>& record);
    int SendCalibration(const std::vector<uint8_t>& rowStream);
    int ReadAnalogInput(uint16_t channelCode, std::array<uint8_t, 2>& value);
    int SetAnalogOutput(uint16_t channelCode, uint16_t value);

    // Building blocks (the caller holds the link: within a command or a Begin/End session).
    int OpenPort(int portNumber);
    // After a failed OpenPort: the port, its device and the system's reason (empty for a number
    // out of range, refused before any device is touched).
    const std::string& OpenFailureDetail() const { return m_openFailureDetail; }
    int ClosePort();
    int Handshake();
    int GetVersion(uint8_t& version);
    int GetHardwareInfo(uint8_t version, CHardwareInfo& info);
    int SendFrame(uint8_t command, const uint8_t* data, int32_t length, uint8_t value,
                  const std::string& progressText);
    // Sends the stream as one frame. Scrambled, the stream is an execution-code file: the frame
    // carries its unscrambled code, each chunk unscrambled and checked before it leaves, and a
    // failed check (28682) or a file of impossible length (28680) sends nothing more.
    int SendStream(uint8_t command, const std::vector<uint8_t>& stream, uint8_t value,
                   const std::string& progressText, bool scrambled = false);
    int SendRestart(uint8_t how);
    int SendLayout(const std::vector<uint8_t>& schemaFile);
    // Reads one reply. An acknowledgement gives its length and status and no data; other
    // replies longer than maxLength (or negative) are refused with 28749.
    int ReadReply(uint8_t& character, std::vector<uint8_t>& data, int32_t& length, uint8_t& status,
                  const std::string& progressText, int32_t maxLength);
    int ReadReplyToStream(uint8_t& character, uint8_t& status, std::vector<uint8_t>& stream,
                          const std::string& progressText, int32_t maxLength);
    void PurgeOnError();
    // Writes text as it is, no framing; true when the write succeeded.
    bool WriteRawText(const std::string& text);
    // Waits on the clock with the wait hook running; false when cancelled.
    bool Wait(uint32_t ms);

    // 0 for a success status, else the id the status stands for.
    static int StatusResult(uint8_t status, int failure);

private:
    class COperationGuard;
    friend class COperationGuard;

    // The Begin and End algorithms, for commands that already hold the link.
    int Connect(bool checkVersion);
    // The restart command's body, for a caller that already holds the link.
    int RestartOnItsOwnConnection();
    int Disconnect();
    bool AcquireCommand();
    bool AcquireSessionOperation();
    void ReleaseOperation();
    int ReadExact(uint8_t* data, size_t size, uint32_t windowMs, int timeoutResult);
    int WriteAll(const uint8_t* data, size_t size);
    int SendAcknowledge(uint8_t value, int32_t length);
    // Gives the next chunk of a frame's data (count bytes) or the id that ends the send.
    using ChunkSource = std::function<int(size_t count, const uint8_t*& chunk)>;
    // Writes the frame and its data chunk by chunk; a chunk is taken before anything of it, or the
    // frame when it is the first, is written.
    int SendChunks(uint8_t command, int32_t length, uint8_t value, const std::string& progressText,
                   const ChunkSource& source);
    // A reply that must be an acknowledgement: anything else purges and gives 28749.
    int ReadAcknowledge(int32_t& length, uint8_t& status);
    // Sends a command, waits pauseMs, and reads a data reply that must carry the expected
    // character and at least minimumBytes; otherwise purges and gives wrongReply.
    int RequestData(uint8_t command, const uint8_t* data, int32_t length, uint8_t expected,
                    size_t minimumBytes, int32_t maxLength, std::vector<uint8_t>& reply, int wrongReply,
                    uint32_t pauseMs = 0);
    // Sends a command with its data and reads the acknowledgement that must follow.
    int RequestAcknowledge(uint8_t command, const std::vector<uint8_t>& data, const std::string& progressText,
                           int32_t& length, uint8_t& status, uint32_t pauseMs = 0);
    int ReadReplyInto(uint8_t& character, int32_t& length, uint8_t& status, std::vector<uint8_t>& sink,
                      const std::string& progressText, int32_t maxLength);
    void ShowProgress(const std::string& text, int64_t done, int64_t total, int& lastPercent);
    int ReportAndReturn(int result);

    // Hands each call to the thread host when the caller is its thread, else to the link's own.
    class CHostSwitch : public ISingleThreadLinkHost
    {
    public:
        explicit CHostSwitch(ISingleThreadLinkHost& host) : m_own(host) {}
        void Set(ISingleThreadLinkHost* host);
        void ShowStatusText(const std::string& text) override { Current().ShowStatusText(text); }
        void BeginBusy() override { Current().BeginBusy(); }
        void EndBusy() override { Current().EndBusy(); }
        void WaitHook() override { Current().WaitHook(); }
        int ReportError(int id) override { return Current().ReportError(id); }
        void ShowInformation(const std::string& text) override { Current().ShowInformation(text); }
        bool AskOkCancel(int id) override { return Current().AskOkCancel(id); }
        void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) override
        {
            Current().ShowLoopTimeWarning(minimumLoopMs, requestedLoopMs);
        }
        void ReportPortFailureReason(const std::string& reason) override
        {
            Current().ReportPortFailureReason(reason);
        }
        int ReportErrorWithReason(int id, const std::string& detail) override
        {
            return Current().ReportErrorWithReason(id, detail);
        }

    private:
        ISingleThreadLinkHost& Current();
        ISingleThreadLinkHost& m_own;
        std::mutex m_lock;
        ISingleThreadLinkHost* m_threadHost = nullptr;
        std::thread::id m_thread;
    };

    ILinkPort& m_port;
    CHostSwitch m_hostSwitch;
    ISingleThreadLinkHost& m_host;
    std::string m_openFailureDetail;
    const CSingleThreadLinkPolicy m_policy;
    std::function<bool()> m_probeMultiThread;
    std::function<ExecutionCodeFile::KeyStream()> m_executionCodeKeys;
    std::atomic<int> m_portNumber{1};

    std::mutex m_ownerLock;
    std::thread::id m_owner;
    bool m_sessionOpen = false;
    bool m_inOperation = false;
    std::atomic<bool> m_cancelled{false};
    bool m_busyShown = false;
};

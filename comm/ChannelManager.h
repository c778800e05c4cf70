#pragma once

#include "comm/Channel.h"
#include "comm/CommPort.h"
#include "comm/TransferRequest.h"
#include "platform/Reporting.h"

#include <array>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

// The process's communication channels: each a port served by its own thread and request
// queue. Any thread may open, pause, resume, close and submit; the channel threads call back
// here to start, complete and report transfers. Free slots are reused with a new generation, so
// that a stale handle gives 28765 rather than reaching another channel.
class CChannelManager
{
public:
    static constexpr size_t kMaxChannels = 254;
    static constexpr uint8_t kPcStation = 126;
    static constexpr uint8_t kAttachedStation = 127;
    static constexpr uint8_t kMultiDropPcStation = 32;
    static constexpr uint32_t kPassthroughPingPeriodMs = 1000;
    static constexpr int kPassthroughPingCount = 10;

    // Answer bytes for other stations' messages 3 and 9.
    struct Answers
    {
        uint16_t m_version = 0;
        uint8_t m_informationId = 0;
        uint8_t m_askedId = 0;
        uint8_t m_askedSource = 0;
        uint8_t m_askedDestination = 0;
        uint8_t m_requestingStation = 0;
    };

    explicit CChannelManager(INetworkMonitor& monitor = NetworkMonitor());
    ~CChannelManager();
    CChannelManager(const CChannelManager&) = delete;
    CChannelManager& operator=(const CChannelManager&) = delete;

    // Before the first open: how COM numbers become devices, the mode-0 flow choice and tables.
    void SetPortOptions(const CommPortOptions& options);
    void SetAnswers(const Answers& answers);

    int OpenChannel(uint8_t networkKind, uint8_t hardwareMode, uint8_t ownStation, uint8_t portNumber,
                    ChannelHandle& channel);
    int CloseChannel(ChannelHandle channel);
    int CloseAllChannels();
    // The port's status byte (0 for a bad handle), read once the channel thread has aborted what
    // was queued and closed the port.
    uint8_t PauseChannel(ChannelHandle channel);
    int ResumeChannel(ChannelHandle channel);
    // Resume and pause for users that share a channel (an operation and HMI simulations on the
    // default channel): the channel runs while anyone holds it and pauses when the last one lets
    // go. Release returns the port's status byte, as a pause does.
    int HoldChannel(ChannelHandle channel);
    uint8_t ReleaseChannel(ChannelHandle channel);
    // The closed port of a paused channel for someone who opens the device himself: false when
    // the channel runs (another user holds it). Until ReturnPort nobody resumes the channel; a
    // hold or resume asked meanwhile takes effect then.
    bool LendPort(ChannelHandle channel);
    void ReturnPort(ChannelHandle channel);
    int SetChannelRole(ChannelHandle channel, uint8_t role);
    int SubmitTransfer(const TransferRequest& request);
    // Shares the channel's life: valid after a close until released.
    std::shared_ptr<CLinkState> GetLinkState(ChannelHandle channel);
    std::shared_ptr<CRequestQueue> GetQueue(ChannelHandle channel);
    // The channel's own failure signal (set when a transfer of the channel fails).
    std::shared_ptr<CEvent> FailureSignal(ChannelHandle channel);
    // Forgets a failure nobody waited for (an earlier operation's, an HMI simulation's), so that
    // an operation that begins now ends only on its own.
    int ResetFailureSignal(ChannelHandle channel);
    int LoadBroadcastTable(ChannelHandle channel, const std::string& path);
    int LoadNetworkConfig(ChannelHandle channel, const std::string& path);
    // The last channel opened on a memory pipe, while it is open.
    std::optional<ChannelHandle> MemoryPipeChannel() const;
    size_t OpenChannelCount() const;

    // Periodic traffic.
    int SchedulePings(ChannelHandle channel, uint32_t periodMs, int failures, int sends);
    int StopPinging(ChannelHandle channel);
    int ScheduleBroadcasts(ChannelHandle channel);
    int StopBroadcasts(ChannelHandle channel);
    // 1 when queued or merged into the waiting record.
    int SendRemoteSync(ChannelHandle channel, bool critical, uint8_t messageId, uint8_t broadcastId,
                       uint16_t value);

    // Called by the channel threads.
    void PollChannel(CChannel& channel);
    void AbortQueuedMessages(CChannel& channel);
    int OnIncomingHeader(CChannel& channel, uint8_t id, uint8_t source, uint8_t destination);
    int OnMessageReceived(CChannel& channel, TransferNode& node);
    void OnMessageSent(CChannel& channel, TransferNode& node);
    void ReportSendProgress(CChannel& channel, const TransferNode& node);
    void ReportReceiveProgress(CChannel& channel, const TransferNode& node);
    void OnTransferFinished(CChannel& channel, QueuedMessage& message, int result);

    // The same on a channel object (the handle forms look the channel up and call these).
    void SchedulePingsOn(CChannel& channel, uint32_t periodMs, int failures, int sends);
    void StopPingingOn(CChannel& channel);

    INetworkMonitor& Monitor() { return m_monitor; }

private:
    struct Slot
    {
        std::shared_ptr<CChannel> m_channel;
        uint32_t m_generation = 0;
    };

    std::shared_ptr<CChannel> Find(ChannelHandle channel) const;
    void Print(const std::string& line) { m_monitor.AddMonitorLine(line); }
    // The error's text between the two marker lines, and the detail (when there is one) under it.
    void PrintErrorBlock(CChannel& channel, int error, const std::string& detail = {});
    int SubmitLocked(CChannel& channel, const TransferRequest& request);
    void ReportReceived(CChannel& channel, TransferNode& node, std::vector<std::string>& lines);
    int ReceivePassthrough(CChannel& channel, TransferNode& node, int depth);
    int QueueSlaveRequests(CChannel& channel, const TransferNode& node, std::vector<std::string>& lines);
    void FailPendingPassthrough(CChannel& channel);
    int PrepareAnswer(CChannel& channel, uint8_t id, uint8_t destination);
    int OnMessageReceivedAt(CChannel& channel, TransferNode& node, int depth);

    INetworkMonitor& m_monitor;
    mutable std::shared_mutex m_slotsLock;
    std::array<Slot, kMaxChannels> m_slots{};
    std::optional<ChannelHandle> m_pipeChannel;
    CommPortOptions m_options;
    Answers m_answers;
};

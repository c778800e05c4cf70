#pragma once

#include "comm/CommPort.h"
#include "comm/CommPortOwner.h"
#include "comm/RequestQueue.h"
#include "comm/StopSignal.h"
#include "platform/Event.h"

#include <atomic>
#include <memory>
#include <thread>

class CChannelManager;

// One open channel: its port, its request queue and the thread that serves them. The thread
// ends through the stop signal (which every wait of the port watches) and is joined.
class CChannel : public ICommPortOwner
{
public:
    CChannel(CChannelManager& manager, const CommPortConfig& config, const CommPortOptions& options);
    ~CChannel() override;
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    // Starts the thread; realTime asks for the real-time scheduling class (normal when refused).
    void Start(bool realTime);
    void StopAndJoin();
    bool IsStopping() const { return m_stop.IsSet(); }

    void Pause() { m_pause.Set(); }
    void Resume() { m_resume.Set(); }

    CCommPort& Port() { return *m_port; }
    CRequestQueue& Queue() { return m_queue; }
    CLinkState& Link() { return m_port->Link(); }
    // Set when one of this channel's transfers fails.
    CEvent& FailureSignal() { return m_failure; }
    bool RunsRealTime() const { return m_realTime.load(); }

    // Waits ms (stop ends the wait); false when stopped.
    bool Sleep(uint32_t ms);
    // The listen role shows at most one box until a transfer succeeds.
    bool TakeBoxAllowance() { return !m_boxShown.exchange(true); }
    void RestoreBoxAllowance() { m_boxShown.store(false); }

    // ICommPortOwner: to the manager.
    int OnIncomingHeader(CCommPort& port, uint8_t id, uint8_t source, uint8_t destination) override;
    int OnMessageReceived(CCommPort& port, TransferNode& node) override;
    void OnMessageSent(CCommPort& port, TransferNode& node) override;
    void ReportSendProgress(CCommPort& port, const TransferNode& node) override;
    void ReportReceiveProgress(CCommPort& port, const TransferNode& node) override;
    void OnTransferFinished(CCommPort& port, QueuedMessage& message, int result) override;
    void ShowPortError(int id) override;

private:
    void Run();

    CChannelManager& m_manager;
    CStopSignal m_stop;
    CEvent m_pause{EventReset::automatic};
    CEvent m_resume{EventReset::automatic};
    CEvent m_failure{EventReset::automatic};
    std::unique_ptr<CCommPort> m_port;
    CRequestQueue m_queue;
    std::atomic<bool> m_boxShown{false};
    std::atomic<bool> m_realTime{false};
    std::thread m_thread;
};

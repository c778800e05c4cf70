#pragma once

#include "comm/CommPort.h"
#include "comm/CommPortOwner.h"
#include "comm/RequestQueue.h"
#include "comm/StopSignal.h"
#include "platform/Event.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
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

    // Returns once the thread has aborted what was queued and closed the port (at once when
    // already paused, stopped, or called from the channel's own thread), so that whoever pauses
    // may open the device itself.
    void Pause();
    // Cancels a pause not yet acted on; a resume of a running channel leaves nothing behind. While
    // the port is lent the resume waits for its return.
    void Resume();
    bool IsPaused() const;
    // Lends the closed port of a paused channel to someone who opens the device himself (the
    // single-thread probe): false when the channel runs. Until ReturnPort the channel stays
    // paused, whoever asks to resume it meanwhile.
    bool LendPort();
    void ReturnPort();
    // The count of users sharing the channel after this one came or went (never below 0).
    int AddHolder() { return ++m_holders; }
    int RemoveHolder()
    {
        int holders = m_holders.load();
        while (holders > 0 && !m_holders.compare_exchange_weak(holders, holders - 1)) {
        }
        return holders > 0 ? holders - 1 : 0;
    }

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
    void ShowPortError(int id, const std::string& detail) override;

private:
    void Run();

    CChannelManager& m_manager;
    CStopSignal m_stop;
    // Pause and resume as states rather than events, so that neither can linger and undo the
    // other later.
    mutable std::mutex m_pauseLock;
    std::condition_variable m_pauseChanged;
    bool m_pauseWanted = false;
    bool m_paused = false;
    bool m_running = false;
    bool m_lent = false;
    bool m_resumeAfterLend = false;
    CEvent m_failure{EventReset::automatic};
    std::unique_ptr<CCommPort> m_port;
    CRequestQueue m_queue;
    std::atomic<bool> m_boxShown{false};
    std::atomic<bool> m_realTime{false};
    std::atomic<int> m_holders{0};
    std::thread m_thread;
};

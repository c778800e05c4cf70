/*
 * Runs one communication channel on its own thread: Run calls the manager's PollChannel over and
 * over and looks at the stop signal and the pause flags between rounds. Pause, Resume and the
 * lending of the port only change flags under m_pauseLock; the thread acts on them, so a pause
 * closes the port on the thread that uses it. Port events come back through the owner callbacks,
 * which hand them to the manager with this channel in place of the port.
 */
#include "comm/Channel.h"

#include "comm/ChannelManager.h"
#include "platform/MillisecondClock.h"
#include "platform/Reporting.h"

#include <pthread.h>
#include <sched.h>
#include <utility>

CChannel::CChannel(CChannelManager& manager, const CommPortConfig& config, const CommPortOptions& options)
    : m_manager(manager), m_port(std::make_unique<CCommPort>(*this, m_stop, config, options))
{
    // A point-to-point port answers from the start; a multi-drop one once it answered a ping.
    m_port->SetEnabled(config.m_networkKind == CCommPort::kPointToPoint);
}

CChannel::~CChannel()
{
    // The thread uses the port and the queue, so it must end before the members go; after an
    // earlier StopAndJoin there is nothing left to join.
    StopAndJoin();
}

void CChannel::Start(bool realTime)
{
    {
        // Set before the thread exists: a Pause right after Start must find the channel running
        // and wait, not return with the port about to open.
        std::lock_guard lock(m_pauseLock);
        m_running = true;
    }
    m_thread = std::thread([this] { Run(); });
    if (realTime) {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        // Without the right to real-time scheduling the thread stays at normal priority.
        m_realTime.store(pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &param) == 0);
    }
}

// Call it from a thread other than the channel's own, since a thread cannot join itself.
void CChannel::StopAndJoin()
{
    m_stop.Set();
    if (m_thread.joinable())
        m_thread.join();
    // Run has already closed the port on its way out; this call covers a channel that was never
    // started.
    m_port->Close();
}

bool CChannel::Sleep(uint32_t ms)
{
    constexpr uint32_t kSliceMs = 10;
    const uint32_t start = ReadClockMs();
    while (!m_stop.IsSet()) {
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), start);
        if (elapsed >= ms)
            return true;
        // A wait of 25 ms sleeps 10, 10 and 5, so a stop is noticed after about one slice.
        DelayMs(std::min(kSliceMs, ms - elapsed));
    }
    return false;
}

void CChannel::Pause()
{
    constexpr auto kStopCheck = std::chrono::milliseconds(20);
    std::unique_lock lock(m_pauseLock);
    // A resume waiting for a lent port is taken back: the channel stays paused.
    m_resumeAfterLend = false;
    if (m_paused || !m_running)
        return;
    m_pauseWanted = true;
    // The channel's own thread would wait for itself below; Run acts on the flag once PollChannel
    // returns.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    // A Resume clears m_pauseWanted and ends this wait too, so a return does not prove a pause;
    // LendPort checks m_paused itself. Setting the stop signal does not notify the condition
    // variable, hence the check every 20 ms.
    while (m_pauseWanted && !m_paused && m_running && !m_stop.IsSet())
        m_pauseChanged.wait_for(lock, kStopCheck);
}

void CChannel::Resume()
{
    {
        std::lock_guard lock(m_pauseLock);
        if (m_lent) {
            m_resumeAfterLend = true;
            return;
        }
        m_pauseWanted = false;
        m_paused = false;
    }
    m_pauseChanged.notify_all();
}

bool CChannel::LendPort()
{
    std::lock_guard lock(m_pauseLock);
    if (!m_paused || m_lent)
        return false;
    m_lent = true;
    m_resumeAfterLend = false;
    return true;
}

void CChannel::ReturnPort()
{
    bool resume = false;
    {
        std::lock_guard lock(m_pauseLock);
        if (!m_lent)
            return;
        m_lent = false;
        resume = std::exchange(m_resumeAfterLend, false);
    }
    // Resume takes m_pauseLock itself and would be deferred again while m_lent is set, so it runs
    // after the lock is released and the flag cleared.
    if (resume)
        Resume();
}

bool CChannel::IsPaused() const
{
    std::lock_guard lock(m_pauseLock);
    return m_paused;
}

void CChannel::Run()
{
    constexpr auto kStopCheck = std::chrono::milliseconds(20);
    for (;;) {
        m_manager.PollChannel(*this);
        if (m_stop.IsSet())
            break;
        bool pause = false;
        {
            std::lock_guard lock(m_pauseLock);
            pause = m_pauseWanted;
        }
        if (pause) {
            // Aborting may write to the line, so it comes before Close; it runs outside
            // m_pauseLock so that Resume and IsPaused need not wait for it.
            m_manager.AbortQueuedMessages(*this);
            m_port->Close();
            std::unique_lock lock(m_pauseLock);
            // A resume that came while the queue was being aborted leaves the channel running.
            if (m_pauseWanted) {
                m_pauseWanted = false;
                m_paused = true;
                m_pauseChanged.notify_all();
                while (m_paused && !m_stop.IsSet())
                    m_pauseChanged.wait_for(lock, kStopCheck);
            }
            if (m_stop.IsSet())
                break;
        }
    }
    m_port->Close();
    {
        std::lock_guard lock(m_pauseLock);
        // Lets a waiting Pause return, since no thread is left to act on it.
        m_running = false;
    }
    m_pauseChanged.notify_all();
}

int CChannel::OnIncomingHeader(CCommPort&, uint8_t id, uint8_t source, uint8_t destination)
{
    return m_manager.OnIncomingHeader(*this, id, source, destination);
}

int CChannel::OnMessageReceived(CCommPort&, TransferNode& node)
{
    return m_manager.OnMessageReceived(*this, node);
}

void CChannel::OnMessageSent(CCommPort&, TransferNode& node)
{
    m_manager.OnMessageSent(*this, node);
}

void CChannel::ReportSendProgress(CCommPort&, const TransferNode& node)
{
    m_manager.ReportSendProgress(*this, node);
}

void CChannel::ReportReceiveProgress(CCommPort&, const TransferNode& node)
{
    m_manager.ReportReceiveProgress(*this, node);
}

void CChannel::OnTransferFinished(CCommPort&, QueuedMessage& message, int result)
{
    m_manager.OnTransferFinished(*this, message, result);
}

void CChannel::ShowPortError(int id, const std::string& detail)
{
    // A listening port reopens at every poll: one box until a transfer succeeds.
    if (m_port->Role() != CCommPort::kRoleListen || TakeBoxAllowance())
        ReportErrorWithReason(id, detail);
}

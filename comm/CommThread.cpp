#include "comm/CommThread.h"

#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/CommPort.h"
#include "platform/MillisecondClock.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Each wait looks at the user's abort, the channel's failure and stop at least this often.
constexpr auto kWaitSlice = 20ms;
constexpr uint32_t kBeginSettleMs = 100;
constexpr uint32_t kProbeSettleMs = 1000;
constexpr int kCountedAlignments = 3;
constexpr int kTransferPriority = 1;
constexpr uint8_t kConfirmed = 2;

} // namespace

CCommThread::CCommThread(CChannelManager& channels, ICommOperationHost& host, INetworkMonitor& monitor)
    : m_channels(channels), m_host(host), m_monitor(monitor),
      m_sleep([](uint32_t ms, std::stop_token stop) { ClockSource().SleepMs(ms, stop); })
{
}

CCommThread::~CCommThread() = default;

void CCommThread::Post(CommOperation operation, std::unique_ptr<CommThreadRequest> request)
{
    if (!request)
        return;
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back({operation, std::move(request)});
    }
    m_queueChanged.notify_all();
}

bool CCommThread::HasOperationPending() const
{
    std::lock_guard lock(m_queueLock);
    return m_running || !m_queue.empty();
}

void CCommThread::Run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        Queued next;
        {
            std::unique_lock lock(m_queueLock);
            if (!m_queueChanged.wait(lock, stop, [this] { return !m_queue.empty(); }))
                break;
            next = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = true;
        }
        m_failureReason.clear();
        const int result = Perform(next.m_operation, *next.m_request, stop);
        if (result != 0 && !stop.stop_requested()) {
            if (m_failureReason.empty())
                m_host.ReportError(result);
            else
                m_host.ReportErrorWithReason(result, m_failureReason);
        }
        next.m_request.reset();
        bool idle = false;
        {
            std::lock_guard lock(m_queueLock);
            m_running = false;
            idle = m_queue.empty();
        }
        if (idle && m_onIdle)
            m_onIdle();
    }
    // Requests nobody will perform are freed with the thread's end.
    std::lock_guard lock(m_queueLock);
    m_queue.clear();
    m_running = false;
}

void CCommThread::Sleep(uint32_t ms, std::stop_token stop)
{
    if (!stop.stop_requested())
        m_sleep(ms, stop);
}

void CCommThread::ShowStep(const std::string& text)
{
    m_monitor.SetProgressPercent(0);
    m_monitor.SetProgressText(0, text);
    m_monitor.SetProgressText(1, "");
    m_monitor.SetProgressText(2, "");
}

int CCommThread::BeginOperation(const Step& step)
{
    const int resumed = ResumeForOperation(step);
    if (resumed != 0 || !step.m_request.m_useIrdaPort)
        return resumed;
    return AlignIrda(step);
}

int CCommThread::ResumeForOperation(const Step& step)
{
    m_userAbort.Reset();
    // A failure nobody waited for (an earlier operation's, a simulation's) is not this one's.
    m_channels.ResetFailureSignal(step.m_request.m_channel);
    const int resumed = m_channels.HoldChannel(step.m_request.m_channel);
    m_host.OnOperationBegin(true, true, step.m_request.m_useIrdaPort);
    Sleep(kBeginSettleMs, step.m_stop);
    return resumed;
}

void CCommThread::ShowAlignmentPrompt()
{
    m_monitor.SetProgressText(0, "PLEASE ALIGN IRDA PORTS");
    m_monitor.SetProgressText(1, "");
    m_monitor.SetProgressText(2, "Ports are aligned when indicator below turns green");
    m_monitor.SetProgressPercent(0);
    m_host.ShowIrdaNotAligned();
}

void CCommThread::ClearProgressLines()
{
    for (int line = 0; line < 3; ++line)
        m_monitor.SetProgressText(line, "");
}

int CCommThread::AlignIrda(const Step& step)
{
    ShowAlignmentPrompt();
    int result = 0;
    for (int counted = 0; counted < kCountedAlignments;) {
        result = PingOnce(step);
        if (result == kAlignedLate)
            continue;
        if (result == kUserTerminated)
            break;
        ++counted;
    }
    ClearProgressLines();
    return result;
}

int CCommThread::EndOperation(const Step& step, int result)
{
    // The user who cancelled sees the dialog close at once: the pause below waits for the
    // transfer on the wire to end (seconds on a slow line), which the controller must still
    // receive whole, and no probe follows a cancel.
    const bool cancelled = result == kUserTerminated;
    if (cancelled)
        m_host.OnOperationEnd();
    // An HMI simulation sharing the default channel keeps it running.
    const uint8_t status = m_channels.ReleaseChannel(step.m_request.m_channel);
    bool userAborted = false;
    // The probe opens the device itself: only while the channel is paused and stays so. A channel
    // that another user keeps running has the port in use, and nobody may resume it under the
    // probe (the probe would find the port held, or take it from the channel).
    if (status != 0 && !cancelled && step.m_request.m_mayProbeSingleThread &&
        !step.m_stop.stop_requested() && m_probeSingleThread && m_channels.LendPort(step.m_request.m_channel)) {
        if (UserAbortWithin(kProbeSettleMs, step.m_stop))
            userAborted = !step.m_stop.stop_requested();
        else if (m_probeSingleThread(step.m_request))
            result = kSingleThreadController;
        m_channels.ReturnPort(step.m_request.m_channel);
    }
    // The dialog still offers Cancel while the operation ends (the probe takes seconds): a user
    // who pressed it meant to stop, and a failure found before is not worth a box any more.
    if (!cancelled && result != 0 && (userAborted || m_userAbort.TryWait()))
        result = kUserTerminated;
    if (!cancelled)
        m_host.OnOperationEnd();
    return result;
}

int CCommThread::Submit(const Step& step, uint8_t id, uint8_t source, uint8_t destination, uint8_t flags,
                        std::vector<uint8_t> data, const std::shared_ptr<CTransferCompletion>& completion,
                        bool waitRetiring)
{
    TransferRequest request;
    request.m_channel = step.m_request.m_channel;
    request.m_id = id;
    request.m_source = source;
    request.m_destination = destination;
    request.m_flags = flags;
    request.m_priority = kTransferPriority;
    request.m_data = std::move(data);
    request.m_completion = completion;
    // A get of the same message that just finished may still be retiring its record for a moment
    // (its waiter is told before the record goes): give it that moment before refusing.
    const int kRetireTries = waitRetiring ? 20 : 0;
    constexpr auto kRetireWait = std::chrono::milliseconds(10);
    int result = m_channels.SubmitTransfer(request);
    for (int i = 0; i < kRetireTries && result == CommError::kInProgress && !step.m_stop.stop_requested(); ++i) {
        std::this_thread::sleep_for(kRetireWait);
        result = m_channels.SubmitTransfer(request);
    }
    return result;
}

int CCommThread::WaitFor(const Step& step, CTransferCompletion& completion, WaitEnd end, uint32_t limitMs)
{
    const auto failure = m_channels.FailureSignal(step.m_request.m_channel);
    if (!failure)
        return CommError::kInvalidChannel;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const bool reached = end == WaitEnd::finished ? completion.WaitFinished(kWaitSlice)
                                                      : completion.WaitConfirmation(kWaitSlice);
        if (reached)
            return Reached(completion, end, *failure);
        if (m_userAbort.TryWait() || step.m_stop.stop_requested())
            return kUserTerminated;
        if (failure->TryWait()) {
            // The channel finishes the transfer before it signals the failure: the transfer's own
            // end says what went wrong.
            if (end == WaitEnd::finished && completion.IsFinished())
                return Reached(completion, end, *failure);
            return CommError::kSendFailed;
        }
        if (limitMs != 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(limitMs))
            return kTimedOut;
    }
}

int CCommThread::Reached(const CTransferCompletion& completion, WaitEnd end, CEvent& failure)
{
    if (end == WaitEnd::confirmed)
        return completion.ConfirmationState() == kConfirmed ? 0 : CommError::kSendFailed;
    if (completion.Outcome() == TransferOutcome::done)
        return 0;
    failure.Reset();
    switch (completion.Result()) {
    // A serial port that would not open has shown why: one failure, one box.
    case CommError::kInvalidPort:
    case CommError::kPointToPointInit:
    case CommError::kMultiDropInit:
        return kSilentFailure;
    default:
        return CommError::kSendFailed;
    }
}

int CCommThread::Get(const Step& step, uint8_t id, std::vector<uint8_t>& reply)
{
    auto completion = std::make_shared<CTransferCompletion>();
    if (const int refused = Submit(step, id, step.m_request.m_destination, kPcStation, 0, {}, completion))
        return refused;
    if (const int result = WaitFor(step, *completion, WaitEnd::finished))
        return result;
    reply = completion->Reply();
    return reply.empty() ? CommError::kMessageError : 0;
}

int CCommThread::Send(const Step& step, uint8_t id, std::vector<uint8_t> data)
{
    m_monitor.SetProgressPercent(0);
    auto completion = std::make_shared<CTransferCompletion>();
    if (const int refused = Submit(step, id, kPcStation, step.m_request.m_destination,
                                   CCommPort::kFlagConfirmationWanted, std::move(data), completion))
        return refused;
    if (const int result = WaitFor(step, *completion, WaitEnd::finished))
        return result;
    return WaitFor(step, *completion, WaitEnd::confirmed);
}

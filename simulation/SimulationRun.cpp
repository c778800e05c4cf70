#include "simulation/SimulationRun.h"

#include "platform/MillisecondClock.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"
#include "simulation/TextLineDriver.h"

#include <algorithm>
#include <utility>

CSimulationRun::~CSimulationRun()
{
    Stop();
}

SimulationState CSimulationRun::GetState() const
{
    if (m_stopped)
        return SimulationState::stopped;
    return m_paused ? SimulationState::paused : SimulationState::running;
}

bool CSimulationRun::IsStartEnabled(bool simulationLocked, bool hmiView,
                                    bool documentSimulatingElsewhere) const
{
    if (m_paused)
        return true;
    return m_stopped && (hmiView || !simulationLocked) && !documentSimulatingElsewhere;
}

uint32_t CSimulationRun::SleepBetweenScansMs(uint32_t loopTimeMs)
{
    return loopTimeMs >= 2 * kLongestSleepBetweenScansMs ? kLongestSleepBetweenScansMs : loopTimeMs / 2;
}

bool CSimulationRun::Start(CExecSchema& schema, std::function<void()> onStop)
{
    if (!m_stopped)
        return false;
    m_stopEvent.Reset();
    m_doneEvent.Reset();
    m_pauseEvent.Reset();
    m_resumeEvent.Reset();
    m_scanCount.store(0, std::memory_order_release);
    m_resumeCount.store(0, std::memory_order_release);
    m_threadPaused.store(false, std::memory_order_release);
    m_schema = &schema;
    m_onStop = std::move(onStop);
    m_stopped = false;
    m_paused = false;
    m_thread = std::jthread([this, &schema](std::stop_token stop) { ThreadProc(stop, schema); });
    return true;
}

bool CSimulationRun::Pause()
{
    if (m_stopped || m_paused)
        return false;
    m_pauseEvent.Set();
    m_paused = true;
    return true;
}

bool CSimulationRun::Resume()
{
    if (m_stopped || !m_paused)
        return false;
    m_resumeEvent.Set();
    m_paused = false;
    return true;
}

bool CSimulationRun::Stop()
{
    if (m_stopped)
        return false;
    m_stopped = true;
    m_paused = false;
    if (auto onStop = std::exchange(m_onStop, nullptr))
        onStop();
    EndThread();
    m_schema = nullptr;
    return true;
}

void CSimulationRun::EndThread()
{
    if (!m_thread.joinable())
        return;
    m_stopEvent.Set();
    // The stop token ends a sleep at once; the event is what the thread's turn tests.
    m_thread.request_stop();
    m_doneEvent.Wait(std::stop_token{});
    m_thread.join();
    m_thread = std::jthread();
}

bool CSimulationRun::WaitForSchedule(const CExecSchema& schema, std::stop_token stop) const
{
    const uint32_t loopTimeMs = schema.Image().ScanPeriodMs();
    for (;;) {
        const uint32_t elapsed = ElapsedMs(ReadClockMs(), schema.GetTimeBaseMs());
        if (elapsed >= loopTimeMs)
            return true;
        if (stop.stop_requested() || m_stopEvent.IsSet() || m_pauseEvent.IsSet())
            return false;
        DelayMs(std::min(loopTimeMs - elapsed, kRefreshPeriodMs), stop);
    }
}

void CSimulationRun::ThreadProc(std::stop_token stop, CExecSchema& schema)
{
    // Per-run state of the device model and the menus lives on this thread only, so several
    // views simulate at once.
    CTextLineDriver textLines;
    CKeypadStateMachine keypad;
    const uint32_t sleepAfterScanMs = SleepBetweenScansMs(schema.Image().ScanPeriodMs());
    bool paused = false;

    while (!m_stopEvent.TryWait() && !stop.stop_requested()) {
        if (m_pauseEvent.TryWait())
            paused = true;
        if (m_resumeEvent.TryWait()) {
            schema.Resume();
            m_resumeCount.fetch_add(1, std::memory_order_acq_rel);
        } else if (paused) {
            m_threadPaused.store(true, std::memory_order_release);
            DelayMs(kPausedSleepMs, stop);
            continue;
        }
        paused = false;
        m_threadPaused.store(false, std::memory_order_release);

        // A scan that is not yet due is waited for here rather than inside the step, so that a
        // pause can cut the wait short without a scan.
        if (!WaitForSchedule(schema, stop))
            continue;
        schema.Step(stop);
        textLines.UpdateTextLines(&schema.Image());
        keypad.RunFrontPanelKeys(schema);
        m_scanCount.fetch_add(1, std::memory_order_acq_rel);
        DelayMs(sleepAfterScanMs, stop);
    }
    // The keypad's texts are queued by pointer in the schema's lists: take them off while the
    // schema is certainly alive.
    keypad.ReleaseMessages();
    m_threadPaused.store(false, std::memory_order_release);
    m_doneEvent.Set();
}

#pragma once

#include "platform/Event.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>

class CExecSchema;

enum class SimulationState
{
    stopped,
    running,
    paused,
};

// The run control of one simulating view, without its window: the simulation thread, its four
// events (stop, done, pause, resume; all automatic) and the stopped and paused flags behind the
// enabling of the Simulation menu. The commands are called on the user-interface thread.
//
// Each turn the thread scans once, moves queued display messages onto the text lines and runs
// the keypad state machine, then sleeps 50 ms (half the loop time when that is below 100 ms);
// while paused it sleeps 100 ms per turn. Its waits for the scan schedule are cut into pieces
// of at most one refresh period, so stop and pause answer within one refresh period whatever
// the loop time.
class CSimulationRun
{
public:
    static constexpr uint32_t kRefreshPeriodMs = 100;
    static constexpr uint32_t kPausedSleepMs = 100;
    static constexpr uint32_t kLongestSleepBetweenScansMs = 50;

    CSimulationRun() = default;
    // A run still going is stopped first: the thread must not outlive what it scans. An owner
    // whose onStop step uses its own members calls Stop in its destructor rather than relying
    // on this one, which runs after those members are gone.
    ~CSimulationRun();
    CSimulationRun(const CSimulationRun&) = delete;
    CSimulationRun& operator=(const CSimulationRun&) = delete;

    // stopped -> running. The caller has already started the compiled schema on its own thread
    // (CExecSchema::Start, menu states, panel image), so that failures are reported once and
    // the first scan reads the A/M modes the start set; the thread does not start it again.
    // onStop runs at the beginning of every stop, the destructor's included, before the thread
    // is told to end: the view's unregistering of its simulation and broadcasts goes there, so
    // a view that goes while simulating still takes them off. False, doing nothing, unless
    // stopped.
    bool Start(CExecSchema& schema, std::function<void()> onStop = {});
    // running -> paused. False, doing nothing, unless running.
    bool Pause();
    // paused -> running; the thread re-bases the schema's time so the pause does not count.
    bool Resume();
    // running or paused -> stopped; returns once the thread has ended. False when stopped.
    bool Stop();

    SimulationState GetState() const;
    bool IsStopped() const { return m_stopped; }
    bool IsPaused() const { return m_paused; }
    CExecSchema* GetSchema() const { return m_schema; }

    // Enabling of the Simulation menu. A schema view honours the schema's simulation lock when
    // stopped; an HMI view does not. A stopped view of a document that simulates in another
    // view cannot start: processing would rebuild the compiled schema under the other thread.
    bool IsStartEnabled(bool simulationLocked, bool hmiView, bool documentSimulatingElsewhere = false) const;
    bool IsPauseEnabled() const { return !m_stopped && !m_paused; }
    bool IsStopEnabled() const { return !m_stopped; }

    // The sleep after each scan for a loop time.
    static uint32_t SleepBetweenScansMs(uint32_t loopTimeMs);

    // What the thread has done, readable from any thread.
    uint64_t GetScanCount() const { return m_scanCount.load(std::memory_order_acquire); }
    uint64_t GetResumeCount() const { return m_resumeCount.load(std::memory_order_acquire); }
    // True while the thread sleeps in pause.
    bool IsThreadPaused() const { return m_threadPaused.load(std::memory_order_acquire); }

private:
    void ThreadProc(std::stop_token stop, CExecSchema& schema);
    // Waits until the next scan is due; false when a stop or pause came first.
    bool WaitForSchedule(const CExecSchema& schema, std::stop_token stop) const;
    void EndThread();

    CEvent m_stopEvent;
    CEvent m_doneEvent;
    CEvent m_pauseEvent;
    CEvent m_resumeEvent;
    std::jthread m_thread;
    CExecSchema* m_schema = nullptr;
    std::function<void()> m_onStop;
    bool m_stopped = true;
    bool m_paused = false;
    std::atomic<uint64_t> m_scanCount{0};
    std::atomic<uint64_t> m_resumeCount{0};
    std::atomic<bool> m_threadPaused{false};
};

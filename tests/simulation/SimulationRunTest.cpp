/*
 * Drives simulation runs through start, pause, resume and stop, and checks what the scanning
 * thread does to a small schema of one source block. The fixture installs a manual clock, so scan
 * times can be compared as exact milliseconds while the test thread waits in real time. A typical
 * test starts the schema itself, hands it to the run, polls the run's counters until enough scans
 * have happened, and reads the recorded step times only after Stop. The last test leaves the
 * manual clock out and measures how soon pause and stop take effect.
 */
#include "simulation/SimulationRun.h"

#include "platform/ManualClockSource.h"
#include "simulation/ControllerImage.h"
#include "simulation/DisplayMessageList.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"
#include "support/ExecTestBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Waits in real time for a condition the simulation thread brings about. The bound only keeps
// a broken run from hanging the test program.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 5s)
{
    const auto end = SteadyClock::now() + bound;
    while (!condition()) {
        // The time is checked only after the condition has failed, so the condition is tried at
        // least once. It runs on the test thread while the simulation thread works, which is why
        // the conditions here read just the run's getters and the clock's slept total.
        if (SteadyClock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A compiled schema of one source block, started the way the view starts it.
struct SmallSchema
{
    explicit SmallSchema(uint32_t loopTimeMs) : schema(1, 1)
    {
        // The schema owns the block; the raw pointer is kept for reading the recorded resets and
        // step times and is valid only while the schema lives.
        source = new CTestSourceBlock;
        EXPECT_TRUE(schema.AddBlock(std::unique_ptr<CExecBlock>(source)));
        schema.Image().loopTimeMs = loopTimeMs;
    }
    // Belongs before the run's Start wherever step times are counted: schema.Start() resets the
    // source block and records a first step time, which the simulation thread does not repeat.
    void StartLikeTheView()
    {
        schema.Start();
        CKeypadStateMachine::ResetMenuStates(schema);
        ResetPanelImage(&schema.Image());
    }
    CExecSchema schema;
    CTestSourceBlock* source;
};

class SimulationRunTest : public ::testing::Test
{
protected:
    // Declared before m_scoped, which refers to it, so the clock is destroyed last. A run local to
    // a test body is gone before either of them.
    CManualClockSource m_clock{1000};
    CScopedClockSource m_scoped{m_clock};
};

TEST_F(SimulationRunTest, CommandsFollowTheTransitionTable)
{
    enum class Cmd
    {
        start,
        pause,
        resume,
        stop
    };
    struct Row
    {
        Cmd cmd;
        bool accepted;
        SimulationState after;
    };
    // The rows form one sequence on a single run: each starts in the state the previous row left,
    // so reordering them changes their meaning. Row 3 starts the run, for example, and row 4's
    // start is refused because it is already running.
    const Row rows[] = {
        {Cmd::pause, false, SimulationState::stopped}, {Cmd::resume, false, SimulationState::stopped},
        {Cmd::stop, false, SimulationState::stopped},  {Cmd::start, true, SimulationState::running},
        {Cmd::start, false, SimulationState::running}, {Cmd::resume, false, SimulationState::running},
        {Cmd::pause, true, SimulationState::paused},   {Cmd::pause, false, SimulationState::paused},
        {Cmd::start, false, SimulationState::paused},  {Cmd::resume, true, SimulationState::running},
        {Cmd::pause, true, SimulationState::paused},   {Cmd::stop, true, SimulationState::stopped},
        {Cmd::start, true, SimulationState::running},  {Cmd::stop, true, SimulationState::stopped},
    };
    // The schema is declared before the run, here and in the other tests, so that the run is
    // destroyed first and its thread has ended before the schema goes.
    SmallSchema small(100);
    CSimulationRun run;
    int row = 0;
    for (const Row& r : rows) {
        bool accepted = false;
        switch (r.cmd) {
        case Cmd::start:
            accepted = run.Start(small.schema);
            break;
        case Cmd::pause:
            accepted = run.Pause();
            break;
        case Cmd::resume:
            accepted = run.Resume();
            break;
        case Cmd::stop:
            accepted = run.Stop();
            break;
        }
        EXPECT_EQ(accepted, r.accepted) << "row " << row;
        EXPECT_EQ(run.GetState(), r.after) << "row " << row;
        EXPECT_EQ(run.IsStopped(), r.after == SimulationState::stopped) << "row " << row;
        EXPECT_EQ(run.IsPaused(), r.after == SimulationState::paused) << "row " << row;
        EXPECT_EQ(run.GetSchema(), r.after == SimulationState::stopped ? nullptr : &small.schema)
            << "row " << row;
        ++row;
    }
}

TEST_F(SimulationRunTest, MenuEnablingByStateLockAndViewKind)
{
    // locked, hmi and elsewhere are passed to IsStartEnabled alone; pause and stop follow from the
    // run's state. While paused, the start column stands for resuming.
    struct Row
    {
        SimulationState state;
        bool locked;
        bool hmi;
        bool elsewhere; // the document simulates in another view
        bool start, pause, stop;
    };
    const Row rows[] = {
        {SimulationState::stopped, false, false, false, true, false, false},
        {SimulationState::stopped, true, false, false, false, false,
         false}, // a locked schema does not simulate
        {SimulationState::stopped, true, true, false, true, false, false}, // an HMI view ignores the lock
        {SimulationState::stopped, false, false, true, false, false,
         false}, // one simulating view per document
        {SimulationState::stopped, false, true, true, false, false, false},
        {SimulationState::running, false, false, false, false, true, true},
        {SimulationState::running, true, true, false, false, true, true},
        {SimulationState::paused, true, false, false, true, false, true}, // resuming is always allowed
        {SimulationState::paused, false, true, false, true, false, true},
    };
    for (const Row& r : rows) {
        SmallSchema small(100);
        CSimulationRun run;
        if (r.state != SimulationState::stopped)
            run.Start(small.schema);
        // Pausing is accepted only from running, so a paused row goes through Start first.
        if (r.state == SimulationState::paused)
            run.Pause();
        ASSERT_EQ(run.GetState(), r.state);
        const std::string label = std::to_string(static_cast<int>(r.state)) + " locked " +
                                  std::to_string(r.locked) + " hmi " + std::to_string(r.hmi) + " elsewhere " +
                                  std::to_string(r.elsewhere);
        EXPECT_EQ(run.IsStartEnabled(r.locked, r.hmi, r.elsewhere), r.start) << label;
        EXPECT_EQ(run.IsPauseEnabled(), r.pause) << label;
        EXPECT_EQ(run.IsStopEnabled(), r.stop) << label;
    }
}

TEST_F(SimulationRunTest, SleepAfterEachScan)
{
    // The sleep is half the loop time, rounded down and capped at 50 ms: 99 gives 49, 1 gives 0,
    // and 250 would give 125 but stays at 50.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {60, 30}, {250, 50}, {100, 50}, {99, 49}, {10, 5}, {1, 0}, {0, 0}, {28'800'000, 50},
    };
    for (const auto& [loop, sleep] : cases)
        EXPECT_EQ(CSimulationRun::SleepBetweenScansMs(loop), sleep) << loop;
}

TEST_F(SimulationRunTest, ThreadScansOnScheduleWithoutStartingAgain)
{
    SmallSchema small(60);
    small.StartLikeTheView();
    ASSERT_EQ(small.source->m_resets, 1u);
    CSimulationRun run;
    ASSERT_TRUE(run.Start(small.schema));
    ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= 20; }));
    // The run is stopped before the step times are read, because the simulation thread appends to
    // that vector.
    run.Stop();

    // The start on the user-interface thread is the only one.
    EXPECT_EQ(small.source->m_resets, 1u);
    const std::vector<uint32_t>& times = small.source->m_stepTimes;
    // Twenty scans and the reset's own step make 21 times. More scans may slip in before Stop, so
    // the exact size is compared with the final scan count.
    ASSERT_GE(times.size(), 21u);
    EXPECT_EQ(times.size(), run.GetScanCount() + 1); // the reset's step, then one per scan
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 60u) << i;
}

// An image may hold any loop time: 0 would spin and one beyond the clock's range would never
// scan. The run keeps to the shortest and longest period it can keep.
TEST_F(SimulationRunTest, LoopTimesOutsideTheUsableRangeScanAtItsLimits)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, ControllerImage::kMinScanPeriodMs},
        {1, ControllerImage::kMinScanPeriodMs},
        {0xFFFFFFFF, ControllerImage::kMaxScanPeriodMs},
    };
    for (const auto& [loop, period] : cases) {
        SCOPED_TRACE(loop);
        SmallSchema small(loop);
        small.StartLikeTheView();
        CSimulationRun run;
        ASSERT_TRUE(run.Start(small.schema));
        ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= 3; }));
        run.Stop();
        const std::vector<uint32_t>& times = small.source->m_stepTimes;
        // The reset's step and three scans give four times, so at least three periods are
        // compared.
        ASSERT_GE(times.size(), 4u);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_EQ(ElapsedMs(times[i], times[i - 1]), period) << i;
    }
}

TEST_F(SimulationRunTest, PauseHoldsTheScansAndResumeDoesNotCountThePause)
{
    SmallSchema small(100);
    small.StartLikeTheView();
    CSimulationRun run;
    ASSERT_TRUE(run.Start(small.schema));
    ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= 5; }));

    run.Pause();
    // Pause returns before the thread has necessarily noticed it. Without this wait a scan still
    // under way could raise the count after it was noted.
    ASSERT_TRUE(WaitUntil([&] { return run.IsThreadPaused(); }));
    const uint64_t scansAtPause = run.GetScanCount();
    const uint64_t sleptAtPause = m_clock.SleptMs();
    // The thread goes on sleeping while paused, so the slept total proves that time passed
    // although no scan ran.
    ASSERT_TRUE(WaitUntil([&] { return m_clock.SleptMs() >= sleptAtPause + 1000; })); // ten paused turns
    EXPECT_EQ(run.GetScanCount(), scansAtPause);

    run.Resume();
    ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= scansAtPause + 5; }));
    run.Stop();

    EXPECT_EQ(run.GetResumeCount(), 1u);
    // One gap in the scan times: the time spent paused is skipped, not caught up scan by scan.
    const std::vector<uint32_t>& times = small.source->m_stepTimes;
    int gaps = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const uint32_t step = times[i] - times[i - 1];
        if (step != 100) {
            ++gaps;
            // The step across the pause holds at least the 1000 ms spent paused and one full
            // period: a scan at 1500 is followed by one at 2600 or later.
            EXPECT_GE(step, 100u + 1000u);
        }
    }
    // Scans caught up in a burst would leave further steps other than 100 and push this above one.
    EXPECT_EQ(gaps, 1);
}

TEST_F(SimulationRunTest, StopWhilePausedEndsTheThread)
{
    SmallSchema small(100);
    small.StartLikeTheView();
    CSimulationRun run;
    run.Start(small.schema);
    run.Pause();
    // Makes sure that Stop meets a thread already held in its pause, not one still scanning.
    ASSERT_TRUE(WaitUntil([&] { return run.IsThreadPaused(); }));
    EXPECT_TRUE(run.Stop());
    EXPECT_EQ(run.GetState(), SimulationState::stopped);
    EXPECT_FALSE(run.IsPaused());
    EXPECT_FALSE(run.IsThreadPaused());
    // Started again it scans afresh.
    small.StartLikeTheView();
    ASSERT_TRUE(run.Start(small.schema));
    ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= 3; }));
}

TEST_F(SimulationRunTest, EachTurnDrivesTheTextLines)
{
    SmallSchema small(100);
    small.StartLikeTheView();
    // Queued before the thread runs; the lists belong to the thread afterwards.
    const std::string text = "HI";
    // AddMessage receives the addresses of cell and text, so both are declared before the run and
    // outlive its thread.
    uint8_t cell = 0;
    small.schema.Image().messageList[1].AddMessage(&cell, true, &text, 0, kJustifyLeft, kPresentSteady, 1000,
                                                   kRepeatEndless, 2, 10, 0, nullptr, nullptr);
    CSimulationRun run;
    run.Start(small.schema);
    ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= 6; }));
    run.Stop();
    // The two letters come back padded with spaces to eight characters.
    EXPECT_EQ(small.schema.Image().GetTextLine(1), "HI      ");
}

TEST_F(SimulationRunTest, StopRunsTheOnStopStepOnceAlsoFromTheDestructor)
{
    SmallSchema small(100);
    small.StartLikeTheView();
    // Lives outside the inner scope because the run's destructor still calls the lambda that
    // increments it.
    int stops = 0;
    {
        CSimulationRun run;
        run.Start(small.schema, [&] { ++stops; });
        ASSERT_TRUE(WaitUntil([&] { return run.GetScanCount() >= 1; }));
        run.Stop();
        EXPECT_EQ(stops, 1);
        // The run is already stopped, so this call is refused and the step does not run again.
        run.Stop();
        EXPECT_EQ(stops, 1);

        run.Start(small.schema, [&] { ++stops; });
        // The view goes while simulating.
    }
    EXPECT_EQ(stops, 2);
}

// Real time: the wait for a scan that is hours away must still give way to pause and stop.
TEST(SimulationRunRealTime, StopAndPauseAnswerPromptlyWhateverTheLoopTime)
{
    // The largest value is eight hours; a thread sleeping through its whole wait would miss the
    // two-second bounds below.
    for (const uint32_t loopTimeMs : {10u, 250u, 28'800'000u}) {
        SmallSchema small(loopTimeMs);
        small.StartLikeTheView();
        CSimulationRun run;
        run.Start(small.schema);
        std::this_thread::sleep_for(30ms);

        run.Pause();
        EXPECT_TRUE(WaitUntil([&] { return run.IsThreadPaused(); }, 2s)) << loopTimeMs;
        run.Resume();
        std::this_thread::sleep_for(30ms);

        const auto before = SteadyClock::now();
        run.Stop();
        EXPECT_LT(SteadyClock::now() - before, 2s) << loopTimeMs;
        // The first scan falls due one full period after the start, not at once, so these few
        // moments of an eight-hour loop contain none.
        if (loopTimeMs == 28'800'000u) {
            EXPECT_EQ(run.GetScanCount(), 0u);
        }
    }
}

} // namespace

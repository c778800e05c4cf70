/*
 * Plays timed scans through alarm, thresholding and comparator blocks and checks the output after
 * each one. A table pairs a way to build each block with its starting output and its rows of
 * clock, inputs and expected output, and one runner plays the rows through Reset and then Step.
 * Separate tests cover a pending delay carried over a pause and the conversion of delays from
 * seconds to milliseconds. The clock counts milliseconds and wraps to 0 at 28,800,000.
 */
#include "simulation/ExecComparisonBlocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One scan: the clock value and the two inputs, and the output expected after it.
struct Scan
{
    // From 28,799,000 to 1000 is 2000 ms: 1000 up to the wrap and 1000 after it.
    uint32_t t;
    float x1;
    // Goes unread for the alarm and the threshold, which have one input; their rows carry 0 here.
    float x2;
    float y;
};

struct Case
{
    const char* name;
    // Builds a new block on each call, so no timer or output carries over between cases.
    std::function<std::unique_ptr<CExecSwitchingBlock>()> make;
    float initial;
    std::vector<Scan> scans; // the first one is the reset
};

std::unique_ptr<CExecSwitchingBlock> Alarm(float lo, float hi, float delay)
{
    auto b = std::make_unique<CExecHighLowAlarm>();
    b->m_lowAlarm = lo;
    b->m_highAlarm = hi;
    b->m_delaySec = delay;
    return b;
}

// The low delay holds back the switch to 0, the high delay the switch to 1. With delays 0.5 and 1,
// an input of 90 from 0 ms gives 1 at 1000 ms, and 10 from 1100 ms gives 0 at 1600 ms.
std::unique_ptr<CExecSwitchingBlock> Threshold(float lo, float hi, float loDelay, float hiDelay)
{
    auto b = std::make_unique<CExecThreshold>();
    b->m_lowThreshold = lo;
    b->m_highThreshold = hi;
    b->m_lowDelaySec = loDelay;
    b->m_highDelaySec = hiDelay;
    return b;
}

template <class Block> std::unique_ptr<CExecSwitchingBlock> Comparator(float deadBand, float delay)
{
    auto b = std::make_unique<Block>();
    b->m_deadBand = deadBand;
    b->m_delaySec = delay;
    return b;
}

// Runs the scans against the block, the inputs set before each one.
void RunScans(const Case& c)
{
    SCOPED_TRACE(c.name);
    std::unique_ptr<CExecSwitchingBlock> block = c.make();
    ExecValueCell x1{0.0f}, x2{0.0f};
    block->ConnectInput(&x1, 0);
    if (block->GetInputCount() > 1)
        block->ConnectInput(&x2, 1);
    // Has to come before the reset, which can output this value: the alarm started at 1 with 50
    // inside its band still gives 1 at 999 ms and drops to 0 at 1000 ms.
    block->SetInitialValue(c.initial, 0);
    for (size_t i = 0; i < c.scans.size(); ++i) {
        const Scan& s = c.scans[i];
        x1.store(s.x1);
        x2.store(s.x2);
        if (i == 0)
            block->Reset(s.t);
        else
            block->Step(s.t);
        EXPECT_EQ(block->GetOutputValue(0), s.y) << "scan " << i << " at " << s.t << " ms";
    }
}

} // namespace

TEST(ComparisonBlocks, SwitchDelaysAndConditions)
{
    // The dead band holds back the return: greater with band 1 against 5 turns on at 5.1, keeps 1
    // at 4.5 and gives 0 at 4.0, which is 5 - 1. In the first case the dip at 1700 cancels the
    // count begun at 100, so the alarm comes at 1800 + 2000 = 3800.
    const std::vector<Case> cases = {
        {"alarm: 1.5 s outside is not enough, 2 s is",
         [] { return Alarm(10, 90, 2); },
         0,
         {{0, 50, 0, 0},
          {100, 95, 0, 0},
          {1600, 95, 0, 0},
          {1700, 50, 0, 0},
          {1800, 95, 0, 0},
          {3799, 95, 0, 0},
          {3800, 95, 0, 1},
          {3900, 50, 0, 1},
          {5899, 50, 0, 1},
          {5900, 50, 0, 0}}},
        {"alarm: the low alarm level itself alarms",
         [] { return Alarm(10, 90, 0); },
         0,
         {{0, 50, 0, 0}, {100, 10, 0, 1}, {200, 10.5f, 0, 0}, {300, 90, 0, 1}}},
        {"alarm: the initial state comes first, then Step",
         [] { return Alarm(10, 90, 1); },
         1,
         {{0, 50, 0, 1}, {999, 50, 0, 1}, {1000, 50, 0, 0}}},
        {"threshold: keeps its output between the thresholds",
         [] { return Threshold(20, 80, 0, 0); },
         1,
         {{0, 50, 0, 1}, {100, 20, 0, 0}, {200, 50, 0, 0}, {300, 80, 0, 1}, {400, 21, 0, 1}}},
        {"threshold: its own delay each way",
         [] { return Threshold(20, 80, 0.5f, 1); },
         0,
         {{0, 90, 0, 0}, {999, 90, 0, 0}, {1000, 90, 0, 1}, {1100, 10, 0, 1}, {1600, 10, 0, 0}}},
        {"greater with dead band 1",
         [] { return Comparator<CExecCompGreater>(1, 0); },
         0,
         {{0, 5.1f, 5, 1}, {100, 4.5f, 5, 1}, {200, 4.0f, 5, 0}, {300, 5, 5, 0}}},
        {"greater or equal with dead band 1",
         [] { return Comparator<CExecCompGEQ>(1, 0); },
         0,
         {{0, 5, 5, 1}, {100, 4.5f, 5, 1}, {200, 4.0f, 5, 1}, {300, 3.9f, 5, 0}}},
        {"less with dead band 1",
         [] { return Comparator<CExecCompLess>(1, 0); },
         0,
         {{0, 4.9f, 5, 1}, {100, 5.5f, 5, 1}, {200, 6, 5, 0}, {300, 5, 5, 0}}},
        {"less or equal with dead band 1",
         [] { return Comparator<CExecCompLEQ>(1, 0); },
         0,
         {{0, 5, 5, 1}, {100, 6, 5, 1}, {200, 6.1f, 5, 0}}},
        {"equal with dead band 0 is exact equality",
         [] { return Comparator<CExecCompEqual>(0, 0); },
         0,
         {{0, 5, 5, 1}, {100, 5.001f, 5, 0}, {200, 5, 5, 1}}},
        {"not equal with dead band 0.5",
         [] { return Comparator<CExecCompNotEqual>(0.5f, 0); },
         0,
         {{0, 5.5f, 5, 1}, {100, 5.25f, 5, 0}, {200, 4.5f, 5, 1}}},
        {"a comparator's switch delay restarts when the condition lapses",
         [] { return Comparator<CExecCompGreater>(0, 0.5f); },
         0,
         {{0, 1, 0, 0}, {400, 1, 0, 0}, {450, 0, 0, 0}, {500, 1, 0, 0}, {999, 1, 0, 0}, {1000, 1, 0, 1}}},
        {"a pending delay counts across the clock wrap",
         [] { return Alarm(10, 90, 2); },
         0,
         {{28'798'000, 50, 0, 0}, {28'799'000, 95, 0, 0}, {999, 95, 0, 0}, {1000, 95, 0, 1}}},
        {"a huge delay saturates and never switches early",
         [] { return Threshold(20, 80, 0, 4e9f); },
         0,
         {{0, 90, 0, 0}, {28'000'000, 90, 0, 0}}},
    };
    for (const Case& c : cases)
        RunScans(c);
}

TEST(ComparisonBlocks, PendingSwitchDelaySurvivesAPause)
{
    struct Pause
    {
        uint32_t start;    // the scan where x leaves the band
        uint32_t pausedAt; // the last scan before the pause
        uint32_t resumeAt;
        uint32_t switchAt; // the first scan that switches
    };
    // Time outside the band adds up to 2000 ms without the pause: in the first row 1000 to 2000,
    // then 10,000 to 11,000.
    const Pause pauses[] = {
        {1000, 2000, 10'000, 11'000},
        // Paused across the wrap: 500 ms before it, 1,000 ms of pause, 1,500 ms after.
        {28'799'000, 28'799'500, 500, 2000},
    };
    for (const Pause& p : pauses) {
        SCOPED_TRACE(p.start);
        CExecHighLowAlarm alarm;
        alarm.m_lowAlarm = 10;
        alarm.m_highAlarm = 90;
        alarm.m_delaySec = 2;
        ExecValueCell x{50.0f};
        alarm.ConnectInput(&x, 0);
        alarm.Reset(p.start - 100);
        x.store(95.0f);
        alarm.Step(p.start);
        alarm.Step(p.pausedAt);
        EXPECT_FALSE(alarm.IsTimerIdle());
        // Must come before the next step. Unshifted, the first row's 8000 ms pause would count
        // towards the delay, and the step at 10,999 would already give 1.
        alarm.ShiftTimeBase(p.pausedAt, p.resumeAt);
        alarm.Step(p.switchAt - 1);
        EXPECT_EQ(alarm.GetOutputValue(0), 0.0f);
        alarm.Step(p.switchAt);
        EXPECT_EQ(alarm.GetOutputValue(0), 1.0f);
    }
}

TEST(ComparisonBlocks, DelayConversionTruncatesAndSaturates)
{
    // 0.7f lies just below 0.7, so a product taken in double would truncate to 699; 700 needs the
    // product rounded to float first.
    EXPECT_EQ(CExecSwitchingBlock::DelayToMs(0.7f), 700u);
    EXPECT_EQ(CExecSwitchingBlock::DelayToMs(1.9999f), 1999u);
    EXPECT_EQ(CExecSwitchingBlock::DelayToMs(40'000.0f), 40'000'000u);
    EXPECT_EQ(CExecSwitchingBlock::DelayToMs(1e30f), UINT32_MAX);
    EXPECT_EQ(CExecSwitchingBlock::DelayToMs(-1.0f), 0u);
}

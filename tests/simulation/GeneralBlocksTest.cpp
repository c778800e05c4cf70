#include "platform/Archive.h"
#include "platform/MillisecondClock.h"
#include "simulation/ExecEventLogTrigger.h"
#include "simulation/ExecGeneralBlocks.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
using Inputs = std::vector<std::optional<float>>;

// Drives one block from cells the test owns; the scan time is passed in, so time is the test's.
template <class Block> struct Rig
{
    template <class... Args>
    explicit Rig(Args&&... args)
        : block(std::forward<Args>(args)...), cells(std::make_unique<ExecValueCell[]>(block.GetInputCount()))
    {
    }
    void Set(const Inputs& values)
    {
        for (uint32_t i = 0; i < values.size(); ++i) {
            if (values[i]) {
                cells[i].store(*values[i]);
                block.ConnectInput(&cells[i], i);
            } else {
                block.ConnectInput(nullptr, i);
            }
        }
    }
    float Step(const Inputs& values, uint32_t nowMs = 0, uint32_t output = 0)
    {
        Set(values);
        block.Step(nowMs);
        return block.GetOutputValue(output);
    }
    float Reset(const Inputs& values, uint32_t nowMs = 0, uint32_t output = 0)
    {
        Set(values);
        block.Reset(nowMs);
        return block.GetOutputValue(output);
    }
    uint32_t Bits() const
    {
        uint32_t bits = 0;
        for (uint32_t i = 0; i < 8; ++i)
            bits |= (block.GetOutputValue(i) != 0.0f ? 1u : 0u) << i;
        return bits;
    }
    Block block;
    std::unique_ptr<ExecValueCell[]> cells;
};

TEST(GeneralBlocks, RoutingBlocksChooseTheirInput)
{
    Rig<CExecABSwitch> ab;
    EXPECT_EQ(ab.Step({0.0f, 3.0f, 7.0f}), 3.0f);
    EXPECT_EQ(ab.Step({1.0f, 3.0f, 7.0f}), 7.0f);
    EXPECT_EQ(ab.Step({kNaN, 3.0f, 7.0f}), 3.0f); // a NaN select is off

    Rig<CExecMux> mux;
    Inputs in{0.0f, 0.0f, 0.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f};
    EXPECT_EQ(mux.Step(in), 10.0f);
    in[0] = 1.0f;
    in[2] = 1.0f;
    EXPECT_EQ(mux.Step(in), 15.0f);
    // Select bits off, off, on pick data input 1; unconnected, it reads 0.0.
    in = {0.0f, 0.0f, 1.0f, 10.0f, std::nullopt};
    EXPECT_EQ(mux.Step(in), 0.0f);

    Rig<CExecDemux> demux;
    demux.Step({1.0f, 1.0f, 0.0f, 4.5f});
    for (uint32_t j = 0; j < 8; ++j)
        EXPECT_EQ(demux.block.GetOutputValue(j), j == 6 ? 4.5f : 0.0f) << j;

    Rig<CExecSigSelect> high(3u, true);
    EXPECT_EQ(high.Step({2.0f, 9.0f, -1.0f}), 9.0f);
    EXPECT_EQ(high.Step({kNaN, 9.0f, -1.0f}), 9.0f); // a NaN first value gives way
    Rig<CExecSigSelect> low(3u, false);
    EXPECT_EQ(low.Step({2.0f, 9.0f, -1.0f}), -1.0f);
    Rig<CExecSigSelect> none(0u, true);
    EXPECT_EQ(none.Step({}), 0.0f);

    // The pass-through shows its input from the start, never its initial value.
    Rig<CExecDAConvert> da;
    da.block.SetInitialValue(5.0f, 0);
    EXPECT_EQ(da.Reset({1.0f}), 1.0f);
    EXPECT_EQ(da.block.GetTypeCode(), 0);
}

TEST(GeneralBlocks, DecimalToBinaryScalesRoundsAndClamps)
{
    const struct
    {
        float minValue, maxValue, x;
        uint32_t bits;
    } cases[] = {
        {0.0f, 100.0f, 50.0f, 128}, {0.0f, 100.0f, -3.0f, 0},   {0.0f, 100.0f, 150.0f, 255},
        {0.0f, 255.0f, 7.49f, 7},   {0.0f, 255.0f, 7.5f, 8},    {0.0f, 100.0f, kNaN, 0},
        {-10.0f, 10.0f, 0.0f, 128}, {5.0f, 5.0f, 5.0f, 0},      {5.0f, 5.0f, 6.0f, 255},
        {5.0f, 5.0f, 4.0f, 0},      {100.0f, 0.0f, 25.0f, 191}, // a falling range counts down
    };
    for (const auto& c : cases) {
        Rig<CExecDecimalToBinary> rig;
        rig.block.SetRange(c.minValue, c.maxValue);
        rig.Step({c.x});
        EXPECT_EQ(rig.Bits(), c.bits) << c.minValue << ".." << c.maxValue << " at " << c.x;
    }
}

TEST(GeneralBlocks, BinaryToDecimalSpellsTheBitsOverTheRange)
{
    Rig<CExecBinaryToDecimal> rig;
    const Inputs allOn(8, 1.0f);
    EXPECT_EQ(rig.Step(allOn), 255.0f);
    rig.block.SetRange(-10.0f, 10.0f);
    EXPECT_EQ(rig.Step(Inputs(8, 0.0f)), -10.0f);
    EXPECT_EQ(rig.Step(allOn), 10.0f);
    rig.block.SetRange(0.0f, 255.0f);
    // Inputs are truncated and shifted, so a 2 on bit 0 reads as bit 1 and 0.9 as nothing.
    EXPECT_EQ(rig.Step({2.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 2.0f);
    // Bits beyond the eighth are dropped.
    EXPECT_EQ(rig.Step({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f}), 128.0f);
}

// One counting edge from a start count, up or down, between the limits.
uint32_t CountOnce(uint8_t minCount, uint8_t maxCount, uint8_t start, bool up)
{
    Rig<CExecCounter> rig;
    rig.block.SetLimits(minCount, maxCount);
    for (uint32_t i = 0; i < 8; ++i)
        rig.block.SetInitialValue(((start >> i) & 1u) != 0 ? 1.0f : 0.0f, i);
    const float dir = up ? 1.0f : 0.0f;
    rig.Reset({0.0f, std::nullopt, dir});
    EXPECT_EQ(rig.Bits(), start);
    rig.Step({1.0f, std::nullopt, dir});
    return rig.Bits();
}

TEST(GeneralBlocks, CounterWrapsBetweenItsLimitsAtEveryRange)
{
    const struct
    {
        uint8_t minCount, maxCount, start;
        bool up;
        uint32_t next;
    } cases[] = {
        {0, 9, 9, true, 0},       {0, 9, 0, false, 9},    {0, 100, 0, false, 100},
        {10, 255, 255, true, 10}, {0, 255, 255, true, 0}, {0, 255, 0, false, 255},
        {0, 9, 5, true, 6},       {3, 3, 3, true, 3},     {0, 9, 5, false, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountOnce(c.minCount, c.maxCount, c.start, c.up), c.next)
            << int{c.minCount} << ".." << int{c.maxCount} << " from " << int{c.start}
            << (c.up ? " up" : " down");
}

TEST(GeneralBlocks, CounterCountsRisingEdgesOnlyAndResets)
{
    Rig<CExecCounter> rig;
    rig.block.SetLimits(0, 20);
    rig.Reset({1.0f, 0.0f, 1.0f}); // the clock is already on at the start: no edge
    EXPECT_EQ(rig.Bits(), 0u);
    rig.Step({1.0f, 0.0f, 1.0f});
    rig.Step({0.0f, 0.0f, 1.0f});
    rig.Step({1.0f, 0.0f, 1.0f});
    rig.Step({0.0f, 0.0f, 1.0f});
    rig.Step({1.0f, 0.0f, 1.0f});
    EXPECT_EQ(rig.Bits(), 2u);
    rig.Step({0.0f, 1.0f, 1.0f}); // a connected reset input on
    EXPECT_EQ(rig.Bits(), 0u);
    rig.block.SetLimits(4, 20);
    rig.Step({1.0f, 1.0f, 1.0f}); // the reset wins over an edge
    EXPECT_EQ(rig.Bits(), 4u);
}

TEST(GeneralBlocks, EdgeTriggerPulsesOnBothEdges)
{
    Rig<CExecEdgeTrigger> rig;
    std::vector<float> out{rig.Reset({0.0f})};
    for (float x : {1.0f, 1.0f, 0.0f, 0.0f, 5.0f})
        out.push_back(rig.Step({x}));
    EXPECT_EQ(out, (std::vector<float>{0, 1, 0, 1, 0, 1}));
}

TEST(GeneralBlocks, EventLogTriggerIsPendingForItsDelayAfterARisingEdge)
{
    Rig<CExecEventLogTrigger> rig;
    rig.block.SetEvent("PUMP ON", 77, 300);
    rig.Reset({1.0f}, 0); // on at the start: no edge
    rig.Step({1.0f}, 100);
    EXPECT_FALSE(rig.block.IsPending());
    rig.Step({0.0f}, 200);
    rig.Step({1.0f}, 300); // rising edge
    EXPECT_TRUE(rig.block.IsPending());
    rig.Step({1.0f}, 599);
    EXPECT_TRUE(rig.block.IsPending());
    rig.Step({1.0f}, 600);
    EXPECT_FALSE(rig.block.IsPending());

    // A pause keeps the time still owed; the stream holds text, id and delay after the base part.
    rig.Step({0.0f}, 700);
    rig.Step({1.0f}, kClockWrapMs - 100);
    rig.block.ShiftTimeBase(kClockWrapMs - 50, 1000);
    rig.Step({1.0f}, 1249);
    EXPECT_TRUE(rig.block.IsPending());
    rig.Step({1.0f}, 1250);
    EXPECT_FALSE(rig.block.IsPending());

    CArchive ar;
    rig.block.Write(ar, 212, 30000);
    EXPECT_EQ(ar.TakeBuffer(), ByteBuilder().counted16("PUMP ON").u32(77).u32(300).bytes());
    const std::vector<uint8_t> bytes = ByteBuilder().counted16("TANK LOW").u32(9).u32(0).bytes();
    CArchive in(bytes);
    CExecEventLogTrigger back;
    back.Read(in, 212, 30000);
    EXPECT_EQ(back.EventText(), "TANK LOW");
    EXPECT_EQ(back.EventId(), 9u);
    EXPECT_EQ(back.TriggerDelayMs(), 0u);
}

TEST(GeneralBlocks, PulseWidthSignalFollowsPeriodAndDuty)
{
    Rig<CExecPWMSignal> rig;
    std::vector<float> out;
    for (uint32_t t = 0; t < 2000; t += 100)
        out.push_back(t == 0 ? rig.Reset({0.0f, 1.0f, 25.0f}, t) : rig.Step({0.0f, 1.0f, 25.0f}, t));
    const std::vector<float> period{1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    std::vector<float> expected = period;
    expected.insert(expected.end(), period.begin(), period.end());
    EXPECT_EQ(out, expected);

    // A duty cycle of 0 still gives the first scan of every period; a restart begins a period.
    Rig<CExecPWMSignal> zero;
    EXPECT_EQ(zero.Reset({0.0f, 0.5f, 0.0f}, 0), 1.0f);
    EXPECT_EQ(zero.Step({0.0f, 0.5f, 0.0f}, 100), 0.0f);
    EXPECT_EQ(zero.Step({0.0f, 0.5f, 0.0f}, 500), 1.0f);
    EXPECT_EQ(zero.Step({0.0f, 0.5f, 0.0f}, 600), 0.0f);
    EXPECT_EQ(zero.Step({1.0f, 0.5f, 0.0f}, 700), 1.0f);
}

TEST(GeneralBlocks, TimerRunsItsDurationAndHoldsUntilReset)
{
    Rig<CExecTimer> rig;
    EXPECT_EQ(rig.Reset({0.0f, 1.0f, 2.0f}, 1000), 0.0f); // start pulse
    EXPECT_EQ(rig.Step({0.0f, 0.0f, 2.0f}, 2999), 0.0f);
    EXPECT_EQ(rig.Step({0.0f, 0.0f, 2.0f}, 3000), 1.0f);
    EXPECT_EQ(rig.Step({0.0f, 0.0f, 9.0f}, 9000), 1.0f); // held
    EXPECT_EQ(rig.Step({1.0f, 1.0f, 2.0f}, 9100), 0.0f); // reset wins over a start
    EXPECT_EQ(rig.Step({0.0f, 1.0f, 0.0f}, 9200), 1.0f); // 0 s fires on its start scan

    // A negative duration never fires: the comparison is unsigned.
    Rig<CExecTimer> negative;
    negative.Reset({0.0f, 1.0f, -1.0f}, 0);
    EXPECT_EQ(negative.Step({0.0f, 0.0f, -1.0f}, kClockWrapMs - 1), 0.0f);
}

TEST(GeneralBlocks, PendingTimingsKeepTheirDistanceThroughPausesAndTheWrap)
{
    // Started 500 ms before the wrap with 2 s to run: fires 1.5 s after the wrap.
    Rig<CExecTimer> timer;
    timer.Reset({0.0f, 1.0f, 2.0f}, kClockWrapMs - 500);
    EXPECT_EQ(timer.Step({0.0f, 0.0f, 2.0f}, 1499), 0.0f);
    EXPECT_EQ(timer.Step({0.0f, 0.0f, 2.0f}, 1500), 1.0f);

    // Paused from 1,000 to 31,000 after running 1 s: the second second runs after the resume.
    Rig<CExecTimer> paused;
    paused.Reset({0.0f, 1.0f, 2.0f}, 0);
    paused.Step({0.0f, 0.0f, 2.0f}, 1000);
    paused.block.ShiftTimeBase(1000, 31000);
    EXPECT_EQ(paused.Step({0.0f, 0.0f, 2.0f}, 31999), 0.0f);
    EXPECT_EQ(paused.Step({0.0f, 0.0f, 2.0f}, 32000), 1.0f);

    // A pause across the wrap moves the PWM period with it.
    Rig<CExecPWMSignal> pwm;
    pwm.Reset({0.0f, 1.0f, 50.0f}, kClockWrapMs - 200);
    pwm.block.ShiftTimeBase(kClockWrapMs - 100, 900);
    EXPECT_EQ(pwm.Step({0.0f, 1.0f, 50.0f}, 1299), 1.0f); // 499 ms into the period
    EXPECT_EQ(pwm.Step({0.0f, 1.0f, 50.0f}, 1350), 0.0f);
}

CExecRampProfile& LinearRamp(CExecRampProfile& ramp)
{
    ramp.SetPoint(0, 0.0f, 0.0f);
    for (size_t i = 1; i < CExecRampProfile::kPoints; ++i)
        ramp.SetPoint(i, 10.0f, 100.0f);
    return ramp;
}

TEST(GeneralBlocks, RampProfilePlaysItsPointsAndFinishes)
{
    Rig<CExecRampProfile> rig;
    LinearRamp(rig.block);
    EXPECT_EQ(rig.Reset({-4.0f, 1.0f, std::nullopt}, 0), 0.0f);
    EXPECT_EQ(rig.Step({-4.0f, 1.0f, std::nullopt}, 5000), 50.0f);
    EXPECT_EQ(rig.block.GetOutputValue(1), 0.0f);
    EXPECT_EQ(rig.Step({-4.0f, 1.0f, std::nullopt}, 10000), 100.0f);
    EXPECT_EQ(rig.block.GetOutputValue(1), 1.0f);
    EXPECT_EQ(rig.Step({-4.0f, 1.0f, std::nullopt}, 20000), 100.0f); // finished: nothing changes
    // Run off: the output tracks input 0; on again: the profile starts over.
    EXPECT_EQ(rig.Step({-4.0f, 0.0f, std::nullopt}, 21000), -4.0f);
    EXPECT_EQ(rig.block.GetOutputValue(1), 0.0f);
    EXPECT_EQ(rig.Step({-4.0f, 1.0f, std::nullopt}, 22000), 0.0f);
    EXPECT_EQ(rig.Step({-4.0f, 1.0f, std::nullopt}, 24500), 25.0f);
}

TEST(GeneralBlocks, RampProfileStartsWhereItsStartValueLies)
{
    const struct
    {
        float start;
        uint32_t atMs;
        float expected;
    } cases[] = {
        {50.0f, 0, 50.0f},
        {50.0f, 2500, 75.0f},
        {-20.0f, 0, 0.0f},   // below every point: the minimum's time
        {500.0f, 0, 100.0f}, // above: the maximum's time
    };
    for (const auto& c : cases) {
        Rig<CExecRampProfile> rig;
        LinearRamp(rig.block);
        rig.Reset({0.0f, 1.0f, c.start}, 1000);
        EXPECT_FLOAT_EQ(rig.Step({0.0f, 1.0f, c.start}, 1000 + c.atMs), c.expected) << c.start;
    }
    // A start value that puts the start before the clock's zero wraps it.
    Rig<CExecRampProfile> wrapped;
    LinearRamp(wrapped.block);
    wrapped.Reset({0.0f, 1.0f, 50.0f}, 1000);
    EXPECT_FLOAT_EQ(wrapped.Step({0.0f, 1.0f, 50.0f}, 3500), 75.0f);
}

TEST(GeneralBlocks, RampProfileKeepsTimeThroughAPauseAndKeepsItsValueOutOfOrder)
{
    Rig<CExecRampProfile> rig;
    LinearRamp(rig.block);
    rig.Reset({0.0f, 1.0f, std::nullopt}, kClockWrapMs - 1000);
    EXPECT_EQ(rig.Step({0.0f, 1.0f, std::nullopt}, 1000), 20.0f); // 2 s across the wrap
    rig.block.ShiftTimeBase(1000, 61000);
    EXPECT_FLOAT_EQ(rig.Step({0.0f, 1.0f, std::nullopt}, 62000), 30.0f);

    // A t-point that is no number (a damaged image) leaves no segment for t: the output keeps
    // its value.
    Rig<CExecRampProfile> odd;
    for (size_t i = 0; i < CExecRampProfile::kPoints; ++i)
        odd.block.SetPoint(i, i == 0 ? 0.0f : i == 1 ? kNaN : 10.0f, static_cast<float>(i));
    EXPECT_EQ(odd.Reset({3.0f, 0.0f, std::nullopt}, 0), 3.0f);
    EXPECT_EQ(odd.Step({3.0f, 1.0f, std::nullopt}, 100), 3.0f);
    EXPECT_EQ(odd.Step({3.0f, 1.0f, std::nullopt}, 10100), 10.0f); // the end still counts
}
} // namespace

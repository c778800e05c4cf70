#include "simulation/ExecConditioningBlocks.h"
#include "simulation/ExecMovingAverage.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Feeds x on the block's first input at each scan (100 ms apart, after a reset at 0) and returns
// the outputs.
std::vector<float> Feed(CExecBlock& block, const std::vector<float>& xs, ExecValueCell& x)
{
    block.ConnectInput(&x, 0);
    std::vector<float> out;
    uint32_t t = 0;
    for (size_t i = 0; i < xs.size(); ++i, t += 100) {
        x.store(xs[i]);
        if (i == 0)
            block.Reset(t);
        else
            block.Step(t);
        out.push_back(block.GetOutputValue(0));
    }
    return out;
}

std::vector<float> Feed(CExecBlock& block, const std::vector<float>& xs)
{
    ExecValueCell x{0.0f};
    return Feed(block, xs, x);
}

} // namespace

TEST(ConditioningBlocks, UnitConversionTestsTheMaximumFirst)
{
    CExecUnitConversion unit;
    unit.m_multiplier = 2;
    unit.m_offset = 1;
    unit.m_minOutput = -10;
    unit.m_maxOutput = 10;
    EXPECT_EQ(Feed(unit, {3, 20, -20}), (std::vector<float>{7, 10, -10}));
    // A reversed range: the maximum wins.
    unit.m_minOutput = 5;
    unit.m_maxOutput = 0;
    EXPECT_EQ(Feed(unit, {3, -20}), (std::vector<float>{0, 5}));
}

TEST(ConditioningBlocks, CharacterizerInterpolatesAndClampsAtTheEnds)
{
    CExecCharacterizer curve;
    for (size_t i = 0; i < CExecCharacterizer::kPoints; ++i) {
        curve.m_pointX[i] = 10.0f * static_cast<float>(i);
        curve.m_pointY[i] = 2.0f * curve.m_pointX[i];
    }
    EXPECT_EQ(Feed(curve, {15, -5, 200, 250, 0, 199}), (std::vector<float>{30, 0, 400, 400, 0, 398}));
    // Where no interval holds x (only a NaN gets past every test) the output keeps its value.
    EXPECT_EQ(Feed(curve, {15, std::numeric_limits<float>::quiet_NaN()}), (std::vector<float>{30, 30}));
}

TEST(ConditioningBlocks, MovingAverageOverTheSamplesSoFar)
{
    CExecMovingAverage average(4);
    EXPECT_EQ(Feed(average, {0, 4, 8, 12, 16, 20}), (std::vector<float>{0, 4, 6, 8, 10, 14}));
    EXPECT_EQ(average.GetSampleCount(), 4);
    // Reset restarts the count and outputs the current input without a step.
    EXPECT_EQ(Feed(average, {7, 1}), (std::vector<float>{7, 1}));

    CExecMovingAverage single(1);
    EXPECT_EQ(Feed(single, {3, 5, -2}), (std::vector<float>{3, 5, -2}));
}

TEST(ConditioningBlocks, MovingAverageSumsAfreshSoALargeSampleLeavesNoTrace)
{
    CExecMovingAverage average(2);
    const std::vector<float> out = Feed(average, {0, 1e8f, 1, 1, 1});
    EXPECT_EQ(out.back(), 1.0f);
}

TEST(ConditioningBlocks, MovingAverageNeverWritesThroughAnEmptyWindow)
{
    CExecMovingAverage average(3);
    average.SetWindow(0);
    EXPECT_EQ(Feed(average, {2, 5}), (std::vector<float>{2, 5}));
}

TEST(ConditioningBlocks, TrackAndHoldHoldsFromTheScanAfterTheCommand)
{
    CExecTrackHold th;
    ExecValueCell x{0.0f}, hold{0.0f};
    th.ConnectInput(&x, 0);
    th.ConnectInput(&hold, 1);
    struct Scan
    {
        float x;
        float hold;
        float y;
    };
    const Scan scans[] = {
        {1, 0, 1}, {2, 0, 2}, {3, 1, 3}, {4, 1, 3}, {5, 0, 3}, {6, 0, 6},
    };
    uint32_t t = 0;
    for (const Scan& s : scans) {
        x.store(s.x);
        hold.store(s.hold);
        if (t == 0)
            th.Reset(t);
        else
            th.Step(t);
        EXPECT_EQ(th.GetOutputValue(0), s.y) << t;
        t += 100;
    }
    // Reset while the command is on holds from the first step.
    hold.store(1);
    x.store(10);
    th.Reset(0);
    x.store(11);
    th.Step(100);
    EXPECT_EQ(th.GetOutputValue(0), 10);
}

TEST(ConditioningBlocks, LimiterFixedAndWiredLimits)
{
    CExecLimiter limiter;
    limiter.m_lowLimit = 0;
    limiter.m_highLimit = 100;
    EXPECT_EQ(Feed(limiter, {-5, 50, 120}), (std::vector<float>{0, 50, 100}));
    ExecValueCell high{30.0f};
    limiter.ConnectInput(&high, 2);
    EXPECT_EQ(Feed(limiter, {50, 10}), (std::vector<float>{30, 10}));
    // A reversed pair: the high limit wins above it, the low one below it.
    limiter.ConnectInput(nullptr, 2);
    limiter.m_lowLimit = 50;
    limiter.m_highLimit = 10;
    EXPECT_EQ(Feed(limiter, {20, 5}), (std::vector<float>{10, 50}));
}

TEST(ConditioningBlocks, RateLimiterFollowsAtItsRates)
{
    CExecRateLimit rate;
    rate.m_riseRate = 10;
    rate.m_fallRate = 0;
    EXPECT_EQ(Feed(rate, {0, 100, 100, 100}), (std::vector<float>{0, 1, 2, 3}));
    // A fall rate of 0 holds the output.
    EXPECT_EQ(Feed(rate, {5, -100, -100}), (std::vector<float>{5, 5, 5}));
    // A wired fall rate replaces the field; a small change passes whole.
    ExecValueCell fall{20.0f};
    rate.ConnectInput(&fall, 2);
    EXPECT_EQ(Feed(rate, {5, -100, 2.5f}), (std::vector<float>{5, 3, 2.5f}));
    // Nothing happens on a scan at the same time.
    ExecValueCell x{0.0f};
    rate.ConnectInput(&x, 0);
    rate.Reset(1000);
    x.store(100);
    rate.Step(1000);
    EXPECT_EQ(rate.GetOutputValue(0), 0);
}

TEST(ConditioningBlocks, RateLimiterIgnoresThePausedTime)
{
    CExecRateLimit rate;
    rate.m_riseRate = 10;
    ExecValueCell x{0.0f};
    rate.ConnectInput(&x, 0);
    rate.Reset(28'799'900);
    x.store(100);
    rate.ShiftTimeBase(28'799'950, 50'000); // paused 50,050 ms across the wrap
    EXPECT_EQ(rate.GetLastStepMs(), 49'950u);
    rate.Step(50'050);
    EXPECT_EQ(rate.GetOutputValue(0), 1.0f);
}

TEST(ConditioningBlocks, BiasAndGain)
{
    CExecBias bias;
    bias.m_bias = -2.5f;
    EXPECT_EQ(Feed(bias, {1, 4}), (std::vector<float>{-1.5f, 1.5f}));
    CExecGain gain;
    gain.m_gain = 3;
    EXPECT_EQ(Feed(gain, {1, -4}), (std::vector<float>{3, -12}));
}

TEST(ConditioningBlocks, LimitBlocksStoreOneLinkForOlderControllers)
{
    CExecLimiter limiter;
    CExecRateLimit rate;
    for (const CExecBlock* block :
         {static_cast<const CExecBlock*>(&limiter), static_cast<const CExecBlock*>(&rate)}) {
        EXPECT_EQ(block->GetStoredInputCount(0, 173), 1u);
        EXPECT_EQ(block->GetStoredInputCount(0, 174), 3u);
        EXPECT_EQ(block->GetStoredInputCount(150, 30000), 1u);
        EXPECT_EQ(block->GetStoredInputCount(194, 30000), 1u);
        EXPECT_EQ(block->GetStoredInputCount(212, 100), 3u);
    }
}

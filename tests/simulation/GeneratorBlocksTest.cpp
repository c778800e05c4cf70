#include "simulation/ExecFunctionGenerators.h"
#include "simulation/ExecRandomGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kWrap = 28'800'000;

// Steps a generator on scans loopMs apart from a start just before the clock's wrap and returns
// the outputs, index k being the scan k loop times after the start (0: the Reset).
std::vector<float> RunScans(CExecGenerator& block, uint32_t loopMs, uint32_t scans,
                            uint32_t startMs = kWrap - 700)
{
    std::vector<float> outputs;
    block.Reset(startMs);
    outputs.push_back(block.GetOutputValue(0));
    uint32_t t = startMs;
    for (uint32_t k = 1; k <= scans; ++k) {
        t += loopMs;
        if (t > kWrap)
            t -= kWrap;
        block.Step(t);
        outputs.push_back(block.GetOutputValue(0));
    }
    return outputs;
}

// The elapsed time after k scans, as the run time sums it: one float addition per scan.
float FloatElapsed(uint32_t loopMs, uint32_t scans)
{
    float t = 0.0f;
    for (uint32_t k = 0; k < scans; ++k)
        t += static_cast<float>(loopMs) * 0.001f;
    return t;
}

TEST(FunctionGenerators, StepSwitchesOnAtTheFirstScanAtOrAfterItsActivationTime)
{
    CExecGenStep step(2.0f, 5.0f);
    const auto y = RunScans(step, 50, 45);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[39], 0.0f); // t = 1.95 s
    // t = 2.0 s is a float sum of forty 0.05-s intervals; the step follows that sum.
    EXPECT_NEAR(FloatElapsed(50, 40), 2.0f, 1e-5f);
    EXPECT_EQ(y[40], FloatElapsed(50, 40) >= 2.0f ? 5.0f : 0.0f);
    EXPECT_EQ(y[41], 5.0f);
    EXPECT_NEAR(step.GetElapsedSeconds(), 2.25f, 1e-5f);
}

TEST(FunctionGenerators, RampSineAndCosineAtTheirKnownPoints)
{
    CExecGenRamp ramp(1.0f, 2.0f);
    auto y = RunScans(ramp, 100, 30);
    EXPECT_EQ(y[10 - 1], 0.0f);      // t = 0.9
    EXPECT_NEAR(y[30], 4.0f, 1e-4f); // t = 3

    CExecGenSin sine(0.25f, 2.0f);
    y = RunScans(sine, 100, 10);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_NEAR(y[10], 2.0f, 1e-5f); // t = 1 s, a quarter period

    CExecGenCos cosine(0.25f, 2.0f);
    y = RunScans(cosine, 100, 20);
    EXPECT_EQ(y[0], 2.0f);
    EXPECT_NEAR(y[20], -2.0f, 1e-5f);
}

TEST(FunctionGenerators, ImpulseShowsOnlyOnAScanWithinFiveMillisecondsOfItsTime)
{
    CExecGenImpulse hit(1.0f, 3.0f);
    auto y = RunScans(hit, 100, 15);
    for (size_t k = 0; k < y.size(); ++k)
        EXPECT_EQ(y[k], k == 10 ? 3.0f : 0.0f) << "scan " << k;

    CExecGenImpulse missed(1.05f, 3.0f); // scans at 1.0 and 1.1 s: both 50 ms away
    y = RunScans(missed, 100, 15);
    for (float v : y)
        EXPECT_EQ(v, 0.0f);
}

TEST(FunctionGenerators, ResetRestartsTheTimeAndAPauseDoesNotCount)
{
    CExecGenRamp ramp(0.0f, 1.0f);
    RunScans(ramp, 100, 20);
    ramp.Reset(5000);
    EXPECT_EQ(ramp.GetElapsedSeconds(), 0.0f);
    ramp.Step(5100);
    ramp.ShiftTimeBase(5100, 9100); // four seconds paused
    ramp.Step(9200);
    EXPECT_NEAR(ramp.GetOutputValue(0), 0.2f, 1e-6f);
}

TEST(RandomGenerators, SeedRepeatsAndResetDoesNotReseed)
{
    CExecRndUniform a(0.0f, 10.0f, 777), b(0.0f, 10.0f, 777);
    const auto first = RunScans(a, 100, 20);
    EXPECT_EQ(first, RunScans(b, 100, 20));
    // The sequence continues after a Reset: the generator was seeded when the block was made.
    const auto second = RunScans(a, 100, 20);
    EXPECT_NE(first, second);
    CUniformRandom reference(0.0, 10.0, 777);
    for (float v : first)
        EXPECT_EQ(v, static_cast<float>(reference.Next()));
}

TEST(RandomGenerators, NormalGeneratorHasItsMeanAndDeviation)
{
    CExecRndNormal normal(10.0f, 4.0f, 12345);
    const auto y = RunScans(normal, 10, 20'000);
    double sum = 0.0, squares = 0.0;
    for (float v : y)
        sum += v;
    const double mean = sum / static_cast<double>(y.size());
    for (float v : y)
        squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(y.size() - 1));
    // 20,001 samples: the mean's standard error is 0.014 and the deviation's 0.01.
    EXPECT_NEAR(mean, 10.0, 0.06);
    EXPECT_NEAR(deviation, 2.0, 0.05);
}

TEST(RandomGenerators, ReversedUniformRangeStaysInZeroOne)
{
    CExecRndUniform reversed(3.0f, 1.0f, 99);
    for (float v : RunScans(reversed, 100, 2000)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

} // namespace

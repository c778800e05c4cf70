#include "simulation/ExecLeadLag.h"
#include "simulation/ExecPIDControl.h"
#include "simulation/ExecPIDwExternalFeedback.h"
#include "simulation/ExecSetpointTrack.h"
#include "support/BlockInputRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PID = CExecPIDControl;
using ExtFB = CExecPIDwExternalFeedback;
constexpr uint32_t kWrap = 28'800'000;
constexpr int kAuto = 16;
constexpr int kManual = 23;

// Scan times k loop times after a start, wrapped as the compiled schema wraps them.
uint32_t ScanTime(uint32_t startMs, uint32_t loopMs, uint32_t k)
{
    return static_cast<uint32_t>((uint64_t{startMs} + uint64_t{loopMs} * k) % kWrap);
}

struct PidRig : BlockInputRig<PID>
{
    PidRig(float sp, float pv, float gain, PID::Settings settings = {})
    {
        block->SetSettings(settings);
        Set(PID::kSetPoint, sp);
        Set(PID::kProcessValue, pv);
        Set(PID::kGain, gain);
    }
};

TEST(PidControl, ProportionalOnlyTableWithTheGainFloor)
{
    struct Case
    {
        float gain, sp, pv;
        bool direct;
        float expected;
    } cases[] = {
        {2.0f, 50.0f, 40.0f, false, 20.0f},   // reverse acting: e = SP - PV
        {2.0f, 40.0f, 50.0f, true, 20.0f},    // direct acting: e = PV - SP
        {0.0f, 50.0f, 40.0f, false, 0.01f},   // gain 0 uses 0.001
        {-3.0f, 50.0f, 40.0f, false, 0.01f},  // so does a negative gain
        {20.0f, 50.0f, 40.0f, false, 100.0f}, // clamped to the output range
        {2.0f, 40.0f, 50.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        PID::Settings s;
        s.directActing = c.direct;
        PidRig rig(c.sp, c.pv, c.gain, s);
        rig.block->Reset(1000);
        EXPECT_FLOAT_EQ(rig.StepAt(1100), c.expected) << "gain " << c.gain << " sp " << c.sp;
        EXPECT_EQ(rig.Out(PID::kMode), 0.0f);
    }
}

TEST(PidControl, AScanAtTheSameTimeChangesNothing)
{
    PidRig rig(50.0f, 40.0f, 2.0f);
    rig.block->Reset(500);
    EXPECT_EQ(rig.StepAt(500), 0.0f); // the initial condition stays
    EXPECT_EQ(rig.StepAt(600), 20.0f);
}

TEST(PidControl, AntiWindupFreezesAtTheLimitAndShrinksAtOnceOnANegativeError)
{
    PidRig rig(100.0f, 0.0f, 1.0f);
    rig.Set(PID::kResetTime, 1.0f);
    rig.block->SetInitialValue(50.0f, PID::kOutput);
    rig.block->Reset(0);
    rig.StepAt(6000); // output 50 lies inside: the sum takes the error
    EXPECT_EQ(rig.block->GetIntegral(), 100.0f);
    EXPECT_EQ(rig.Out(), 100.0f);
    rig.StepAt(12000); // at the maximum, positive error: frozen
    rig.StepAt(18000);
    EXPECT_EQ(rig.block->GetIntegral(), 100.0f);
    rig.Set(PID::kProcessValue, 110.0f); // e = -10 while still at the maximum
    rig.StepAt(24000);
    EXPECT_EQ(rig.block->GetIntegral(), 90.0f);
}

TEST(PidControl, ChangingTheResetTimeRescalesTheSumWithoutABump)
{
    PID::Settings s;
    s.outMax = 1000.0f;
    PidRig rig(50.0f, 40.0f, 1.0f, s);
    rig.Set(PID::kResetTime, 2.0f);
    rig.block->SetInitialValue(10.0f, PID::kOutput);
    rig.block->Reset(0);
    EXPECT_FLOAT_EQ(rig.StepAt(60000), 15.0f); // 10 + 1/2 x 10
    EXPECT_FLOAT_EQ(rig.StepAt(120000), 20.0f);
    rig.Set(PID::kProcessValue, 50.0f); // no new error term on the scan that changes Ti
    rig.Set(PID::kResetTime, 4.0f);
    EXPECT_FLOAT_EQ(rig.StepAt(180000), 10.0f); // 1/4 x 40 = 1/2 x 20 (the P part is now 0)
    EXPECT_FLOAT_EQ(rig.block->GetIntegral(), 40.0f);
    // A gain change rescales the sum the same way: the integral action stays.
    rig.Set(PID::kGain, 2.0f);
    EXPECT_FLOAT_EQ(rig.StepAt(240000), 10.0f);
    EXPECT_FLOAT_EQ(rig.block->GetIntegral(), 20.0f);
}

TEST(PidControl, BumplessFromManualWithResetAction)
{
    PidRig rig(50.0f, 50.0f, 2.0f);
    rig.Set(PID::kResetTime, 1.0f);
    rig.block->Reset(0);
    rig.block->SetAMMode(kManual);
    EXPECT_EQ(rig.block->GetAMMode(), kManual);
    rig.block->SetAMValue(30.0f);
    EXPECT_EQ(rig.StepAt(6000), 30.0f); // manual: the operator's value stays
    rig.block->SetAMMode(kAuto);
    EXPECT_FLOAT_EQ(rig.StepAt(12000), 30.0f);
    // The P change of the next scan adds to the output at once.
    rig.Set(PID::kProcessValue, 45.0f);
    EXPECT_FLOAT_EQ(rig.StepAt(18000), 30.0f + 5.0f * 2.0f + 0.1f * 5.0f * 2.0f);
}

TEST(PidControl, BumplessFromManualWithoutResetActionLeavesAFadingBias)
{
    // A PD: Ti unconnected, Td 0, Kp 2, e = 10 (P part 20), manual output 30.
    PID::Settings s;
    s.manualResetTime = 0.5f;
    PidRig rig(50.0f, 40.0f, 2.0f, s);
    rig.Set(PID::kRateTime, 0.0f);
    rig.block->SetInitialValue(1.0f, PID::kMode);
    rig.block->Reset(0);
    EXPECT_EQ(rig.Out(PID::kMode), 1.0f);
    rig.block->SetAMValue(30.0f);
    rig.StepAt(6000); // dt 0.1 min: bias = 10 x 0.5 / 0.1
    EXPECT_NEAR(rig.block->GetManualBias(), 50.0f, 1e-4);
    rig.block->SetAMMode(kAuto);
    EXPECT_NEAR(rig.StepAt(12000), 30.0f, 1e-4);
    EXPECT_NEAR(rig.StepAt(18000), 28.0f, 1e-4); // the bias fades by dt / manual reset time
    EXPECT_NEAR(rig.StepAt(24000), 26.4f, 1e-4);
}

TEST(PidControl, ManualWithoutBumplessKeepsNoMemoryAndManualValueNeedsManualMode)
{
    PID::Settings s;
    s.bumpless = false;
    PidRig rig(50.0f, 40.0f, 2.0f, s);
    rig.block->Reset(0);
    rig.block->SetAMValue(70.0f); // auto: refused
    EXPECT_EQ(rig.Out(), 0.0f);
    rig.block->SetAMMode(kManual);
    rig.block->SetAMValue(170.0f); // clamped to the range
    EXPECT_EQ(rig.Out(), 100.0f);
    rig.StepAt(6000);
    EXPECT_EQ(rig.block->GetManualBias(), 0.0f);
    rig.block->SetAMMode(kAuto);
    EXPECT_FLOAT_EQ(rig.StepAt(12000), 20.0f); // a bump back to the P output
}

TEST(PidControl, FilteredDerivativeOnMeasureAndOnError)
{
    for (bool onMeasure : {true, false}) {
        PID::Settings s;
        s.derivOnMeasure = onMeasure;
        s.alpha = 0.1f;
        s.outMin = -1000.0f;
        s.outMax = 1000.0f;
        PidRig rig(50.0f, 40.0f, 1.0f, s);
        rig.Set(PID::kRateTime, 1.0f);
        rig.block->Reset(0);
        rig.Set(PID::kProcessValue, 30.0f); // PV falls by 10, the error rises by 10
        const float dt = 0.1f;
        const float d1 = onMeasure ? 1.0f / (0.1f + dt) * 10.0f : 20.0f * 1.0f / (0.1f + dt);
        EXPECT_NEAR(rig.StepAt(6000), 20.0f + d1, 1e-3) << onMeasure;
        // Next scan without change: the filter memory decays.
        const float d2 = onMeasure ? 1.0f / (0.1f + dt) * (d1 * 0.1f) : (0.0f + d1 * 0.1f) / (0.1f + dt);
        EXPECT_NEAR(rig.StepAt(12000), 20.0f + d2, 1e-3) << onMeasure;
    }
}

TEST(PidwExternalFeedback, TracksThenReleasesFromTheFeedbackAndFreezesAtSaturation)
{
    BlockInputRig<ExtFB> rig;
    rig.Set(ExtFB::kSetPoint, 50.0f);
    rig.Set(ExtFB::kProcessValue, 50.0f);
    rig.Set(ExtFB::kFeedback, 40.0f);
    rig.Set(ExtFB::kTrackCommand, 1.0f);
    rig.Set(ExtFB::kGain, 1.0f);
    rig.Set(ExtFB::kRateTime, 0.0f);
    rig.Set(ExtFB::kResetTime, 1.0f);
    rig.block->Reset(0);
    EXPECT_EQ(rig.StepAt(6000), 40.0f);
    EXPECT_EQ(rig.block->GetFeedbackOffset(), 40.0f);
    rig.Set(ExtFB::kTrackCommand, 0.0f);
    EXPECT_EQ(rig.StepAt(12000), 40.0f); // released: starts from the feedback
    rig.Set(ExtFB::kFeedback, 60.0f);
    EXPECT_NEAR(rig.StepAt(18000), 42.0f, 1e-5); // lag: 40 + 0.1 x 20 / 1
    rig.block->SetRange(0.0f, 42.0f);
    EXPECT_EQ(rig.StepAt(24000), 42.0f); // saturated towards the feedback: frozen
    EXPECT_NEAR(rig.block->GetFeedbackOffset(), 42.0f, 1e-5);
}

TEST(LeadLag, ReachesSixtyThreePercentAfterOneLagTimeAtEveryLoopTime)
{
    for (uint32_t loopMs : {10u, 100u, 1000u}) {
        BlockInputRig<CExecLeadLag> rig;
        rig.Set(CExecLeadLag::kSignal, 0.0f);
        rig.Set(CExecLeadLag::kEnable, 1.0f);
        rig.Set(CExecLeadLag::kGain, 1.0f);
        rig.Set(CExecLeadLag::kLeadTime, 0.0f);
        rig.Set(CExecLeadLag::kLagTime, 1.0f);
        const uint32_t start = kWrap - 30'000; // the minute crosses the clock's wrap
        rig.block->Reset(start);
        rig.Set(CExecLeadLag::kSignal, 1.0f);
        float y = 0.0f;
        for (uint32_t k = 1; k <= 60'000 / loopMs; ++k)
            y = rig.StepAt(ScanTime(start, loopMs, k));
        EXPECT_NEAR(y, 1.0f - std::exp(-1.0f), 2e-4) << loopMs << " ms";
    }
}

TEST(LeadLag, LagInputOfZeroActsAsTheFloorAndDisabledPassesThroughClamped)
{
    BlockInputRig<CExecLeadLag> rig;
    rig.Set(CExecLeadLag::kSignal, 0.0f);
    rig.Set(CExecLeadLag::kEnable, 1.0f);
    rig.Set(CExecLeadLag::kGain, 2.0f);
    rig.Set(CExecLeadLag::kLeadTime, 0.0f);
    rig.Set(CExecLeadLag::kLagTime, 0.0f);
    rig.block->Reset(0);
    rig.Set(CExecLeadLag::kSignal, 10.0f);
    EXPECT_FLOAT_EQ(rig.StepAt(6000), 20.0f); // lag 0.001 min: settled within one 0.1-min scan
    EXPECT_EQ(rig.cells[CExecLeadLag::kLagTime].load(), 0.0f);
    rig.Set(CExecLeadLag::kEnable, 0.0f);
    rig.Set(CExecLeadLag::kSignal, 150.0f);
    EXPECT_EQ(rig.StepAt(12000), 100.0f);
    rig.Set(CExecLeadLag::kSignal, -5.0f);
    EXPECT_EQ(rig.StepAt(18000), 0.0f);
}

TEST(LeadLag, LeadAddsTheScaledChangeOfTheSignal)
{
    BlockInputRig<CExecLeadLag> rig;
    rig.Set(CExecLeadLag::kSignal, 0.0f);
    rig.Set(CExecLeadLag::kEnable, 1.0f);
    rig.Set(CExecLeadLag::kGain, 1.0f);
    rig.Set(CExecLeadLag::kLeadTime, 0.5f);
    rig.Set(CExecLeadLag::kLagTime, 1.0f);
    rig.block->Reset(0);
    rig.Set(CExecLeadLag::kSignal, 10.0f);
    const float lag = (1.0f - std::exp(-0.1f)) * 10.0f;
    EXPECT_NEAR(rig.StepAt(6000), lag + 10.0f * 0.5f, 1e-4);
}

TEST(SetpointTrack, TracksWithinItsRangeAndHoldsWhenTrackingStops)
{
    BlockInputRig<CExecSetpointTrack> rig;
    rig.block->SetRange(0.0f, 100.0f);
    rig.block->SetInitialValue(1.0f, 0);
    rig.Set(0, 150.0f);
    rig.Set(1, 0.0f);
    rig.block->Reset(0);
    EXPECT_EQ(rig.Out(), 1.0f);
    rig.Set(1, 1.0f);
    EXPECT_EQ(rig.StepAt(100), 100.0f);
    EXPECT_EQ(rig.block->GetInitialValue(0), 100.0f);
    rig.Set(0, -7.0f);
    EXPECT_EQ(rig.StepAt(200), 0.0f);
    rig.Set(1, 0.0f);
    rig.Set(0, 55.0f);
    EXPECT_EQ(rig.StepAt(300), 0.0f);
    rig.block->SetConstantValue(42.5f);
    EXPECT_EQ(rig.Out(), 42.5f);
    EXPECT_EQ(rig.block->GetInitialValue(0), 42.5f);
    rig.block->SetConstantValue(1e9f);
    EXPECT_EQ(rig.block->GetConstantValue(), 100.0f);
    rig.block->Reset(400); // a restart keeps the set point
    EXPECT_EQ(rig.Out(), 100.0f);
}

// A pause re-bases the time stamps: the outputs after it are those of a run without the pause.
TEST(ControlBlocks, APauseAcrossTheWrapLeavesEveryOutputContinuous)
{
    auto drive = [](auto& rig, bool pause) {
        const uint32_t start = kWrap - 2'000;
        rig.block->Reset(start);
        std::vector<float> outputs;
        uint32_t shift = 0;
        for (uint32_t k = 1; k <= 40; ++k) {
            if (pause && k == 15) {
                const uint32_t oldBase = ScanTime(start, 100, k - 1);
                shift = 3'700;
                rig.block->ShiftTimeBase(oldBase, ScanTime(oldBase, shift, 1));
            }
            rig.cells[0].store(static_cast<float>(k % 7)); // a moving first input
            outputs.push_back(rig.StepAt(ScanTime(start + shift, 100, k)));
        }
        return outputs;
    };
    auto pid = [] {
        PidRig rig(50.0f, 40.0f, 2.0f);
        rig.Set(PID::kResetTime, 0.5f);
        rig.Set(PID::kRateTime, 0.2f);
        return rig;
    };
    auto a = pid(), b = pid();
    EXPECT_EQ(drive(a, false), drive(b, true));

    auto leadLag = [] {
        BlockInputRig<CExecLeadLag> rig;
        for (uint32_t i = 0; i < 5; ++i)
            rig.Set(i, i == 4 ? 0.05f : 1.0f);
        return rig;
    };
    auto c = leadLag(), d = leadLag();
    EXPECT_EQ(drive(c, false), drive(d, true));

    auto external = [] {
        BlockInputRig<ExtFB> rig;
        for (uint32_t i = 0; i < 7; ++i)
            rig.Set(i, i == ExtFB::kTrackCommand ? 0.0f : 0.5f);
        return rig;
    };
    auto e = external(), f = external();
    EXPECT_EQ(drive(e, false), drive(f, true));
}

} // namespace

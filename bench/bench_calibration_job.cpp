// A five-channel calibrate-and-verify job over the framed link against paced peers: the
// instruments at 9,600 baud with 11 bits a character, the controller with 10, and every wait of
// the procedure run at a hundredth of its length. The counters split the wall time into the
// scaled waits the job asked for, the instruments' wire time and the rest ("overhead"), whose
// share of waits plus wire is the figure to keep small.
#include "comm/CalibrationLinkHost.h"
#include "comm/CalibrationThread.h"
#include "comm/SingleThreadCalibrationTarget.h"
#include "platform/ManualClockSource.h"
#include "support/CalibrationBench.h"
#include "support/LinkOnPeer.h"
#include "support/RecordingLineControl.h"
#include "support/RecordingMonitor.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kBaud = 9600;
constexpr uint32_t kWaitScale = 100;

// Time moves by each wait's full length while the wait itself lasts a hundredth of it.
class CScaledClock : public CManualClockSource
{
public:
    void SleepMs(uint32_t ms, std::stop_token stop) override
    {
        if (stop.stop_requested())
            return;
        const auto real = std::chrono::microseconds(uint64_t{ms} * 1000 / kWaitScale);
        m_scaledMicros += static_cast<uint64_t>(real.count());
        std::this_thread::sleep_for(real);
        AdvanceMs(ms);
    }
    uint64_t ScaledMicros() const { return m_scaledMicros.load(); }

private:
    std::atomic<uint64_t> m_scaledMicros{0};
};

void BM_CalibrateAndVerifyAllChannels(benchmark::State& state)
{
    CScaledClock clock;
    CScopedClockSource scoped(clock);
    CDeviceUnderTest device;
    CDeviceUnderTest::Errors errors;
    errors.m_outputOffsetMa[0] = 0.03;
    errors.m_outputGain[1] = 1.002;
    errors.m_inputGain[2] = 0.995;
    device.SetErrors(errors);
    CScpiMeter meter(device, kBaud);
    CScpiSupply supply(device, kBaud);
    meter.SetBeforeAnswer([&supply] { supply.Settle(); });
    CLinkOnPeer link(CSingleThreadLinkPolicy::Workbench(), kBaud);
    device.Serve(link.m_peer);
    for (int n : {2, 3})
        link.m_settings.WriteString(CComPortMap::kSection, CComPortMap::PortName(n),
                                    n == 2 ? meter.DevicePath() : supply.DevicePath());
    CRecordingMonitor monitor;
    CCalibrationLinkHost host(monitor);
    CSingleThreadCalibrationTarget target(link.m_link, [] { return 1; }, &host);
    CRecordingLineControl lines;
    CCalibrationThread thread(target, link.m_map, monitor, lines);
    TempFolder folder;

    double wall = 0, waits = 0, wire = 0;
    for (auto _ : state) {
        CalibrationJob job;
        job.m_ioChannel = CalibrationJob::kAllChannels;
        job.m_mode = CalibrationMode::calibrateAndVerify;
        job.m_record = std::make_shared<CalibrationData>();
        job.m_settings.m_logFolder = folder.Root();
        const uint64_t waitsBefore = clock.ScaledMicros();
        const uint64_t wireBefore = meter.WireMicros() + supply.WireMicros();
        const size_t framedBefore = link.m_peer.ReceivedBytes().size() + link.m_peer.SentBytes();
        const auto start = std::chrono::steady_clock::now();
        const int result = thread.RunJob(job, {});
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result != 0) {
            state.SkipWithError("the job failed");
            return;
        }
        waits = (clock.ScaledMicros() - waitsBefore) / 1e6;
        // The controller's side, both directions at 10 bits a byte.
        const double framed =
            (link.m_peer.ReceivedBytes().size() + link.m_peer.SentBytes() - framedBefore) * 10.0 / kBaud;
        wire = (meter.WireMicros() + supply.WireMicros() - wireBefore) / 1e6 + framed;
    }
    state.counters["wall_s"] = wall;
    state.counters["scaled_waits_s"] = waits;
    state.counters["wire_s"] = wire;
    state.counters["overhead_share"] = (wall - waits - wire) / (waits + wire);
}

BENCHMARK(BM_CalibrateAndVerifyAllChannels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

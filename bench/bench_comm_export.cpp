// A schema export through the communication thread as the workbench runs it: a 1,000-operator
// schema of a station on two networks, prepared by the export's own preparation, to the
// simulated controller on a pseudo-terminal paced as a 115,200-baud wire. "fixed_s" is the
// operation's own waits (the begin's settling and the 5-s performance test), "least_s" the least
// time the wire and the protocol allow for the traffic the peer saw, and "overhead" what the
// thread adds to both, as a share of the least time (goal: at most 0.10). "prepare_ms" is the
// preparation, which the export command runs on the user-interface thread before it posts.
#include "BenchExportRig.h"
#include "BenchCommHost.h"
#include "support/RecordingMonitor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace benchexport;

void BM_ExportWithNetworksThroughTheThread(benchmark::State& state)
{
    CRecordingMonitor monitor;
    ExportSetup setup(monitor);
    ControllerOnWire& controller = setup.m_controller;
    if (!setup.m_opened) {
        state.SkipWithError("channel");
        return;
    }
    CInstantCommHost host;
    CCommThread thread(controller.m_manager, host, monitor);
    std::jthread runner([&](std::stop_token stop) { thread.Run(stop); });
    double seconds = 0, prepareMs = 0;
    for (auto _ : state) {
        auto job = std::make_unique<SchemaExportJob>();
        job->m_enableImport = true;
        const auto prepareStart = std::chrono::steady_clock::now();
        const bool prepared = setup.Prepare(&setup.m_networks.m_station, *job);
        prepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart).count();
        if (!prepared) {
            state.SkipWithError(("preparation: " + std::to_string(setup.LastReported())).c_str());
            return;
        }
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = controller.m_channel;
        request->m_export = std::move(job);
        const auto start = std::chrono::steady_clock::now();
        thread.Post(CommOperation::ExportSchema, std::move(request));
        while (thread.HasOperationPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (host.m_lastError != 0 || MessageIds(controller.m_peer) != ExpectedMessages())
            state.SkipWithError(("export failed: " + std::to_string(host.m_lastError.load())).c_str());
    }
    const double least = controller.LeastSeconds();
    state.counters["seconds"] = seconds;
    state.counters["fixed_s"] = kFixedS;
    state.counters["least_s"] = least;
    state.counters["bytes"] = static_cast<double>(controller.BytesSent());
    state.counters["gets"] = static_cast<double>(controller.GetCount());
    state.counters["prepare_ms"] = prepareMs;
    state.counters["overhead"] = (seconds - kFixedS - least) / least;
}

} // namespace

BENCHMARK(BM_ExportWithNetworksThroughTheThread)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A schema export through the communication thread as the workbench runs it: a 1,000-operator
// schema of a station on two networks, prepared by the export's own preparation, to the
// simulated controller on a pseudo-terminal paced as a 115,200-baud wire. "fixed_s" is the
// operation's own waits (the begin's settling and the 5-s performance test), "least_s" the least
// time the wire and the protocol allow for the traffic the peer saw, and "overhead" what the
// thread adds to both, as a share of the least time (goal: at most 0.10).
#include "BenchExportRig.h"
#include "comm/CommOperationHost.h"
#include "support/RecordingMonitor.h"
#include "support/RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace benchexport;

// Answers nothing and keeps the last error.
class CQuietHost : public ICommOperationHost
{
public:
    void OnOperationBegin(bool, bool, bool) override {}
    void OnOperationEnd() override {}
    void ShowIrdaNotAligned() override {}
    void ShowIrdaAligned() override {}
    void ShowResult(Box, const std::string&) override {}
    void ReportError(int id) override
    {
        if (id != 0)
            m_lastError = id;
    }
    void ReportErrorAndWait(int, std::stop_token) override {}
    std::optional<std::string> AskText(const std::string&, std::stop_token) override { return std::nullopt; }
    std::optional<std::string> AskPassword(const std::string&, std::stop_token) override { return std::nullopt; }
    bool ResolveNetworkConflict(bool, const SchemaExportJob&, std::stop_token) override { return false; }
    void ShowLoopTimeWarning(uint32_t, uint32_t) override {}
    void OnImportComplete(std::unique_ptr<SchemaImportResult>) override {}
    std::atomic<int> m_lastError{0};
};

void BM_ExportWithNetworksThroughTheThread(benchmark::State& state)
{
    CRecordingMonitor monitor;
    ControllerOnWire controller(monitor);
    if (!controller.OpenChannel()) {
        state.SkipWithError("channel");
        return;
    }
    StationNetworks networks;
    CSchemaDoc doc;
    BuildExportSchema(doc);
    CRecordingMessageSink sink;   // the processing report
    RecordingReporter reporter;   // the preparation's failure
    CQuietHost host;
    CCommThread thread(controller.m_manager, host, monitor);
    std::jthread runner([&](std::stop_token stop) { thread.Run(stop); });
    double seconds = 0;
    for (auto _ : state) {
        auto job = std::make_unique<SchemaExportJob>();
        job->m_enableImport = true;
        if (!CExportPreparation::PrepareExport(doc, doc.GetPathName(), &networks.m_station, *job, 1'700'000'000)) {
            state.SkipWithError(("preparation: " + std::to_string(reporter.ids.empty() ? 0 : reporter.ids.back())).c_str());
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
    state.counters["overhead"] = (seconds - kFixedS - least) / least;
}

} // namespace

BENCHMARK(BM_ExportWithNetworksThroughTheThread)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

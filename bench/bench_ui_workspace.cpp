// The workspace bar's RebuildTrees on the large workspace (200 nodes, 2,000 signals, every
// filter on) into real tree controls, and the broadcast-signal dialog with 4,000 rows from
// construction to its first paint (needs a display: run under Xvfb).
#include "bench_ui_wx_start.h"
#include "BenchStatistics.h"
#include "BenchWorkspace.h"
#include "platform/ui/ReportList.h"
#include "support/FakeWorkspaceHost.h"
#include "workspace/ui/NetworkBroadcastPropertiesDialog.h"
#include "workspace/ui/WorkspaceBar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {
// Both benchmarks need wx running, so each begins with StartWx and skips itself when that fails.
// Their data is built outside the timed loop: one keeps a single bar and rebuilds its trees from
// the same workspace, the other makes a new dialog per iteration and destroys it off the clock.
// Update brings painting into the measured time, since it repaints at once instead of waiting for
// the event loop.
bool StartWx()
{
    return StartBenchWx("bench_ui_workspace");
}

void BM_RebuildTreesOnTheBar(benchmark::State& state)
{
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    FakeWorkspaceHost host;
    CWorkspace ws;
    benchws::BuildWorkspace(ws);
    ws.m_networkViewFilters = {1, 1, 1, 1};
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(300, 700));
    auto* bar = new CWorkspaceBar(frame, wxID_ANY);
    frame->Show();
    wxYield();
    for (auto _ : state) {
        bar->RebuildTrees(&ws);
        if (state.range(0))
            bar->Update(); // the shown tree painted
    }
    // The frame's deletion is only queued here; the yield lets it happen while ws and host still
    // exist.
    frame->Destroy();
    wxYield();
}

// 4,000 signals on one network: 40 members of 100 signals each.
void BM_BroadcastDialogToFirstPaint(benchmark::State& state)
{
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    FakeWorkspaceHost host;
    CBroadcastNetwork network("Line");
    // Declared after network, so the nodes, whose signals hold a plain pointer to it, are
    // destroyed first.
    std::vector<std::unique_ptr<CSchemaNodeItem>> nodes;
    for (int n = 0; n < 40; ++n) {
        nodes.push_back(std::make_unique<CSchemaNodeItem>("/bench/n" + std::to_string(n) + ".scm"));
        benchws::Join(*nodes.back(), network);
        for (int s = 0; s < 100; ++s) {
            auto signal = std::make_shared<CBroadcastSignal>();
            signal->m_name = "n" + std::to_string(n) + ".S" + std::to_string(s);
            signal->m_network = &network;
            // True for s = 0, 3, ... 99: 34 signals per member, 1,360 in all.
            signal->m_critical = s % 3 == 0;
            nodes.back()->AddBroadcastSignal(signal);
        }
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->Show();
    int rows = 0;
    for (auto _ : state) {
        auto* dialog = new CNetworkBroadcastPropertiesDialog(frame, network);
        dialog->Show();
        dialog->Update();
        rows = dialog->Signals()->GetNumberRows();
        // Destruction is deferred too, so the yield belongs inside the pause; otherwise closed
        // dialogs would pile up or their deletion would be timed.
        state.PauseTiming();
        dialog->Destroy();
        wxYield();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    frame->Destroy();
    wxYield();
}
} // namespace

BENCHMARK(BM_RebuildTreesOnTheBar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_BroadcastDialogToFirstPaint)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);

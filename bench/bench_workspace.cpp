// Saving and opening a workspace of 200 nodes, 40 folders, 20 networks (up to 32 members) and
// 2,000 signals, serialised to and from memory with the document provider faked; the file write
// with its fsync apart. Re-ranking and re-issuing station and message ids on a 32-station
// multi-drop network with 127 signals.
#include "BenchStatistics.h"
#include "BenchWorkspace.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceTree.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
using benchws::BuildWorkspace;
using benchws::Join;

std::vector<uint8_t> Save(CWorkspace& ws)
{
    CArchive ar;
    ws.Serialize(ar);
    return ar.TakeBuffer();
}

void BM_WorkspaceSaveToMemory(benchmark::State& state)
{
    FakeWorkspaceHost host;
    CWorkspace ws;
    BuildWorkspace(ws);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out = Save(ws);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WorkspaceOpenFromMemory(benchmark::State& state)
{
    FakeWorkspaceHost host;
    CWorkspace source;
    BuildWorkspace(source);
    const std::vector<uint8_t> bytes = Save(source);
    for (auto _ : state) {
        CWorkspace ws;
        ws.SetPathName("/bench/plant/plant.qsw");
        CArchive ar(bytes);
        ws.Serialize(ar);
        benchmark::DoNotOptimize(ws.GetNodeCount());
        state.PauseTiming(); // tearing the model down is not part of the open
        ws.Clear();
        state.ResumeTiming();
    }
}

void BM_WorkspaceFileWriteWithFsync(benchmark::State& state)
{
    FakeWorkspaceHost host;
    CWorkspace ws;
    BuildWorkspace(ws);
    const std::vector<uint8_t> bytes = Save(ws);
    TempFolder folder;
    for (auto _ : state)
        WriteFileAtomically(folder.Path("plant.qsw"), bytes);
}

// 32 stations joined in order with memory sizes falling, 127 signals (every fourth digital).
struct RankingFixture
{
    FakeWorkspaceHost host;
    CBroadcastNetwork network{"Line"};
    std::vector<std::unique_ptr<CSchemaNodeItem>> nodes;

    RankingFixture()
    {
        for (int i = 0; i < 32; ++i) {
            const std::string path = "/bench/r" + std::to_string(i) + ".scm";
            host.AddDocument(path).m_memorySize = 10000 - 37 * i;
            nodes.push_back(std::make_unique<CSchemaNodeItem>(path));
            Join(*nodes.back(), network);
        }
        for (int s = 0; s < 127; ++s) {
            auto signal = std::make_shared<CBroadcastSignal>();
            signal->m_name = "r.S" + std::to_string(s);
            signal->m_kind =
                static_cast<uint8_t>(s % 4 == 0 ? NetSignalKind::Digital : NetSignalKind::Analog);
            signal->m_network = &network;
            signal->m_medium = 0;
            nodes[static_cast<size_t>(s % 32)]->AddBroadcastSignal(signal);
        }
    }
};

void BM_ReRankAndReissue(benchmark::State& state)
{
    RankingFixture fixture;
    int asked = 0;
    for (auto _ : state) {
        fixture.network.AssignMasterRanking(false);
        fixture.network.ReissueStationIds();
        fixture.network.ReissueMessageIds();
    }
    for (auto& [path, doc] : fixture.host.m_documents)
        asked += doc->m_memoryAsked;
    // Each memory size is asked once per ranking.
    state.counters["sizes_asked_per_ranking"] =
        static_cast<double>(asked) / static_cast<double>(state.iterations()) / 32.0;
}

// Both trees of the large workspace, built as RebuildTrees builds them, with every filter on.
void BM_BuildWorkspaceTrees(benchmark::State& state)
{
    FakeWorkspaceHost host;
    CWorkspace ws;
    BuildWorkspace(ws);
    ws.m_networkViewFilters = {1, 1, 1, 1};
    size_t items = 0;
    for (auto _ : state) {
        const WorkspaceTree files = BuildFileTree(ws, true);
        const WorkspaceTree networks = BuildNetworkTree(ws, true);
        items = files.m_items.size() + networks.m_items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
}

// Removing the top of a chain of folders, each inside the one before (200,000 deep, as a crafted
// or generated file may hold): goal under 50 ms on the user-interface thread.
void BM_RemoveFolderChain(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CWorkspace ws;
        for (int f = 0; f < depth; ++f) {
            ws.AddFolder(CFolder());
            if (f > 0)
                ws.GetFolder(f - 1)->AddChild(ws.GetFolder(f));
        }
        CFolder* top = ws.GetFolder(0);
        state.ResumeTiming();
        ws.RemoveFolder(top);
        benchmark::DoNotOptimize(ws.GetFolderCount());
        state.PauseTiming();
        if (ws.GetFolderCount() != 0)
            state.SkipWithError("folders left behind");
        ws.Clear();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_BuildWorkspaceTrees)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_RemoveFolderChain)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_WorkspaceSaveToMemory)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_WorkspaceOpenFromMemory)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_WorkspaceFileWriteWithFsync)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_ReRankAndReissue)->Unit(benchmark::kMicrosecond)->Apply(AddMinimum);

// Saving and opening a workspace of 200 nodes, 40 folders, 20 networks (up to 32 members) and
// 2,000 signals, serialised to and from memory with the document provider faked; the file write
// with its fsync apart. Re-ranking and re-issuing station and message ids on a 32-station
// multi-drop network with 127 signals.
#include "BenchStatistics.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "support/FakeWorkspaceHost.h"
#include "support/TempFolder.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/Folder.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
constexpr int kNodes = 200;
constexpr int kFolders = 40;
constexpr int kNetworks = 20;
constexpr int kSignalsPerNode = 10;

void Join(CNodeItem& node, CBroadcastNetwork& network)
{
    node.JoinNetwork(&network);
    network.AddMember(&node);
}

// Every node on two networks (20 networks of 20 members), its signals on its first network.
void BuildWorkspace(CWorkspace& ws)
{
    ws.SetPathName("/bench/plant/plant.qsw");
    for (int f = 0; f < kFolders; ++f) {
        CFolder folder;
        folder.m_name = "Folder " + std::to_string(f);
        ws.AddFolder(folder);
        if (f > 0)
            ws.GetFolder(f / 2)->AddChild(ws.GetFolder(f));
    }
    for (int n = 0; n < kNetworks; ++n) {
        CBroadcastNetwork network("Network " + std::to_string(n));
        ws.AddNetwork(network);
    }
    for (int i = 0; i < kNodes; ++i) {
        CNodeItem* node = ws.GetNode(
            ws.AddNode(std::make_unique<CSchemaNodeItem>("/bench/plant/s" + std::to_string(i) + ".scm")));
        ws.GetFolder(i % kFolders)->AddChild(node);
        Join(*node, *ws.GetNetwork(i % kNetworks));
        Join(*node, *ws.GetNetwork((i + 7) % kNetworks));
        for (int s = 0; s < kSignalsPerNode; ++s) {
            auto signal = std::make_shared<CBroadcastSignal>();
            signal->m_name = "s" + std::to_string(i) + ".B" + std::to_string(s);
            signal->m_kind = static_cast<uint8_t>(s % 2 ? NetSignalKind::Digital : NetSignalKind::Analog);
            signal->m_network = ws.GetNetwork(i % kNetworks);
            signal->m_medium = 0;
            node->AddBroadcastSignal(signal);
        }
    }
}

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

BENCHMARK(BM_RemoveFolderChain)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_WorkspaceSaveToMemory)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_WorkspaceOpenFromMemory)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_WorkspaceFileWriteWithFsync)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);
BENCHMARK(BM_ReRankAndReissue)->Unit(benchmark::kMicrosecond)->Apply(AddMinimum);

// The OPC server's work users wait for. Launch to ready: the stand-in server (ready at once) is
// started and awaited through its ready lock, then stopped. Programming (982) and saving the
// configuration file (983) on the user-interface thread: a server on 4 multi-drop networks of 32
// stations carrying 248 signals each, checked, built and written (the hand-over is a no-op).
#include "BenchStatistics.h"
#include "app/NumberedRecentFileList.h"
#include "app/OPCServerCommands.h"
#include "app/PreferencesData.h"
#include "app/WorkspaceCommands.h"
#include "platform/SettingsStore.h"
#include "support/TempFolder.h"
#include "tests/app/FakeUserPrompts.h"
#include "tests/app/FakeWorkspaceShell.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/OPCServerProcess.h"
#include "workspace/SchemaNodeItem.h"
#include "workspace/Workspace.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

// The server joins each network as one more member, so 31 schema stations make 32 members. Signals
// come from the schema stations alone: 31 * 8 = 248 a network, 992 in the plant.
constexpr int kNetworks = 4;
constexpr int kStationsPerNetwork = 31;
constexpr int kSignalsPerStation = 8;

void LaunchToReady(benchmark::State& state)
{
    TempFolder runtime;
    // The variables are set before the first launch, so that a started program can inherit them.
    // The temporary runtime folder keeps the run apart from the files of the user's own session.
    setenv("XDG_RUNTIME_DIR", runtime.Root().c_str(), 1);
    setenv("QS_STANDIN_READY_MS", "0", 1);
    setenv("QS_STANDIN_AFTER", "stay", 1);
    setenv("QS_STANDIN_RECORD", runtime.Path("record").c_str(), 1);
    CMemorySettingsStore settings;
    COPCServerProcess process(settings);
    for (auto _ : state) {
        if (!process.LaunchProgram(QS_OPC_STANDIN) || !process.WaitForOPCServerReady(10000)) {
            state.SkipWithError("the stand-in did not come up");
            break;
        }
        // Only the launch and the wait for readiness are timed; stopping the server is left out.
        state.PauseTiming();
        int pid = 0;
        std::string word;
        // If the record can't be read, pid stays 0. The test below then sends no signal, which
        // matters because kill with pid 0 would signal this whole process group.
        std::ifstream(runtime.Path("record")) >> word >> pid;
        if (pid > 0)
            ::kill(pid, SIGTERM);
        // The next pass must not start while the old server still shows as ready, or its wait
        // could end at once on the wrong server.
        while (COPCServerProcess::IsServerReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
}
BENCHMARK(LaunchToReady)->Unit(benchmark::kMillisecond)->Iterations(30)->Apply(AddMinimum);

// Members are initialised in the order of their declaration, not of the initialiser list. The
// workspace, preferences, settings, prompts, shell and recent list must therefore stay declared
// before workspaceCommands, and that before commands, which is built from it. One lambda captures
// this, so a plant must stay where it was constructed.
struct ServerPlant
{
    ServerPlant()
        : recent(0, "Recent Workspace List", "Workspace%d", 4, 30),
          workspaceCommands({ws, preferences, settings, prompts, shell, [](int) {}, &recent, [] {}}),
          commands({workspaceCommands,
                    preferences,
                    prompts,
                    [](int) {},
                    [](OPCProgramJob) {},
                    [this] { return std::optional<std::string>(folder.Path("plant.dat")); },
                    {}})
    {
        // The workspace takes over the node; server is only a plain pointer to it and is valid as
        // long as ws keeps the node.
        server =
            static_cast<COPCServerNodeItem*>(ws.GetNode(ws.AddNode(std::make_unique<COPCServerNodeItem>())));
        server->m_name = "Plant";
        for (int n = 0; n < kNetworks; ++n) {
            // Nodes and signals are given this pointer, so the network must keep its address while
            // later networks are added.
            CBroadcastNetwork* network =
                ws.GetNetwork(ws.AddNetwork(CBroadcastNetwork("Net" + std::to_string(n))));
            for (int s = 0; s < kStationsPerNetwork; ++s) {
                const std::string name = "n" + std::to_string(n) + "s" + std::to_string(s);
                CNodeItem* node =
                    ws.GetNode(ws.AddNode(std::make_unique<CSchemaNodeItem>("/b/" + name + ".scm")));
                // Membership is entered on both sides, in the node and in the network; the server
                // is linked in the same way below.
                node->JoinNetwork(network);
                network->AddMember(node);
                for (int k = 0; k < kSignalsPerStation; ++k) {
                    auto signal = std::make_shared<CBroadcastSignal>();
                    // Network, station and signal numbers make each name unique in the plant, such
                    // as n2s17.S5. The message ids 0 to 7 repeat from station to station.
                    signal->m_name = name + ".S" + std::to_string(k);
                    signal->m_network = network;
                    signal->m_messageId = static_cast<uint8_t>(k);
                    node->AddBroadcastSignal(signal);
                }
            }
            server->JoinNetwork(network);
            network->AddMember(server);
        }
    }

    TempFolder folder;
    CWorkspace ws;
    CPreferencesData preferences;
    CMemorySettingsStore settings;
    FakeUserPrompts prompts;
    FakeWorkspaceShell shell;
    CNumberedRecentFileList recent;
    CWorkspaceCommands workspaceCommands;
    COPCServerCommands commands;
    COPCServerNodeItem* server = nullptr;
};

void ProgramServer(benchmark::State& state)
{
    // The plant is built once, outside the timed loop, and each pass programs the same unchanged
    // selection of server and networks.
    ServerPlant plant;
    for (auto _ : state)
        if (!plant.commands.ProgramServer(*plant.server))
            state.SkipWithError("refused");
}
BENCHMARK(ProgramServer)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);

void CreateConfigurationFile(benchmark::State& state)
{
    ServerPlant plant;
    // Each pass is given the same path in the plant's temporary folder, so passes after the first
    // can meet the file already written.
    for (auto _ : state)
        if (!plant.commands.CreateConfigurationFile(*plant.server))
            state.SkipWithError("refused");
}
BENCHMARK(CreateConfigurationFile)->Unit(benchmark::kMillisecond)->Apply(AddMinimum);

} // namespace

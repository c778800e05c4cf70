// A whole operation of the communication thread: an execution-code download (message 14, every
// packet confirmed, then the restart, message 15) to the simulated controller on a pseudo-terminal
// paced as a 115,200-baud wire. "fixed_s" is the operation's own waits (the begin's settling and
// the 5-s verification), "least_s" the least time the wire and the protocol allow, and "overhead"
// what the thread adds to both, as a share of the least time (goal: at most 0.10).
#include "BenchCommHost.h"
#include "PacketWireTime.h"
#include "comm/CommThread.h"
#include "support/ChannelOnPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace PacketWireTime;

void BM_CodeDownloadThroughTheThread(benchmark::State& state)
{
    constexpr double kFixedS = 0.100 + 50 * 0.100;
    const auto bytes = static_cast<size_t>(state.range(0));
    ChannelOnPeer setup(kBaud, false);
    if (setup.m_manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerialFast, 126, 1, setup.m_channel) !=
        0) {
        state.SkipWithError("channel");
        return;
    }
    setup.m_manager.SetChannelRole(setup.m_channel, CCommPort::kRoleTransmit);
    setup.m_manager.PauseChannel(setup.m_channel);
    CInstantCommHost host;
    CCommThread thread(setup.m_manager, host, setup.m_monitor);
    std::jthread runner([&](std::stop_token stop) { thread.Run(stop); });
    std::vector<uint8_t> code(bytes);
    for (size_t i = 0; i < bytes; ++i)
        code[i] = static_cast<uint8_t>(i * 13);
    double seconds = 0;
    for (auto _ : state) {
        auto request = std::make_unique<CommThreadRequest>();
        request->m_channel = setup.m_channel;
        request->m_stream = code;
        const auto start = std::chrono::steady_clock::now();
        thread.Post(CommOperation::ExportControlCode, std::move(request));
        while (thread.HasOperationPending())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The restart counts as sent once written; the controller takes it a moment later.
        if (host.m_lastError != 0 || !setup.m_peer.WaitForMessages(2, std::chrono::seconds(2)))
            state.SkipWithError(("download failed " + std::to_string(host.m_lastError.load())).c_str());
    }
    const double least = LeastSeconds(bytes, true, 0) + LeastSeconds(1, false, 0);
    state.counters["seconds"] = seconds;
    state.counters["fixed_s"] = kFixedS;
    state.counters["least_s"] = least;
    state.counters["overhead"] = (seconds - kFixedS - least) / least;
}

} // namespace

BENCHMARK(BM_CodeDownloadThroughTheThread)
    ->Arg(64 * 1024)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Moves a 64 KiB execution image to the simulated controller (message 6, every packet
// confirmed) and a 64 KiB schema back (message 1) through a channel whose pseudo-terminal the
// peer paces as a 115,200-baud wire. "least_s" is the least time the wire and the protocol's
// own waits allow; "of_least" the measured time over it; "wire_share" the payload's share of the
// wire's byte rate.
#include "PacketWireTime.h"
#include "support/ChannelOnPeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <chrono>

namespace {

using namespace PacketWireTime;

void Report(benchmark::State& state, size_t bytes, double seconds, double least)
{
    state.counters["seconds"] = seconds;
    state.counters["least_s"] = least;
    state.counters["of_least"] = seconds / least;
    state.counters["wire_share"] = bytes / seconds / (kBaud / kBitsPerByte);
}

// A point-to-point channel at 115,200 baud (hardware mode 1) in transmit role.
bool OpenFastChannel(ChannelOnPeer& setup, benchmark::State& state)
{
    if (setup.m_manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerialFast, 126, 1,
                                    setup.m_channel) != 0) {
        state.SkipWithError("channel");
        return false;
    }
    setup.m_manager.SetChannelRole(setup.m_channel, CCommPort::kRoleTransmit);
    return true;
}

void BM_ExportImage(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    ChannelOnPeer setup(kBaud, false);
    if (!OpenFastChannel(setup, state))
        return;
    std::vector<uint8_t> image(bytes);
    for (size_t i = 0; i < bytes; ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto done = setup.Submit(6, 126, 127, image, CCommPort::kFlagConfirmationWanted);
        const bool finished = done->WaitFinished(std::chrono::seconds(60));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!finished || done->Outcome() != TransferOutcome::done)
            state.SkipWithError("export failed");
    }
    Report(state, bytes, seconds, LeastSeconds(bytes, true, 0));
}

void BM_ImportSchema(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    ChannelOnPeer setup(kBaud, false);
    if (!OpenFastChannel(setup, state))
        return;
    setup.m_peer.SetReply(1, std::vector<uint8_t>(bytes, 0x3C));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto done = setup.Submit(1, 127, 126);
        const bool finished = done->WaitFinished(std::chrono::seconds(120));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!finished || done->Reply().size() != bytes)
            state.SkipWithError("import failed");
    }
    Report(state, bytes, seconds, LeastSeconds(bytes, false, kReceiveDelayS));
}

} // namespace

BENCHMARK(BM_ExportImage)->Arg(64 * 1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ImportSchema)->Arg(64 * 1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

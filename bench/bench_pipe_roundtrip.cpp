// 16 bytes to a second process and back through the memory pipe, on this side through a
// channel port (CCommPort in mode 2, master end); the other process echoes at the slave end.
// Reports the median and the 99th percentile of the round trips.
#include "comm/CommPort.h"
#include "comm/CommPortOwner.h"
#include "comm/MemoryPipe.h"
#include "comm/StopSignal.h"
#include "support/PipeObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMessage = 16;
// All round trips run inside a single benchmark pass, so that each can be timed on its own and the
// percentiles taken from the samples.
constexpr int kRounds = 20000;

// The port needs an owner to call back. This benchmark moves raw bytes with WriteBytes and
// ReadExact, so the callbacks have nothing to do and return 0 where a result is due.
class CQuietOwner : public ICommPortOwner
{
public:
    int OnIncomingHeader(CCommPort&, uint8_t, uint8_t, uint8_t) override { return 0; }
    int OnMessageReceived(CCommPort&, TransferNode&) override { return 0; }
    void OnMessageSent(CCommPort&, TransferNode&) override {}
    void ReportSendProgress(CCommPort&, const TransferNode&) override {}
    void ReportReceiveProgress(CCommPort&, const TransferNode&) override {}
    void OnTransferFinished(CCommPort&, QueuedMessage&, int) override {}
    void ShowPortError(int, const std::string&) override {}
};

// The echoing process: slave end, every byte straight back.
[[noreturn]] void Echo(int number, int readyFd)
{
    // Reports y or n through the ready descriptor once the open has been tried, then loops until
    // the parent kills the process.
    CMemoryPipe pipe;
    const bool opened = pipe.Open(number, kPipeRoleSlave);
    [[maybe_unused]] auto n = ::write(readyFd, opened ? "y" : "n", 1);
    std::vector<uint8_t> buffer(2048);
    for (;;) {
        if (!pipe.WaitForInput(1000, nullptr))
            continue;
        size_t read = 0, written = 0;
        // What arrived is sent back at once, even if it is only part of a message; the parent's
        // ReadExact gathers the full 16 bytes.
        if (pipe.Read(buffer.data(), buffer.size(), read))
            pipe.Write(buffer.data(), read, written);
    }
}

void BM_PipeRoundTrip(benchmark::State& state)
{
    // The process id spreads concurrent runs over the numbers 200 to 249: id 12345 gives 245. The
    // range must stay within 255, because the port configuration holds the number in a uint8_t.
    const int number = 200 + getpid() % 50;
    int ready[2];
    if (::pipe(ready) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    // The port is constructed only after the fork, so the child inherits none of its state.
    const pid_t child = fork();
    if (child == 0)
        Echo(number, ready[1]);
    char opened = 0;
    // Blocks until the child has tried its end. The master end is opened only after a y, so the
    // slave end is there first.
    [[maybe_unused]] auto n = ::read(ready[0], &opened, 1);
    CQuietOwner owner;
    CStopSignal stop;
    CommPortConfig config;
    config.m_hardwareMode = CCommPort::kModePipe;
    config.m_portNumber = static_cast<uint8_t>(number);
    CCommPort port(owner, stop, config, CommPortOptions{});
    port.SetRole(CCommPort::kRoleTransmit);
    if (opened != 'y' || port.Open() != 0) {
        state.SkipWithError("pipe ends");
    } else {
        std::vector<uint8_t> out(kMessage, 0x42), in(kMessage);
        std::vector<double> micros;
        // Reserving room for all samples keeps the vector from reallocating between round trips.
        micros.reserve(kRounds);
        for (auto _ : state) {
            for (int i = 0; i < kRounds; ++i) {
                const auto start = std::chrono::steady_clock::now();
                if (port.WriteBytes(out.data(), out.size(), nullptr) != 0 ||
                    port.ReadExact(in.data(), in.size(), nullptr) != 0) {
                    state.SkipWithError("round trip failed");
                    break;
                }
                micros.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count());
            }
        }
        std::sort(micros.begin(), micros.end());
        if (!micros.empty()) {
            state.counters["median_us"] = micros[micros.size() / 2];
            // With 20000 sorted samples this is index 19800, which leaves 199 samples above it;
            // the median is at index 10000.
            state.counters["p99_us"] = micros[micros.size() * 99 / 100];
            state.counters["max_us"] = micros.back();
        }
    }
    // The clean-up also runs when the ends failed to open.
    port.Close();
    ::kill(child, SIGKILL);
    // Waiting reaps the child and makes sure it has ended before the pipe objects it used are
    // removed.
    waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    RemovePipeObjects(number);
}

} // namespace

// The reported time covers all 20000 round trips together; the time of one is in the counters.
BENCHMARK(BM_PipeRoundTrip)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

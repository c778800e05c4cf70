// Moves an execution image to the controller (command 31 up to its acknowledgement) and a
// schema back (command 58) over a pseudo-terminal whose peer paces both directions as a real
// wire would. The counter "wire_share" is the payload's share of the wire's byte rate.
#include "support/LinkOnPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// A byte occupies ten bit times on the wire, so 115200 baud carries 11520 bytes a second and 9600
// baud carries 960.
constexpr double kBitsPerByte = 10.0;

void Report(benchmark::State& state, size_t bytes, uint32_t baud, double seconds)
{
    // The constant is a double, so neither division truncates. 65536 bytes in 6.4 s give 10240
    // bytes a second, and 10240 / 11520 is a wire share of about 0.89.
    state.counters["payload_Bps"] = bytes / seconds;
    state.counters["wire_share"] = bytes / seconds / (baud / kBitsPerByte);
}

void BM_SendImage(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    const auto baud = static_cast<uint32_t>(state.range(1));
    CLinkOnPeer setup(CSingleThreadLinkPolicy::Workbench(), baud);
    const std::vector<uint8_t> image(bytes, 0x5A);
    if (setup.m_link.OpenPort(1) != 0) {
        state.SkipWithError("port");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The send and the wait for the reply are both inside the measured span. A non-zero result
        // from the send skips the read and reaches the check below unchanged.
        int result = setup.m_link.SendStream(31, image, 1, {});
        uint8_t character = 0, status = 0;
        int32_t length = 0;
        std::vector<uint8_t> none;
        if (result == 0)
            result = setup.m_link.ReadReply(character, none, length, status, {}, 0);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The reply must report exactly as many bytes as were sent, so a partly received image
        // counts as a failure.
        if (result != 0 || length != static_cast<int32_t>(bytes))
            state.SkipWithError("transfer failed");
    }
    Report(state, bytes, baud, seconds);
}

void BM_RetrieveSchema(benchmark::State& state)
{
    const auto bytes = static_cast<size_t>(state.range(0));
    const auto baud = static_cast<uint32_t>(state.range(1));
    CLinkOnPeer setup(CSingleThreadLinkPolicy::Workbench(), baud);
    if (setup.m_link.OpenPort(1) != 0) {
        state.SkipWithError("port");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        // The reply is scripted anew for each pass and before the clock starts, so building its
        // bytes is left out of the measured seconds.
        setup.m_peer.Script(58, {PeerReply::Data(':', std::vector<uint8_t>(bytes, 0x3C))});
        const auto start = std::chrono::steady_clock::now();
        std::vector<uint8_t> schema;
        uint8_t character = 0, status = 0;
        int result = setup.m_link.SendFrame(58, nullptr, 0, 1, {});
        if (result == 0)
            result = setup.m_link.ReadReplyToStream(character, status, schema, {},
                                                    CSingleThreadLink::kMaxSchemaReply);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Only the size is compared, not the content.
        if (result != 0 || schema.size() != bytes)
            state.SkipWithError("transfer failed");
    }
    Report(state, bytes, baud, seconds);
}

} // namespace

// At ten bits a byte the wire alone needs about 5.7 s for 64 KiB at 115200 baud and 17.1 s for 16
// KiB at 9600, hence one pass each. Real time is reported because CPU time would leave out the
// waiting.
BENCHMARK(BM_SendImage)
    ->Args({64 * 1024, 115200})
    ->Args({16 * 1024, 9600})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_RetrieveSchema)
    ->Args({64 * 1024, 115200})
    ->Args({16 * 1024, 9600})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

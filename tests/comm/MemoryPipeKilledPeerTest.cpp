// Memory pipe peers killed at chosen points: a peer killed while it waits never holds up the
// survivor, and a writer killed half-way through a frame takes back that frame alone.
#include "comm/MemoryPipe.h"
#include "comm/PipeCommLine.h"
#include "comm/PipeRing.h"
#include "comm/StopSignal.h"
#include "tests/comm/PipeProcesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::milliseconds;

// ---- a peer killed while it waits ----

enum class Waits
{
    forInput, // the slave waits for bytes in its own ring
    forRoom,  // the slave waits for room in the master's ring, which it filled
};

struct WaiterCase
{
    const char* m_name;
    Waits m_waits;
    uint32_t m_sliceMs;   // the length of each of the victim's waits
    uint32_t m_killAfter; // ms after it began waiting
};

void PrintTo(const WaiterCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class KilledWaiter : public ::testing::TestWithParam<WaiterCase>
{
};

// Runs call and says whether it came back within limitMs.
template <typename Call> bool ReturnsWithin(uint32_t limitMs, Call call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::steady_clock::now() - start < milliseconds(limitMs);
}

constexpr uint32_t kMargin = 500;

// A thread of the survivor waits on waiter's ring while writer writes into it (the second wait
// after a dead one is what used to block the notifying side for good). True when the write, the
// wait and the read each ended within their time-outs and the bytes came through.
bool Exchange(CMemoryPipe& writer, CMemoryPipe& waiter, size_t size, uint8_t seed)
{
    std::atomic<bool> arrived{false};
    std::thread wait([&] { arrived = waiter.WaitForInput(1000 + kMargin, nullptr); });
    std::this_thread::sleep_for(milliseconds(5));
    const auto bytes = Pattern(size, seed);
    size_t written = 0, read = 0;
    bool ok = false;
    const bool inTime = ReturnsWithin(CMemoryPipe::kWriteWaitMs + kMargin,
                                      [&] { ok = writer.Write(bytes.data(), bytes.size(), written); });
    wait.join();
    std::vector<uint8_t> got(size);
    return inTime && ok && arrived && waiter.Read(got.data(), got.size(), read) && got == bytes;
}

// A thread waits on pipe's own ring with a stop flag; the stop and the wake end it at once.
bool StopEndsAWait(CMemoryPipe& pipe)
{
    std::atomic<bool> stop{false};
    std::thread wait([&] { pipe.WaitForInput(5000, &stop); });
    std::this_thread::sleep_for(milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    stop = true;
    pipe.WakeReader();
    wait.join();
    return std::chrono::steady_clock::now() - start < milliseconds(kMargin);
}

// The survivor's calls after the victim died: each must come back within its own time-out plus a
// margin, and the pipe must carry bytes both ways again, with waits on both rings, for a new
// slave. Returns 0 or the number of the step that failed.
int UseThePipeAfterTheVictim(int number, CMemoryPipe& master)
{
    std::vector<uint8_t> buffer(CPipeRing::kCapacity);
    size_t read = 0;
    // What the victim left in the master's ring goes (it waited for room there).
    if (!ReturnsWithin(kMargin, [&] {
            while (master.Read(buffer.data(), buffer.size(), read)) {
            }
        }))
        return 1;
    if (!ReturnsWithin(kMargin, [&] { master.Flush(); }) ||
        !ReturnsWithin(kMargin, [&] { master.WakeReader(); }))
        return 2;
    CMemoryPipe slave;
    bool ok = false;
    if (!ReturnsWithin(kMargin, [&] { ok = slave.Open(number, kPipeRoleSlave); }) || !ok)
        return 3;
    for (uint8_t round = 0; round < 4; ++round) {
        if (!Exchange(master, slave, 10 + round * 300, round))
            return 4;
        if (!Exchange(slave, master, 700 - round * 100, round))
            return 5;
    }
    if (!StopEndsAWait(slave) || !StopEndsAWait(master))
        return 6;
    return 0;
}

TEST_P(KilledWaiter, TheSurvivorsNextCallsReturnAndThePipeKeepsWorking)
{
    const WaiterCase& c = GetParam();
    const int number = UniquePipe();
    Handshake survivorOpen, victimWaits, victimDead;
    const pid_t survivor = Spawn([&] {
        CMemoryPipe master;
        if (!master.Open(number, kPipeRoleMaster))
            return 20;
        survivorOpen.Signal();
        if (!victimDead.Wait())
            return 21;
        return UseThePipeAfterTheVictim(number, master);
    });
    ASSERT_TRUE(survivorOpen.Wait());
    const pid_t victim = Spawn([&] {
        CMemoryPipe slave;
        if (!slave.Open(number, kPipeRoleSlave))
            return 30;
        size_t written = 0;
        if (c.m_waits == Waits::forRoom) {
            const auto full = Pattern(CPipeRing::kCapacity, 3);
            if (!slave.Write(full.data(), full.size(), written))
                return 31;
        }
        victimWaits.Signal();
        const uint8_t one = 0;
        for (;;) {
            if (c.m_waits == Waits::forRoom)
                slave.Write(&one, 1, written);
            else
                slave.WaitForInput(c.m_sliceMs, nullptr);
        }
    });
    ASSERT_TRUE(victimWaits.Wait());
    std::this_thread::sleep_for(milliseconds(c.m_killAfter));
    ::kill(victim, SIGKILL);
    EXPECT_TRUE(ReapKilled(victim));
    victimDead.Signal();
    const int result = ReapWithin(survivor, std::chrono::seconds(8));
    EXPECT_NE(result, -2) << "the survivor hung";
    EXPECT_EQ(result, 0) << "the survivor's step " << result << " failed or took too long";
}

INSTANTIATE_TEST_SUITE_P(Points, KilledWaiter,
                         ::testing::Values(WaiterCase{"forInputAtOnce", Waits::forInput, 60000, 0},
                                           WaiterCase{"forInputAfter5ms", Waits::forInput, 60000, 5},
                                           WaiterCase{"forInputAfter60ms", Waits::forInput, 60000, 60},
                                           WaiterCase{"forInputAfter150ms", Waits::forInput, 60000, 150},
                                           WaiterCase{"inShortWaitsAfter7ms", Waits::forInput, 1, 7},
                                           WaiterCase{"inShortWaitsAfter40ms", Waits::forInput, 1, 40},
                                           WaiterCase{"forRoomAtOnce", Waits::forRoom, 0, 0},
                                           WaiterCase{"forRoomAfter5ms", Waits::forRoom, 0, 5},
                                           WaiterCase{"forRoomAfter60ms", Waits::forRoom, 0, 60},
                                           WaiterCase{"forRoomAfter150ms", Waits::forRoom, 0, 150}),
                         [](const auto& info) { return std::string(info.param.m_name); });

// ---- a writer killed at the torn-write point ----

// Kill this process inside a ring write, between its write offset and its count: the first at
// the n-th ring write, the second at the write that carries a frame's last byte.
int g_ringWritesLeft = 0;
void KillAtCountedWrite(size_t)
{
    if (--g_ringWritesLeft == 0)
        ::kill(getpid(), SIGKILL);
}
size_t g_frameBytesLeft = 0;
void KillAtTheFramesLastWrite(size_t n)
{
    g_frameBytesLeft -= std::min(n, g_frameBytesLeft);
    if (g_frameBytesLeft == 0)
        ::kill(getpid(), SIGKILL);
}

struct TornCase
{
    const char* m_name;
    size_t m_sizeA;   // a frame written whole before the kill
    size_t m_readOfA; // how much of it the reader took before the kill
    size_t m_sizeB;   // the frame the writer is killed in, at the write of its last byte
};

void PrintTo(const TornCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class KilledWriter : public ::testing::TestWithParam<TornCase>
{
};

// The reader reads with the channel's line (256 bytes a read); the writers are processes of
// their own, the first killed inside B, the second writing C. The reader gets A whole, then C:
// nothing of B.
TEST_P(KilledWriter, TakesBackOnlyTheFrameItDiedIn)
{
    const TornCase& c = GetParam();
    const int number = UniquePipe();
    CStopSignal readerStop;
    CPipeCommLine reader(number, kPipeRoleSlave, readerStop);
    ASSERT_EQ(reader.Open(), 0);
    const auto a = Pattern(c.m_sizeA, 1), b = Pattern(c.m_sizeB, 2), c2 = Pattern(90, 3);
    Handshake aWritten, aPartlyRead;
    const pid_t first = Spawn([&] {
        CStopSignal stop;
        CPipeCommLine writer(number, kPipeRoleMaster, stop);
        if (writer.Open() != 0 || writer.Write(a.data(), a.size()) != 0)
            return 1;
        aWritten.Signal();
        if (!aPartlyRead.Wait())
            return 2;
        g_frameBytesLeft = b.size();
        CPipeRing::SetTornWriteHookForTesting(KillAtTheFramesLastWrite);
        writer.Write(b.data(), b.size());
        return 3;
    });
    ASSERT_TRUE(aWritten.Wait());
    std::vector<uint8_t> got(c.m_sizeA);
    if (c.m_readOfA > 0) {
        ASSERT_EQ(reader.ReadExact(got.data(), c.m_readOfA), 0);
    }
    aPartlyRead.Signal();
    ASSERT_TRUE(ReapKilled(first)) << "the writer was not killed inside the frame";
    const pid_t second = Spawn([&] {
        CStopSignal stop;
        CPipeCommLine writer(number, kPipeRoleMaster, stop);
        return writer.Open() == 0 && writer.Write(c2.data(), c2.size()) == 0 ? 0 : 1;
    });
    ASSERT_EQ(Reap(second), 0);
    ASSERT_EQ(reader.ReadExact(got.data() + c.m_readOfA, c.m_sizeA - c.m_readOfA), 0) << "the rest of A";
    EXPECT_EQ(got, a);
    std::vector<uint8_t> next(c2.size());
    ASSERT_EQ(reader.ReadExact(next.data(), next.size()), 0);
    EXPECT_EQ(next, c2) << "something of the torn frame came through";
}

INSTANTIATE_TEST_SUITE_P(Points, KilledWriter,
                         ::testing::Values(TornCase{"aHalfReadFrameStaysWhole", 600, 256, 100},
                                           TornCase{"anUnreadFrameStays", 300, 0, 300},
                                           TornCase{"aFrameLongerThanAReadIsTakenBackWhole", 100, 100, 700},
                                           TornCase{"aFrameFillingTheRingIsTakenBack", 100, 100,
                                                    CPipeRing::kCapacity}),
                         [](const auto& info) { return std::string(info.param.m_name); });

// Frames of many sizes from writer processes that are killed one after another inside a frame,
// while a reader process reads them as the channel does. Every frame a writer finished arrives
// whole and in order; none it died in shows.
constexpr uint32_t kFrameMagic = 0x51504631;
constexpr size_t kFrameHeader = 12;

std::vector<uint8_t> NumberedFrame(uint16_t writer, uint16_t index, uint32_t bodySize)
{
    std::vector<uint8_t> frame(kFrameHeader + bodySize);
    std::memcpy(frame.data(), &kFrameMagic, 4);
    std::memcpy(frame.data() + 4, &writer, 2);
    std::memcpy(frame.data() + 6, &index, 2);
    std::memcpy(frame.data() + 8, &bodySize, 4);
    for (uint32_t i = 0; i < bodySize; ++i)
        frame[kFrameHeader + i] = static_cast<uint8_t>(writer * 7 + index * 3 + i);
    return frame;
}

TEST(KilledWriters, NeverCutAFrame)
{
    constexpr int kWriters = 40;
    constexpr uint32_t kSizes[] = {40, 300, 700, 244, 1000, 1, 2000, 513};
    const int number = UniquePipe();
    Handshake readerOpen;
    // The reader's exit code: 0 after the closing frame, otherwise what it found wrong.
    const pid_t reader = Spawn([&] {
        CStopSignal stop;
        CPipeCommLine line(number, kPipeRoleSlave, stop);
        if (line.Open() != 0)
            return 10;
        readerOpen.Signal();
        int lastWriter = -1, nextIndex = 0;
        for (;;) {
            uint8_t header[kFrameHeader];
            if (line.ReadExact(header, sizeof header) != 0)
                return 11;
            uint32_t magic = 0, size = 0;
            uint16_t writer = 0, index = 0;
            std::memcpy(&magic, header, 4);
            std::memcpy(&writer, header + 4, 2);
            std::memcpy(&index, header + 6, 2);
            std::memcpy(&size, header + 8, 4);
            if (magic != kFrameMagic || size > 4096)
                return 12; // a frame cut short: the next one's bytes follow
            std::vector<uint8_t> body(size);
            if (size > 0 && line.ReadExact(body.data(), size) != 0)
                return 13;
            const auto expected = NumberedFrame(writer, index, size);
            if (!std::equal(body.begin(), body.end(), expected.begin() + kFrameHeader))
                return 14;
            if (writer != lastWriter) {
                if (writer < lastWriter || index != 0)
                    return 15;
                lastWriter = writer;
                nextIndex = 0;
            }
            if (index != nextIndex++)
                return 16; // a finished frame went missing
            if (size == 0)
                return 0;
        }
    });
    ASSERT_TRUE(readerOpen.Wait());
    for (int w = 0; w < kWriters; ++w) {
        const bool last = w == kWriters - 1;
        const pid_t writer = Spawn([&] {
            CStopSignal stop;
            CPipeCommLine line(number, kPipeRoleMaster, stop);
            if (line.Open() != 0)
                return 1;
            if (!last) {
                g_ringWritesLeft = 1 + (w * 7) % 11;
                CPipeRing::SetTornWriteHookForTesting(KillAtCountedWrite);
            }
            for (uint16_t i = 0;; ++i) {
                const auto frame =
                    NumberedFrame(static_cast<uint16_t>(w), i, last && i == 5 ? 0 : kSizes[(w + i) % 8]);
                if (line.Write(frame.data(), frame.size()) != 0)
                    return 2;
                if (last && i == 5)
                    return 0;
            }
        });
        // A writer that was not killed found no room: the reader stopped at a frame it refused.
        if (last ? ReapWithin(writer, std::chrono::seconds(10)) != 0 : !ReapKilled(writer))
            break;
    }
    EXPECT_EQ(ReapWithin(reader, std::chrono::seconds(10)), 0)
        << "11, 13: a frame did not arrive whole; 12, 14: a frame was cut; 15, 16: a frame was lost";
}

} // namespace

#include "platform/ManualClockSource.h"
#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kWrap = 28'800'000;

TEST(ClockTest, ElapsedMsIsTheWrapAwareDifference)
{
    struct Case
    {
        uint32_t now, then, elapsed;
    };
    const Case cases[] = {
        {100, 40, 60}, {77, 77, 0}, {5, 28'799'990, 15}, {0, 28'799'999, 1}, {kWrap, 0, kWrap}, {1, kWrap, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElapsedMs(c.now, c.then), c.elapsed) << c.now << " - " << c.then;
}

TEST(ClockTest, WrapsAfterTheEightHourValueWithoutAJump)
{
    CManualClockSource source(kWrap - 10);
    CScopedClockSource use(source);

    const uint32_t before = ReadClockMs();
    EXPECT_EQ(before, kWrap - 10);
    source.AdvanceMs(10);
    EXPECT_EQ(ReadClockMs(), kWrap); // the wrap value itself is still returned
    source.AdvanceMs(1);
    EXPECT_EQ(ReadClockMs(), 1u);
    source.AdvanceMs(4);
    const uint32_t after = ReadClockMs();
    EXPECT_EQ(after, 5u);
    EXPECT_EQ(ElapsedMs(after, before), 15u);

    // Every millisecond across a second wrap is one step on ElapsedMs.
    source.SetMs(2ull * kWrap - 3);
    uint32_t previous = ReadClockMs();
    for (int i = 0; i < 6; ++i) {
        source.AdvanceMs(1);
        const uint32_t now = ReadClockMs();
        EXPECT_EQ(ElapsedMs(now, previous), 1u) << now;
        previous = now;
    }
    EXPECT_EQ(previous, 3u);
}

TEST(ClockTest, BaseAdvancesByWholePeriodsAfterLongGaps)
{
    struct Case
    {
        uint64_t sourceMs;
        uint32_t clock;
    };
    // The source has not been read in between: the base catches up by whole wrap periods and
    // keeps the phase, so the next reading continues from here.
    const Case cases[] = {
        {2ull * kWrap, kWrap},
        {2ull * kWrap + 1, 1},
        {3ull * kWrap + 7, 7},
        {10ull * kWrap + 123'456, 123'456},
    };
    for (const Case& c : cases) {
        CManualClockSource source(0);
        CScopedClockSource use(source);
        EXPECT_EQ(ReadClockMs(), 0u);
        source.SetMs(c.sourceMs);
        EXPECT_EQ(ReadClockMs(), c.clock) << c.sourceMs;
        source.AdvanceMs(5);
        EXPECT_EQ(ElapsedMs(ReadClockMs(), c.clock), 5u) << c.sourceMs;
    }
}

TEST(ClockTest, ResetClockBaseCountsFromNow)
{
    CManualClockSource source(5'000);
    CScopedClockSource use(source);
    EXPECT_EQ(ReadClockMs(), 5'000u);
    ResetClockBase();
    EXPECT_EQ(ReadClockMs(), 0u);
    source.AdvanceMs(20);
    EXPECT_EQ(ReadClockMs(), 20u);
}

// Counts the readings of the source, to see how often DelayMs looks at the clock.
class CCountingSource : public CManualClockSource
{
public:
    uint64_t MonotonicMs() override
    {
        ++m_readings;
        return CManualClockSource::MonotonicMs();
    }
    int m_readings = 0;
};

TEST(ClockTest, DelayMsWaitsThroughTheSourceAndAcrossTheWrap)
{
    CCountingSource source;
    CScopedClockSource use(source);

    EXPECT_EQ(DelayMs(0), 0);
    EXPECT_EQ(source.m_readings, 1); // the start reading only
    EXPECT_EQ(source.SleptMs(), 0u);

    source.SetMs(kWrap - 100);
    const uint32_t start = ReadClockMs();
    EXPECT_EQ(DelayMs(250), 0);
    EXPECT_EQ(source.SleptMs(), 250u);
    EXPECT_EQ(ReadClockMs(), 150u);
    EXPECT_EQ(ElapsedMs(ReadClockMs(), start), 250u);
}

TEST(ClockTest, DelayMsKeepsWaitingWhenTheSleepEndsEarly)
{
    // A source whose sleeps end after at most 7 ms: DelayMs sleeps again for the rest.
    class CShortSleepSource : public CManualClockSource
    {
    public:
        void SleepMs(uint32_t ms, std::stop_token stop) override
        {
            ++m_sleeps;
            CManualClockSource::SleepMs(ms < 7 ? ms : 7, stop);
        }
        int m_sleeps = 0;
    } source;
    CScopedClockSource use(source);
    EXPECT_EQ(DelayMs(30), 0);
    EXPECT_EQ(source.NowMs(), 30u);
    EXPECT_EQ(source.m_sleeps, 5); // 7 + 7 + 7 + 7 + 2
}

TEST(ClockTest, DelayMsEndsWhenStopIsRequested)
{
    {
        CManualClockSource source;
        CScopedClockSource use(source);
        std::stop_source stop;
        stop.request_stop();
        EXPECT_EQ(DelayMs(1'000, stop.get_token()), 1);
        EXPECT_EQ(source.NowMs(), 0u);
    }
    // On the steady clock a long wait ends once another thread asks it to stop.
    std::stop_source stop;
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(DelayMs(600'000, stop.get_token()), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::minutes(1));
}

TEST(ClockTest, SteadyClockAdvancesAndDelaysAtLeastTheTimeAsked)
{
    const uint32_t start = ReadClockMs();
    EXPECT_EQ(DelayMs(15), 0);
    EXPECT_GE(ElapsedMs(ReadClockMs(), start), 15u);
}

TEST(ClockTest, WallClockComesFromTheInstalledSourceAndFallsBackToTheSystemClock)
{
    const auto systemSeconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    {
        CManualClockSource source;
        CScopedClockSource use(source);
        source.SetWallClockSeconds(1'700'000'000);
        source.AdvanceMs(5'000); // the millisecond time does not move the time of day
        EXPECT_EQ(ReadWallClockSeconds(), 1'700'000'000);
        source.SetWallClockSeconds(-1); // before the epoch is a valid reading too
        EXPECT_EQ(ReadWallClockSeconds(), -1);
    }
    const int64_t before = systemSeconds();
    const int64_t reading = ReadWallClockSeconds();
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, systemSeconds());
}

TEST(ClockTest, AReadingOvertakenByAnotherThreadsWrapStaysInItsPeriod)
{
    // Between this reading of the source and its use, "another thread" reads a later time and
    // moves the base past it: the reading still belongs just before the wrap.
    class COvertakingSource : public CManualClockSource
    {
    public:
        using CManualClockSource::CManualClockSource;
        uint64_t MonotonicMs() override
        {
            const uint64_t value = CManualClockSource::MonotonicMs();
            if (m_overtake) {
                m_overtake = false;
                AdvanceMs(10);
                m_otherReading = ReadClockMs();
            }
            return value;
        }
        bool m_overtake = false;
        uint32_t m_otherReading = 0;
    } source(kWrap - 3);
    CScopedClockSource use(source);

    source.m_overtake = true;
    const uint32_t reading = ReadClockMs();
    EXPECT_EQ(source.m_otherReading, 7u);
    EXPECT_EQ(reading, kWrap - 3);
    EXPECT_EQ(ElapsedMs(source.m_otherReading, reading), 10u);
    EXPECT_EQ(ReadClockMs(), 7u);
}

TEST(ClockTest, ThreadsReadingAcrossTheWrapNeverSeeTheClockGoBack)
{
    CManualClockSource source(kWrap - 20'000);
    source.SetStepPerReadMs(1);
    CScopedClockSource use(source);

    constexpr int kThreads = 4;
    constexpr int kReadings = 10'000;
    std::atomic<int> backwards{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&backwards] {
            uint32_t previous = ReadClockMs();
            for (int i = 0; i < kReadings; ++i) {
                const uint32_t now = ReadClockMs();
                // A step back would show as nearly a whole wrap period.
                if (ElapsedMs(now, previous) > kThreads * kReadings + kThreads)
                    backwards.fetch_add(1);
                previous = now;
            }
        });
    }
    threads.clear();
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_LT(ReadClockMs(), 30'000u); // the wrap happened
}

} // namespace

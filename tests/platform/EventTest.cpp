/*
 * Exercises CEvent in both reset modes, first on one thread and then with helper threads that end
 * a blocked wait by signalling or by requesting stop.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Event, AutomaticIsConsumedByOneWaitManualStaysUntilReset)
{
    CEvent automatic(EventReset::automatic);
    EXPECT_FALSE(automatic.TryWait());
    automatic.Set();
    automatic.Set(); // not counted
    EXPECT_TRUE(automatic.IsSet());
    EXPECT_TRUE(automatic.TryWait());
    EXPECT_FALSE(automatic.TryWait());
    EXPECT_FALSE(automatic.WaitFor(0ms));

    CEvent manual(EventReset::manual, true);
    // Two successful waits in a row show that waiting leaves a manual event set.
    EXPECT_TRUE(manual.TryWait());
    EXPECT_TRUE(manual.WaitFor(0ms));
    manual.Reset();
    EXPECT_FALSE(manual.TryWait());
}

TEST(Event, WaitsEndBySignalOrByStop)
{
    CEvent event;
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        event.Set();
    });
    // The ten seconds are only an upper bound, since the setter signals after about 20 ms.
    EXPECT_TRUE(event.WaitFor(10s));
    setter.join();
    // The wait consumed the signal.
    EXPECT_FALSE(event.IsSet());

    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        stop.request_stop();
    });
    EXPECT_FALSE(event.Wait(stop.get_token())); // never signalled: only stop ends it
    stopper.join();
}

} // namespace

#include "platform/UniqueId.h"
#include "platform/ManualClockSource.h"
#include "platform/MillisecondClock.h"

#include <gtest/gtest.h>

namespace {

TEST(UniqueIdTest, RunsAheadWithinASecondAndFallsBackToTheClock)
{
    CManualClockSource source(0);
    CScopedClockSource use(source);
    ResetUniqueIds();

    source.SetWallClockSeconds(1'700'000'000);
    EXPECT_EQ(NewUniqueId(), 1'700'000'000u);
    EXPECT_EQ(NewUniqueId(), 1'700'000'001u); // same second: consecutive
    EXPECT_EQ(NewUniqueId(), 1'700'000'002u);

    source.SetWallClockSeconds(1'700'000'001); // clock behind the last id: keep rising
    EXPECT_EQ(NewUniqueId(), 1'700'000'003u);

    source.SetWallClockSeconds(1'700'000'100); // clock has passed it: the clock again
    EXPECT_EQ(NewUniqueId(), 1'700'000'100u);

    source.SetWallClockSeconds(5); // clock set back: ids never repeat within the run
    EXPECT_EQ(NewUniqueId(), 1'700'000'101u);
    ResetUniqueIds();
}

} // namespace

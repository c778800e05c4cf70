#include "platform/DesktopLauncher.h"

#include <gtest/gtest.h>

namespace {

// Real programs stand in for xdg-email: the launcher judges them by how they end.
TEST(DesktopLauncherTest, ExitStatusesAndMissingProgramsBecomeReasons)
{
    CSpawnLauncher launcher;
    EXPECT_EQ(launcher.Run({"true"}), "");
    EXPECT_EQ(launcher.Run({"false"}), "false failed (exit status 1).");
    EXPECT_EQ(launcher.Run({"qs-no-such-program-here"}),
              "qs-no-such-program-here is not installed (package xdg-utils).");
    EXPECT_EQ(launcher.Run({}), "Nothing to start.");
    // The argument list reaches the program as it is: no shell reads "; false".
    EXPECT_EQ(launcher.Run({"test", "a; false", "=", "a; false"}), "");
    EXPECT_NE(DesktopToolFailure("xdg-email", 3).find("No mail program"), std::string::npos);
    EXPECT_EQ(DesktopToolFailure("xdg-email", 0), "");
}

} // namespace

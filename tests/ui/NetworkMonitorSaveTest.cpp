#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NetworkMonitorWnd.h"
#include "app/ui/QuillstoneApp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace {
using Env = UiTestEnvironment;

// "Save monitor contents" to a file that cannot be written tells the user, in a box of the
// application's, which file and why; a file that can be written is written and nothing is said.
TEST(NetworkMonitorSave, AFileThatCannotBeWrittenIsReportedWithItsPathAndReason)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CMainFrame* frame = app.MainFrame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    CNetworkMonitorWnd* monitor = frame->MonitorWindow();
    app.AddNetMonitorLine("monitor save line");
    ASSERT_TRUE(Env::PumpUntil(
        [&] { return !monitor->Lines().empty() && monitor->Lines().back() == "monitor save line"; }));

    // A plain file stands where the folder should be.
    TempFolder::Write(Env::Path("monitor-not-a-folder"), "x");
    const std::string blocked = Env::Path("monitor-not-a-folder/monitor.txt");
    const size_t shownBefore = Env::Prompts().m_shown.size();
    EXPECT_FALSE(monitor->SaveContents(blocked));
    ASSERT_EQ(Env::Prompts().m_shown.size(), shownBefore + 1);
    const std::string shown = Env::Prompts().m_shown.back();
    EXPECT_EQ(shown.rfind("warning:The network monitor contents were not saved: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\"" + blocked + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("Not a directory"), std::string::npos) << shown;

    const std::string good = Env::Path("monitor.txt");
    EXPECT_TRUE(monitor->SaveContents(good));
    EXPECT_EQ(Env::Prompts().m_shown.size(), shownBefore + 1);
    const std::string saved = TempFolder::Read(good);
    EXPECT_NE(saved.find("monitor save line\r\n"), std::string::npos);
}
} // namespace

// The single-thread link's host as workers reach it.
#include "UiTestEnvironment.h"
#include "app/ui/WxLinkHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A worker asking the user-interface thread while that thread waits to join it (shut-down) must
// not hang: closing the host ends the worker's wait, and the late task shows nothing.
TEST(WxLinkHost, ClosingEndsAWorkersWaitForTheUserInterfaceThread)
{
    FakeUserPrompts prompts;
    int reported = 0;
    CWxLinkHost::Outlets outlets;
    outlets.m_reportError = [&](int) { return ++reported; };
    CWxLinkHost host(prompts, outlets);
    std::thread worker([&] {
        host.ShowInformation("from a worker");
        host.ReportError(28752);
    });
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    host.Close();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    UiTestEnvironment::Pump(50);
    EXPECT_TRUE(prompts.m_shown.empty());
    EXPECT_EQ(reported, 0);
}

TEST(WxLinkHost, AnOpenHostAnswersAWorkerFromTheUserInterfaceThread)
{
    FakeUserPrompts prompts;
    prompts.m_answers = {true};
    CWxLinkHost host(prompts, {});
    bool answer = false;
    std::thread worker([&] { answer = host.AskOkCancel(28752); });
    EXPECT_TRUE(UiTestEnvironment::PumpUntil([&] { return !prompts.m_shown.empty(); }));
    worker.join();
    EXPECT_TRUE(answer);
}

} // namespace

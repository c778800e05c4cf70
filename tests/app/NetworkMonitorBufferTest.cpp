#include "app/NetworkMonitorBuffer.h"
#include "platform/Dispatcher.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {
std::string Line(int n)
{
    return "line " + std::to_string(n);
}

TEST(NetworkMonitorBuffer, RingKeepsTheNewest192Lines)
{
    CNetworkMonitorBuffer buffer;
    for (int i = 1; i <= 192; ++i)
        buffer.AddLine(Line(i));
    EXPECT_EQ(buffer.Snapshot().front(), Line(1));
    buffer.AddLine(Line(193));
    auto lines = buffer.Snapshot();
    ASSERT_EQ(lines.size(), 192u);
    EXPECT_EQ(lines.front(), Line(2));
    EXPECT_EQ(lines.back(), Line(193));

    for (int i = 194; i <= 200; ++i)
        buffer.AddLine(Line(i));
    std::string text = buffer.SaveText();
    EXPECT_EQ(text.substr(0, 8), "line 9\r\n");
    EXPECT_EQ(text.substr(text.size() - 10), "line 200\r\n");

    // Many wraps later the order still runs oldest to newest.
    for (int i = 201; i <= 1000; ++i)
        buffer.AddLine(Line(i));
    lines = buffer.Snapshot();
    EXPECT_EQ(lines.front(), Line(809));
    EXPECT_EQ(lines.back(), Line(1000));
}

TEST(NetworkMonitorBuffer, DisablingDropsLinesAndMarksTheChange)
{
    CNetworkMonitorBuffer buffer;
    buffer.AddLine("a");
    buffer.Disable();
    buffer.AddLine("dropped");
    EXPECT_FALSE(buffer.IsEnabled());
    EXPECT_EQ(buffer.Snapshot(), (std::vector<std::string>{"a", "Network Monitor (Inactive)"}));
    buffer.Enable();
    buffer.AddLine("b");
    EXPECT_EQ(buffer.Snapshot(),
              (std::vector<std::string>{"a", "Network Monitor (Inactive)", "Network Monitor (Active)", "b"}));
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_TRUE(buffer.IsEnabled());
}

TEST(NetworkMonitorBuffer, SavesToAFile)
{
    TempFolder folder;
    CNetworkMonitorBuffer buffer;
    buffer.AddLine("x");
    buffer.AddLine("y");
    ASSERT_TRUE(buffer.SaveToFile(folder.Path("monitor.txt")));
    EXPECT_EQ(TempFolder::Read(folder.Path("monitor.txt")), "x\r\ny\r\n");
    EXPECT_FALSE(buffer.SaveToFile(folder.Path("missing/monitor.txt")));
}

// Several threads write at once: the ring stays at 192 well-formed lines, each thread's lines
// keep their order, and the window is told through the dispatcher only, on the draining thread.
TEST(NetworkMonitorBuffer, WritesFromSeveralThreads)
{
    CQueueDispatcher dispatcher;
    SetDispatcher(&dispatcher);
    std::thread::id notifiedOn;
    int notifications = 0;
    {
        CNetworkMonitorBuffer buffer([&] {
            notifiedOn = std::this_thread::get_id();
            ++notifications;
        });
        constexpr int kThreads = 4;
        constexpr int kLines = 2000;
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&buffer, t] {
                for (int i = 0; i < kLines; ++i)
                    buffer.AddLine("t" + std::to_string(t) + " " + std::to_string(i));
            });
        for (auto& w : writers)
            w.join();

        auto lines = buffer.Snapshot();
        ASSERT_EQ(lines.size(), 192u);
        int last[kThreads] = {-1, -1, -1, -1};
        for (const std::string& line : lines) {
            ASSERT_EQ(line[0], 't');
            int t = line[1] - '0';
            ASSERT_TRUE(t >= 0 && t < kThreads) << line;
            int n = std::stoi(line.substr(3));
            EXPECT_GT(n, last[t]) << line;
            last[t] = n;
        }
        // The newest line of the ring is one of the threads' final lines.
        EXPECT_EQ(lines.back().substr(3), std::to_string(kLines - 1));

        // Many additions, few refreshes: one is pending at a time.
        EXPECT_LE(dispatcher.PendingCount(), 1u);
        dispatcher.RunPending();
        EXPECT_EQ(notifiedOn, std::this_thread::get_id());
        EXPECT_GE(notifications, 1);

        buffer.AddLine("after");
    }
    // A refresh posted before the buffer went away does nothing when it runs.
    int before = notifications;
    dispatcher.RunPending();
    EXPECT_EQ(notifications, before);
    SetDispatcher(nullptr);
}
} // namespace

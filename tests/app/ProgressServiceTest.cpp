#include "app/ProgressService.h"
#include "platform/Dispatcher.h"

#include <gtest/gtest.h>
#include <thread>

namespace {
class RecordingView : public IProgressView
{
public:
    void OpenProgress() override { Record("open"); }
    void RefreshProgress() override { Record("refresh"); }
    void CloseProgress() override { Record("close"); }
    void Record(const std::string& what)
    {
        m_calls.push_back(what);
        m_threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> m_calls;
    std::vector<std::thread::id> m_threads;
};

class ProgressServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { SetDispatcher(&m_dispatcher); }
    void TearDown() override { SetDispatcher(nullptr); }
    CQueueDispatcher m_dispatcher;
    RecordingView m_view;
};

// A worker drives a whole operation; the window is only touched when the user-interface thread
// drains the dispatcher.
TEST_F(ProgressServiceTest, WorkerUpdatesReachTheWindowOnlyThroughTheDispatcher)
{
    CProgressService progress(&m_view);
    std::thread worker([&] {
        progress.OnCommOperationBegin(true, false, true);
        progress.SetProgressPercent(40);
        progress.SetProgressText(1, "Exporting new schema to controller");
        progress.SetProgressText(3, "ignored");
        progress.SetProgressText(-1, "ignored");
        progress.ShowIrdaAligned();
        progress.ShowIrdaAligned(); // no change, no refresh
        progress.ShowIrdaNotAligned();
    });
    worker.join();
    EXPECT_TRUE(m_view.m_calls.empty());

    CommProgressState state = progress.State();
    EXPECT_TRUE(state.m_visible);
    EXPECT_EQ(state.m_percent, 40);
    EXPECT_TRUE(state.m_showCancel);
    EXPECT_FALSE(state.m_showBar);
    EXPECT_TRUE(state.m_showIrda);
    EXPECT_EQ(state.m_irdaState, 0);
    EXPECT_EQ(state.m_text[1], "Exporting new schema to controller");

    m_dispatcher.RunPending();
    EXPECT_EQ(m_view.m_calls, (std::vector<std::string>{"open", "refresh", "refresh", "refresh", "refresh"}));
    for (auto id : m_view.m_threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    progress.OnCommOperationEnd();
    m_dispatcher.RunPending();
    EXPECT_EQ(m_view.m_calls.back(), "close");
    EXPECT_FALSE(progress.IsOpen());
}

TEST_F(ProgressServiceTest, CallsWithoutAnOpenOperationDoNothing)
{
    CProgressService progress(&m_view);
    progress.SetProgressPercent(10);
    progress.SetProgressText(0, "x");
    progress.ShowIrdaAligned();
    m_dispatcher.RunPending();
    EXPECT_TRUE(m_view.m_calls.empty());
    EXPECT_EQ(progress.State().m_percent, 0);
}

TEST_F(ProgressServiceTest, TasksQueuedBeforeTheServiceIsGoneDoNothing)
{
    {
        CProgressService progress(&m_view);
        progress.OnCommOperationBegin(false, true, false);
    }
    m_dispatcher.RunPending();
    EXPECT_TRUE(m_view.m_calls.empty());
}
} // namespace

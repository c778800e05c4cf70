#include "app/ProgressService.h"
#include "platform/Dispatcher.h"

#include <gtest/gtest.h>
#include <thread>

namespace {
class RecordingView : public IProgressView
{
public:
    void OpenProgress() override { Record("open"); }
    void RefreshProgress() override
    {
        Record("refresh");
        if (m_service)
            m_shown.push_back(m_service->State());
    }
    void CloseProgress() override { Record("close"); }
    void Record(const std::string& what)
    {
        m_calls.push_back(what);
        m_threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> m_calls;
    std::vector<std::thread::id> m_threads;
    const CProgressService* m_service = nullptr;
    std::vector<CommProgressState> m_shown;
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
    // The updates made before the queue ran share one refresh.
    EXPECT_EQ(m_view.m_calls, (std::vector<std::string>{"open", "refresh"}));
    for (auto id : m_view.m_threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    progress.OnCommOperationEnd();
    m_dispatcher.RunPending();
    EXPECT_EQ(m_view.m_calls.back(), "close");
    EXPECT_FALSE(progress.IsOpen());
}

// A transfer updates its lines once per packet; the window redraws at most once per turn of the
// queue, shows the last update, and opening and closing keep their places.
TEST_F(ProgressServiceTest, UpdatesFasterThanTheWindowDrawsShareOneRefreshShowingTheLatestState)
{
    CProgressService progress(&m_view);
    m_view.m_service = &progress;
    progress.OnCommOperationBegin(true, true, false);
    m_dispatcher.RunPending();
    m_view.m_calls.clear();

    std::thread worker([&] {
        for (int bytes = 0; bytes <= 196202; bytes += 128) {
            progress.SetProgressText(1, "Transferred " + std::to_string(bytes) + " of 196202 bytes");
            progress.SetProgressPercent(bytes * 100 / 196202);
        }
        progress.SetProgressText(1, "Transferred 196202 of 196202 bytes");
        progress.SetProgressPercent(100);
    });
    worker.join();
    EXPECT_EQ(m_dispatcher.PendingCount(), 1u);
    m_dispatcher.RunPending();
    ASSERT_EQ(m_view.m_calls, (std::vector<std::string>{"refresh"}));
    EXPECT_EQ(m_view.m_shown.back().m_text[1], "Transferred 196202 of 196202 bytes");
    EXPECT_EQ(m_view.m_shown.back().m_percent, 100);

    // Once the refresh has run, the next update is shown again.
    progress.ShowIrdaAligned();
    m_dispatcher.RunPending();
    EXPECT_EQ(m_view.m_shown.back().m_irdaState, 2);

    // An update, the end and the next operation before the queue runs: in that order.
    m_view.m_calls.clear();
    progress.SetProgressPercent(50);
    progress.OnCommOperationEnd();
    progress.OnCommOperationBegin(false, true, false);
    progress.SetProgressText(0, "second");
    m_dispatcher.RunPending();
    EXPECT_EQ(m_view.m_calls, (std::vector<std::string>{"refresh", "close", "open", "refresh"}));
    EXPECT_EQ(m_view.m_shown.back().m_text[0], "second");
}

// A refresh dropped with a dispatcher that never ran does not silence the next operation.
TEST_F(ProgressServiceTest, ARefreshLostWithItsDispatcherDoesNotHoldBackTheNextOperation)
{
    CProgressService progress(&m_view);
    progress.OnCommOperationBegin(false, true, false);
    SetDispatcher(nullptr);
    progress.SetProgressPercent(10);
    progress.OnCommOperationEnd();
    SetDispatcher(&m_dispatcher);
    m_dispatcher.RunPending();
    m_view.m_calls.clear();

    progress.OnCommOperationBegin(false, true, false);
    m_dispatcher.RunPending();
    progress.SetProgressPercent(20);
    m_dispatcher.RunPending();
    EXPECT_EQ(m_view.m_calls, (std::vector<std::string>{"open", "refresh"}));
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

#include "app/AppErrorReporter.h"
#include "FakeUserPrompts.h"
#include "platform/Dispatcher.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>
#include <thread>

namespace {
TEST(AppErrorReporter, SilentIdsDialogIdsAndBoxes)
{
    struct
    {
        int id;
        int result;
        int beeps;
        std::string shown; // empty: nothing shown
    } cases[] = {
        {0, 1, 0, ""},
        {1, 1, 0, ""},
        {28772, 1, 0, ""},
        {28738, 1, 1, "dialog:220"},
        {28739, 1, 1, "dialog:221"},
        {28801, 1, 1, "warning:" + LoadStringById(28801)},
        {-5, 1, 1, "warning:"},    // negative ids show a box too, empty without a text
        {99999, 1, 1, "warning:"}, // an id without text gives an empty box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FakeUserPrompts prompts;
        CAppErrorReporter reporter(prompts);
        EXPECT_EQ(reporter.Report(c.id), c.result);
        EXPECT_EQ(prompts.m_beeps, c.beeps);
        if (c.shown.empty())
            EXPECT_TRUE(prompts.m_shown.empty());
        else
            EXPECT_EQ(prompts.m_shown, std::vector<std::string>{c.shown});
    }
    EXPECT_EQ(LoadStringById(28801), "Could not open workspace file.");
}

TEST(AppErrorReporter, ReportsFromAWorkerAreShownOnTheUserInterfaceThread)
{
    CQueueDispatcher dispatcher;
    SetDispatcher(&dispatcher);
    FakeUserPrompts prompts;
    CAppErrorReporter reporter(prompts);
    SetErrorReporter(&reporter);
    std::thread worker([] {
        ReportErrorById(28682);
        ReportErrorById(28772);
        // A failure with a reason of its own: the id's text stays first.
        ReportErrorWithReason(28776, "The registered server \"bin/server\" is not an absolute path.");
        ReportErrorWithReason(28772, "cancelled");
    });
    worker.join();
    EXPECT_TRUE(prompts.m_shown.empty());
    EXPECT_EQ(dispatcher.RunPending(), 2u);
    EXPECT_EQ(prompts.m_shown,
              (std::vector<std::string>{"warning:File has been corrupted",
                                        "warning:Quillstone could not find a Vorlimant Automation OPC Server on "
                                        "this machine.\n\nThe registered server \"bin/server\" is not an "
                                        "absolute path."}));
    SetErrorReporter(nullptr);
    SetDispatcher(nullptr);
}

// A detail follows the id's text, which stays first and whole; reported from a worker it waits
// for the user-interface thread like any report, and the silent ids stay silent with one.
TEST(AppErrorReporter, ADetailFollowsTheTextOfTheId)
{
    CQueueDispatcher dispatcher;
    SetDispatcher(&dispatcher);
    FakeUserPrompts prompts;
    CAppErrorReporter reporter(prompts);
    SetErrorReporter(&reporter);
    const std::string detail = "COM2 is mapped to /dev/ttyUSB7: No such file or directory.";
    std::thread worker([&] {
        ReportErrorWithReason(28747, detail);
        ReportErrorWithReason(28772, detail);
        ReportErrorWithReason(28749, "");
    });
    worker.join();
    EXPECT_EQ(dispatcher.RunPending(), 2u);
    EXPECT_EQ(prompts.m_shown,
              (std::vector<std::string>{
                  "warning:Could not initialize the RS-232 point-to-point communications port.\n\n" + detail,
                  "warning:Error detected in message."}));
    SetErrorReporter(nullptr);
    SetDispatcher(nullptr);
}
} // namespace

#include "app/CommandPrompt.h"
#include "res/CommandIds.h"

#include <gtest/gtest.h>

namespace {

// A prompt is "fly-by text\ntool tip"; entries of the recent lists share their list's prompt;
// a command without a prompt gives empty texts.
TEST(CommandPrompt, SplitsFlyByAndToolTipAndSharesTheRecentListsPrompts)
{
    struct Case
    {
        int id;
        const char* flyBy;
        const char* toolTip;
    };
    const Case cases[] = {
        {cmd::StartSimulation, "Simulate control process", "Start Simulation"},
        {cmd::Grid, "Turn grid on/off", "Grid"},
        {cmd::InsertLast, "Insert uniform random number generator", ""},
        {cmd::RecentFileFirst, "Open this document", ""},
        {cmd::RecentFileLast, "Open this document", ""},
        {cmd::RecentWorkspaceLast, "Open this workspace", ""},
        {cmd::ViewStatusBar, "Show or hide the status bar", "Status Bar"},
        {cmd::RecentWorkspaceLast + 1, "", ""},
        {1, "", ""},
    };
    for (const Case& c : cases) {
        const CommandPrompt prompt = CommandPrompt::ForCommand(c.id);
        EXPECT_EQ(prompt.flyBy, c.flyBy) << c.id;
        EXPECT_EQ(prompt.toolTip, c.toolTip) << c.id;
    }
}

} // namespace

#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/NetworkMonitorWnd.h"
#include "app/ui/QuillstoneApp.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/event.h>

namespace {
using Env = UiTestEnvironment;

// What a scroll bar sends: orientation and type, as the toolkit delivers them.
void ScrollBarEvent(wxWindow* window, wxEventType type, int orientation)
{
    wxScrollWinEvent event(type, 0, orientation);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

void Key(wxWindow* window, int code)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// Whether the horizontal bar has anywhere to go (the toolkit hides it otherwise).
bool CanScrollSideways(wxWindow* window)
{
    return window->GetScrollThumb(wxHORIZONTAL) < window->GetScrollRange(wxHORIZONTAL);
}

// A line of the given length whose end can be recognised.
std::string LongLine(size_t length, const std::string& end)
{
    std::string line;
    while (line.size() + end.size() < length)
        line += "abcdefghij"[line.size() % 10];
    return line + end;
}

// A message line longer than the window can be scrolled until its end shows; the bar goes no
// further than the line needs, and no further than character 512.
TEST(TextLinesWnd, LongMessageLinesScrollToTheirEnd)
{
    CMainFrame* frame = CQuillstoneApp::Get().MainFrame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    CMessageWnd* messages = frame->MessageWindow();
    messages->ClearAll();
    messages->AddText("Processing plant.scm");
    Env::Pump(50);
    // Short lines only: nothing to scroll sideways.
    EXPECT_FALSE(CanScrollSideways(messages));

    const std::string line = LongLine(300, "<END>");
    messages->AddText(line);
    Env::Pump(50);
    EXPECT_TRUE(CanScrollSideways(messages));
    EXPECT_EQ(messages->ShownText(1), wxString(line));
    ScrollBarEvent(messages, wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL);
    Env::Pump(20);
    const wxString shown = messages->ShownText(1);
    EXPECT_TRUE(shown.EndsWith("<END>")) << shown;
    // The whole shown part fits the window: the end is on screen, not under the border.
    const int textWidth = messages->GetTextExtent(shown).x;
    EXPECT_LE(textWidth + 2, messages->GetClientSize().x);
    EXPECT_LE(messages->GetVisibleColumnsBegin(), static_cast<size_t>(CMessageWnd::kMaxFirstCharacter));
    // The short line is shorter than the offset: it shows as nothing.
    EXPECT_EQ(messages->ShownText(0), "");

    // Arrows move one character, a page twenty.
    const size_t end = messages->GetVisibleColumnsBegin();
    Key(messages, WXK_LEFT);
    EXPECT_EQ(messages->GetVisibleColumnsBegin(), end - 1);
    ScrollBarEvent(messages, wxEVT_SCROLLWIN_PAGEUP, wxHORIZONTAL);
    EXPECT_EQ(messages->GetVisibleColumnsBegin(), end - 21);
    ScrollBarEvent(messages, wxEVT_SCROLLWIN_TOP, wxHORIZONTAL);
    EXPECT_EQ(messages->GetVisibleColumnsBegin(), 0u);

    // A line far beyond the limit scrolls to character 512 and no further.
    messages->AddText(LongLine(2000, "<FAR>"));
    ScrollBarEvent(messages, wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL);
    EXPECT_EQ(messages->GetVisibleColumnsBegin(), static_cast<size_t>(CMessageWnd::kMaxFirstCharacter));
    messages->ClearAll();
    EXPECT_FALSE(CanScrollSideways(messages));
}

// The window follows new lines while it shows the last one; scrolled up, it stays put.
TEST(TextLinesWnd, MessagesFollowTheEndOnlyWhenScrolledThere)
{
    CMainFrame* frame = CQuillstoneApp::Get().MainFrame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    CMessageWnd* messages = frame->MessageWindow();
    messages->ClearAll();
    for (int i = 0; i < 40; ++i)
        messages->AddText("line " + std::to_string(i));
    Env::Pump(20);
    EXPECT_EQ(messages->GetVisibleRowsEnd(), 40u);
    ScrollBarEvent(messages, wxEVT_SCROLLWIN_TOP, wxVERTICAL);
    messages->AddText("line 40");
    EXPECT_EQ(messages->GetVisibleRowsBegin(), 0u);
    Key(messages, WXK_END);
    messages->AddText("line 41");
    EXPECT_EQ(messages->GetVisibleRowsEnd(), 42u);
    messages->ClearAll();
}

// The monitor scrolls to character 1,024 at most.
TEST(TextLinesWnd, MonitorLinesScrollUpTo1024Characters)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CMainFrame* frame = app.MainFrame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    CNetworkMonitorWnd* monitor = frame->MonitorWindow();
    const std::string line = LongLine(700, "<700>");
    app.AddNetMonitorLine(line);
    ASSERT_TRUE(Env::PumpUntil([&] { return !monitor->Lines().empty() && monitor->Lines().back() == line; }));
    const size_t last = monitor->Lines().size() - 1;
    ScrollBarEvent(monitor, wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL);
    EXPECT_TRUE(monitor->ShownText(last).EndsWith("<700>"));
    EXPECT_GT(monitor->GetVisibleColumnsBegin(), static_cast<size_t>(CMessageWnd::kMaxFirstCharacter / 2));

    app.AddNetMonitorLine(LongLine(3000, "<3000>"));
    ASSERT_TRUE(Env::PumpUntil([&] { return monitor->Lines().back().size() == 3000u; }));
    ScrollBarEvent(monitor, wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL);
    EXPECT_EQ(monitor->GetVisibleColumnsBegin(), static_cast<size_t>(CNetworkMonitorWnd::kMaxFirstCharacter));
}

} // namespace

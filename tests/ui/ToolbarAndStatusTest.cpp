#include "UiTestEnvironment.h"
#include "app/CommandPrompt.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuFactory.h"
#include "app/ui/NetworkMonitorWnd.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/ToolBitmaps.h"
#include "platform/ui/WxCommandIds.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

namespace {
using Env = UiTestEnvironment;

CMainFrame* Frame()
{
    return CQuillstoneApp::Get().MainFrame();
}

// Counts the pixels that show something: opaque enough to be seen.
int VisiblePixels(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 64)
                ++count;
    return count;
}

std::string PixelsOf(const wxImage& image)
{
    std::string bytes(reinterpret_cast<const char*>(image.GetData()),
                      static_cast<size_t>(image.GetWidth() * image.GetHeight() * 3));
    if (image.HasAlpha())
        bytes.append(reinterpret_cast<const char*>(image.GetAlpha()),
                     static_cast<size_t>(image.GetWidth() * image.GetHeight()));
    return bytes;
}

void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>& items)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            CollectItems(item->GetSubMenu(), items);
        else if (!item->IsSeparator())
            items.push_back(item);
    }
}

std::vector<wxMenuItem*> ItemsOf(wxMenuBar& bar)
{
    std::vector<wxMenuItem*> items;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i)
        CollectItems(bar.GetMenu(i), items);
    return items;
}

// The status bar looks prompts up by the system's number: every command must come back from its
// toolkit id, those that wx cannot take as they are included.
TEST(ToolbarAndStatus, CommandIdsComeBackFromTheirToolkitIds)
{
    for (int id : {cmd::New, cmd::Save, cmd::HelpTopics, cmd::RecentFileFirst, cmd::RecentFileFirst + 7,
                   cmd::RecentFileLast, cmd::ViewToolbar, cmd::ViewStatusBar, cmd::Process,
                   cmd::RecentWorkspaceFirst, cmd::MonitorClear})
        EXPECT_EQ(SystemId(WxId(id)), id) << id;
}

// The toolbar shows a picture on every button: the drawn ones are pictures on a transparent
// ground (the old placeholder was an opaque grey box with a letter), all different, each with a
// disabled look of its own.
TEST(ToolbarAndStatus, EveryButtonHasAPictureATipAndAFlyByText)
{
    CMainFrame* frame = Frame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    wxToolBar* toolbar = frame->GetToolBar();
    ASSERT_NE(toolbar, nullptr);
    std::set<std::string> pictures;
    int buttons = 0;
    for (size_t pos = 0; pos < toolbar->GetToolsCount(); ++pos) {
        const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(pos));
        if (tool->IsSeparator())
            continue;
        ++buttons;
        const int id = SystemId(tool->GetId());
        SCOPED_TRACE(id);
        const wxBitmap bitmap = tool->GetNormalBitmap();
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_GE(bitmap.GetWidth(), CMainFrame::kToolBitmapSize);
        const wxImage image = bitmap.ConvertToImage();
        EXPECT_GT(VisiblePixels(image), 12);
        EXPECT_LT(VisiblePixels(image), image.GetWidth() * image.GetHeight());
        pictures.insert(PixelsOf(image));
        ASSERT_TRUE(tool->GetDisabledBitmap().IsOk());
        EXPECT_NE(PixelsOf(tool->GetDisabledBitmap().ConvertToImage()), PixelsOf(image));
        EXPECT_FALSE(tool->GetShortHelp().empty());
        EXPECT_FALSE(tool->GetLongHelp().empty());
        EXPECT_EQ(tool->GetLongHelp().ToStdString(), CommandPrompt::ForCommand(id).flyBy);
    }
    EXPECT_EQ(buttons, 19);
    EXPECT_EQ(pictures.size(), 19u) << "two buttons share a picture";
    EXPECT_EQ(toolbar->GetToolShortHelp(WxId(cmd::StartSimulation)), "Start Simulation");
    EXPECT_EQ(toolbar->GetToolLongHelp(WxId(cmd::StartSimulation)), "Simulate control process");

    // The swapped export button keeps a picture and its texts.
    CQuillstoneApp::Get().MainFrame()->SetExportButton(1);
    const wxToolBarToolBase* swapped = toolbar->GetToolByPos(CMainFrame::kExportButtonIndex);
    EXPECT_EQ(swapped->GetId(), WxId(cmd::ExportDisableImport));
    EXPECT_TRUE(swapped->GetNormalBitmap().IsOk());
    EXPECT_EQ(swapped->GetShortHelp(), "Export Schema (disable import)");
    CQuillstoneApp::Get().MainFrame()->SetExportButton(0);
}

// Every command the toolbar offers has its own drawn picture too, for a desktop theme without
// stock pictures; they scale to a larger theme size.
TEST(ToolbarAndStatus, DrawnPicturesCoverEveryButtonAtEverySize)
{
    const int commands[] = {cmd::New,
                            cmd::Open,
                            cmd::Save,
                            cmd::Print,
                            cmd::WorkspaceBar,
                            cmd::MessageBar,
                            cmd::NetworkMonitorBar,
                            cmd::Process,
                            cmd::ProcessAll,
                            cmd::ExportEnableImport,
                            cmd::ExportDisableImport,
                            cmd::StartSimulation,
                            cmd::PauseSimulation,
                            cmd::StopSimulation,
                            cmd::ToolSelect,
                            cmd::ToolNewSignal,
                            cmd::ToolConnection,
                            cmd::ToolSegmentZap,
                            cmd::ToolPinRotate,
                            cmd::ToolTextBlock};
    for (int size : {16, 24, 32}) {
        std::set<std::string> pictures;
        for (int id : commands) {
            SCOPED_TRACE(testing::Message() << id << " at " << size);
            const wxBitmap bitmap = MakeToolBitmap(id, size);
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_EQ(bitmap.GetWidth(), size);
            const wxImage image = bitmap.ConvertToImage();
            ASSERT_TRUE(image.HasAlpha());
            EXPECT_GT(VisiblePixels(image), size);
            EXPECT_EQ(image.GetAlpha(0, size - 1) < 255 || image.GetAlpha(size - 1, size - 1) < 255, true);
            pictures.insert(PixelsOf(image));
        }
        EXPECT_EQ(pictures.size(), std::size(commands));
    }
    EXPECT_FALSE(MakeToolBitmap(cmd::About, 16).IsOk());
    EXPECT_FALSE(MakeToolBitmap(cmd::Process, 0).IsOk());
}

// Highlighting a menu item puts its fly-by text in the status bar's first pane; closing the menu
// brings back what was there. Every item of every menu bar has one.
TEST(ToolbarAndStatus, MenuItemsAndButtonsShowTheirFlyByTextInTheStatusBar)
{
    CMainFrame* frame = Frame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    for (auto* bar : {CMenuFactory::CreateMainMenuBar(), CMenuFactory::CreateDocumentMenuBar(false),
                      CMenuFactory::CreateDocumentMenuBar(true)}) {
        std::unique_ptr<wxMenuBar> owned(bar);
        for (wxMenuItem* item : ItemsOf(*bar))
            EXPECT_FALSE(CommandPrompt::ForCommand(SystemId(item->GetId())).flyBy.empty())
                << item->GetItemLabelText() << " " << item->GetId();
    }

    wxStatusBar* status = frame->GetStatusBar();
    status->SetStatusText("Ready", 0);
    auto highlight = [&](wxWindow* target, int id) {
        wxMenuEvent event(wxEVT_MENU_HIGHLIGHT, id);
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
        return status->GetStatusText(0).ToStdString();
    };
    auto closeMenu = [&](wxWindow* target) {
        wxMenuEvent event(wxEVT_MENU_CLOSE, wxID_ANY);
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
        return status->GetStatusText(0).ToStdString();
    };
    struct Case
    {
        int id;
        const char* flyBy;
    };
    const Case cases[] = {
        {WxId(cmd::New), "Create a new document"},
        {WxId(cmd::MessageBar), "Show or hide the message window"},
        {WxId(cmd::RecentFileFirst) + 3, "Open this document"},
        {cmd::RecentWorkspaceFirst + 2, "Open this workspace"},
        {cmd::ControllerHardware, "Insert a hardware element (e.g., analog input, A/M button)"},
        {WxId(cmd::ViewStatusBar), "Show or hide the status bar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(highlight(frame, c.id), c.flyBy) << c.id;
    EXPECT_EQ(highlight(frame, wxID_SEPARATOR), "");
    EXPECT_EQ(closeMenu(frame), "Ready");

    // The network monitor's pop-up menu reaches the same status bar.
    CNetworkMonitorWnd* monitor = frame->MonitorWindow();
    EXPECT_EQ(highlight(monitor, WxId(cmd::MonitorClear)), "Clear the network monitor");
    EXPECT_EQ(closeMenu(monitor), "Ready");

    // A button under the pointer does the same, and leaving it restores the pane.
    wxToolBar* toolbar = frame->GetToolBar();
    toolbar->OnMouseEnter(WxId(cmd::Process));
    EXPECT_EQ(status->GetStatusText(0), "Check the schema and build its execution image");
    toolbar->OnMouseEnter(wxID_ANY);
    EXPECT_EQ(status->GetStatusText(0), "Ready");
}

} // namespace

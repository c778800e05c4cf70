#include "bootmend/BootmendStrings.h"
#include "bootmend/ui/BootmendController.h"
#include "bootmend/ui/BootmendFrame.h"
#include "bootmend/ui/SelectPortDialog.h"
#include "platform/ManualClockSource.h"
#include "platform/ui/KeyIndicators.h"
#include "support/FramedPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace {

// Runs the user-interface thread's events until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        while (loop.Pending())
            loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(BootmendWindow, RepairFlashRunsOnAWorkerWhileTheWindowAnswersTheBoxes)
{
    ASSERT_NE(wxTheApp, nullptr) << "needs a display (xvfb-run)";
    CManualClockSource clock;
    CScopedClockSource scoped(clock);
    CFramedPeer peer;
    peer.SetVersion(112);
    CMemorySettingsStore settings;
    settings.WriteString(CComPortMap::kSection, "COM2", peer.DevicePath());

    auto* frame = new CBootmendFrame;
    frame->Show();
    std::vector<std::string> shown;
    std::vector<bool> onUiThread;
    const auto uiThread = std::this_thread::get_id();
    CBootmendController::Dialogs dialogs;
    dialogs.m_information = [&](const std::string& text) {
        shown.push_back(text);
        onUiThread.push_back(std::this_thread::get_id() == uiThread);
    };
    dialogs.m_warning = [&](const std::string& text) { shown.push_back("warning:" + text); };
    dialogs.m_choosePort = [&](int current) -> std::optional<int> {
        shown.push_back("port:" + std::to_string(current));
        onUiThread.push_back(std::this_thread::get_id() == uiThread);
        return 2;
    };
    {
        CBootmendController controller(*frame, settings, dialogs);
        EXPECT_EQ(frame->GetTitle(), "KTX4100 Bootmend");
        ASSERT_NE(frame->GetStatusBar(), nullptr);
        EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 4);

        wxCommandEvent repair(wxEVT_MENU, CBootmendFrame::kRepairFlashId);
        frame->ProcessWindowEvent(repair);
        EXPECT_TRUE(controller.IsRepairRunning());
        ASSERT_TRUE(PumpUntil([&] { return !controller.IsRepairRunning(); }));

        const std::vector<std::string> expected = {BootmendStrings::kConnectCable, "port:1",
                                                   BootmendStrings::kRepairComplete};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(onUiThread, (std::vector<bool>{true, true, true})) << "boxes belong to the window's thread";
        EXPECT_EQ(controller.SelectedPort(), 2);
        peer.Settle();
        const std::vector<uint8_t> bytes = peer.ReceivedBytes();
        const std::string tail = "del t.bat\r";
        ASSERT_GE(bytes.size(), tail.size());
        EXPECT_EQ(std::string(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "");

        // An id Bootmend's table lacks: an empty box titled as the workbench's.
        shown.clear();
        EXPECT_EQ(controller.ReportErrorById(29000), 1);
        EXPECT_EQ(controller.ReportErrorById(0), 1);
        EXPECT_EQ(shown, std::vector<std::string>{"warning:"});
    }
    frame->Destroy();
    PumpUntil([] { return true; });
}

// The port dialog is wide enough for its caption in a bold title font beside the title bar's
// buttons, so that "KTX4100 Flash Repair" is not cut short.
TEST(BootmendWindow, PortDialogIsWideEnoughForItsCaption)
{
    ASSERT_NE(wxTheApp, nullptr) << "needs a display (xvfb-run)";
    auto* dialog = new CSelectPortDialog(nullptr, 2);
    wxFont bold = dialog->GetFont();
    bold.MakeBold();
    int captionWidth = 0;
    dialog->GetTextExtent("KTX4100 Flash Repair", &captionWidth, nullptr, nullptr, nullptr, &bold);
    EXPECT_EQ(dialog->GetTitle(), "KTX4100 Flash Repair");
    EXPECT_GE(dialog->GetSize().x, captionWidth + 100);
    EXPECT_EQ(dialog->Port(), 2);
    dialog->Destroy();
    PumpUntil([] { return true; });
}

// Each key indicator pane shows its caption whole while its key's lock is on ("SCRL", not "S...")
// and is blank while the lock is off, as the workbench's status bar shows them.
TEST(BootmendWindow, KeyIndicatorsShowTheirCaptionsWhole)
{
    ASSERT_NE(wxTheApp, nullptr) << "needs a display (xvfb-run)";
    auto* frame = new CBootmendFrame;
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen(); }));
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 4);
    const wxKeyCode keys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
    const char* const captions[] = {"CAP", "NUM", "SCRL"};
    key_indicators::Update(*status);
    for (int pane = 1; pane <= 3; ++pane)
        EXPECT_EQ(status->GetStatusText(pane), wxGetKeyState(keys[pane - 1]) ? captions[pane - 1] : "")
            << pane;

    // All three on at once, as drawn: none is shortened to fit its pane. The frame's own idle
    // update would blank them again: a handler bound later runs first and holds it off.
    frame->Bind(wxEVT_IDLE, [](wxIdleEvent&) {});
    for (int pane = 1; pane <= 3; ++pane)
        status->SetStatusText(captions[pane - 1], pane);
    status->Refresh();
    PumpUntil([] { return false; }, 300);
    for (int pane = 1; pane <= 3; ++pane) {
        EXPECT_EQ(status->GetStatusText(pane), captions[pane - 1]);
        EXPECT_FALSE(status->GetField(pane).IsEllipsized()) << captions[pane - 1];
    }
    frame->Destroy();
    PumpUntil([] { return true; });
}

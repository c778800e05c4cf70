/*
 * Drives the automatic and manual calibration dialogs inside the running application, with a fake
 * setup behind them and no hardware. The setup supplies the record and the settings, builds
 * calibration threads over a controller whose connect blocks, and keeps the questions and warnings
 * that reach it. A test creates the setup, opens a dialog on it, sends button, key and list events
 * straight to the handlers, and pumps the event loop where an effect comes later. Threads work on
 * the setup's own members, so they must be gone before it is.
 */
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "comm/CalibrationSetup.h"
#include "comm/CalibrationThread.h"
#include "comm/ui/AutoCalibrationDialog.h"
#include "comm/ui/ManualCalibrationDialog.h"
#include "platform/ComPortMap.h"
#include "support/RecordingLineControl.h"
#include "support/RecordingMonitor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <atomic>

namespace {

// A controller whose connect lasts until the job is cancelled: a job that runs as long as the
// test wants.
class CSlowController : public ICalibrationController
{
public:
    // Raises m_connecting first, so that a test can wait until the job is really inside, then
    // polls every 2 ms. A stop request wins over m_release: with both set the result is
    // kCancelled, and 0 comes back only for a release alone.
    int Connect(std::stop_token cancel) override
    {
        m_connecting = true;
        while (!cancel.stop_requested() && !m_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return cancel.stop_requested() ? kCancelled : 0;
    }
    int Disconnect() override { return 0; }
    int StopProcessing(std::vector<std::string>&, std::stop_token) override { return 0; }
    int StartProcessing() override { return 0; }
    bool ReceivesOnItsOwnConnection() const override { return true; }
    int SendRecord(CalibrationData&, uint8_t, std::stop_token) override { return 0; }
    // Replaces the whole record, so nothing of the caller's earlier counts survives. Count 420 at
    // point 4 differs from the 400 the manual test starts with, which makes an import visible.
    int ReceiveRecord(CalibrationData& into, std::stop_token) override
    {
        into = CalibrationData();
        into.SetOutputCount(0x700, 4, 420);
        return 0;
    }
    int SetOutput(uint16_t, uint16_t, std::stop_token) override { return 0; }
    int ReadInput(uint16_t, uint16_t&, std::stop_token) override { return 0; }

    // Atomic because the job's thread and the test's thread both touch them. m_connecting is not
    // lowered again, so one controller can announce only its first connect.
    std::atomic<bool> m_connecting{false};
    std::atomic<bool> m_release{false};
};

class CTestSetup : public ICalibrationSetup
{
public:
    const CalibrationData& ApplicationRecord() const override { return m_record; }
    CalibrationSettings Settings() const override
    {
        CalibrationSettings settings;
        settings.m_logFolder = m_folder.Root();
        return settings;
    }
    // The controller cannot be copied, because of its atomics, so the thread works on the very
    // object whose flags the test reads.
    std::unique_ptr<CCalibrationThread> NewThread(bool) override
    {
        return std::make_unique<CCalibrationThread>(m_controller, m_map, m_monitor, m_lines);
    }
    // Answers at once from m_answerYes instead of opening a box, which would block the test until
    // somebody clicked.
    bool AskYesNo(const std::string& text) override
    {
        m_questions.push_back(text);
        return m_answerYes;
    }
    void ShowWarning(const std::string& text) override { m_warnings.push_back(text); }

    CalibrationData m_record;
    TempFolder m_folder;
    // Must stay above m_map, which is built from it: members are constructed in the order of their
    // declaration.
    CMemorySettingsStore m_settings;
    CComPortMap m_map{m_settings, {}};
    CRecordingMonitor m_monitor;
    CRecordingLineControl m_lines;
    CSlowController m_controller;
    bool m_answerYes = true;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_warnings;
};

// ProcessEvent runs the handler before it returns, so the result can be checked on the next line.
// The event goes to the dialog and not through the button, so nothing here looks at whether the
// button is enabled.
void Click(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

TEST(CalibrationDialogs, AutomaticOpensOnAllChannelsAndCancelOrEscapeKeepItOpen)
{
    CTestSetup setup;
    auto* dialog = new CAutoCalibrationDialog(CQuillstoneApp::Get().MainFrame(), setup);
    dialog->Show();
    UiTestEnvironment::Pump(200);
    auto* list = dynamic_cast<wxChoice*>(dialog->FindWindow(CAutoCalibrationDialog::kChannelList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStringSelection(), "All Channels");
    EXPECT_EQ(list->GetCount(), 6u);
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (int id : {CAutoCalibrationDialog::kCalibrateAndVerify, CAutoCalibrationDialog::kCalibrate,
                   CAutoCalibrationDialog::kVerify, static_cast<int>(wxID_CANCEL), CAutoCalibrationDialog::kClose})
        EXPECT_NE(dialog->FindWindow(id), nullptr) << id;
    ScreenCapture::SaveScreen("calibration_automatic");

    // Cancel and Escape with no job: nothing asked, still shown.
    Click(dialog, wxID_CANCEL);
    // wxWidgets dialogs take Escape from the char hook event, so sending that one follows the path
    // of a real key press.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog->GetEventHandler()->ProcessEvent(escape);
    UiTestEnvironment::Pump(50);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(setup.m_questions.empty());
    // Destroy on a top-level window only queues the deletion. The pump after it lets the deletion
    // happen while the setup still exists.
    dialog->Destroy();
    UiTestEnvironment::Pump(20);
}

TEST(CalibrationDialogs, CloseDuringAJobCancelsItAndTheRecordOutlivesItsLastUse)
{
    CTestSetup setup;
    // A weak pointer shows when the record dies without keeping it alive itself.
    std::weak_ptr<CalibrationData> record;
    {
        auto* dialog = new CAutoCalibrationDialog(CQuillstoneApp::Get().MainFrame(), setup);
        dialog->Show();
        record = dialog->Record();
        Click(dialog, CAutoCalibrationDialog::kCalibrate);
        // From here the job sits in Connect and, as this test never sets m_release, only a cancel
        // can end it.
        ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return setup.m_controller.m_connecting.load(); }));
        ASSERT_TRUE(dialog->Thread()->IsRunning());

        // Cancel answered No leaves the job running; the title bar's close answered Yes ends it.
        setup.m_answerYes = false;
        Click(dialog, wxID_CANCEL);
        EXPECT_TRUE(dialog->Thread()->IsRunning());
        setup.m_answerYes = true;
        dialog->Close();
        // One question came from Cancel, answered No, and one from the close, answered Yes.
        EXPECT_EQ(setup.m_questions.size(), 2u);
        EXPECT_EQ(setup.m_questions.back(), CAutoCalibrationDialog::kCancelQuestion);
        dialog->Destroy();
    }
    UiTestEnvironment::Pump(20);
    // The thread lets go of the record only when its job has ended, then itself goes.
    EXPECT_TRUE(UiTestEnvironment::PumpUntil([&] { return record.expired(); }));
    UiTestEnvironment::Pump(50);
}

TEST(CalibrationDialogs, ManualShowsARowInMilliamperesAndImportWaitsForOk)
{
    CTestSetup setup;
    setup.m_record.SetOutputCount(0x700, 4, 400);
    CManualCalibrationDialog dialog(CQuillstoneApp::Get().MainFrame(), setup);
    dialog.Show();
    UiTestEnvironment::Pump(100);
    EXPECT_EQ(dialog.Edit(20)->GetValue(), "20.000");
    EXPECT_FALSE(dialog.Edit(21)->IsEnabled());

    auto* rows = dynamic_cast<wxChoice*>(dialog.FindWindow(CManualCalibrationDialog::kChannelList));
    ASSERT_NE(rows, nullptr);
    rows->SetSelection(3);
    // SetSelection sends no event of its own, so the change a user's pick would cause is sent by
    // hand.
    wxCommandEvent changed(wxEVT_CHOICE, rows->GetId());
    changed.SetEventObject(rows);
    changed.SetInt(3);
    rows->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(dialog.Edit(4)->GetValue(), "3.875");
    ScreenCapture::SaveScreen("calibration_manual");

    Click(&dialog, CManualCalibrationDialog::kImport);
    // The import brought count 420 for this point. At the scale of the value before, 3.875 for 400
    // counts, that is 420 * 3.875 / 400 = 4.06875, shown as 4.069.
    EXPECT_EQ(dialog.Edit(4)->GetValue(), "4.069");
    EXPECT_EQ(dialog.Model().Record().GetOutputCount(0x700, 4), 400) << "the record waits for OK";

    // An edit that is no count is refused and the row stays.
    dialog.Edit(6)->SetValue("six");
    // The list already stands on row 0 when the handler runs, as after a user's pick, so refusing
    // the text means putting the selection back to row 3.
    rows->SetSelection(0);
    rows->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(rows->GetSelection(), 3);
    ASSERT_EQ(setup.m_warnings.size(), 1u);
    EXPECT_NE(setup.m_warnings[0].find("point 6"), std::string::npos);
    // This dialog lives on the stack and ends with the scope, so it is hidden and not handed to
    // Destroy.
    dialog.Hide();
}

} // namespace

// The progress and loop-time dialogs as the application shows them.
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/ui/CommProgressDialog.h"
#include "app/ui/LoopTimeWarningDialog.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace {

// Looks the dialog up anew on each call and gives null while there is none. The application opens
// and destroys it, so a pointer kept across a pump could dangle.
wxWindow* ProgressDialog()
{
    return wxWindow::FindWindowById(CCommProgressDialog::kDialogId);
}

// False also when the dialog or the control does not exist, which lets it serve as a wait
// condition before the dialog has opened. A test that expects false must therefore make sure
// separately that the dialog is there.
bool Shown(int id)
{
    wxWindow* dialog = ProgressDialog();
    wxWindow* control = dialog ? dialog->FindWindow(id) : nullptr;
    return control && control->IsShown();
}

// After Cancel the dialog stays with neither button nor bar while lines still arrive, and the
// running operation hears of it.
TEST(CommProgressDialog, CancelKeepsTheDialogWithoutButtonOrBar)
{
    CProgressService& progress = CQuillstoneApp::Get().Progress();
    int cancels = 0;
    // The program's own handler goes back at the end: later tests in this process cancel real
    // operations through it.
    auto programHandler = progress.SetCancelHandler([&] { ++cancels; });
    // With these arguments the dialog comes up with Cancel and the bar but without the indicator,
    // as the checks below show.
    progress.OnCommOperationBegin(true, true, false);
    progress.SetProgressText(0, "Exporting controller schema...");
    progress.SetProgressPercent(40);
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([] { return Shown(wxID_CANCEL); }));
    EXPECT_TRUE(Shown(CCommProgressDialog::kBarId));
    EXPECT_FALSE(Shown(CCommProgressDialog::kIndicatorCaptionId));
    UiTestEnvironment::Pump(100);
    ScreenCapture::SaveScreen("progress_dialog");

    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(ProgressDialog()->FindWindow(wxID_CANCEL));
    // Sent to the button's own handler, from where a command event travels up to the dialog. This
    // happens before ProcessEvent returns, so the count can be checked without pumping.
    ProgressDialog()->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(cancels, 1);
    // A new text and a new percentage after the cancel: the text must still reach its line, while
    // the percentage must not bring the bar back.
    progress.SetProgressText(1, "still arriving");
    progress.SetProgressPercent(80);
    UiTestEnvironment::Pump(100);
    // Without this check the two expectations of hidden controls would also pass if the dialog had
    // closed.
    ASSERT_NE(ProgressDialog(), nullptr);
    EXPECT_TRUE(ProgressDialog()->IsShown());
    EXPECT_FALSE(Shown(wxID_CANCEL));
    EXPECT_FALSE(Shown(CCommProgressDialog::kBarId));
    auto* line = dynamic_cast<wxStaticText*>(ProgressDialog()->FindWindow(CCommProgressDialog::kFirstLineId + 1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLabel(), "still arriving");

    progress.OnCommOperationEnd();
    EXPECT_TRUE(UiTestEnvironment::PumpUntil([] { return ProgressDialog() == nullptr; }));
    // The test's handler refers to the local counter, so it has to be replaced before the test
    // returns.
    progress.SetCancelHandler(std::move(programHandler));
}

// The longest lines an operation shows, with every digit in its numbers (fonts differ in digit
// width), show whole, and the dialog keeps the size it opened with while the numbers change.
TEST(CommProgressDialog, TheLongestLinesShowWholeAndTheDialogKeepsItsSize)
{
    CProgressService& progress = CQuillstoneApp::Get().Progress();
    progress.OnCommOperationBegin(true, true, false);
    progress.SetProgressText(0, "Exporting controller schema...");
    progress.SetProgressText(1, "Transferred 32768 of 196202 bytes (16.7% complete)");
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([] { return Shown(wxID_CANCEL); }));
    UiTestEnvironment::Pump(100);
    // The client area: the frame around it may still settle once the window is mapped.
    const wxSize opened = ProgressDialog()->GetClientSize();

    // '#' stands for each digit in turn: a byte count prints as up to ten digits.
    const std::string longest[] = {
        "Transferred ########## of ########## bytes (100.0% complete)",
        "Received ########## of ########## bytes (100.0% complete)",
        "Exporting point-to-point network configuration file...",
        "Ports are aligned when indicator below turns green",
    };
    // The index is that of SetProgressText: 0 for the top line up to 2.
    const auto lineAt = [](int i) {
        return dynamic_cast<wxStaticText*>(ProgressDialog()->FindWindow(CCommProgressDialog::kFirstLineId + i));
    };
    // Four patterns with ten digits each give 40 rounds. With '4', for example, each run of '#'
    // becomes 4444444444; the patterns without '#' give the same text ten times.
    for (const std::string& pattern : longest) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            std::string text = pattern;
            std::replace(text.begin(), text.end(), '#', digit);
            for (int i = 0; i < 3; ++i)
                progress.SetProgressText(i, text);
            // The lines are set in the order 0, 1, 2, so the wait is for the last one. Measuring
            // sooner could judge the sizes of the previous text.
            ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return lineAt(2)->GetLabel() == text; }));
            for (int i = 0; i < 3; ++i) {
                wxStaticText* line = lineAt(i);
                // The best size is what the current label needs, so a control smaller than that
                // would cut its text.
                EXPECT_GE(line->GetSize().x, line->GetBestSize().x) << text;
                EXPECT_GE(line->GetSize().y, line->GetBestSize().y) << text;
                // The line's right edge must also lie inside the dialog: a line at x 10 that is
                // 400 wide needs a client width of at least 410.
                EXPECT_GE(ProgressDialog()->GetClientSize().x, line->GetPosition().x + line->GetSize().x) << text;
            }
            // Compared for equality, so growing or shrinking by a single pixel fails.
            EXPECT_EQ(ProgressDialog()->GetClientSize(), opened) << text;
        }
    }
    progress.SetProgressText(0, "Exporting point-to-point network configuration file...");
    progress.SetProgressText(1, "Transferred 2147483647 of 2147483647 bytes (100.0% complete)");
    progress.SetProgressText(2, "Ports are aligned when indicator below turns green");
    UiTestEnvironment::Pump(200);
    ScreenCapture::SaveScreen("progress_dialog_longest_lines");

    // An empty line keeps its height: the dialog does not shrink between steps.
    for (int i = 0; i < 3; ++i)
        progress.SetProgressText(i, "");
    ASSERT_TRUE(UiTestEnvironment::PumpUntil([&] { return lineAt(0)->GetLabel().empty(); }));
    EXPECT_EQ(ProgressDialog()->GetClientSize(), opened);

    progress.OnCommOperationEnd();
    // Waits until the dialog is really gone, since a later lookup by the same id would otherwise
    // find this one.
    EXPECT_TRUE(UiTestEnvironment::PumpUntil([] { return ProgressDialog() == nullptr; }));
}

// Works on a dialog of its own and hands it states directly, so no progress service or event loop
// is involved. IsShown tells a control's own flag and not whether its parent is on the screen, so
// the checks do not depend on the dialog being visible.
TEST(CommProgressDialog, IrdaIndicatorShowsItsStateAndStateOneKeepsThePicture)
{
    CCommProgressDialog dialog(CQuillstoneApp::Get().MainFrame(), nullptr);
    CommProgressState state;
    state.m_showIrda = true;
    state.m_irdaState = 2;
    dialog.ShowState(state);
    EXPECT_TRUE(dialog.FindWindow(CCommProgressDialog::kIndicatorCaptionId)->IsShown());
    EXPECT_TRUE(dialog.FindWindow(CCommProgressDialog::kAlignedId)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(CCommProgressDialog::kNotAlignedId)->IsShown());
    // State 1 has to follow state 2 here: the aligned picture staying up is what proves that state
    // 1 changes nothing.
    state.m_irdaState = 1;
    dialog.ShowState(state);
    EXPECT_TRUE(dialog.FindWindow(CCommProgressDialog::kAlignedId)->IsShown());
    state.m_irdaState = 0;
    dialog.ShowState(state);
    EXPECT_TRUE(dialog.FindWindow(CCommProgressDialog::kNotAlignedId)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(CCommProgressDialog::kAlignedId)->IsShown());
    // The state is still 0, which would show the picture for not aligned, so its absence comes
    // from m_showIrda alone.
    state.m_showIrda = false;
    dialog.ShowState(state);
    EXPECT_FALSE(dialog.FindWindow(CCommProgressDialog::kIndicatorCaptionId)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(CCommProgressDialog::kNotAlignedId)->IsShown());
}

// The three digits are significant digits, not decimal places, and trailing zeros are dropped.
TEST(LoopTimeWarningDialog, TimesShowInSecondsToThreeDigits)
{
    struct Case
    {
        // Both times are in milliseconds, while the texts are in seconds.
        uint32_t m_minimum;
        uint32_t m_requested;
        const char* m_minimumText;
        const char* m_requestedText;
    };
    // 12345 ms is 12.345 s and is cut to 12.3, while 12 ms keeps its three decimals as 0.012
    // because leading zeros do not count. 1000 ms gives a plain 1 without a decimal point.
    const Case cases[] = {
        {1500, 1000, "1.5 sec", "1 sec"},
        {12345, 10000, "12.3 sec", "10 sec"},
        {12, 10, "0.012 sec", "0.01 sec"},
    };
    for (const Case& c : cases) {
        // The times go in through the constructor, so each case needs a new dialog, which ends
        // with its round of the loop.
        CLoopTimeWarningDialog dialog(CQuillstoneApp::Get().MainFrame(), c.m_minimum, c.m_requested);
        EXPECT_EQ(dialog.FindWindow(CLoopTimeWarningDialog::kMinimumId)->GetLabel(), c.m_minimumText);
        EXPECT_EQ(dialog.FindWindow(CLoopTimeWarningDialog::kRequestedId)->GetLabel(), c.m_requestedText);
    }
}

} // namespace

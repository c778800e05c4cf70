/*
 * Tests the small dialogs and the window icons inside the running application, whose main frame is
 * the parent of the dialogs built here. The about, password, date and text dialogs are constructed
 * and read directly, without being shown. The download date question goes through CWxUserPrompts
 * instead: DriveDialog catches the modal call, shows the dialog and runs the test's lambda, so the
 * pointer and key input happens before AskRecordDownloadDate returns. The icon test draws bitmaps
 * and compares their pixels.
 */
#include "DriveDialog.h"
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/WxUserPrompts.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WindowIcons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {
TEST(SmallDialogs, AboutShowsTheVersionLine)
{
    EXPECT_EQ(CAboutDialog::VersionText(), "Version 2.12");
    CAboutDialog about(CQuillstoneApp::Get().MainFrame());
    auto* version = dynamic_cast<wxStaticText*>(about.FindWindow(530));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), "Version 2.12");
}

// Typing stops at the caller's limit: 6 characters for the communications password, 12 for a
// schema password.
TEST(SmallDialogs, PasswordEntryIsLimitedByTheCaller)
{
    struct
    {
        unsigned long limit;
        const char* typed;
        const char* kept;
    } cases[] = {{6, "1234567", "123456"},
                 {12, "abcdefghijkl", "abcdefghijkl"},
                 {12, "abcdefghijklm", "abcdefghijkl"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CPasswordDialog dialog(CQuillstoneApp::Get().MainFrame(), "Enter the password", c.limit);
        // One character per call, as keys arrive, so the limit is met in mid-entry: with 6, the
        // seventh character of "1234567" is dropped and "123456" stays.
        for (const char* key = c.typed; *key; ++key)
            dialog.PasswordCtrl()->WriteText(wxString(*key));
        EXPECT_EQ(dialog.GetPassword(), c.kept);
    }
}

TEST(SmallDialogs, DownloadDateChoiceAndTextInput)
{
    CDownloadDateDialog dateDialog(CQuillstoneApp::Get().MainFrame(), 2);
    EXPECT_EQ(dateDialog.GetTitle(), "Record download date?");
    EXPECT_EQ(dateDialog.GetChoice(), 2);
    auto* choice = dynamic_cast<wxChoice*>(dateDialog.FindWindow(339));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetString(1), "Don't display this message but save the schema file.");

    CTextInputDialog input(CQuillstoneApp::Get().MainFrame(), "Rename", "New name:", "Folder 1");
    EXPECT_EQ(input.GetTitle(), "Rename");
    EXPECT_EQ(input.GetText(), "Folder 1");
}

// Dialog 239 as the station export shows it, answered with the pointer and the keyboard: the list
// starts at "Continue prompting", and the choice the user leaves in it comes back with the answer.
TEST(SmallDialogs, DownloadDateQuestionReturnsTheFutureChoiceWithTheAnswer)
{
    wxUIActionSimulator sim;
    // The pause after the move lets the toolkit see the pointer over the window before the button
    // goes down; the longer one lets the click take effect, such as the list opening.
    const auto click = [&sim](wxWindow* window) {
        sim.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
        UiTestEnvironment::Pump(80);
        sim.MouseClick();
        UiTestEnvironment::Pump(300);
    };
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Stays -1 if the lambda never reaches the list, so the check for 0 below fails then too.
        int initialChoice = -1;
        // Built anew in each pass and before the question is asked: the hook is registered while
        // drive lives, and its m_driven starts at 0.
        DriveDialog drive("Record download date?", [&](wxDialog& dialog) {
            auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(339));
            ASSERT_NE(choice, nullptr);
            initialChoice = choice->GetSelection();
            // Open the list and take the entry below the current one.
            click(choice);
            // From entry 0, Down moves to entry 1 and Return takes it; that is the 1 expected in
            // m_choice for Yes and No alike.
            sim.Char(WXK_DOWN);
            UiTestEnvironment::Pump(150);
            sim.Char(WXK_RETURN);
            UiTestEnvironment::Pump(300);
            if (yes)
                ScreenCapture::SaveScreen("download_date_question");
            click(dialog.FindWindow(yes ? wxID_OK : wxID_CANCEL));
        });
        CWxUserPrompts prompts;
        const IUserPrompts::DownloadDateAnswer given = prompts.AskRecordDownloadDate();
        EXPECT_EQ(drive.m_driven, 1);
        EXPECT_EQ(initialChoice, 0);
        EXPECT_EQ(given.m_yes, yes);
        EXPECT_EQ(given.m_choice, 1);
    }
}
} // namespace

namespace {
// Inked pixels of a window picture (the rest is transparent).
int InkedPixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int inked = 0;
    // A picture without an alpha channel counts wholly as inked.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            inked += !image.HasAlpha() || image.GetAlpha(x, y) > 0;
    return inked;
}

TEST(WindowIcons, EachWindowKindHasItsOwnPictureAtEverySize)
{
    const int ids[] = {window_icon::kProgram, window_icon::kFrontPanel, window_icon::kRearPanel,
                       window_icon::kGraph};
    std::vector<wxImage> pictures;
    for (int id : ids) {
        for (int size : {16, 32, 48}) {
            const wxBitmap bitmap = WindowIconBitmap(id, size);
            ASSERT_EQ(bitmap.GetWidth(), size);
            // More than a third must be drawn: at size 16 that is over 85 of 256 pixels.
            EXPECT_GT(InkedPixels(bitmap), size * size / 3) << id << " at " << size;
            EXPECT_LT(InkedPixels(bitmap), size * size + 1) << id << " at " << size;
        }
        pictures.push_back(WindowIconBitmap(id, 32).ConvertToImage());
    }
    // Each pair is compared once, six for the four kinds. GetData holds three bytes per pixel and
    // no alpha, hence 32 * 32 * 3 = 3072 bytes.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(0, std::memcmp(pictures[a].GetData(), pictures[b].GetData(), 32 * 32 * 3))
                << a << "," << b;
    EXPECT_GE(CQuillstoneApp::Get().MainFrame()->GetIcons().GetIconCount(), 3u);
}
} // namespace

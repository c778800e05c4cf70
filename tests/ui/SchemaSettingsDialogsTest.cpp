/*
 * Drives the controller options sheet, the properties and password dialogs and the print preview
 * as live windows under the application's main frame. The tests work on a local document, fill
 * controls looked up by number, and call TryApply, which returns whether the input was accepted.
 * Results are then read back from the document, along with its modified flag. Refusals arrive by
 * two routes: as text through a sink set on the dialog, or as message numbers in a
 * RecordingReporter, which is created before the dialogs that report to it.
 */
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaPreviewFrame.h"
#include "operators/DisplayDelay.h"
#include "operators/RegisterOperators.h"
#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/ControllerOptionsSheet.h"
#include "schema/ui/PasswordLockDialog.h"
#include "schema/ui/ReorderListBox.h"
#include "schema/ui/SchemaPropertiesDialog.h"
#include "support/RecordingReporter.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

wxWindow* Parent()
{
    return CQuillstoneApp::Get().MainFrame();
}

// Three adjustable entries named A, B and C in SET-menu order.
std::vector<CDisplayOperation*> AddSetEntries(CSchemaDoc& doc)
{
    std::vector<CDisplayOperation*> entries;
    for (const char* name : {"A", "B", "C"}) {
        // The document owns the operator. The menu list and the returned vector hold plain
        // pointers to it, good only while doc lives.
        auto* op = static_cast<CDisplayOperation*>(doc.AddObject(MakeTestOperator({}, {100, 100})));
        op->SetName(name);
        doc.GetControllerOptions().m_setMenuOperators.push_back(op);
        entries.push_back(op);
    }
    return entries;
}

// The centre of a list row on the screen, found by hit-testing down the list.
std::optional<wxPoint> RowCentre(wxListBox* list, int row)
{
    // -1 means that the row has not been met yet.
    int top = -1;
    int bottom = -1;
    // The first hit fixes top and each later hit moves bottom, so the two bound the visible part
    // of the row. Hits from y 20 to 39 give (20 + 39) / 2 = 29.
    for (int y = 0; y < list->GetClientSize().y; ++y) {
        if (list->HitTest(wxPoint(10, y)) == row) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    // No pixel of the client area belongs to the row, for instance because it is scrolled out of
    // view or does not exist.
    if (top < 0)
        return std::nullopt;
    // The simulator moves the real pointer, which takes screen coordinates, while HitTest works in
    // client coordinates.
    return list->ClientToScreen(wxPoint(20, (top + bottom) / 2));
}

TEST(ControllerOptionsSheet, ReordersTheSetMenuByDragAndKeysAndOkKeepsIt)
{
    CSchemaDoc doc;
    const auto entries = AddSetEntries(doc);
    // Both flags start opposite to what a successful apply must leave, so the checks at the end
    // show the work of TryApply and not leftovers from the setup.
    doc.SetProcessed(true);
    doc.SetModifiedFlag(false);

    CControllerOptionsSheet sheet(Parent(), doc, "plant");
    EXPECT_EQ(sheet.GetTitle(), "Controller Options (plant)");
    // The SET list is on this page. It has to be the visible one, since the rows are hit-tested
    // and real mouse input is aimed at them.
    sheet.GetBookCtrl()->SetSelection(1);
    sheet.Show();
    UiTestEnvironment::Pump(300);
    CReorderListBox* list = sheet.SetList();
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "A");

    // Drag A onto C's row: A moves to the end.
    const auto from = RowCentre(list, 0);
    // Both centres are measured before the button goes down, while the rows still stand in the
    // order A, B, C.
    const auto to = RowCentre(list, 2);
    ASSERT_TRUE(from && to);
    wxUIActionSimulator mouse;
    mouse.MouseMove(*from);
    // Simulated input goes through the system's queue, so each step needs the event loop to run
    // before the next one is sent.
    UiTestEnvironment::Pump(50);
    mouse.MouseDown();
    UiTestEnvironment::Pump(50);
    // A stop halfway gives the list a motion event with the button held before the pointer reaches
    // its target. Centres at y 10 and 50 put it at 30, on B's row.
    mouse.MouseMove(wxPoint(from->x, (from->y + to->y) / 2));
    UiTestEnvironment::Pump(50);
    mouse.MouseMove(*to);
    UiTestEnvironment::Pump(50);
    mouse.MouseUp();
    UiTestEnvironment::Pump(100);
    EXPECT_EQ(list->GetString(0), "B");
    EXPECT_EQ(list->GetString(2), "A");

    // Keyboard users: Ctrl+Up moves the selected entry up one place.
    list->SetFocus();
    // The drag left B, C, A, so row 2 is A. Ctrl+Up swaps it with C and gives B, A, C.
    list->SetSelection(2);
    UiTestEnvironment::Pump(50);
    mouse.KeyDown(WXK_UP, wxMOD_CONTROL);
    mouse.KeyUp(WXK_UP, wxMOD_CONTROL);
    UiTestEnvironment::Pump(100);
    EXPECT_EQ(list->GetString(1), "A");
    EXPECT_EQ(list->GetString(2), "C");

    ASSERT_TRUE(sheet.TryApply());
    // B, A, C again, this time as the operators themselves: the document must hold the same
    // objects in the new order, not merely the same names.
    const std::vector<CDisplayOperation*> expected{entries[1], entries[0], entries[2]};
    EXPECT_EQ(doc.GetControllerOptions().m_setMenuOperators, expected);
    EXPECT_TRUE(doc.IsModified());
    // A new menu order makes the earlier processing result stale, while the broadcast latency was
    // not touched.
    EXPECT_FALSE(doc.IsProcessed());
    EXPECT_FALSE(sheet.LatencyChanged());
    sheet.Hide();
}

TEST(ControllerOptionsSheet, CancelChangesNothingAndRefusalsKeepTheSheetOpen)
{
    RecordingReporter reporter;
    CSchemaDoc doc;
    const auto entries = AddSetEntries(doc);
    {
        // The inner scope destroys the sheet without TryApply. The moved row and the typed 250
        // live only in its controls and go with it.
        CControllerOptionsSheet sheet(Parent(), doc, "plant");
        sheet.SetList()->MoveItem(0, 2);
        dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CControllerOptions::kLoopTimeControl))->SetValue("250");
    } // closed without OK
    EXPECT_EQ(doc.GetControllerOptions().m_setMenuOperators, entries);
    EXPECT_EQ(doc.GetControllerOptions().m_loopSamplingTime, 100u);
    // This also relies on AddSetEntries leaving the flag clear, as nothing resets it here.
    EXPECT_FALSE(doc.IsModified());

    CControllerOptionsSheet sheet(Parent(), doc, "plant");
    std::vector<std::string> refusals;
    sheet.SetRefusalSink([&](const std::string& text) { refusals.push_back(text); });
    auto* loop = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CControllerOptions::kLoopTimeControl));
    // 5 is not an accepted loop time. The refusal comes as one text through the sink.
    loop->SetValue("5");
    EXPECT_FALSE(sheet.TryApply());
    ASSERT_EQ(refusals.size(), 1u);
    // An accepted value again, so that the next refusal can only come from the passwords.
    loop->SetValue("100");
    // OK on the Passwords page checks it although no page was left.
    sheet.GetBookCtrl()->SetSelection(3);
    dynamic_cast<wxTextCtrl*>(sheet.FindWindow(320))->SetValue("abcdef");
    // The two entries differ in case alone, which is enough for a mismatch. This refusal goes to
    // the reporter and not to the sink.
    dynamic_cast<wxTextCtrl*>(sheet.FindWindow(321))->SetValue("ABCDEF");
    EXPECT_FALSE(sheet.TryApply());
    EXPECT_EQ(reporter.ids, std::vector<int>{28719});
    EXPECT_FALSE(doc.IsModified());

    dynamic_cast<wxTextCtrl*>(sheet.FindWindow(321))->SetValue("abcdef");
    dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CControllerOptions::kBroadcastLatencyControl))
        ->SetValue("900");
    EXPECT_TRUE(sheet.TryApply());
    // The new latency of 900 sets this flag. In the test above, a change of menu order alone left
    // it clear.
    EXPECT_TRUE(sheet.LatencyChanged());
    EXPECT_EQ(doc.GetControllerOptions().GetEngineeringPassword(), "abcdef");
}

TEST(SchemaPropertiesDialog, ShowsVersionAndStoresTheTexts)
{
    CSchemaDoc doc;
    doc.GetProperties().SetAuthor("Old");
    CSchemaPropertiesDialog dialog(Parent(), doc);
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(424))->GetLabel(), "2.120000");
    auto* title = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(420));
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(421))->GetValue(), "Old");
    title->SetValue("Boiler 3");
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(423))->SetValue("line one\nline two");
    ASSERT_TRUE(dialog.TryApply());
    EXPECT_EQ(doc.GetProperties().GetTitle(), "Boiler 3");
    // The text control separates lines with \n, the document stores \r\n.
    EXPECT_EQ(doc.GetProperties().GetNotes(), "line one\r\nline two");
    EXPECT_TRUE(doc.IsModified());

    // A character the file cannot hold is refused, and nothing is stored.
    std::vector<std::string> refusals;
    dialog.SetRefusalSink([&](const std::string& text) { refusals.push_back(text); });
    // Seven plain characters followed by one CJK ideograph: a single character is enough to have
    // the whole title refused.
    wxString foreign = "Kessel ";
    foreign += wxUniChar(0x4E2D);
    title->SetValue(foreign);
    EXPECT_FALSE(dialog.TryApply());
    EXPECT_EQ(refusals.size(), 1u);
    EXPECT_EQ(doc.GetProperties().GetTitle(), "Boiler 3");
}

TEST(PasswordLockDialog, RemovingAPasswordAsksFirst)
{
    RecordingReporter reporter;
    CSchemaDoc doc;
    ASSERT_TRUE(doc.SetPassword("secret"));
    doc.SetSimulationLock(true);
    CPasswordLockDialog dialog(Parent(), doc);
    EXPECT_EQ(dialog.GetTitle(), "Schema Password");
    auto* old = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(428));
    // Twelve stars stand for a password of six letters, so the mask does not give away the length.
    EXPECT_EQ(old->GetValue(), "************");
    EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog.FindWindow(431))->GetValue());

    // The untouched mask is checked like typed text and fails as a wrong password.
    EXPECT_FALSE(dialog.TryApply()) << "the stars are not the password";
    EXPECT_EQ(reporter.ids, std::vector<int>{28774});

    old->SetValue("secret");
    std::vector<std::string> questions;
    // Captured by reference, so the one handler says no on the first attempt and yes on the
    // second.
    bool answer = false;
    dialog.SetRemovalQuestion([&](const std::string& q) {
        questions.push_back(q);
        return answer;
    });
    // The right old password with no new one entered counts as a removal. A no makes TryApply fail
    // and keeps the password.
    EXPECT_FALSE(dialog.TryApply());
    EXPECT_EQ(questions, std::vector<std::string>{"Are you sure you want to remove the password lock?"});
    EXPECT_EQ(doc.GetPassword(), "secret");
    answer = true;
    EXPECT_TRUE(dialog.TryApply());
    EXPECT_EQ(doc.GetPassword(), "");
    EXPECT_TRUE(doc.IsModified());
}

TEST(SchemaPrintPreview, PagesThroughTilesAndListingPages)
{
    RegisterAllOperators();
    CSchemaDoc doc;
    // Two pages wide at the preview's paper: one delay far to the right.
    for (int x : {100, 1500}) {
        auto delay = std::make_unique<CDisplayDelay>(SIGNAL_ANALOG);
        delay->PlaceAt({x, 100});
        doc.AddObject(std::move(delay));
    }
    std::vector<int> pagesChosen;
    // On the heap because a wxWidgets top-level window is ended with Destroy, which deletes it
    // later from the event loop.
    auto* frame = new CSchemaPreviewFrame(Parent(), doc, "plant", true, false);
    frame->SetPagesChangedHook([&](int pages) { pagesChosen.push_back(pages); });
    frame->Show();
    UiTestEnvironment::Pump(200);
    const CSchemaPrintLayout& layout = frame->PrintLayout();
    EXPECT_EQ(layout.TileColumns(), 2);
    EXPECT_EQ(layout.TileRows(), 1);
    EXPECT_EQ(layout.ListingPageCount(), 1);
    // Two columns by one row make two drawing pages, and one listing page follows them.
    EXPECT_EQ(layout.PageCount(), 3);

    // Counts dark pixels by their red channel, so black counts and pure red, at 255, does not.
    auto inkOf = [&](int page) {
        const wxImage image = frame->RenderPage(page).ConvertToImage();
        int ink = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                ink += image.GetRed(x, y) < 128;
        return ink;
    };
    for (int page = 1; page <= 3; ++page)
        EXPECT_GT(inkOf(page), 0) << "page " << page << " has content";

    frame->GoToPage(3);
    EXPECT_EQ(frame->CurrentPage(), 3);
    // Page 9 lies beyond the last of the three pages, and the current page stays 3.
    frame->GoToPage(9);
    EXPECT_EQ(frame->CurrentPage(), 3);
    frame->SetTwoPages(true);
    // The hook ran once, for the switch to two pages. Neither showing the frame nor turning pages
    // called it.
    EXPECT_EQ(pagesChosen, std::vector<int>{2});
    frame->Destroy();
    // Lets the deferred deletion run while doc, which the frame was given, still exists.
    UiTestEnvironment::Pump(50);
}

} // namespace

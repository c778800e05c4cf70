#include "ShownPropertyDialog.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/HelpGuideWriter.h"
#include "app/ui/QuillstoneApp.h"
#include "operators/DisplayPIDBase.h"
#include "platform/HelpGuide.h"
#include "tests/support/TempFolder.h"
#include "operators/DisplayHardwareDisplays.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/HardwareSlotTable.h"
#include "schema/ui/HardwareSelectionDialog.h"
#include "schema/ui/PropertyDialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/utils.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {
using Env = UiTestEnvironment;

// The alphanumeric display has thirteen properties, three of them drop lists: the dialog opens
// showing every row, each control at least as tall as the desktop draws it, every drop list wide
// enough for its longest choice, every label inside its column, and all of it on the screen.
TEST(SchemaDialogs, PropertyDialogOpensShowingEveryRowUncut)
{
    CDisplayAlphaNumeric display;
    wxWeakRef<CPropertyDialog> dialog = OpenPropertiesOf(display);
    ASSERT_TRUE(dialog);
    Env::Pump(50);
    const PropertyDialogLayout& layout = dialog->GridLayout();
    const size_t count = dialog->Properties().size();
    ASSERT_GE(count, 10u);
    EXPECT_EQ(layout.visibleRows, static_cast<int>(count));
    int combos = 0;
    wxClientDC dc(dialog.get());
    dc.SetFont(dialog->GetFont());
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(dialog->Properties()[i]->GetLabel());
        wxWindow* control = dialog->PropertyControl(i);
        ASSERT_TRUE(control->IsShown());
        const wxSize best = control->GetBestSize();
        const wxRect rect = control->GetRect();
        // An edit's best height grows once it is on screen; its text needs a line and some room.
        if (dynamic_cast<wxTextCtrl*>(control))
            EXPECT_GE(rect.height, control->GetCharHeight() + 12);
        else
            EXPECT_GE(rect.height, best.y);
        if (auto* list = dynamic_cast<wxChoice*>(control)) {
            ++combos;
            EXPECT_GE(rect.width, best.x);
            EXPECT_FALSE(list->GetStringSelection().empty());
        }
        if (auto* edit = dynamic_cast<wxTextCtrl*>(control)) {
            EXPECT_GE(rect.width, dc.GetTextExtent(edit->GetValue()).x);
        }
        const CRect& label = layout.rows[i].label;
        EXPECT_GE(label.Width(), dc.GetTextExtent(dialog->Properties()[i]->GetLabel()).x);
        // Controls stay inside the grid and clear of the buttons.
        EXPECT_LE(rect.GetBottom(), layout.gridFrame.bottom);
        EXPECT_LT(rect.GetBottom(), layout.okButton.top);
    }
    EXPECT_EQ(combos, 3);
    const wxRect screen = wxDisplay(dialog.get()).GetClientArea();
    EXPECT_LE(dialog->GetSize().y, screen.height);
    EXPECT_LE(dialog->GetSize().x, screen.width);

    // The grid's scroll rules still hold: scrolling to the bottom shows the last property alone.
    dialog->ScrollGrid(PropertyScrollCode::bottom);
    EXPECT_FALSE(dialog->PropertyControl(0)->IsShown());
    EXPECT_TRUE(dialog->PropertyControl(count - 1)->IsShown());
    dialog->PressCancel();
    EXPECT_TRUE(Env::PumpUntil([&] { return !dialog; }, 2000));
}

// The dialog's Help opens the operator's own page of the guide in the desktop's browser; the
// page name follows from the type code, never from anything the document holds.
TEST(SchemaDialogs, PropertyDialogHelpOpensTheOperatorsPage)
{
    TempFolder guide;
    ASSERT_EQ(WriteHelpGuide(guide.Root()), "");
    Env::Launcher().m_runs.clear();
    Env::Launcher().m_failure.clear();
    CHelpBrowser::Configure(&Env::Launcher(), guide.Root());
    CDisplayPIDControl pid;
    wxWeakRef<CPropertyDialog> dialog = OpenPropertiesOf(pid);
    ASSERT_TRUE(dialog);
    Env::Pump(50);
    auto* help = dynamic_cast<wxButton*>(dialog->FindWindow(9));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, help->GetId());
    click.SetEventObject(help);
    help->ProcessWindowEvent(click);
    ASSERT_EQ(Env::Launcher().m_runs.size(), 1u);
    EXPECT_EQ(Env::Launcher().m_runs[0],
              (std::vector<std::string>{"xdg-open", guide.Root() + "/" + OperatorHelpPage(pid.GetTypeId())}));
    EXPECT_TRUE(TempFolder::Exists(Env::Launcher().m_runs[0][1]));
    // Every label of the PID's grid fits its column, the long ones included.
    wxClientDC dc(dialog.get());
    dc.SetFont(dialog->GetFont());
    for (size_t i = 0; i < dialog->Properties().size(); ++i)
        EXPECT_GE(dialog->GridLayout().rows[i].label.Width(),
                  dc.GetTextExtent(dialog->Properties()[i]->GetLabel()).x)
            << dialog->Properties()[i]->GetLabel();
    if (const char* shot = std::getenv("QS_SHOT_PID_DIALOG")) {
        dialog->Raise();
        Env::Pump(300);
        wxExecute(wxString("import -window root ") + shot, wxEXEC_SYNC);
    }
    dialog->PressCancel();
    EXPECT_TRUE(Env::PumpUntil([&] { return !dialog; }, 2000));
    CHelpBrowser::Configure(&Env::Launcher(), "");
    Env::Launcher().m_runs.clear();
}

// Every operator's dialog opens with its label column as wide as its longest label.
TEST(SchemaDialogs, EveryOperatorsLabelsFitTheirColumn)
{
    for (int code = 8192; code <= 8704; ++code) {
        if (!IsRegisteredTypeCode(code))
            continue;
        auto object = CreateDisplayObject(code, DisplayObjectCreateArgs{});
        auto* op = dynamic_cast<CDisplayOperation*>(object.get());
        if (!op || op->BuildProperties().empty())
            continue;
        SCOPED_TRACE(code);
        wxWeakRef<CPropertyDialog> dialog = OpenPropertiesOf(*op);
        if (!dialog)
            continue; // operators with a dialog of their own
        Env::Pump(10);
        dialog->Update();
        wxClientDC dc(dialog.get());
        dc.SetFont(dialog->GetFont());
        for (size_t i = 0; i < dialog->Properties().size(); ++i)
            EXPECT_GE(dialog->GridLayout().rows[i].label.Width(),
                      dc.GetTextExtent(dialog->Properties()[i]->GetLabel()).x)
                << dialog->Properties()[i]->GetLabel();
        dialog->PressCancel();
        Env::PumpUntil([&] { return !dialog; }, 2000);
    }
}

// The dialog carries its caption to the desktop; the window manager draws it (without one, as
// under a bare virtual display, no window shows a caption at all).
TEST(SchemaDialogs, HardwareSelectionDialogHasItsCaption)
{
    CMainFrame* frame = CQuillstoneApp::Get().MainFrame();
    if (!frame)
        GTEST_SKIP() << "the application was closed by an earlier test";
    HardwareSlotTable slots;
    auto* dialog = new CHardwareSelectionDialog(frame, slots);
    dialog->Show();
    Env::Pump(50);
    EXPECT_EQ(dialog->GetTitle(), "Controller Hardware Selection");
    EXPECT_TRUE(dialog->HasFlag(wxCAPTION));
    EXPECT_EQ(dialog->List()->GetItemCount(), slots.Count());
    dialog->Destroy();
    Env::Pump(20);
}

} // namespace

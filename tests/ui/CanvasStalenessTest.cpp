#include "GtkLogCapture.h"
#include "ScreenCapture.h"
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "operators/DisplayHardwareDisplays.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/SchemaCanvas.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace {
using Env = UiTestEnvironment;

// The user's way to a frozen canvas: with the New Signal tool a wire is started on a display's
// input, bent once, and the pointer leaves upwards for the toolbar, where it clicks and a tool
// button's command follows (GTK does not tell where a button lies); back on the canvas a new
// wire is started. What the screen shows must be what a fresh redraw
// of the document gives, with real pointer events throughout.
TEST(CanvasStaleness, CanvasShowsTheDocumentAfterThePointerVisitedTheToolbar)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    GtkLogCapture::Install();
    GtkLogCapture::Take();
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    CSchemaCanvas* canvas = view->Canvas();
    wxFrame* main = app.MainFrame();
    main->SetSize(0, 0, 1000, 760);
    main->Raise();
    CSchemaDoc& model = document->Model();
    auto* first = AddPlacedOperator<CDisplayNumeric>(model, CPoint{150, 150}, uint16_t{0x900});
    auto* second = AddPlacedOperator<CDisplayNumeric>(model, CPoint{150, 330}, uint16_t{0x901});
    canvas->Refresh();
    Env::Pump(300);
    Command(view->GetFrame(), WxId(cmd::ToolNewSignal));

    wxUIActionSimulator pointer;
    auto onScreen = [&](CPoint at) {
        return canvas->ClientToScreen(canvas->CalcScrolledPosition(wxPoint(at.x, at.y)));
    };
    auto moveTo = [&](wxPoint to) {
        pointer.MouseMove(to);
        Env::Pump(60);
    };
    auto click = [&] {
        pointer.MouseClick();
        Env::Pump(80);
    };
    const CPoint pin = first->Pins()[0].Point();
    moveTo(onScreen(pin));
    click();
    ASSERT_TRUE(canvas->Controller().IsDrawingWire());
    moveTo(onScreen(CPoint{pin.x + 160, pin.y + 60}));
    click();

    // Up and out of the canvas, just above it (where the auto-scroll would start), then on to
    // the toolbar's New Signal button.
    const wxPoint top = canvas->ClientToScreen(wxPoint(0, 0));
    const wxPoint bend = onScreen(CPoint{pin.x + 160, pin.y + 60});
    for (int y = bend.y - 40; y > top.y; y -= 40)
        moveTo(wxPoint(bend.x, y));
    moveTo(wxPoint(bend.x, top.y - 5));
    Env::Pump(600);
    wxToolBar* bar = main->GetToolBar();
    ASSERT_NE(bar, nullptr);
    const wxPoint onBar =
        bar->ClientToScreen(wxPoint(bar->GetClientSize().x - 10, bar->GetClientSize().y / 2));
    moveTo(wxPoint(bend.x, (top.y + onBar.y) / 2));
    moveTo(onBar);
    click();
    Command(view->GetFrame(), WxId(cmd::ToolNewSignal));
    Env::Pump(100);
    EXPECT_FALSE(canvas->Controller().IsDrawingWire());

    // Back on the canvas: a new wire from the second display follows the pointer.
    const CPoint pin2 = second->Pins()[0].Point();
    moveTo(onScreen(CPoint{pin2.x + 100, pin2.y - 100}));
    moveTo(onScreen(pin2));
    click();
    moveTo(onScreen(CPoint{pin2.x + 200, pin2.y + 20}));
    moveTo(onScreen(CPoint{pin2.x + 240, pin2.y + 40}));
    Env::Pump(400);
    ASSERT_TRUE(canvas->Controller().IsDrawingWire());

    // The screen against a fresh rendering of the same area (the overlay scroll bars at the
    // right and bottom edges left out).
    const wxSize client = canvas->wxWindow::GetClientSize();
    const wxSize compared(client.x - 20, client.y - 20);
    const wxImage shown = ScreenCapture::Grab(wxRect(canvas->ClientToScreen(wxPoint(0, 0)), compared));
    if (!shown.IsOk())
        GTEST_SKIP() << "the screen cannot be read back here";
    wxBitmap fresh(compared);
    {
        wxMemoryDC dc(fresh);
        const wxPoint scroll = canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        canvas->RenderTo(dc, CPoint{scroll.x, scroll.y}, CPoint{compared.x, compared.y});
    }
    ScreenCapture::SaveScreen("canvas_after_toolbar_visit");
    EXPECT_LE(ScreenCapture::CountDifferences(shown, fresh.ConvertToImage(), 8),
              compared.x * compared.y / 500);
    EXPECT_TRUE(GtkLogCapture::Take().empty());

    canvas->Controller().OnRButtonDblClk({0, 0});
    document->Modify(false);
    document->Close();
    document->DeleteAllViews();
    Env::Pump(20);
}

} // namespace

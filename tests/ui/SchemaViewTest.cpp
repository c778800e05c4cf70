/*
 * Exercises the schema editing canvas, the dialogs it opens, the document view around it and the
 * tool cursors. The canvas tests put a canvas over a document of their own and feed it made-up
 * mouse events, then check the document, the property windows or a rendered image. The view tests
 * go through the application instead: they create a document from the schema template, send menu
 * commands to its child frame, and must close the document themselves at the end. Windows are
 * deleted from the event loop, so the tests pump it after closing and use weak references to see a
 * window go.
 */
#include "app/ui/SchemaView.h"
#include "ShownPropertyDialog.h"
#include "UiTestEnvironment.h"
#include "app/HelpGuideWriter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "operators/LogicOperators.h"
#include "platform/HelpGuide.h"
#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/DisplayTextBlock.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"
#include "schema/ui/SchemaCursors.h"
#include "schema/ui/TextBlockDialog.h"
#include "tests/support/RecordingDrawContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestOperators.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {
using Env = UiTestEnvironment;

// A shown frame holding a canvas over a document of its own.
class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "schema view test", wxPoint(20, 20), wxSize(900, 700));
        EditControllerSettings settings;
        // The frame owns the canvas as its child window. The canvas works on the fixture's
        // document and clipboard, so it has to be gone before those members are.
        m_canvas = new CSchemaCanvas(m_frame, m_doc, settings, &m_clipboard);
        RealizeBeforeFirstShow(*m_frame);
        m_frame->Show();
        Env::Pump(50);
    }
    void TearDown() override
    {
        // Destroy only schedules the deletion. The pump after it carries it out while m_doc and
        // m_clipboard still exist.
        m_frame->Destroy();
        Env::Pump(20);
    }

    CTestOperator* AddOperator(CPoint origin)
    {
        // The document owns the operator; the returned pointer is good as long as the object stays
        // in it.
        return static_cast<CTestOperator*>(m_doc.AddObject(MakeTestOperator(TestOperatorTraits{}, origin)));
    }

    // Hands the event straight to the canvas, so it is handled before the call returns and the
    // real pointer does not move. The left button counts as held only in a press; motion events
    // report it as up.
    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(m_canvas);
        event.SetId(m_canvas->GetId());
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }
    void Click(int x, int y)
    {
        Mouse(wxEVT_LEFT_DOWN, x, y);
        Mouse(wxEVT_LEFT_UP, x, y);
    }
    void MoveTo(int x, int y) { Mouse(wxEVT_MOTION, x, y); }

    wxImage Render(CPoint size)
    {
        wxBitmap bitmap(size.x, size.y);
        {
            // The inner scope ends the memory DC first, because a bitmap must not be read while it
            // is still selected into one.
            wxMemoryDC dc(bitmap);
            m_canvas->RenderTo(dc, CPoint{0, 0}, size);
        }
        return bitmap.ConvertToImage();
    }

    CSchemaDoc m_doc;
    CMemorySchemaClipboard m_clipboard;
    wxFrame* m_frame = nullptr;
    CSchemaCanvas* m_canvas = nullptr;
};

bool IsColour(const wxImage& image, int x, int y, int r, int g, int b)
{
    return image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
}

TEST_F(CanvasFixture, DrawsAWireBetweenTwoOperatorsWithTheMouse)
{
    CTestOperator* a = AddOperator({100, 100}); // output at (147, 120)
    CTestOperator* b = AddOperator({300, 100}); // first input at (292, 110)
    ASSERT_TRUE(m_canvas->HandleCommand(WxId(cmd::ToolNewSignal)));
    // The clicks begin on a's output, set corners at (220, 120) and (220, 110) and end on b's
    // input, making a horizontal, a vertical and another horizontal leg.
    Click(147, 120);
    MoveTo(200, 120);
    MoveTo(220, 120);
    Click(220, 120);
    MoveTo(220, 110);
    Click(220, 110);
    MoveTo(260, 110);
    MoveTo(292, 110);
    Click(292, 110);
    Env::Pump(20);

    // Two operators and one wire. The wire was added last and so has index 2.
    ASSERT_EQ(m_doc.GetObjectCount(), 3u);
    CDisplaySignal* wire = m_doc.GetObjectAt(2)->ToDisplaySignal();
    ASSERT_NE(wire, nullptr);
    // The output is pin 2, behind the two inputs.
    EXPECT_EQ(a->Pins()[2].m_link, wire);
    EXPECT_EQ(b->Pins()[0].m_link, wire);
    EXPECT_TRUE(wire->AreLinksMutual());
    EXPECT_FALSE(m_canvas->Controller().IsDrawingWire());
    // Once the wire has reached its pin, the canvas must neither keep drawing nor hold the mouse.
    EXPECT_FALSE(m_canvas->HasCapture());

    // Unselected, the wire is drawn solid red (analog) on white, and its linked ends are filled.
    m_doc.DeselectAll();
    // (180, 120) lies on the first leg, between x 147 and 220, and (292, 110) is the linked input
    // of b.
    const wxImage image = Render({400, 300});
    EXPECT_TRUE(IsColour(image, 180, 120, 255, 0, 0));
    EXPECT_TRUE(IsColour(image, 5, 5, 255, 255, 255));
    EXPECT_TRUE(IsColour(image, 292, 110, 255, 0, 0));
}

TEST_F(CanvasFixture, LockedSchemaPaintsOnlyItsNotice)
{
    AddOperator({100, 100});
    m_doc.SetPassword("pw");
    m_doc.SetLocked(true);
    const wxImage image = Render({400, 300});
    // Counts pure red, the colour the wire test finds on wires and linked ends, over the whole
    // picture, and dark pixels only in rows 10 to 29, where the notice stands.
    int red = 0, dark = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            red += IsColour(image, x, y, 255, 0, 0);
            dark += y >= 10 && y < 30 && image.GetRed(x, y) < 128;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(dark, 50);
    // A click asks for the password (the test environment cancels the prompt).
    Click(120, 120);
    // With the prompt cancelled the schema stays locked, and the click must not have begun a drag
    // either.
    EXPECT_TRUE(m_doc.IsLocked());
    EXPECT_FALSE(m_canvas->HasCapture());
}

TEST_F(CanvasFixture, PropertyDialogAppliesThroughTheOperatorAndClosesAfterOk)
{
    auto gate = std::make_unique<CDisplayANDGate>();
    gate->PlaceAt({200, 200});
    auto* and1 = static_cast<CDisplayANDGate*>(m_doc.AddObject(std::move(gate)));
    // The toolkit's sequence: press, release, press, double click, release.
    const CRect before = and1->Bounds();
    Click(220, 220);
    // This press looks like the start of a drag. The double click that follows has to give the
    // mouse up again, or the release would reach a canvas still dragging.
    Mouse(wxEVT_LEFT_DOWN, 220, 220);
    Mouse(wxEVT_LEFT_DCLICK, 220, 220);
    EXPECT_FALSE(m_canvas->HasCapture());
    Mouse(wxEVT_LEFT_UP, 220, 220);
    // The late release must not have moved the gate.
    EXPECT_EQ(and1->Bounds(), before);
    ASSERT_TRUE(and1->HasPropertyDialog());
    // A weak reference turns null when the window is deleted, which the end of the test waits for.
    wxWeakRef<CPropertyDialog> dialog = ShownPropertyDialog();
    ASSERT_TRUE(dialog);
    Mouse(wxEVT_LEFT_DCLICK, 220, 220); // raises the same dialog
    EXPECT_EQ(ShownPropertyDialog(), dialog.get());

    auto* name = dynamic_cast<wxTextCtrl*>(dialog->PropertyControl(0));
    auto* inputs = dynamic_cast<wxTextCtrl*>(dialog->PropertyControl(1));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(inputs->GetValue(), "2");

    // Text that is no number reaches nothing.
    name->SetValue("Gate A");
    // Every value is read before the first one is applied. "two" therefore also holds back the
    // valid name "Gate A".
    inputs->SetValue("two");
    EXPECT_FALSE(dialog->PressOk());
    EXPECT_EQ(and1->GetName(), "");
    // A refused count keeps the dialog open, with the other change applied.
    inputs->SetValue("7");
    // 7 is a number, so this time the values reach the gate. It takes the name and refuses the
    // count, which stays 2; an earlier change is not rolled back.
    EXPECT_FALSE(dialog->PressOk());
    EXPECT_EQ(and1->GetName(), "Gate A");
    EXPECT_EQ(and1->GetInputCount(), 2);
    EXPECT_TRUE(and1->HasPropertyDialog());

    inputs->SetValue("3");
    // A real button event instead of PressOk, so that the dialog closes from within its own event
    // handling.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(ok);
    // The window outlives its own OK handler and goes afterwards.
    ASSERT_TRUE(dialog);
    // The gate lets go of the dialog at once, although the window itself still exists.
    EXPECT_FALSE(and1->HasPropertyDialog());
    EXPECT_EQ(and1->GetInputCount(), 3);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(Env::PumpUntil([&] { return !dialog; }, 2000));
}

TEST_F(CanvasFixture, PropertyDialogGridScrollsAndFocusCycles)
{
    // Not part of m_doc: the dialog works on this local gate, which must outlive its use of it.
    CDisplayANDGate gate;
    wxWeakRef<CPropertyDialog> dialog = OpenPropertiesOf(gate);
    ASSERT_TRUE(dialog);
    // A wheel event delivered to the control under the pointer. 120 is one notch; a negative
    // rotation scrolls down, a positive one up.
    const auto wheel = [&](wxWindow* over, int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(over);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        over->GetEventHandler()->ProcessEvent(event);
    };
    // Both rows fit: no scroll bar, and the wheel leaves the grid alone.
    wxWindow* bar = dialog->FindWindow(PropertyDialogLayout::kScrollBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsShown());
    wheel(dialog->PropertyControl(0), -120);
    EXPECT_EQ(dialog->GridScrollPos(), 0);
    // An explicit scroll to the bottom moves even a grid that fits. Position 1 hides row 0 and
    // brings up the scroll bar.
    dialog->ScrollGrid(PropertyScrollCode::bottom);
    EXPECT_EQ(dialog->GridScrollPos(), 1);
    EXPECT_FALSE(dialog->PropertyControl(0)->IsShown());
    EXPECT_TRUE(dialog->PropertyControl(1)->IsShown());
    EXPECT_TRUE(bar->IsShown());
    // The wheel over a value scrolls the grid back.
    wheel(dialog->PropertyControl(1), 120);
    EXPECT_EQ(dialog->GridScrollPos(), 0);
    dialog->ScrollGrid(PropertyScrollCode::bottom);
    // One line up from position 1 is the top again.
    dialog->ScrollGrid(PropertyScrollCode::lineUp);
    EXPECT_EQ(dialog->GridScrollPos(), 0);
    dialog->PropertyControl(0)->SetFocus();
    // True moves forward, from the value in row 0 to the one in row 1. The pump lets the focus
    // change take effect before it is read.
    dialog->MoveFocus(true);
    Env::Pump(20);
    EXPECT_EQ(wxWindow::FindFocus(), dialog->PropertyControl(1));
    dialog->PressCancel();
    // As after OK, the gate is released immediately and the window is deleted later.
    EXPECT_FALSE(gate.HasPropertyDialog());
    EXPECT_TRUE(Env::PumpUntil([&] { return !dialog; }, 2000));
}

TEST_F(CanvasFixture, TextBlockDialogTakesTextAlignmentAndWrapping)
{
    CDisplayTextBlock block({10, 10});
    block.SetText("old");
    block.SetFormat(CDisplayTextBlock::kAlignCenter);
    CTextBlockDialog dialog(m_frame, block);
    // The choice lists centre at index 1 and right at index 2.
    EXPECT_EQ(dialog.AlignmentCtrl()->GetSelection(), 1);
    EXPECT_FALSE(dialog.WrapCtrl()->GetValue());
    EXPECT_EQ(dialog.TextCtrl()->GetValue(), "old");
    dialog.TextCtrl()->SetValue("line one\nline two");
    dialog.AlignmentCtrl()->SetSelection(2);
    dialog.WrapCtrl()->SetValue(true);
    // Nothing reaches the block before this call. It also turns the control's \n into the \r\n the
    // block stores.
    dialog.ApplyToBlock();
    EXPECT_EQ(block.GetText(), "line one\r\nline two");
    // Alignment and wrapping share one format value, so right replaces centre and the wrap bit is
    // added to it.
    EXPECT_EQ(block.GetFormat(), CDisplayTextBlock::kAlignRight | CDisplayTextBlock::kWordBreak);

    LogFont font = CDisplayTextBlock::DefaultFont();
    font.m_weight = 700;
    // The height does not come back as it went in but as the negated cell height, which in a
    // Windows LOGFONT denotes a character height. The weight of 700, bold, survives.
    const LogFont back = CTextBlockDialog::FromWxFont(CTextBlockDialog::ToWxFont(font));
    EXPECT_EQ(back.m_height, -font.CellHeight());
    EXPECT_EQ(back.m_weight, 700);
}

// The schema template's documents open in the editing view, whose commands reach the canvas
// through the child frame, and an insert from the menu lands in the document.
TEST(SchemaView, NewSchemaDocumentsOpenInTheEditingView)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Canvas(), nullptr);
    wxWindow* frame = view->GetFrame();

    wxCommandEvent tool(wxEVT_MENU, WxId(cmd::ToolNewSignal));
    // Sent to the child frame, not to the canvas, so the check covers the way through frame and
    // view as well.
    frame->GetEventHandler()->ProcessEvent(tool);
    EXPECT_EQ(view->Canvas()->Controller().GetTool(), EditTool::newSignal);

    wxUpdateUIEvent update(WxId(cmd::ToolConnection));
    frame->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetEnabled());

    wxCommandEvent insert(wxEVT_MENU, 748); // AND gate
    frame->GetEventHandler()->ProcessEvent(insert);
    EXPECT_EQ(document->Model().GetObjectCount(), 1u);
    EXPECT_TRUE(document->IsModified());
    // The insert also ends the signal tool chosen above.
    EXPECT_EQ(view->Canvas()->Controller().GetTool(), EditTool::select);
    // No mouse was used, so the release is given to the controller directly before the document is
    // closed.
    view->Canvas()->Controller().OnLButtonUp({10, 10});

    // Without this, closing a modified document would ask whether to save it. DeleteAllViews takes
    // the document away along with its last view, so the pointer must not be used after that.
    document->Modify(false);
    document->Close();
    document->DeleteAllViews();
    Env::Pump(20);
}

// F1 opens the guide's page of the one selected operator, the contents page otherwise.
TEST(SchemaView, F1OpensThePageOfTheSelectedOperator)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    if (!app.MainFrame() || !app.DocManager())
        GTEST_SKIP() << "the application was closed by an earlier test";
    TempFolder guide;
    // WriteHelpGuide returns an error text, empty on success.
    ASSERT_EQ(WriteHelpGuide(guide.Root()), "");
    // The launcher is shared by the tests, so earlier runs are cleared before this one counts its
    // own.
    Env::Launcher().m_runs.clear();
    Env::Launcher().m_failure.clear();
    CHelpBrowser::Configure(&Env::Launcher(), guide.Root());
    auto* document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    wxCommandEvent insert(wxEVT_MENU, 748); // AND gate
    view->GetFrame()->GetEventHandler()->ProcessEvent(insert);
    view->Canvas()->Controller().OnLButtonUp({10, 10});
    ASSERT_EQ(document->Model().GetObjectCount(), 1u);
    // The reference is good until the document is closed below.
    CDisplayObject& gate = *document->Model().Objects().front();
    Env::Pump(20);

    // The selection is set explicitly both ways, so the result does not hang on how the insert
    // left it.
    gate.Deselect();
    EXPECT_EQ(app.MainFrame()->ContextHelpPage(), kHelpContentsPage);
    gate.Select();
    EXPECT_EQ(app.MainFrame()->ContextHelpPage(), OperatorHelpPage(gate.GetTypeId()));
    wxCommandEvent f1(wxEVT_MENU, WxId(cmd::Help));
    app.MainFrame()->GetEventHandler()->ProcessEvent(f1);
    ASSERT_EQ(Env::Launcher().m_runs.size(), 1u);
    // The page's full path is the last argument of the launched command.
    EXPECT_EQ(Env::Launcher().m_runs[0].back(), guide.Root() + "/" + OperatorHelpPage(gate.GetTypeId()));

    // The help folder is set for the whole application and must not go on pointing at this test's
    // temporary guide.
    CHelpBrowser::Configure(&Env::Launcher(), "");
    Env::Launcher().m_runs.clear();
    document->Modify(false);
    document->Close();
    document->DeleteAllViews();
    Env::Pump(20);
}

TEST(SchemaCursors, ToolCursorsAreDrawnInsideTheirPicture)
{
    for (EditTool tool : {EditTool::newSignal, EditTool::connection, EditTool::segmentZap,
                          EditTool::pinRotate, EditTool::textBlock}) {
        // A new recording for each tool, so points of one cursor cannot count for the next.
        RecordingDrawContext dc;
        DrawToolCursorArt(dc, tool);
        // With no points at all the loop below would pass without checking anything.
        ASSERT_FALSE(dc.DrawnPoints().empty());
        for (CPoint p : dc.DrawnPoints()) {
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            // 32 itself is allowed: a line's end point is not painted, so one running to 32 paints
            // pixel 31 last.
            EXPECT_LE(p.x, 32);
            EXPECT_LE(p.y, 32);
        }
        EXPECT_TRUE(ToolCursor(tool).IsOk());
    }
}

} // namespace

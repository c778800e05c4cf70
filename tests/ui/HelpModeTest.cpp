// Shift+F1's help mode driven through the X server: the key pressed, the pointer read back from
// the toolkit, an operator clicked, and the page the browser would have been given.
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/HelpGuideWriter.h"
#include "app/ui/HelpModeUi.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "platform/HelpGuide.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"
#include "tests/support/PlacedOperators.h"
#include "tests/support/TempFolder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/uiaction.h>

namespace {
using Env = UiTestEnvironment;
constexpr int kAndGate = 8288;
// GdkCursorType's question arrow.
constexpr int kGdkQuestionArrow = 92;

// The pointer shape the X server shows over a window, read through GDK (reached through the
// dynamic linker, as the tests use no GTK headers): a window without a pointer of its own shows
// its parent's. -1: the default arrow.
int PointerShapeOver(wxWindow* window)
{
    using GetCursor = void* (*)(void*);
    using GetParent = void* (*)(void*);
    using CursorType = int (*)(void*);
    static auto getCursor = reinterpret_cast<GetCursor>(::dlsym(RTLD_DEFAULT, "gdk_window_get_cursor"));
    static auto getParent = reinterpret_cast<GetParent>(::dlsym(RTLD_DEFAULT, "gdk_window_get_parent"));
    static auto cursorType = reinterpret_cast<CursorType>(::dlsym(RTLD_DEFAULT, "gdk_cursor_get_cursor_type"));
    if (!getCursor || !getParent || !cursorType)
        return -1;
    for (void* w = window->GTKGetDrawingWindow(); w != nullptr; w = getParent(w))
        if (void* cursor = getCursor(w))
            return cursorType(cursor);
    return -1;
}

class HelpMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        ASSERT_NE(app.MainFrame(), nullptr);
        ASSERT_EQ(WriteHelpGuide(m_guide.Root()), "");
        Env::Launcher().m_runs.clear();
        Env::Launcher().m_failure.clear();
        CHelpBrowser::Configure(&Env::Launcher(), m_guide.Root());

        m_document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
        ASSERT_NE(m_document, nullptr);
        auto* view = dynamic_cast<CSchemaView*>(m_document->GetFirstView());
        ASSERT_NE(view, nullptr);
        m_canvas = view->Canvas();
        std::unique_ptr<CDisplayOperation> gate = MakePlacedOperator(kAndGate, CPoint{160, 120});
        ASSERT_NE(gate, nullptr);
        m_gate = gate.get();
        m_document->Model().AddObject(std::move(gate));
        m_canvas->Refresh();
        app.MainFrame()->SetSize(0, 0, 1100, 800);
        app.MainFrame()->Raise();
        Env::Pump(300);
    }
    void TearDown() override
    {
        if (CMainFrame* frame = CQuillstoneApp::Get().MainFrame())
            frame->HelpMode().Leave();
        CHelpBrowser::Configure(&Env::Launcher(), "");
        Env::Launcher().m_runs.clear();
        if (m_document) {
            m_document->Modify(false);
            m_document->Close();
            m_document->DeleteAllViews();
            Env::Pump(50);
        }
    }

    wxPoint GateOnScreen() const
    {
        const CRect body = m_gate->OutlineRect();
        const wxPoint middle((body.left + body.right) / 2, (body.top + body.bottom) / 2);
        return m_canvas->ClientToScreen(m_canvas->CalcScrolledPosition(middle));
    }
    // Shift+F1 typed with the pointer over the schema (where keys go on a bare X server).
    bool PressShiftF1()
    {
        m_input.MouseMove(GateOnScreen() + wxPoint(0, 80));
        Env::Pump(50);
        m_input.Char(WXK_F1, wxMOD_SHIFT);
        CHelpModeUi& mode = CQuillstoneApp::Get().MainFrame()->HelpMode();
        return Env::PumpUntil([&] { return mode.IsActive() && PointerShapeOver(m_canvas) == kGdkQuestionArrow; },
                              2000);
    }
    void ClickAt(wxPoint screen)
    {
        m_input.MouseMove(screen);
        Env::Pump(50);
        m_input.MouseClick();
    }

    TempFolder m_guide;
    wxUIActionSimulator m_input;
    CSchemaDocument* m_document = nullptr;
    CSchemaCanvas* m_canvas = nullptr;
    CDisplayOperation* m_gate = nullptr;
};

// The click on the operator opens its page and is taken neither as a selection nor, repeated
// at once, as a double-click; the pointer the schema tool shows comes back.
TEST_F(HelpMode, ShiftF1ThenAClickOnAnOperatorOpensItsPageOnce)
{
    CHelpModeUi& mode = CQuillstoneApp::Get().MainFrame()->HelpMode();
    const int usualPointer = PointerShapeOver(m_canvas);
    ASSERT_TRUE(PressShiftF1()) << "no help pointer after Shift+F1 (pointer " << PointerShapeOver(m_canvas) << ")";
    ScreenCapture::SaveScreen("help_mode_pointer");

    // Double-clicked, as users often do: the page opens once and the operator's double-click
    // (its property dialog) does not happen.
    ClickAt(GateOnScreen());
    m_input.MouseClick();
    ASSERT_TRUE(Env::PumpUntil([] { return !Env::Launcher().m_runs.empty(); }, 2000));
    Env::Pump(300);
    ASSERT_EQ(Env::Launcher().m_runs.size(), 1u);
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<CPropertyDialog*>(window), nullptr) << "the help click opened the properties";
    EXPECT_EQ(Env::Launcher().m_runs[0],
              (std::vector<std::string>{"xdg-open", m_guide.Root() + "/" + OperatorHelpPage(kAndGate)}));
    EXPECT_FALSE(mode.IsActive());
    EXPECT_FALSE(m_gate->IsSelected()) << "the help click also selected the operator";
    EXPECT_TRUE(Env::PumpUntil([&] { return PointerShapeOver(m_canvas) == usualPointer; }, 1000));

    // Out of the mode, the same click (a moment later, so that the toolkit does not pair the two
    // into a double-click) selects as usual and opens nothing.
    Env::Pump(600);
    ClickAt(GateOnScreen());
    Env::Pump(200);
    EXPECT_TRUE(m_gate->IsSelected());
    EXPECT_EQ(Env::Launcher().m_runs.size(), 1u);
}

// Escape leaves the mode with nothing opened; a click on a window that is no operator opens the
// contents, a command chosen in the mode its page.
TEST_F(HelpMode, EscapeLeavesAndEveryOtherTargetGetsItsPage)
{
    CHelpModeUi& mode = CQuillstoneApp::Get().MainFrame()->HelpMode();
    ASSERT_TRUE(PressShiftF1());
    m_input.Char(WXK_ESCAPE);
    EXPECT_TRUE(Env::PumpUntil([&] { return !mode.IsActive(); }, 2000));
    Env::Pump(100);
    EXPECT_TRUE(Env::Launcher().m_runs.empty());
    EXPECT_NE(PointerShapeOver(m_canvas), kGdkQuestionArrow);

    ASSERT_TRUE(PressShiftF1());
    CMessageWnd* messages = CQuillstoneApp::Get().MainFrame()->MessageWindow();
    ClickAt(messages->ClientToScreen(wxPoint(20, 10)));
    ASSERT_TRUE(Env::PumpUntil([] { return !Env::Launcher().m_runs.empty(); }, 2000));
    EXPECT_EQ(Env::Launcher().m_runs[0].back(), m_guide.Root() + "/" + kHelpContentsPage);
    EXPECT_FALSE(mode.IsActive());

    // A toolbar button and a menu item give their command's page instead of running it.
    CMainFrame* frame = CQuillstoneApp::Get().MainFrame();
    const struct
    {
        int command;
        std::string page;
        wxEventType type;
    } commands[] = {{cmd::Process, "processing.html", wxEVT_TOOL}, {748, OperatorHelpPage(kAndGate), wxEVT_MENU}};
    for (const auto& c : commands) {
        Env::Launcher().m_runs.clear();
        ASSERT_TRUE(PressShiftF1());
        wxCommandEvent chosen(c.type, WxId(c.command));
        chosen.SetEventObject(c.type == wxEVT_TOOL ? static_cast<wxObject*>(frame->GetToolBar()) : frame);
        frame->GetEventHandler()->ProcessEvent(chosen);
        ASSERT_TRUE(Env::PumpUntil([] { return !Env::Launcher().m_runs.empty(); }, 2000)) << c.command;
        EXPECT_EQ(Env::Launcher().m_runs[0].back(), m_guide.Root() + "/" + c.page);
        EXPECT_FALSE(mode.IsActive());
    }
    EXPECT_FALSE(m_document->Model().IsProcessed()) << "Process ran in help mode";
    EXPECT_EQ(m_document->Model().GetObjectCount(), 1u) << "the insert ran in help mode";
    EXPECT_FALSE(m_canvas->Controller().IsPendingFirstMove());
}
} // namespace

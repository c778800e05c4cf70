// What a new user meets in the schema editor: the Operators menu's submenus, the "*" of a moved
// operator in the tab and the main title, inserts from the menu that land in view and beside
// each other, and the messages of a property dialog, which belong to that dialog.
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/AppErrorReporter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "app/ui/WxUserPrompts.h"
#include "platform/Reporting.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/DisplayOperation.h"
#include "schema/HardwareSelection.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {
using Env = UiTestEnvironment;

constexpr int kInsertAndGate = 748;
constexpr int kInsertAnalogConstant = 703;
constexpr int kInsertPid = 710;

class EditorFirstHour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame() || !app.DocManager())
            GTEST_SKIP() << "the application was closed by an earlier test";
        app.MainFrame()->SetSize(0, 0, 1100, 800);
        m_document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<CSchemaView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_canvas = m_view->Canvas();
        m_frame = m_view->GetFrame();
        Env::Pump(100);
    }
    void TearDown() override
    {
        if (m_document) {
            m_document->Modify(false);
            m_document->Close();
            m_document->DeleteAllViews();
            Env::Pump(50);
        }
    }
    CSchemaDoc& Model() { return m_document->Model(); }

    void Mouse(wxEventType type, CPoint at, bool buttonHeld = false)
    {
        const wxPoint p = m_canvas->CalcScrolledPosition(wxPoint(at.x, at.y));
        wxMouseEvent event(type);
        event.SetPosition(p);
        event.SetEventObject(m_canvas);
        event.m_leftDown = type == wxEVT_LEFT_DOWN || buttonHeld;
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }
    // The pointer on the main window's menu bar, as after choosing a menu item.
    void PointerOnTheMenuBar()
    {
        wxUIActionSimulator pointer;
        const wxPoint canvasTop = m_canvas->ClientToScreen(wxPoint(0, 0));
        pointer.MouseMove(
            wxPoint(canvasTop.x + 40, CQuillstoneApp::Get().MainFrame()->GetScreenPosition().y + 10));
        Env::Pump(100);
    }
    // Inserts from the menu; the object follows the pointer to the point, where a click puts
    // it down.
    CDisplayObject* InsertFromMenu(int command, CPoint at)
    {
        const size_t before = Model().GetObjectCount();
        Command(m_frame, WxId(command));
        EXPECT_EQ(Model().GetObjectCount(), before + 1);
        Mouse(wxEVT_MOTION, at);
        Mouse(wxEVT_LEFT_DOWN, at);
        Mouse(wxEVT_LEFT_UP, at);
        return Model().GetObjectCount() > before ? Model().GetObjectAt(before) : nullptr;
    }
    CRect VisibleArea() const
    {
        const wxPoint origin = m_canvas->CalcUnscrolledPosition(wxPoint(0, 0));
        const wxSize size = m_canvas->wxWindow::GetClientSize();
        return CRect{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
    }
    static bool Inside(const CRect& inner, const CRect& outer)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }

    CSchemaDocument* m_document = nullptr;
    CSchemaView* m_view = nullptr;
    CSchemaCanvas* m_canvas = nullptr;
    wxWindow* m_frame = nullptr;
};

TEST_F(EditorFirstHour, OperatorsMenuNamesItsSubmenusAsTheOperatorFamiliesDo)
{
    wxMenuBar* menus = static_cast<wxFrame*>(m_frame)->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    const int at = menus->FindMenu("&Operators");
    ASSERT_NE(at, wxNOT_FOUND);
    std::vector<std::string> submenus;
    for (wxMenuItem* item : menus->GetMenu(static_cast<size_t>(at))->GetMenuItems())
        if (item->IsSubMenu())
            submenus.push_back(item->GetItemLabel().utf8_string());
    const std::vector<std::string> expected = {
        "Controller Blocks", "Signal &Conditioning", "S&ignal Comparators",
        "&Math Functions",   "&Logic Functions",     "General Purpose",
        "&Network"};
    EXPECT_EQ(submenus, expected);
    // Each submenu still holds its inserts.
    EXPECT_NE(menus->FindItem(kInsertPid), nullptr);
    EXPECT_NE(menus->FindItem(740), nullptr);
    EXPECT_NE(menus->FindItem(kInsertAndGate), nullptr);
}

// Dragging an operator is a change the close question counts: the tab and the main window's
// title show it at once.
TEST_F(EditorFirstHour, MovingAnOperatorMarksTheDocumentInTabAndTitle)
{
    const std::string path = Env::Path("moved.scm");
    CDisplayObject* gate = InsertFromMenu(kInsertAndGate, CPoint{200, 150});
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(m_document->OnSaveDocument(wxString::FromUTF8(path)));
    m_document->SetFilename(wxString::FromUTF8(path), true);
    Env::Pump(100);
    const wxString tabBefore = m_frame->GetLabel();
    ASSERT_FALSE(tabBefore.EndsWith("*")) << tabBefore;

    const CRect b = gate->Bounds();
    const CPoint grab{b.left + b.Width() / 2, b.top + b.Height() / 2};
    Mouse(wxEVT_LEFT_DOWN, grab);
    Mouse(wxEVT_MOTION, CPoint{grab.x + 40, grab.y + 30}, true);
    Mouse(wxEVT_LEFT_UP, CPoint{grab.x + 40, grab.y + 30});
    ASSERT_EQ(gate->Bounds().left, b.left + 40);
    EXPECT_TRUE(m_document->IsModified());
    Env::Pump(100);
    EXPECT_TRUE(m_frame->GetLabel().EndsWith("*")) << m_frame->GetLabel();
    EXPECT_TRUE(CQuillstoneApp::Get().MainFrame()->GetTitle().Contains("* - "))
        << CQuillstoneApp::Get().MainFrame()->GetTitle();
}
} // namespace

// Inserts chosen from the menus, with the pointer left on the menu bar: each lands wholly in the
// schema window's visible part, beside the ones before it, hardware included.
TEST_F(EditorFirstHour, MenuInsertsLandInViewBesideEachOther)
{
    m_canvas->Scroll(3, 2); // anywhere but the document's corner
    Env::Pump(50);
    PointerOnTheMenuBar();
    std::vector<CRect> placed;
    for (int command : {kInsertAndGate, kInsertAndGate, kInsertPid}) {
        const size_t before = Model().GetObjectCount();
        Command(m_frame, WxId(command));
        ASSERT_EQ(Model().GetObjectCount(), before + 1);
        placed.push_back(Model().GetObjectAt(before)->Bounds());
    }
    // A hardware output, as the view inserts the dialog's choice at the pointer.
    const wxPoint pointer = m_canvas->ScreenToClient(wxGetMousePosition());
    ASSERT_LT(pointer.y, 0);
    CHardwareSelection selection(Model().GetHardwareSlots());
    const int output = selection.Choose(13); // Analog Output 1
    ASSERT_TRUE(m_canvas->Controller().InsertObject(CreateObjectForHardwareSlot(Model(), output),
                                                    CPoint{pointer.x, pointer.y}));
    placed.push_back(Model().GetObjectAt(Model().GetObjectCount() - 1)->Bounds());

    const CRect visible = VisibleArea();
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        const CRect& b = placed[i];
        EXPECT_TRUE(Inside(b, visible)) << b.left << "," << b.top << " " << b.right << "," << b.bottom
                                        << " in " << visible.left << "," << visible.top;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(b.Intersects(placed[j])) << "on insert " << j;
    }
    m_canvas->Controller().OnLButtonUp(CPoint{-1, -1});
}

namespace {
// Answers each message box at once and notes what it said and which window owned it.
class BoxRecorder : public wxModalDialogHook
{
public:
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }
    struct Box
    {
        std::string text;
        wxWindow* owner = nullptr;
    };
    std::vector<Box> m_boxes;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        m_boxes.push_back(Box{box->GetMessage().utf8_string(), box->GetParent()});
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// The application's reporter, showing real boxes, for the length of a test.
class RealBoxes
{
public:
    RealBoxes() : m_reporter(m_prompts), m_previous(ErrorReporter()) { SetErrorReporter(&m_reporter); }
    ~RealBoxes() { SetErrorReporter(&m_previous); }

private:
    CWxUserPrompts m_prompts;
    CAppErrorReporter m_reporter;
    IErrorReporter& m_previous;
};

// The row of the property with that label.
wxTextCtrl* EditOf(CPropertyDialog& dialog, const std::string& label)
{
    for (size_t i = 0; i < dialog.Properties().size(); ++i)
        if (dialog.Properties()[i]->GetLabel() == label)
            return dynamic_cast<wxTextCtrl*>(dialog.PropertyControl(i));
    return nullptr;
}

CPropertyDialog* ShownPropertyDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CPropertyDialog*>(w); d && d->IsShown() && !d->IsBeingDeleted())
            return d;
    return nullptr;
}

// OK pressed with the pointer, as the user does it.
void ClickOk(CPropertyDialog& dialog)
{
    wxButton* ok = nullptr;
    for (wxWindow* child : dialog.GetChildren())
        if (child->GetId() == wxID_OK)
            ok = dynamic_cast<wxButton*>(child);
    ASSERT_NE(ok, nullptr);
    dialog.Raise();
    Env::Pump(200);
    wxUIActionSimulator pointer;
    pointer.MouseMove(ok->GetScreenRect().GetPosition() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    Env::Pump(100);
    pointer.MouseClick();
    Env::PumpUntil([&] { return false; }, 400);
}
} // namespace

// A value the operator refuses is reported in a box owned by the property dialog, which stays
// open with the user's entries: a constant of 500 in 0..100, and a PID whose minimum output lies
// above its maximum.
TEST_F(EditorFirstHour, PropertyDialogMessagesBelongToTheDialog)
{
    struct Case
    {
        int insert;
        const char* label;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {kInsertAnalogConstant, "Constant value", "500", "Constant value not in range:  [Minimum, Maximum]"},
        {kInsertPid, "Minimum output", "1000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CDisplayObject* object = InsertFromMenu(c.insert, CPoint{200, 150});
        ASSERT_NE(object, nullptr);
        auto* op = object->ToDisplayOperation();
        ASSERT_NE(op, nullptr);
        op->ShowProperties();
        CPropertyDialog* dialog = ShownPropertyDialog();
        ASSERT_NE(dialog, nullptr);
        wxTextCtrl* edit = EditOf(*dialog, c.label);
        ASSERT_NE(edit, nullptr);
        edit->SetValue(c.typed);

        RealBoxes real;
        BoxRecorder boxes;
        ClickOk(*dialog);
        ASSERT_EQ(boxes.m_boxes.size(), 1u);
        if (c.message) {
            EXPECT_EQ(boxes.m_boxes[0].text, c.message);
        } else {
            EXPECT_FALSE(boxes.m_boxes[0].text.empty());
        }
        EXPECT_EQ(boxes.m_boxes[0].owner, dialog);
        EXPECT_EQ(ShownPropertyDialog(), dialog);
        EXPECT_EQ(edit->GetValue(), c.typed);
        op->ClosePropertyDialog();
        Env::Pump(50);
    }
}

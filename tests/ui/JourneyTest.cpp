// A new user's first session, walked with the program's own windows and commands: a new schema,
// two analog inputs, an addition, a numeric display and a probe inserted and wired with the
// mouse, a property changed, saved, reopened, processed, simulated with both panels, a slider
// moved, the display read, a probe graph opened, stopped. A screenshot of each step goes into
// the build folder's "screenshots" folder, and GTK may warn about nothing on the way.
#include "GtkLogCapture.h"
#include "ScreenCapture.h"
#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MessageWnd.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "operators/DisplayHardwareDisplays.h"
#include "operators/DisplayHardwareTerminals.h"
#include "operators/DisplayProbe.h"
#include "operators/MathOperators.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/DisplaySignal.h"
#include "schema/HardwareSelection.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/ui/FrontPanelChild.h"
#include "simulation/ui/GraphChild.h"
#include "simulation/ui/RearPanelChild.h"
#include "simulation/ui/SevenSegmentDigit.h"

#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <wx/display.h>

namespace {
using Env = UiTestEnvironment;

constexpr int kAnalogInput1Slot = 1;
constexpr int kAnalogInput2Slot = 2;
constexpr int kNumericDisplay1Slot = 25; // after 3 AI, 2 UDI, 8 DI, 2 AO, 2 DO, 5 relays, 2 bargraphs
constexpr int kInsertAddition = 740;
constexpr int kInsertAnalogProbe = 701;

class Journey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame() || !app.DocManager())
            GTEST_SKIP() << "the application was closed by an earlier test";
        m_captureWorks = GtkLogCapture::Install();
        GtkLogCapture::Take();
        app.MainFrame()->SetSize(0, 0, 1100, 800);
        app.MainFrame()->Raise();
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

    void Step(const std::string& name)
    {
        Env::Pump(250);
        char number[16];
        std::snprintf(number, sizeof number, "%02d", ++m_step);
        ScreenCapture::SaveScreen(std::string("journey_") + number + "_" + name);
    }
    void Adopt(wxDocument* document)
    {
        m_document = static_cast<CSchemaDocument*>(document);
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<CSchemaView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_canvas = m_view->Canvas();
        m_frame = m_view->GetFrame();
    }
    CSchemaDoc& Model() { return m_document->Model(); }

    // Mouse events as the canvas receives them from the toolkit, at document points.
    void Mouse(wxEventType type, CPoint at)
    {
        const wxPoint p = m_canvas->CalcScrolledPosition(wxPoint(at.x, at.y));
        wxMouseEvent event(type);
        event.SetPosition(p);
        event.SetEventObject(m_canvas);
        event.SetId(m_canvas->GetId());
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        m_canvas->GetEventHandler()->ProcessEvent(event);
    }
    void MoveTo(CPoint at) { Mouse(wxEVT_MOTION, at); }
    void Click(CPoint at)
    {
        Mouse(wxEVT_LEFT_DOWN, at);
        Mouse(wxEVT_LEFT_UP, at);
    }
    // An insert lands under the pointer at its first move; a click puts it down.
    template <class T> T* PlaceInserted(size_t countBefore, CPoint at)
    {
        EXPECT_EQ(Model().GetObjectCount(), countBefore + 1);
        MoveTo(at);
        Click(at);
        auto* inserted = dynamic_cast<T*>(Model().GetObjectAt(countBefore));
        EXPECT_NE(inserted, nullptr);
        return inserted;
    }
    template <class T> T* InsertHardware(int slot, CPoint at)
    {
        const size_t before = Model().GetObjectCount();
        std::unique_ptr<CDisplayObject> object = CreateObjectForHardwareSlot(Model(), slot);
        EXPECT_NE(object, nullptr);
        m_canvas->Controller().InsertObject(std::move(object), CPoint{0, 0});
        return PlaceInserted<T>(before, at);
    }
    template <class T> T* InsertFromMenu(int command, CPoint at)
    {
        const size_t before = Model().GetObjectCount();
        Command(m_frame, WxId(command));
        return PlaceInserted<T>(before, at);
    }
    // A wire drawn with the New Signal tool from one pin to another, with one bend between.
    void Wire(const CDisplayObject& from, size_t fromPin, const CDisplayObject& to, size_t toPin)
    {
        Command(m_frame, WxId(cmd::ToolNewSignal));
        const CPoint a = from.Pins()[fromPin].Point();
        const CPoint b = to.Pins()[toPin].Point();
        const CPoint bend{(a.x + b.x) / 2, a.y};
        Click(a);
        MoveTo(bend);
        Click(bend);
        MoveTo(CPoint{bend.x, b.y});
        Click(CPoint{bend.x, b.y});
        MoveTo(b);
        Click(b);
        EXPECT_FALSE(m_canvas->Controller().IsDrawingWire());
        Command(m_frame, WxId(cmd::ToolSelect));
    }
    static bool Linked(const CDisplayObject& a, size_t pinA, const CDisplayObject& b, size_t pinB)
    {
        const CDisplayObject* wire = a.Pins()[pinA].m_link;
        return wire != nullptr && wire == b.Pins()[pinB].m_link;
    }

    // Black dots of the selection frame on the screen, along the rows just above and below the
    // operator's picture (the frame stands 2 pixels clear of it).
    bool FramedOnScreen(const CDisplayOperation& op)
    {
        const CRect body = op.OutlineRect();
        const int width = body.Width() + 4;
        int rowsFramed = 0;
        for (int y : {body.top - 2, body.bottom + 1}) {
            const wxPoint at =
                m_canvas->ClientToScreen(m_canvas->CalcScrolledPosition(wxPoint(body.left - 2, y)));
            const wxImage row = ScreenCapture::Grab(wxRect(at.x, at.y, width, 1));
            if (!row.IsOk())
                return false;
            int black = 0;
            for (int x = 0; x < row.GetWidth(); ++x)
                black += row.GetRed(x, 0) < 64 && row.GetGreen(x, 0) < 64 && row.GetBlue(x, 0) < 64;
            rowsFramed += black >= width / 3;
        }
        return rowsFramed == 2;
    }
    // Whether the whole of the operator's picture lies in the schema window's visible part.
    bool InSight(const CDisplayOperation& op) const
    {
        const CRect body = op.OutlineRect();
        const wxRect client(wxPoint(0, 0), m_canvas->wxWindow::GetClientSize());
        return client.Contains(m_canvas->CalcScrolledPosition(wxPoint(body.left - 2, body.top - 2))) &&
               client.Contains(m_canvas->CalcScrolledPosition(wxPoint(body.right + 1, body.bottom + 1)));
    }
    // A window the main window owns: inside the screen's work area and below the main window's
    // menu bar and toolbar.
    static void ExpectPlacedBesideMain(wxTopLevelWindow* window, const char* what)
    {
        ASSERT_NE(window, nullptr) << what;
        CMainFrame* main = CQuillstoneApp::Get().MainFrame();
        const wxRect work =
            wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(main)))).GetClientArea();
        const wxRect r = window->GetScreenRect();
        EXPECT_TRUE(work.Contains(r))
            << what << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_GE(r.y, main->ClientToScreen(wxPoint(0, 0)).y) << what << " covers the menu bar";
    }

    CSchemaDocument* m_document = nullptr;
    CSchemaView* m_view = nullptr;
    CSchemaCanvas* m_canvas = nullptr;
    wxWindow* m_frame = nullptr;
    bool m_captureWorks = false;
    int m_step = 0;
};

CPropertyDialog* OpenPropertyDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CPropertyDialog*>(w); d && d->IsShown())
            return d;
    return nullptr;
}

CGraphChild* OpenGraphWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* graph = dynamic_cast<CGraphChild*>(w); graph && !graph->IsBeingDeleted())
            return graph;
    return nullptr;
}

std::array<uint8_t, 4> TopDigits(const CFrontPanelChild& front)
{
    std::array<uint8_t, 4> codes{};
    for (int i = 0; i < 4; ++i)
        codes[static_cast<size_t>(i)] = front.Digit(i)->State().Code();
    return codes;
}

std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(Journey, FromANewSchemaToAStoppedSimulation)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    const std::set<std::string> startFolderBefore = Listing(Env::StartFolder());
    Adopt(app.NewDocumentOf(app.SchemaTemplate()));
    Step("new_schema");
    EXPECT_EQ(Model().GetObjectCount(), 0u);

    auto* ai1 = InsertHardware<CDisplayAnalogInput>(kAnalogInput1Slot, CPoint{120, 100});
    auto* ai2 = InsertHardware<CDisplayAnalogInput>(kAnalogInput2Slot, CPoint{120, 260});
    auto* sum = InsertFromMenu<CDisplayAddition>(kInsertAddition, CPoint{330, 180});
    auto* shown = InsertHardware<CDisplayNumeric>(kNumericDisplay1Slot, CPoint{540, 180});
    auto* probe = InsertFromMenu<CDisplayAnalogProbe>(kInsertAnalogProbe, CPoint{540, 340});
    ASSERT_TRUE(ai1 && ai2 && sum && shown && probe);
    EXPECT_EQ(Model().GetObjectCount(), 5u);
    EXPECT_TRUE(m_document->IsModified());
    Step("inserted");

    Wire(*ai1, 0, *sum, 0);
    Wire(*ai2, 0, *sum, 1);
    Wire(*sum, 2, *shown, 0);
    // The probe branches off the addition's output: the click on the linked output pin lands on
    // the wire's vertex there.
    Wire(*sum, 2, *probe, 0);
    EXPECT_TRUE(Linked(*ai1, 0, *sum, 0));
    EXPECT_TRUE(Linked(*ai2, 0, *sum, 1));
    EXPECT_TRUE(Linked(*sum, 2, *shown, 0));
    EXPECT_TRUE(Linked(*sum, 2, *probe, 0));
    Step("wired");

    // A click frames the addition alone; Select All frames every operator.
    const CRect b = sum->Bounds();
    const CPoint middle{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    Click(middle);
    Step("addition_selected");
    EXPECT_TRUE(FramedOnScreen(*sum)) << "a selected operator shows no frame";
    EXPECT_FALSE(FramedOnScreen(*ai1));
    Command(m_frame, wxID_SELECTALL);
    Step("all_selected");
    for (const CDisplayOperation* op :
         std::initializer_list<const CDisplayOperation*>{ai1, ai2, sum, shown, probe})
        EXPECT_TRUE(FramedOnScreen(*op)) << op->GetName() << " is not framed after Select All";

    // The addition is named in its property dialog, opened by a double click.
    Click(middle);
    Mouse(wxEVT_LEFT_DOWN, middle);
    Mouse(wxEVT_LEFT_DCLICK, middle);
    Mouse(wxEVT_LEFT_UP, middle);
    wxWeakRef<CPropertyDialog> dialog = OpenPropertyDialog();
    ASSERT_TRUE(dialog);
    Step("property_dialog");
    auto* name = dynamic_cast<wxTextCtrl*>(dialog->PropertyControl(0));
    ASSERT_NE(name, nullptr);
    name->SetValue("Sum");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.get());
    dialog->GetEventHandler()->ProcessEvent(ok);
    EXPECT_TRUE(Env::PumpUntil([&] { return !dialog; }, 2000));
    EXPECT_EQ(sum->GetName(), "Sum");

    // Saved, closed, reopened: the same five operators, the name and the wires.
    const std::string path = Env::Path("journey.scm");
    ASSERT_TRUE(m_document->OnSaveDocument(wxString::FromUTF8(path)));
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_TRUE(std::filesystem::exists(path));
    Step("saved");
    m_document->Close();
    m_document->DeleteAllViews();
    m_document = nullptr;
    Env::Pump(50);
    Adopt(app.DocManager()->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT));
    size_t operators = 0, wires = 0;
    CDisplayAddition* reopenedSum = nullptr;
    CDisplayProbe* reopenedProbe = nullptr;
    for (const auto& o : Model().Objects()) {
        if (o->AsDisplaySignal()) {
            ++wires;
            continue;
        }
        ++operators;
        if (auto* a = dynamic_cast<CDisplayAddition*>(o.get()))
            reopenedSum = a;
        if (auto* p = dynamic_cast<CDisplayProbe*>(o.get()))
            reopenedProbe = p;
    }
    EXPECT_EQ(operators, 5u);
    EXPECT_EQ(wires, 3u);
    ASSERT_NE(reopenedSum, nullptr);
    ASSERT_NE(reopenedProbe, nullptr);
    EXPECT_EQ(reopenedSum->GetName(), "Sum");
    Step("reopened");
    EXPECT_EQ(app.MainFrame()->GetTitle(), "journey.scm - Quillstone");

    // Send hands the saved file to the desktop's mail program as an argument, never to a shell;
    // with no mail program the user hears why and the document stays as it was.
    Env::Launcher().m_runs.clear();
    Command(m_frame, WxId(cmd::SendMail));
    ASSERT_EQ(Env::Launcher().m_runs.size(), 1u);
    EXPECT_EQ(Env::Launcher().m_runs[0], (std::vector<std::string>{"xdg-email", "--attach", path}));
    Env::Launcher().m_failure = DesktopToolFailure("xdg-email", 3);
    const size_t shownBefore = Env::Prompts().m_shown.size();
    Command(m_frame, WxId(cmd::SendMail));
    ASSERT_EQ(Env::Prompts().m_shown.size(), shownBefore + 1);
    EXPECT_NE(Env::Prompts().m_shown.back().find("No mail program"), std::string::npos);
    EXPECT_FALSE(m_document->IsModified());
    Env::Launcher().m_failure.clear();

    // A stray addition with nothing wired to it, out of sight: processing names it in the
    // message window, and a double-click on that message scrolls it into sight, framed, so that
    // Delete removes what the user sees.
    auto* stray = InsertFromMenu<CDisplayAddition>(kInsertAddition, CPoint{330, 420});
    ASSERT_NE(stray, nullptr);
    m_canvas->Scroll(200, 200);
    Env::Pump(50);
    ASSERT_FALSE(InSight(*stray));
    CMessageWnd* messages = app.MainFrame()->MessageWindow();
    messages->ClearAll();
    Command(m_frame, WxId(cmd::Process));
    int strayLine = -1;
    for (int line = 0; line < messages->List().Count() && strayLine < 0; ++line)
        if (const CMessageRecord* record = messages->List().LocatableRecord(line))
            for (const auto& [index, typeCode] : record->m_objects)
                if (index >= 0 && Model().GetObjectAt(static_cast<size_t>(index)) == stray)
                    strayLine = line;
    ASSERT_GE(strayLine, 0) << "no processing message names the stray addition";
    Step("stray_processed");
    messages->ScrollToRow(static_cast<size_t>(strayLine));
    Env::Pump(50);
    const wxPoint onLine = messages->ClientToScreen(
        wxPoint(40, static_cast<int>((strayLine - static_cast<int>(messages->GetVisibleRowsBegin())) *
                                     messages->LineHeight()) +
                        messages->LineHeight() / 2));
    wxUIActionSimulator input;
    input.MouseMove(onLine);
    Env::Pump(50);
    input.MouseDblClick();
    ASSERT_TRUE(Env::PumpUntil([&] { return stray->IsSelected(); }, 2000)) << "the double-click located nothing";
    Step("message_located");
    EXPECT_EQ(messages->List().Selected(), strayLine);
    EXPECT_TRUE(InSight(*stray)) << "the located operator was not scrolled into sight";
    EXPECT_TRUE(FramedOnScreen(*stray)) << "the located operator shows no frame";
    for (const CDisplayOperation* op : std::initializer_list<const CDisplayOperation*>{reopenedSum, reopenedProbe})
        EXPECT_FALSE(op->IsSelected()) << op->GetName();
    Command(m_frame, wxID_DELETE);
    EXPECT_EQ(Model().GetObjectCount(), 8u) << "Delete removed more or less than the stray addition";

    Command(m_frame, WxId(cmd::Process));
    EXPECT_TRUE(Model().IsProcessed());
    Step("processed");

    Command(m_frame, WxId(cmd::FrontPanel));
    Command(m_frame, WxId(cmd::RearPanel));
    CFrontPanelChild* front = m_view->FrontPanel();
    CRearPanelChild* rear = m_view->RearPanel();
    ASSERT_TRUE(front && rear);
    Env::Pump(200);
    ExpectPlacedBesideMain(front, "the front panel");
    ExpectPlacedBesideMain(rear, "the rear panel");
    EXPECT_NE(front->GetScreenRect().GetTopLeft(), rear->GetScreenRect().GetTopLeft())
        << "the panels hide each other";
    rear->Slider(0)->SetValue(37748); // 12 mA
    Command(m_frame, WxId(cmd::StartSimulation));
    ASSERT_EQ(m_view->SimulationRun().GetState(), SimulationState::running);
    ControllerImage& image = Model().GetExecSchema()->Image();
    EXPECT_EQ(image.analogIn[0].load(), 37748);
    const auto digitsShown = [&] {
        for (size_t i = 0; i < 4; ++i)
            if (front->Digit(static_cast<int>(i))->State().Code() != (image.digits[i].load() & 0x7F))
                return false;
        return front->Digit(0)->State().Enabled();
    };
    ASSERT_TRUE(Env::PumpUntil(digitsShown, 5000)) << "the display does not show the run";
    const std::array<uint8_t, 4> before = TopDigits(*front);
    Step("simulating");

    // The second slider by the user's hand: the digits follow through the refresh timer.
    SlideTo(rear->Slider(1), 65535);
    EXPECT_EQ(image.analogIn[1].load(), 65535);
    ASSERT_TRUE(Env::PumpUntil([&] { return digitsShown() && TopDigits(*front) != before; }, 5000))
        << "the display did not follow the slider";
    Step("slider_moved");

    // A right double click on the probe opens its graph window.
    const CRect pb = reopenedProbe->Bounds();
    Mouse(wxEVT_RIGHT_DCLICK, CPoint{(pb.left + pb.right) / 2, (pb.top + pb.bottom) / 2});
    ASSERT_TRUE(Env::PumpUntil([] { return OpenGraphWindow() != nullptr; }, 2000)) << "no graph window";
    Env::Pump(500);
    Step("probe_graph");
    ExpectPlacedBesideMain(OpenGraphWindow(), "the probe graph");
    const wxRect work =
        wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(app.MainFrame()))))
            .GetClientArea();
    EXPECT_TRUE(work.Contains(app.MainFrame()->GetScreenRect())) << "the main window leaves the screen";

    Command(m_frame, WxId(cmd::StopSimulation));
    EXPECT_EQ(m_view->SimulationRun().GetState(), SimulationState::stopped);
    EXPECT_EQ(front->GetImage(), nullptr);
    EXPECT_EQ(rear->GetImage(), nullptr);
    Step("stopped");

    if (m_captureWorks) {
        EXPECT_EQ(GtkLogCapture::Take(), std::vector<std::string>{});
    }
    if (CGraphChild* graph = OpenGraphWindow())
        graph->Close(true);
    // Documents, probe streams and recovery copies went to the user's folders, none into the
    // folder the program was started in.
    EXPECT_EQ(Listing(Env::StartFolder()), startFolderBefore);
}

} // namespace

#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "operators/DisplayHardwareDisplays.h"
#include "operators/DisplayHardwareTerminals.h"
#include "operators/DisplayProbe.h"
#include "operators/MathOperators.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/EditController.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/SchemaCanvas.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/ui/FrontPanelChild.h"
#include "simulation/ui/GraphChild.h"
#include "simulation/ui/RearPanelChild.h"
#include "simulation/ui/SevenSegmentDigit.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/weakref.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace {
using Env = UiTestEnvironment;

std::array<uint8_t, 4> TopDigits(const CFrontPanelChild& front)
{
    std::array<uint8_t, 4> codes{};
    for (int i = 0; i < 4; ++i)
        codes[static_cast<size_t>(i)] = front.Digit(i)->State().Code();
    return codes;
}

std::array<uint8_t, 4> TopDigits(const ControllerImage& image)
{
    std::array<uint8_t, 4> codes{};
    for (size_t i = 0; i < 4; ++i)
        codes[i] = image.digits[i].load() & 0x7F;
    return codes;
}

CGraphChild* FindGraphWindow(const wxString& title)
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* graph = dynamic_cast<CGraphChild*>(w);
            graph && !graph->IsBeingDeleted() && graph->GetTitle() == title)
            return graph;
    return nullptr;
}

class SchemaViewPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuillstoneApp& app = CQuillstoneApp::Get();
        if (!app.MainFrame() || !app.DocManager())
            GTEST_SKIP() << "the application was closed by an earlier test";
        m_document = static_cast<CSchemaDocument*>(app.NewDocumentOf(app.SchemaTemplate()));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<CSchemaView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_frame = m_view->GetFrame();
    }
    void TearDown() override
    {
        if (!m_document)
            return;
        m_document->Modify(false);
        m_document->Close();
        m_document->DeleteAllViews();
        Env::Pump(20);
    }

    // Two analog inputs feeding an addition shown on the top numeric display, and a probe on the
    // third analog input.
    void BuildSumSchema()
    {
        CSchemaDoc& doc = m_document->Model();
        doc.GetControllerOptions().m_displayUpdateTime = 100;
        auto* ai1 = AddPlacedOperator<CDisplayAnalogInput>(doc, CPoint{40, 40}, uint16_t{0x600});
        auto* ai2 = AddPlacedOperator<CDisplayAnalogInput>(doc, CPoint{40, 160}, uint16_t{0x601});
        auto* sum = AddPlacedOperator<CDisplayAddition>(doc, CPoint{200, 100});
        auto* shown = AddPlacedOperator<CDisplayNumeric>(doc, CPoint{360, 100}, uint16_t{0x900});
        ConnectOperators(doc, *ai1, 0, *sum, 0);
        ConnectOperators(doc, *ai2, 0, *sum, 1);
        ConnectOperators(doc, *sum, 0, *shown, 0);
        auto* ai3 = AddPlacedOperator<CDisplayAnalogInput>(doc, CPoint{40, 300}, uint16_t{0x602});
        m_probe = AddPlacedOperator<CDisplayAnalogProbe>(doc, CPoint{200, 300}, 1u, 1u);
        ConnectOperators(doc, *ai3, 0, *m_probe, 0);
    }

    void RightDoubleClickOnProbe()
    {
        CSchemaCanvas* canvas = m_view->Canvas();
        const CRect& b = m_probe->Bounds();
        const wxPoint at =
            canvas->CalcScrolledPosition(wxPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        wxMouseEvent click(wxEVT_RIGHT_DCLICK);
        click.SetEventObject(canvas);
        click.SetPosition(at);
        canvas->ProcessWindowEvent(click);
    }

    CSchemaDocument* m_document = nullptr;
    CSchemaView* m_view = nullptr;
    wxWindow* m_frame = nullptr;
    CDisplayProbe* m_probe = nullptr;
};

// The user's way through a run: panels opened before the start, a slider moved on the rear
// panel, the sum on the front panel's digits, a panel closed and reopened during the run, then
// Stop, which leaves the panels without an image.
TEST_F(SchemaViewPanels, RearSliderChangesTheFrontDigitsOfARunningSum)
{
    BuildSumSchema();
    EXPECT_TRUE(Enabled(m_frame, WxId(cmd::FrontPanel)));
    Command(m_frame, WxId(cmd::FrontPanel));
    Command(m_frame, WxId(cmd::RearPanel));
    CFrontPanelChild* front = m_view->FrontPanel();
    CRearPanelChild* rear = m_view->RearPanel();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    const wxString title = m_document->GetUserReadableName();
    EXPECT_EQ(front->GetTitle(), "Front Panel (" + title + ")");
    EXPECT_EQ(rear->GetTitle(), "Rear Panel (" + title + ")");
    EXPECT_EQ(front->GetImage(), nullptr);
    // A second command raises the same window.
    Command(m_frame, WxId(cmd::FrontPanel));
    EXPECT_EQ(m_view->FrontPanel(), front);

    // Settings made before the start are the first inputs of the run: 12 mA on input 1.
    rear->Slider(0)->SetValue(37748);
    rear->Slider(1)->SetValue(12268); // 4 mA
    Command(m_frame, WxId(cmd::StartSimulation));
    ASSERT_EQ(m_view->SimulationRun().GetState(), SimulationState::running) << "the schema did not process";
    ControllerImage& image = m_document->Model().GetExecSchema()->Image();
    EXPECT_EQ(front->GetImage(), &image);
    EXPECT_EQ(rear->GetImage(), &image);
    EXPECT_EQ(image.analogIn[0].load(), 37748);
    EXPECT_TRUE(front->Digit(0)->State().Enabled()) << "the top row is on";

    // The scans reach the front panel through the refresh timer.
    const auto shown = [&] {
        const std::array<uint8_t, 4> codes = TopDigits(image);
        return TopDigits(*front) == codes &&
               std::any_of(codes.begin(), codes.end(), [](uint8_t c) { return c != kDigitBlank; });
    };
    ASSERT_TRUE(Env::PumpUntil(shown, 5000)) << "no digits on the front panel";
    const std::array<uint8_t, 4> before = TopDigits(*front);

    // Only the slider moves; the timer carries it into the image.
    rear->Slider(1)->SetValue(65535);
    ASSERT_TRUE(Env::PumpUntil([&] { return TopDigits(*front) != before; }, 5000)) << "digits did not follow";
    EXPECT_EQ(image.analogIn[1].load(), 65535);

    // Closed during the run, the front panel is forgotten; reopened, it shows the run at once.
    front->Close(true);
    EXPECT_EQ(m_view->FrontPanel(), nullptr);
    Env::Pump(20);
    EXPECT_EQ(m_view->SimulationRun().GetState(), SimulationState::running);
    Command(m_frame, WxId(cmd::FrontPanel));
    front = m_view->FrontPanel();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetImage(), &image);
    EXPECT_EQ(TopDigits(*front), TopDigits(image));

    // Stop answers at once (the benchmark measures the figure); the panels keep their settings.
    const auto stopAt = std::chrono::steady_clock::now();
    Command(m_frame, WxId(cmd::StopSimulation));
    const auto stopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopAt)
            .count();
    EXPECT_EQ(m_view->SimulationRun().GetState(), SimulationState::stopped);
    EXPECT_LT(stopMs, 1000) << "stop waited for the thread";
    EXPECT_EQ(front->GetImage(), nullptr);
    EXPECT_EQ(rear->GetImage(), nullptr);
    EXPECT_EQ(rear->Slider(1)->GetValue(), 65535);
    Env::Pump(150); // timer 2 is off: nothing may touch the gone run
}

// A stop during a long loop time does not wait for the next scan.
TEST_F(SchemaViewPanels, StopDuringALongLoopEndsTheThreadWithinARefreshPeriod)
{
    BuildSumSchema();
    m_document->Model().GetControllerOptions().m_loopSamplingTime = 60000;
    Command(m_frame, WxId(cmd::RearPanel));
    Command(m_frame, WxId(cmd::StartSimulation));
    ASSERT_EQ(m_view->SimulationRun().GetState(), SimulationState::running);
    Env::Pump(250); // the thread now waits for a scan a minute away
    const auto stopAt = std::chrono::steady_clock::now();
    Command(m_frame, WxId(cmd::StopSimulation));
    const auto stopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopAt)
            .count();
    EXPECT_EQ(m_view->SimulationRun().GetState(), SimulationState::stopped);
    // Generous against a loaded machine, far below the 60 s an uninterruptible wait would take.
    EXPECT_LT(stopMs, 1000);
}

// Right double-click on a probe opens its graph window, which follows each run's data set and
// goes with the document.
TEST_F(SchemaViewPanels, ProbeGraphWindowFollowsTheRunAndGoesWithTheDocument)
{
    BuildSumSchema();
    RightDoubleClickOnProbe();
    ASSERT_TRUE(m_probe->HasGraphWindow());
    wxWeakRef<CGraphChild> graph = FindGraphWindow(m_probe->GetName());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetDataSet(), nullptr);
    RightDoubleClickOnProbe(); // raises the same window
    EXPECT_EQ(FindGraphWindow(m_probe->GetName()), graph.get());

    CRearPanelChild* rear = nullptr;
    Command(m_frame, WxId(cmd::RearPanel));
    rear = m_view->RearPanel();
    ASSERT_NE(rear, nullptr);
    rear->Slider(2)->SetValue(37748);
    Command(m_frame, WxId(cmd::StartSimulation));
    ASSERT_EQ(m_view->SimulationRun().GetState(), SimulationState::running);
    ASSERT_NE(graph->GetDataSet(), nullptr);
    EXPECT_NEAR(graph->XAxis().Maximum(), 100 * 0.1f, 1e-4f) << "100 sample periods of 100 ms";
    ASSERT_TRUE(Env::PumpUntil([&] { return graph->YAxis().Maximum() > 40.0f; }, 5000))
        << "the y axis follows the probe's samples on refresh";
    Command(m_frame, WxId(cmd::StopSimulation));

    // Closed by the user, the window is forgotten by the probe.
    graph->Close(true);
    Env::Pump(20);
    EXPECT_FALSE(m_probe->HasGraphWindow());
    EXPECT_FALSE(graph);

    // A run after the close opens nothing; a reopened window goes with the document.
    RightDoubleClickOnProbe();
    graph = FindGraphWindow(m_probe->GetName());
    ASSERT_TRUE(graph);
    wxWeakRef<CRearPanelChild> rearRef(rear);
    m_document->Modify(false);
    m_document->Close();
    m_document->DeleteAllViews();
    m_document = nullptr;
    Env::Pump(50);
    EXPECT_FALSE(graph) << "the probe's window outlived it";
    EXPECT_FALSE(rearRef) << "the view's panels outlived it";
}

// The hardware command asks its dialog; a cancelled choice changes nothing.
TEST_F(SchemaViewPanels, CancelledHardwareChoiceInsertsNothing)
{
    EXPECT_TRUE(Enabled(m_frame, WxId(cmd::ControllerHardware)));
    const size_t skipped = Env::SkippedDialogs().size();
    Command(m_frame, WxId(cmd::ControllerHardware));
    ASSERT_EQ(Env::SkippedDialogs().size(), skipped + 1);
    EXPECT_EQ(Env::SkippedDialogs().back(), "Controller Hardware Selection");
    EXPECT_EQ(m_document->Model().GetObjectCount(), 0u);
    EXPECT_FALSE(m_document->IsModified());
    for (size_t i = 0; i < HardwareSlotTable::kSlotCount; ++i)
        EXPECT_FALSE(m_document->Model().GetHardwareSlots().At(i).used);
}

} // namespace

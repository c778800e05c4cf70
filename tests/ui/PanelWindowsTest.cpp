#include "UiCommands.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecHardwareTerminals.h"
#include "simulation/GraphSeries.h"
#include "simulation/ui/FrontPanelChild.h"
#include "simulation/ui/GraphChild.h"
#include "simulation/ui/LedLamp.h"
#include "simulation/ui/PanelKeyButton.h"
#include "simulation/ui/RearPanelChild.h"
#include "simulation/ui/SegmentBargraph.h"
#include "simulation/ui/SevenSegmentDigit.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/slider.h>

namespace {
using Env = UiTestEnvironment;

// Opens both panels on one image, moves a slider, ticks a check box and presses keys, the way
// the user does during a simulation.
TEST(PanelWindows, RearSliderDrivesTheInputAndFrontKeysSetTheKeyCode)
{
    ControllerImage image;
    bool frontClosed = false;
    bool rearClosed = false;
    auto* front =
        new CFrontPanelChild(CQuillstoneApp::Get().MainFrame(), "plant.scm", [&] { frontClosed = true; });
    auto* rear =
        new CRearPanelChild(CQuillstoneApp::Get().MainFrame(), "plant.scm", [&] { rearClosed = true; });
    EXPECT_EQ(front->GetTitle(), "Front Panel (plant.scm)");
    EXPECT_EQ(rear->GetTitle(), "Rear Panel (plant.scm)");
    front->Show();
    rear->Show();
    Env::Pump(100);
    // The faceplate keeps its size; the window may be wider, to show its title whole.
    ASSERT_NE(front->Key(202), nullptr);
    EXPECT_EQ(front->Key(202)->GetParent()->GetSize(), wxSize(243, 389));
    EXPECT_GE(front->GetClientSize().x, 243);
    EXPECT_EQ(front->GetClientSize().y, 389);

    front->SetImage(&image);
    image.numericRowOn[0] = 1;
    front->ResetDisplays();
    rear->SetImage(&image);
    rear->ExchangeWithImage();

    // Slider 1 to 12 mA: the analog input block on that terminal reads the middle of its scale.
    SlideTo(rear->Slider(0), 37748);
    EXPECT_EQ(image.analogIn[0].load(), 37748);
    CExecAnalogInput input(0x600, 0.0f, 100.0f);
    input.AttachImage(&image);
    input.Step(0);
    EXPECT_NEAR(input.GetOutputValue(0), 50.0f, 0.01f);

    rear->CheckBox(3)->SetValue(true); // DI2
    rear->ExchangeWithImage();
    EXPECT_EQ(image.digitalIn[1].load(), 1);
    EXPECT_EQ(image.univDigIn[0].load(), 0);

    // Outputs reach the lamps and readings at the next exchange.
    image.relay[2] = 2;
    image.digitalOut[0] = 2;
    image.digitalOut[1] = 1;
    image.analogOut[0] = 2064;
    rear->ExchangeWithImage();
    EXPECT_TRUE(rear->RelayLamp(2)->IsOn());
    EXPECT_FALSE(rear->OutputLamp(0)->IsOn());
    EXPECT_TRUE(rear->OutputLamp(1)->IsOn());
    EXPECT_EQ(rear->AnalogOutputText(0), "AO1: 20.0 mA");

    // A mouse press on the up key with Shift held sets 40; letting go sets 0.
    CPanelKeyButton* up = front->Key(202);
    ASSERT_NE(up, nullptr);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(up);
    down.SetShiftDown(true);
    up->ProcessWindowEvent(down);
    EXPECT_EQ(image.keyCode.load(), kKeyUpDown);
    EXPECT_TRUE(up->IsPressed());
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(up);
    up->ProcessWindowEvent(release);
    EXPECT_EQ(image.keyCode.load(), kKeyNone);
    front->Key(201)->Press(false);
    EXPECT_EQ(image.keyCode.load(), kKeySet);
    front->Key(201)->Release();

    // Displays follow the image; a dark row stays dark.
    image.digits[0] = 0x85;
    image.digits[4] = 3;
    image.bargraphPattern[1][0] = 0x0F;
    image.SetTextLine(1, " 5.00");
    front->RefreshDigits();
    front->RefreshBargraphs();
    front->RefreshTextLines();
    EXPECT_EQ(front->Digit(0)->State().LitSegments(), PanelGeometry::SegmentMask(5));
    EXPECT_TRUE(front->Digit(0)->State().Point());
    EXPECT_EQ(front->Digit(4)->State().LitSegments(), 0);
    EXPECT_EQ(front->Bargraph(1)->Pattern()[0], 0x0F);
    EXPECT_EQ(front->TextLine(1), " 5.00   ");
    Env::Pump(100);

    // Closing tells the owner; the image is left alone.
    front->Close(true);
    rear->Close(true);
    Env::Pump(100);
    EXPECT_TRUE(frontClosed);
    EXPECT_TRUE(rearClosed);
    EXPECT_EQ(image.analogIn[0].load(), 37748);
}

TEST(PanelWindows, RearPanelKeepsItsSettingsForTheNextRun)
{
    ControllerImage first;
    first.analogIn[2] = 20000;
    first.univDigIn[1] = 1;
    auto* rear = new CRearPanelChild(CQuillstoneApp::Get().MainFrame(), "plant.scm");
    rear->SetImage(&first);
    rear->LoadFromImage();
    EXPECT_EQ(rear->Slider(2)->GetValue(), 20000);
    EXPECT_TRUE(rear->CheckBox(1)->GetValue());

    rear->SetImage(nullptr); // the run stops
    ControllerImage second;
    rear->SetImage(&second);
    rear->ExchangeWithImage();
    EXPECT_EQ(second.analogIn[2].load(), 20000);
    EXPECT_EQ(second.univDigIn[1].load(), 1);
    rear->Destroy();
    Env::Pump(50);
}

TEST(PanelWindows, GraphWindowFollowsItsDataSet)
{
    CGraphDataSet data(true, false);
    data.AddSeries(100);
    bool closed = false;
    auto* graph = new CGraphChild(CQuillstoneApp::Get().MainFrame(), "Probe 1", [&] { closed = true; });
    graph->SetXAxis(0.0f, 10.0f, 2.0f, true);
    graph->Show();
    graph->SetDataSet(&data);
    for (int i = 1; i <= 30; ++i)
        data.AddPoint(0, i * 0.1f, 5.0f);
    graph->RefreshGraph();
    EXPECT_EQ(graph->YAxis().Minimum(), 4.0f);
    EXPECT_EQ(graph->YAxis().Maximum(), 6.0f);
    EXPECT_TRUE(graph->XAxis().IsScrolling());
    graph->ToggleGrid();
    EXPECT_TRUE(graph->View().horizontalGrid && graph->View().verticalGrid);
    Env::Pump(100);
    graph->SetDataSet(nullptr);
    graph->Close(true);
    Env::Pump(50);
    EXPECT_TRUE(closed);
}
} // namespace

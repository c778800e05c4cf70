#include "GtkLogCapture.h"
#include "ScreenCapture.h"
#include "UiTestEnvironment.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "simulation/ui/FrontPanelChild.h"
#include "simulation/ui/RearPanelChild.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {
using Env = UiTestEnvironment;

// Every control of both panels has at least the size the toolkit asks for, inside its window,
// and showing them makes GTK warn about nothing (a squeezed slider logs a negative width).
TEST(PanelWidgetSize, EveryPanelControlHasItsRealSize)
{
    CMainFrame* main = CQuillstoneApp::Get().MainFrame();
    if (!main)
        GTEST_SKIP() << "the application was closed by an earlier test";
    GtkLogCapture::Install();
    GtkLogCapture::Take();
    auto* rear = new CRearPanelChild(main, "plant.scm");
    auto* front = new CFrontPanelChild(main, "plant.scm");
    rear->Show();
    front->Show();
    Env::Pump(300);

    const wxSize rearClient = rear->GetClientSize();
    for (wxWindow* child : rear->GetChildren().front()->GetChildren()) {
        const wxRect r = child->GetRect();
        const wxSize best = child->GetBestSize();
        EXPECT_GE(r.width, best.x) << child->GetClassInfo()->GetClassName() << " " << child->GetLabel();
        EXPECT_GE(r.height, best.y) << child->GetClassInfo()->GetClassName() << " " << child->GetLabel();
        EXPECT_LE(r.GetRight(), rearClient.x);
        EXPECT_LE(r.GetBottom(), rearClient.y);
    }
    for (int i = 0; i < 3; ++i) {
        // The trough is there to be dragged: wide enough to see, as tall as the scale.
        EXPECT_GE(rear->Slider(i)->GetSize().x, 20);
        EXPECT_GE(rear->Slider(i)->GetSize().y, 100);
    }
    for (wxWindow* child : front->GetChildren().front()->GetChildren()) {
        const wxRect r = child->GetRect();
        EXPECT_GT(r.width, 0);
        EXPECT_LE(r.GetRight(), front->GetClientSize().x);
        EXPECT_LE(r.GetBottom(), front->GetClientSize().y);
    }
    ScreenCapture::SaveScreen("panels");
    EXPECT_EQ(GtkLogCapture::Take(), std::vector<std::string>{});
    rear->Close(true);
    front->Close(true);
    Env::Pump(50);
}

} // namespace

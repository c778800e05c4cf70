#include "bootmend/ui/BootmendApp.h"

#include "bootmend/BootmendStrings.h"
#include "bootmend/ui/BootmendController.h"
#include "bootmend/ui/BootmendFrame.h"
#include "bootmend/ui/BootmendSettings.h"
#include "platform/ui/TopLevelPlacement.h"

CBootmendApp::CBootmendApp() = default;
CBootmendApp::~CBootmendApp() = default;

bool CBootmendApp::OnInit()
{
    SetAppDisplayName(BootmendStrings::Load(BootmendStrings::kAppTitle));
    auto* frame = new CBootmendFrame;
    SetTopWindow(frame);
    m_settings = std::make_unique<CBootmendSettings>();
    m_controller =
        std::make_unique<CBootmendController>(*frame, *m_settings, CBootmendController::WxDialogs(*frame));
    // Realised at its size before the first show: otherwise, under a window manager, the toolkit
    // shows the window a second time once the manager reports its frame, and that pass gives
    // the menu bar less than its minimum width (a Gtk-CRITICAL on the program's output).
    RealizeBeforeFirstShow(*frame);
    frame->Show();
    return true;
}

int CBootmendApp::OnExit()
{
    m_controller.reset();
    return wxApp::OnExit();
}

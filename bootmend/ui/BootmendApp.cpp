#include "bootmend/ui/BootmendApp.h"

#include "bootmend/BootmendStrings.h"
#include "bootmend/ui/BootmendController.h"
#include "bootmend/ui/BootmendFrame.h"
#include "bootmend/ui/BootmendSettings.h"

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
    frame->Show();
    return true;
}

int CBootmendApp::OnExit()
{
    m_controller.reset();
    return wxApp::OnExit();
}

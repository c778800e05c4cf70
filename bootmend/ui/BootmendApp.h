#pragma once

#include <memory>
#include <wx/app.h>

class CBootmendController;
class CBootmendSettings;

// The flash-repair program: one frame, one command. No document templates, no command line.
class CBootmendApp : public wxApp
{
public:
    CBootmendApp();
    ~CBootmendApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    std::unique_ptr<CBootmendSettings> m_settings;
    std::unique_ptr<CBootmendController> m_controller;
};

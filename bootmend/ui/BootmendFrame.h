#pragma once

#include <functional>
#include <wx/frame.h>

// Bootmend's main window: the File and Controller menus (menu 110) and the status bar
// (59393) whose first pane shows the link's texts and whose others the caps, num and scroll
// lock indicators.
class CBootmendFrame : public wxFrame
{
public:
    static constexpr int kRepairFlashId = 200;

    CBootmendFrame();

    void SetRepairHandler(std::function<void()> handler) { m_onRepair = std::move(handler); }

private:
    std::function<void()> m_onRepair;
};

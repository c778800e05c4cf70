/*
 * Builds the main window with its two menus and a four-pane status bar, and refreshes the lock
 * indicators whenever the program is idle. The repair command goes to the function stored by
 * SetRepairHandler. Exit goes through the normal close event, so a handler bound to that event can
 * refuse it.
 */
#include "bootmend/ui/BootmendFrame.h"

#include "bootmend/BootmendStrings.h"
#include "platform/ui/KeyIndicators.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

CBootmendFrame::CBootmendFrame()
    : wxFrame(nullptr, wxID_ANY, BootmendStrings::Load(BootmendStrings::kFrameTitle), wxDefaultPosition,
              wxSize(480, 320))
{
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "E&xit");
    auto* controller = new wxMenu;
    controller->Append(kRepairFlashId, "Repair Flash");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(controller, "&Controller");
    SetMenuBar(bar);

    // wx window ids stop below 32767, so the status bar's own id (59393) stays a name only.
    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE);
    key_indicators::SizePanes(*status);
    key_indicators::Update(*status);

    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Lets other idle handlers see the event as well.
        event.Skip();
        if (wxStatusBar* shown = GetStatusBar())
            key_indicators::Update(*shown);
    });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // Until a handler is set, the command does nothing.
            if (m_onRepair)
                m_onRepair();
        },
        kRepairFlashId);
}

#pragma once

#include <wx/event.h>
#include <wx/window.h>

// What a menu or toolbar would ask of a window for a command, and the command itself, sent
// through the window's own handlers.
inline bool Enabled(wxWindow* window, int id)
{
    wxUpdateUIEvent update(id);
    window->GetEventHandler()->ProcessEvent(update);
    return update.GetEnabled();
}

inline void Command(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    window->GetEventHandler()->ProcessEvent(event);
}

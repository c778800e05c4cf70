#pragma once

#include <wx/event.h>
#include <wx/slider.h>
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

// A slider moved by the user's hand: the new position and the event the toolkit sends with it.
inline void SlideTo(wxSlider* slider, int value)
{
    slider->SetValue(value);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(value);
    slider->ProcessWindowEvent(moved);
}

#include "app/ui/ReportOwner.h"

#include <wx/app.h>
#include <wx/dialog.h>

namespace {
CReportOwner* g_tracker = nullptr;

bool Usable(const wxTopLevelWindow* window)
{
    return window && window->IsShown() && !window->IsBeingDeleted() && !window->IsIconized();
}
} // namespace

CReportOwner::CReportOwner()
{
    wxEvtHandler::AddFilter(this);
    g_tracker = this;
}

CReportOwner::~CReportOwner()
{
    if (g_tracker == this)
        g_tracker = nullptr;
    wxEvtHandler::RemoveFilter(this);
}

int CReportOwner::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_KEY_DOWN ||
        type == wxEVT_CHAR_HOOK || type == wxEVT_BUTTON) {
        if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
            if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window)))
                m_lastInput = top;
    }
    return Event_Skip;
}

wxWindow* CReportOwner::Current()
{
    // A modal dialog holds the input: a box raised while it runs must go above it. Nested
    // modal dialogs are created in order, so the last one showing is the innermost.
    wxDialog* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && Usable(dialog))
            modal = dialog;
    if (modal)
        return modal;
    // The window of the click or key that led here; without a window manager no window is
    // reported active, so the active window comes only after it.
    if (g_tracker && Usable(g_tracker->m_lastInput.get()))
        return g_tracker->m_lastInput.get();
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); Usable(top) && top->IsActive())
            return top;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

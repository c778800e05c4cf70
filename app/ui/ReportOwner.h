#pragma once

#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

class wxWindow;

// The window that the program's messages and questions belong to: the dialog the user is
// working in when there is one (a box shown over the main window would open behind a dialog,
// which then seems frozen), else the main window. The installed tracker remembers the top-level
// window that last had the user's input.
class CReportOwner : public wxEventFilter
{
public:
    CReportOwner();
    ~CReportOwner() override;
    CReportOwner(const CReportOwner&) = delete;
    CReportOwner& operator=(const CReportOwner&) = delete;

    int FilterEvent(wxEvent& event) override;

    // In this order: the innermost modal dialog that is showing; the top-level window of the
    // user's last click or key, while it shows; the active top-level window; the main window.
    static wxWindow* Current();

private:
    wxWeakRef<wxTopLevelWindow> m_lastInput;
};

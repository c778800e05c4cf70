#pragma once

#include "app/ContextHelpMode.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/eventfilter.h>

class wxFrame;
class wxWindow;

// Shift+F1's help mode in the windows: while it is on, the question-mark pointer shows over
// every window of the program and the next click is taken for help instead of its usual work:
// on an operator of a schema view it opens the operator's page, on a menu item or toolbar button
// the command's page, on any other window the contents. Escape, or a switch to another program,
// leaves the mode. The click is watched through an event filter, so no window needs to know.
class CHelpModeUi : public wxEventFilter
{
public:
    // The frame's status bar says what to do while the mode is on.
    explicit CHelpModeUi(wxFrame& frame);
    ~CHelpModeUi() override;
    CHelpModeUi(const CHelpModeUi&) = delete;
    CHelpModeUi& operator=(const CHelpModeUi&) = delete;

    void Enter();
    void Leave();
    bool IsActive() const { return m_mode.IsActive(); }

    // What a click at a point of a window (its own client coordinates) asks help for.
    static HelpModeHit HitAt(wxWindow* window, wxPoint point);

    int FilterEvent(wxEvent& event) override;

private:
    void ShowHelpPointer(bool show);
    void Install(bool on);

    wxFrame& m_frame;
    CContextHelpMode m_mode;
    bool m_installed = false;
    // The button release (and double-click) that follows the help click is not the windows'.
    bool m_swallowRelease = false;
    wxDateTime m_helpClickAt;
};

#include "app/ui/HelpModeUi.h"

#include "platform/HelpGuide.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/ui/SchemaCanvas.h"

#include <wx/cursor.h>
#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/window.h>

namespace {
// Longer than the toolkit's usual double-click time.
constexpr int kDoubleClickMs = 500;
const char* const kHelpModePrompt = "Click what you want help on (Esc leaves help mode)";

bool IsButtonDown(wxEventType type)
{
    return type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN;
}

bool IsButtonUp(wxEventType type)
{
    return type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP;
}

bool IsDoubleClick(wxEventType type)
{
    return type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DCLICK;
}
} // namespace

CHelpModeUi::CHelpModeUi(wxFrame& frame)
    : m_frame(frame),
      m_mode([this](bool show) { ShowHelpPointer(show); },
             // The browser starts after the click's own event, so that no failure box opens
             // inside the event filter.
             [this](const std::string& page) { m_frame.CallAfter([page] { CHelpBrowser::Show(page); }); })
{
}

CHelpModeUi::~CHelpModeUi()
{
    // The frame is going: only the pointer and the filter list are put back.
    if (m_mode.IsActive())
        wxSetCursor(wxNullCursor);
    Install(false);
}

void CHelpModeUi::Install(bool on)
{
    if (on == m_installed)
        return;
    if (on)
        wxEvtHandler::AddFilter(this);
    else
        wxEvtHandler::RemoveFilter(this);
    m_installed = on;
}

void CHelpModeUi::Enter()
{
    // Once in, the filter stays until the frame goes: out of the mode it passes every event on
    // at once, and it never leaves the filter list while the toolkit walks it.
    Install(true);
    m_mode.Enter();
}

void CHelpModeUi::Leave()
{
    m_mode.Leave();
}

void CHelpModeUi::ShowHelpPointer(bool show)
{
    // The global cursor wins over every window's own (the schema tools' included) until reset.
    wxSetCursor(show ? wxCursor(wxCURSOR_QUESTION_ARROW) : wxNullCursor);
    if (m_frame.GetStatusBar())
        m_frame.SetStatusText(show ? wxString(kHelpModePrompt) : wxString("Ready"), 0);
}

HelpModeHit CHelpModeUi::HitAt(wxWindow* window, wxPoint point)
{
    for (wxWindow* w = window; w != nullptr; w = w->GetParent()) {
        auto* canvas = dynamic_cast<CSchemaCanvas*>(w);
        if (!canvas)
            continue;
        if (w != window)
            point = canvas->ScreenToClient(window->ClientToScreen(point));
        const wxPoint doc = canvas->CalcUnscrolledPosition(point);
        const int typeCode = OperatorTypeAt(canvas->Controller().Document(), CPoint{doc.x, doc.y});
        if (typeCode != 0)
            return {HelpModeHit::Kind::operatorPicture, typeCode};
        break;
    }
    return {HelpModeHit::Kind::window, 0};
}

int CHelpModeUi::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (m_swallowRelease && (IsButtonUp(type) || IsDoubleClick(type))) {
        if (IsButtonUp(type))
            m_swallowRelease = false;
        return Event_Processed;
    }
    // The toolkit turns a second click soon after the help click into a double-click alone: it
    // is the help click's too, not an operator's double-click (which opens its properties).
    if (IsDoubleClick(type) && m_helpClickAt.IsValid()) {
        const bool soon = (wxDateTime::UNow() - m_helpClickAt).GetMilliseconds() < kDoubleClickMs;
        m_helpClickAt = wxDateTime();
        if (soon) {
            m_swallowRelease = true;
            return Event_Processed;
        }
    }
    if (!m_mode.IsActive())
        return Event_Skip;

    if (IsButtonDown(type)) {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!window)
            return Event_Skip;
        const auto& mouse = static_cast<wxMouseEvent&>(event);
        m_swallowRelease = true;
        m_helpClickAt = wxDateTime::UNow();
        m_mode.Click(HitAt(window, mouse.GetPosition()));
        return Event_Processed;
    }
    if (type == wxEVT_MENU) {
        const int command = SystemId(event.GetId());
        // Shift+F1 again keeps the mode on.
        if (command != cmd::ContextHelp)
            m_mode.Click({HelpModeHit::Kind::command, command});
        return Event_Processed;
    }
    if ((type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
        m_mode.Leave();
        return Event_Processed;
    }
    // A click in another program's window.
    if (type == wxEVT_ACTIVATE_APP && !static_cast<wxActivateEvent&>(event).GetActive())
        m_mode.Leave();
    return Event_Skip;
}

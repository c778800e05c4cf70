/*
 * Presents the network monitor's captured lines in a scrolling text window and offers a context
 * menu to switch capture on or off, clear it or save it to a text file. The base class draws from
 * m_lines, a private copy that Reload replaces with a fresh snapshot of the buffer. Menu choices
 * act on the buffer, and OnCommand then reloads so that the window shows the result.
 */
#include "app/ui/NetworkMonitorWnd.h"

#include "app/NetworkMonitorBuffer.h"
#include "app/UserPrompts.h"
#include "app/ui/QuillstoneApp.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

CNetworkMonitorWnd::CNetworkMonitorWnd(wxWindow* parent, wxWindowID id, CNetworkMonitorBuffer& buffer)
    : CTextLinesWnd(parent, id, "Network Monitor", kMaxFirstCharacter), m_buffer(buffer)
{
    Bind(wxEVT_CONTEXT_MENU, &CNetworkMonitorWnd::OnContextMenu, this);
    // The pop-up menu's events reach only this window; the main frame shows the items' fly-by
    // texts in its status bar and restores it when the menu closes.
    auto toFrame = [this](wxMenuEvent& event) {
        wxWindow* top = wxGetTopLevelParent(this);
        if (top && top != this)
            top->GetEventHandler()->ProcessEvent(event);
    };
    Bind(wxEVT_MENU_HIGHLIGHT, toFrame);
    Bind(wxEVT_MENU_CLOSE, toFrame);
    // The handler is bound to an id range, so the enable and save ids must lie between
    // MonitorDisable and MonitorClear for OnCommand to receive them.
    Bind(wxEVT_MENU, &CNetworkMonitorWnd::OnCommand, this, WxId(cmd::MonitorDisable),
         WxId(cmd::MonitorClear));
    Reload();
}

void CNetworkMonitorWnd::Reload()
{
    // LineCount and LineText answer from m_lines, so the base class must be told as soon as the
    // vector is replaced.
    m_lines = m_buffer.Snapshot();
    LinesChanged(0, true);
}

bool CNetworkMonitorWnd::SaveContents(const std::string& path)
{
    std::string error;
    if (m_buffer.SaveToFile(path, &error))
        return true;
    // The box belongs to the main window the monitor is docked in.
    CQuillstoneApp::Get().Prompts().ShowWarning("The network monitor contents were not saved: " + error + ".");
    return false;
}

void CNetworkMonitorWnd::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(WxId(cmd::MonitorEnable), "&Enable network monitor");
    menu.Append(WxId(cmd::MonitorDisable), "&Disable network monitor");
    menu.Append(WxId(cmd::MonitorClear), "&Clear monitor contents");
    menu.Append(WxId(cmd::MonitorSave), "&Save monitor contents...");
    bool enabled = m_buffer.IsEnabled();
    menu.Enable(WxId(cmd::MonitorEnable), !enabled);
    menu.Enable(WxId(cmd::MonitorDisable), enabled);
    PopupMenu(&menu);
}

void CNetworkMonitorWnd::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case WxId(cmd::MonitorEnable):
        m_buffer.Enable();
        break;
    case WxId(cmd::MonitorDisable):
        m_buffer.Disable();
        break;
    case WxId(cmd::MonitorClear):
        m_buffer.Clear();
        break;
    case WxId(cmd::MonitorSave): {
        wxFileDialog dialog(this, "Save network monitor contents as:", wxString(), wxString(),
                            "Text Files (*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() == wxID_OK) {
            wxString path = dialog.GetPath();
            // A name typed without an extension gets one: "log" becomes "log.txt", while "log.dat"
            // stays as typed.
            if (wxFileName(path).GetExt().empty())
                path += ".txt";
            // The result can be ignored here because SaveContents has already shown the warning.
            SaveContents(PathFromWx(path));
        }
        break;
    }
    }
    Reload();
}

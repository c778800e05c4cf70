#include "app/ui/NetworkMonitorWnd.h"

#include "app/NetworkMonitorBuffer.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"

#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

CNetworkMonitorWnd::CNetworkMonitorWnd(wxWindow* parent, wxWindowID id, CNetworkMonitorBuffer& buffer)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL, "Network Monitor"),
      m_buffer(buffer), m_font(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE))
{
    SetFont(m_font);
    m_lineHeight = GetCharHeight() * 4 / 3;
    Bind(wxEVT_CONTEXT_MENU, &CNetworkMonitorWnd::OnContextMenu, this);
    Bind(wxEVT_MENU, &CNetworkMonitorWnd::OnCommand, this, WxId(cmd::MonitorDisable),
         WxId(cmd::MonitorClear));
    Reload();
}

void CNetworkMonitorWnd::Reload()
{
    size_t before = GetItemCount();
    bool following = before == 0 || GetVisibleRowsEnd() >= before;
    m_lines = m_buffer.Snapshot();
    SetItemCount(m_lines.size());
    if (following && !m_lines.empty())
        ScrollToRow(m_lines.size() - 1);
    Refresh();
}

void CNetworkMonitorWnd::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_lines.size())
        return;
    dc.SetFont(m_font);
    dc.DrawText(ToWxText(m_lines[n]), rect.x + 2, rect.y);
}

wxCoord CNetworkMonitorWnd::OnMeasureItem(size_t) const
{
    return m_lineHeight;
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
            if (wxFileName(path).GetExt().empty())
                path += ".txt";
            m_buffer.SaveToFile(PathFromWx(path)); // a file that cannot be written is not reported
        }
        break;
    }
    }
    Reload();
}

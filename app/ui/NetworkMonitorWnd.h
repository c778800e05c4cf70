#pragma once

#include <string>
#include <vector>
#include <wx/vlbox.h>

class CNetworkMonitorBuffer;

// Shows the network monitor's ring of lines. It only reads the buffer, on the user-interface
// thread, when the buffer reports a change through the dispatcher.
class CNetworkMonitorWnd : public wxVListBox
{
public:
    CNetworkMonitorWnd(wxWindow* parent, wxWindowID id, CNetworkMonitorBuffer& buffer);

    // Re-reads the buffer; a window scrolled to the end keeps following new lines.
    void Reload();
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);

    CNetworkMonitorBuffer& m_buffer;
    std::vector<std::string> m_lines;
    wxFont m_font;
    int m_lineHeight;
};

#pragma once

#include "app/ui/TextLinesWnd.h"

#include <string>
#include <vector>

class CNetworkMonitorBuffer;

// Shows the network monitor's ring of lines. It only reads the buffer, on the user-interface
// thread, when the buffer reports a change through the dispatcher.
class CNetworkMonitorWnd : public CTextLinesWnd
{
public:
    // The farthest the window scrolls to the right, in characters.
    static constexpr int kMaxFirstCharacter = 1024;

    CNetworkMonitorWnd(wxWindow* parent, wxWindowID id, CNetworkMonitorBuffer& buffer);

    // Re-reads the buffer; a window scrolled to the end keeps following new lines.
    void Reload();
    // "Save monitor contents" once a file is chosen: a file that cannot be written is reported
    // with its path and the system's reason. False then.
    bool SaveContents(const std::string& path);
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    size_t LineCount() const override { return m_lines.size(); }
    const std::string& LineText(size_t line) const override { return m_lines[line]; }
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCommand(wxCommandEvent& event);

    CNetworkMonitorBuffer& m_buffer;
    std::vector<std::string> m_lines;
};

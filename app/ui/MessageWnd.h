#pragma once

#include "app/MessageList.h"

#include <functional>
#include <wx/vlbox.h>

// The message window: processing and workspace-check lines. A double-click on a line that
// names objects opens its document (and, once the schema can locate objects, selects them).
class CMessageWnd : public wxVListBox
{
public:
    CMessageWnd(wxWindow* parent, wxWindowID id);

    void AddText(const std::string& text);
    void AddRecord(const CMessageRecord& record);
    void ClearAll();
    const CMessageList& List() const { return m_list; }

    // Called with the record of a double-clicked locatable line.
    void SetLocateHandler(std::function<void(const CMessageRecord&)> handler)
    {
        m_locate = std::move(handler);
    }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void Appended();
    void OnSelect(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);

    CMessageList m_list;
    wxFont m_font;
    int m_lineHeight;
    std::function<void(const CMessageRecord&)> m_locate;
};

#include "app/ui/MessageWnd.h"

#include "platform/ui/WxText.h"

#include <wx/dc.h>
#include <wx/settings.h>

CMessageWnd::CMessageWnd(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL, "Messages"),
      m_font(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE))
{
    SetBackgroundColour(*wxWHITE);
    SetFont(m_font);
    m_lineHeight = GetCharHeight() * 4 / 3;
    Bind(wxEVT_LISTBOX, &CMessageWnd::OnSelect, this);
    Bind(wxEVT_LISTBOX_DCLICK, &CMessageWnd::OnDoubleClick, this);
}

void CMessageWnd::Appended()
{
    // A window scrolled to the end keeps following new lines; one scrolled up stays put.
    size_t before = GetItemCount();
    bool following = before == 0 || GetVisibleRowsEnd() >= before;
    SetItemCount(static_cast<size_t>(m_list.Count()));
    if (following && m_list.Count() > 0)
        ScrollToRow(static_cast<size_t>(m_list.Count() - 1));
    Refresh();
}

void CMessageWnd::AddText(const std::string& text)
{
    m_list.AddText(text);
    Appended();
}

void CMessageWnd::AddRecord(const CMessageRecord& record)
{
    m_list.AddRecord(record);
    Appended();
}

void CMessageWnd::ClearAll()
{
    m_list.Clear();
    SetItemCount(0);
    Refresh();
}

void CMessageWnd::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= static_cast<size_t>(m_list.Count()))
        return;
    dc.SetFont(m_font);
    dc.SetTextForeground(IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(ToWxText(m_list.At(static_cast<int>(n)).m_text), rect.x + 2, rect.y);
}

wxCoord CMessageWnd::OnMeasureItem(size_t) const
{
    return m_lineHeight;
}

void CMessageWnd::OnSelect(wxCommandEvent& event)
{
    m_list.Select(event.GetInt());
}

void CMessageWnd::OnDoubleClick(wxCommandEvent& event)
{
    m_list.Select(event.GetInt());
    if (const CMessageRecord* record = m_list.LocatableRecord(event.GetInt()); record && m_locate) {
        CMessageRecord copy = *record;
        m_locate(copy);
    }
}

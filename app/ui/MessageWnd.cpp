#include "app/ui/MessageWnd.h"

CMessageWnd::CMessageWnd(wxWindow* parent, wxWindowID id)
    : CTextLinesWnd(parent, id, "Messages", kMaxFirstCharacter)
{
    Bind(wxEVT_LISTBOX_DCLICK, &CMessageWnd::OnDoubleClick, this);
}

void CMessageWnd::AddText(const std::string& text)
{
    const size_t before = LineCount();
    m_list.AddText(text);
    LinesChanged(before, false);
}

void CMessageWnd::AddRecord(const CMessageRecord& record)
{
    const size_t before = LineCount();
    m_list.AddRecord(record);
    LinesChanged(before, false);
}

void CMessageWnd::ClearAll()
{
    m_list.Clear();
    LinesChanged(0, true);
}

void CMessageWnd::SetSelection(int line)
{
    m_list.Select(line);
    Refresh();
}

const std::string& CMessageWnd::LineText(size_t line) const
{
    return m_list.At(static_cast<int>(line)).m_text;
}

bool CMessageWnd::IsLineSelected(size_t line) const
{
    return m_list.Selected() >= 0 && static_cast<size_t>(m_list.Selected()) == line;
}

// A double-click goes out as the list box's event, as it did when the window was a list box,
// so that the application's and the tests' handlers see one form.
void CMessageWnd::OnLineClick(int line, bool doubleClick)
{
    m_list.Select(line);
    if (!doubleClick)
        return;
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, GetId());
    event.SetEventObject(this);
    event.SetInt(line);
    ProcessWindowEvent(event);
}

void CMessageWnd::OnDoubleClick(wxCommandEvent& event)
{
    m_list.Select(event.GetInt());
    Refresh();
    if (const CMessageRecord* record = m_list.LocatableRecord(event.GetInt()); record && m_locate) {
        CMessageRecord copy = *record;
        m_locate(copy);
    }
}

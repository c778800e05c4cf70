/*
 * Lets the user reorder rows by dragging or by key, both through MoveItem, which takes the row out
 * and inserts it again. m_dragged holds the row being dragged from press to release, and
 * wxNOT_FOUND otherwise. The client pointers are not owned by the list; OrderedData reads them
 * back in the current order.
 */
#include "schema/ui/ReorderListBox.h"

CReorderListBox::CReorderListBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListBox(parent, id, wxDefaultPosition, size, 0, nullptr, wxLB_SINGLE)
{
    Bind(wxEVT_LEFT_DOWN, &CReorderListBox::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CReorderListBox::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CReorderListBox::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &CReorderListBox::OnKeyDown, this);
}

void CReorderListBox::AppendItem(const wxString& text, void* data)
{
    Append(text, data);
}

void CReorderListBox::MoveItem(int from, int to)
{
    const int count = static_cast<int>(GetCount());
    // A key move past either end arrives here as -1 or count and is ignored.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    const wxString text = GetString(static_cast<unsigned>(from));
    void* data = GetClientData(static_cast<unsigned>(from));
    Delete(static_cast<unsigned>(from));
    // `to` is the final index and needs no correction after the delete: moving row 0 of A B C D to
    // 2 gives B C A D.
    Insert(text, static_cast<unsigned>(to), data);
    SetSelection(to);
}

std::vector<void*> CReorderListBox::OrderedData() const
{
    std::vector<void*> data;
    for (unsigned i = 0; i < GetCount(); ++i)
        data.push_back(GetClientData(i));
    return data;
}

void CReorderListBox::OnLeftDown(wxMouseEvent& event)
{
    m_dragged = HitTest(event.GetPosition());
    event.Skip(); // the list still selects the item
}

void CReorderListBox::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (m_dragged == wxNOT_FOUND || !event.LeftIsDown())
        return;
    // The item follows the pointer from row to row while the button is held.
    const int over = HitTest(event.GetPosition());
    if (over != wxNOT_FOUND && over != m_dragged) {
        MoveItem(m_dragged, over);
        m_dragged = over;
    }
}

void CReorderListBox::OnLeftUp(wxMouseEvent& event)
{
    m_dragged = wxNOT_FOUND;
    event.Skip();
}

void CReorderListBox::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool move = (event.ControlDown() || event.AltDown()) && (key == WXK_UP || key == WXK_DOWN);
    const int selected = GetSelection();
    if (!move || selected == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    // The event is not skipped, so the list does not move the selection a second time.
    MoveItem(selected, key == WXK_UP ? selected - 1 : selected + 1);
}

#pragma once

#include <vector>
#include <wx/listbox.h>

// A list whose items the user puts in order: drag an item with the mouse, or move the selected
// item with Ctrl+Up and Ctrl+Down (Alt+Up and Alt+Down too). Each item carries a pointer as its
// client data, which follows the item.
class CReorderListBox : public wxListBox
{
public:
    CReorderListBox(wxWindow* parent, wxWindowID id, const wxSize& size);

    void AppendItem(const wxString& text, void* data);
    // Moves the item at `from` to `to` (both valid indexes) and selects it there.
    void MoveItem(int from, int to);
    std::vector<void*> OrderedData() const;

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    int m_dragged = wxNOT_FOUND;
};

#pragma once

#include "schema/HardwareSelection.h"

#include <wx/dialog.h>
#include <wx/vlbox.h>

#include <string>
#include <vector>

// An owner-drawn list whose items are selectable (data 1) or greyed (data 0).
class CGrayItemListBox : public wxVListBox
{
public:
    CGrayItemListBox(wxWindow* parent, wxWindowID id);

    // Both return the new item's index.
    int AddNormalString(const std::string& text) { return Add(text, true); }
    int AddGrayString(const std::string& text) { return Add(text, false); }
    bool IsItemSelectable(size_t item) const { return item < m_selectable.size() && m_selectable[item]; }
    const std::string& GetItemText(size_t item) const { return m_texts[item]; }

private:
    int Add(const std::string& text, bool selectable);
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

    std::vector<std::string> m_texts;
    std::vector<bool> m_selectable;
};

// Dialog 213 "Controller Hardware Selection": the document's 31 hardware slots, the used ones
// greyed. ShowModal returns the chosen slot's index + 1, or 0 when cancelled.
class CHardwareSelectionDialog : public wxDialog
{
public:
    enum
    {
        ID_LIST = 405,
        ID_SELECT = 406,
    };

    CHardwareSelectionDialog(wxWindow* parent, HardwareSlotTable& slots);

    CGrayItemListBox* List() const { return m_list; }
    // What Select (or a double-click) does with the list's selection: ends the dialog with the
    // slot's index + 1, or does nothing for no selection or a greyed item. Returns the result,
    // 0 when the dialog stays open.
    int SelectCurrent();

private:
    void OnSelect(wxCommandEvent& event);

    CHardwareSelection m_selection;
    CGrayItemListBox* m_list = nullptr;
};

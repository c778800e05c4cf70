/*
 * Lists the hardware slots in an owner-drawn list box and turns the chosen row into the dialog's
 * result. The constructor adds the items of m_selection to the list in their own order, so a row
 * index can go to Choose unchanged. Greyed rows are only painted differently here; what keeps the
 * dialog open is a 0 from Choose. The Select button and a double-click both end in SelectCurrent,
 * while Cancel, Escape and the close box give 0 in a modal run.
 */
#include "schema/ui/HardwareSelectionDialog.h"

#include "platform/ui/WxText.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {
constexpr int kItemPadding = 4;

} // namespace

CGrayItemListBox::CGrayItemListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(260, 300), wxBORDER_SUNKEN)
{
}

// Both vectors grow together, so one index serves text and flag. SetItemCount follows the pushes
// because drawing uses that count. The first item added gets index 0.
int CGrayItemListBox::Add(const std::string& text, bool selectable)
{
    m_texts.push_back(text);
    m_selectable.push_back(selectable);
    SetItemCount(m_texts.size());
    return static_cast<int>(m_texts.size()) - 1;
}

wxCoord CGrayItemListBox::OnMeasureItem(size_t) const
{
    return GetCharHeight() + kItemPadding;
}

void CGrayItemListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    // A greyed row can still be the current one; it keeps the plain window colour so that it does
    // not look chosen.
    const bool highlight = IsSelected(n) && IsItemSelectable(n);
    const wxColour colour =
        wxSystemSettings::GetColour(highlight ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void CGrayItemListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_texts.size())
        return;
    wxSystemColour text = wxSYS_COLOUR_GRAYTEXT;
    if (IsItemSelectable(n))
        text = IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT;
    dc.SetTextForeground(wxSystemSettings::GetColour(text));
    dc.DrawText(ToWxText(m_texts[n]), rect.x + kItemPadding, rect.y + kItemPadding / 2);
}

CHardwareSelectionDialog::CHardwareSelectionDialog(wxWindow* parent, HardwareSlotTable& slots)
    : wxDialog(parent, wxID_ANY, "Controller Hardware Selection"), m_selection(slots)
{
    m_list = new CGrayItemListBox(this, ID_LIST);
    for (const CHardwareSelection::Item& item : m_selection.Items()) {
        if (item.selectable)
            m_list->AddNormalString(item.text);
        else
            m_list->AddGrayString(item.text);
    }
    auto* select = new wxButton(this, ID_SELECT, "Select");
    select->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(select, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(cancel, 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxTOP | wxRIGHT, 8);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CHardwareSelectionDialog::OnSelect, this, ID_SELECT);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, &CHardwareSelectionDialog::OnSelect, this);
    SetEscapeId(wxID_CANCEL);
    // Cancel ends with 0, the value of "nothing chosen".
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); }, wxID_CANCEL);
    // EndModal is only valid while a modal loop runs, so a modeless dialog is hidden instead.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal())
            EndModal(0);
        else
            Hide();
    });
}

int CHardwareSelectionDialog::SelectCurrent()
{
    const int item = m_list->GetSelection();
    if (item == wxNOT_FOUND)
        return 0;
    const int result = m_selection.Choose(item);
    if (result != 0 && IsModal())
        EndModal(result);
    return result;
}

void CHardwareSelectionDialog::OnSelect(wxCommandEvent&)
{
    SelectCurrent();
}

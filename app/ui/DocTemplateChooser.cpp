/*
 * Builds a modal list of template descriptions with the first row already chosen, so that OK works
 * at once. The caller reads the row after the dialog has ended and before it is destroyed, since
 * the answer comes straight from the list control.
 */
#include "app/ui/DocTemplateChooser.h"

#include <algorithm>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kMargin = 10;
// Rows shown without scrolling; longer lists scroll.
constexpr int kVisibleRows = 6;
} // namespace

CDocTemplateChooser::CDocTemplateChooser(wxWindow* parent, const wxArrayString& descriptions)
    : wxDialog(parent, wxID_ANY, _("Templates"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Select a document template")), 0, wxALL, kMargin);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, descriptions, wxLB_SINGLE);
    // Clamped to 2 to 6 rows: an empty list still gets the height for 2, and 9 entries get 6.
    const int rows = std::min<int>(std::max<int>(static_cast<int>(descriptions.size()), 2), kVisibleRows);
    // One spare row and half as much again for line spacing: 3 rows at a character height of 16
    // give 16 * 4 * 3 / 2 = 96 pixels.
    m_list->SetMinSize(wxSize(-1, m_list->GetCharHeight() * (rows + 1) * 3 / 2));
    if (!descriptions.empty())
        m_list->SetSelection(0);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kMargin);
    SetSizerAndFit(sizer);
    CentreOnParent();
    // A double-click counts as OK. EndModal needs the dialog to be running through ShowModal.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
}

int CDocTemplateChooser::GetSelection() const
{
    return m_list->GetSelection();
}

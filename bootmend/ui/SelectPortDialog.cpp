#include "bootmend/ui/SelectPortDialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// Room a title bar keeps for its close, maximise and minimise buttons and its margins.
constexpr int kTitleButtonsWidth = 120;
} // namespace

CSelectPortDialog::CSelectPortDialog(wxWindow* parent, int port)
    : wxDialog(parent, 120, "KTX4100 Flash Repair")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select Communications Port:"), 0, wxALL, 10);
    const wxString names[] = {"COM1", "COM2", "COM3", "COM4"};
    m_ports = new wxChoice(this, kPortListId, wxDefaultPosition, wxDefaultSize, 4, names);
    m_ports->SetSelection(std::clamp(port - 1, 0, 3));
    sizer->Add(m_ports, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(sizer);
    // The sizer fits the controls only; the title bar would cut the caption short. Leave room for
    // the caption in a bold title font plus the window manager's buttons.
    wxFont titleFont = GetFont();
    titleFont.MakeBold();
    const int captionWidth = GetTextExtent(GetTitle()).x;
    int boldWidth = 0;
    GetTextExtent(GetTitle(), &boldWidth, nullptr, nullptr, nullptr, &titleFont);
    const int wanted = std::max(captionWidth, boldWidth) * 5 / 4 + kTitleButtonsWidth;
    if (GetSize().x < wanted)
        SetSize(wxSize(wanted, GetSize().y));
    SetMinSize(GetSize());
    CentreOnParent();
}

int CSelectPortDialog::Port() const
{
    return m_ports->GetSelection() + 1;
}

#include "bootmend/ui/SelectPortDialog.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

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
    CentreOnParent();
}

int CSelectPortDialog::Port() const
{
    return m_ports->GetSelection() + 1;
}

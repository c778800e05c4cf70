#include "app/ui/CommProgressDialog.h"

#include "platform/ui/WxText.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CCommProgressDialog::CCommProgressDialog(wxWindow* parent)
    : wxDialog(parent, kDialogId, "Controller Communication", wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new wxStaticText(this, kFirstLineId + i, wxString(), wxDefaultPosition, wxSize(320, -1));
        sizer->Add(m_lines[i], 0, wxALL, 4);
    }
    m_bar = new wxGauge(this, kBarId, 100);
    sizer->Add(m_bar, 0, wxALL | wxEXPAND, 4);
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    sizer->Add(m_cancel, 0, wxALL | wxALIGN_RIGHT, 4);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

void CCommProgressDialog::ShowState(const CommProgressState& state)
{
    for (int i = 0; i < 3; ++i)
        m_lines[i]->SetLabel(ToWxText(state.m_text[i]));
    m_bar->Show(state.m_showBar);
    m_bar->SetValue(std::clamp(state.m_percent, 0, 100));
    m_cancel->Show(state.m_showCancel);
}

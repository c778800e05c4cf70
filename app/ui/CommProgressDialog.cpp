#include "app/ui/CommProgressDialog.h"

#include "platform/ui/WxText.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The indicator's two pictures: a lamp that is red until the ports are aligned, then green.
wxPanel* Lamp(wxWindow* parent, int id, const wxColour& colour)
{
    auto* lamp = new wxPanel(parent, id, wxDefaultPosition, wxSize(16, 16), wxBORDER_SIMPLE);
    lamp->SetBackgroundColour(colour);
    return lamp;
}

} // namespace

CCommProgressDialog::CCommProgressDialog(wxWindow* parent, std::function<void()> onCancel)
    : wxDialog(parent, kDialogId, "Controller Communication", wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_onCancel(std::move(onCancel))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new wxStaticText(this, kFirstLineId + i, wxString(), wxDefaultPosition, wxSize(320, -1));
        sizer->Add(m_lines[i], 0, wxALL, 4);
    }
    m_bar = new wxGauge(this, kBarId, 100);
    sizer->Add(m_bar, 0, wxALL | wxEXPAND, 4);
    auto* indicator = new wxBoxSizer(wxHORIZONTAL);
    m_notAligned = Lamp(this, kNotAlignedId, *wxRED);
    m_aligned = Lamp(this, kAlignedId, wxColour(0, 160, 0));
    m_indicatorCaption = new wxStaticText(this, kIndicatorCaptionId, "IRDA Alignment Indicator");
    indicator->Add(m_notAligned, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    indicator->Add(m_aligned, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    indicator->Add(m_indicatorCaption, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(indicator, 0, wxALL, 4);
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    sizer->Add(m_cancel, 0, wxALL | wxALIGN_RIGHT, 4);
    m_indicatorCaption->Hide();
    m_notAligned->Hide();
    m_aligned->Hide();
    SetSizerAndFit(sizer);
    CentreOnParent();
    // Escape and the button both come here; the dialog stays until the operation ends.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
}

void CCommProgressDialog::OnCancel()
{
    m_cancel->Disable();
    m_cancel->Hide();
    m_bar->Hide();
    for (wxStaticText* line : m_lines)
        line->SetLabel(wxString());
    Layout();
    if (m_onCancel)
        m_onCancel();
}

void CCommProgressDialog::ShowState(const CommProgressState& state)
{
    for (int i = 0; i < 3; ++i)
        m_lines[i]->SetLabel(ToWxText(state.m_text[i]));
    m_bar->Show(state.m_showBar);
    m_bar->SetValue(std::clamp(state.m_percent, 0, 100));
    m_cancel->Enable(state.m_showCancel);
    m_cancel->Show(state.m_showCancel);
    m_indicatorCaption->Show(state.m_showIrda);
    if (!state.m_showIrda) {
        m_notAligned->Hide();
        m_aligned->Hide();
    } else if (state.m_irdaState == 0 || state.m_irdaState == 2) {
        // State 1 leaves whichever picture was showing.
        m_notAligned->Show(state.m_irdaState == 0);
        m_aligned->Show(state.m_irdaState == 2);
    }
    Layout();
    Fit();
}

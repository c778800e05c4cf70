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

// The widest decimal digit in the font: the numbers the lines show are sized with it.
// The size the line asks for with the label (left on it).
wxSize LabelSize(wxStaticText& line, const wxString& label)
{
    line.SetLabel(label);
    line.InvalidateBestSize();
    return line.GetBestSize();
}

wxChar WidestDigit(const wxWindow& window)
{
    wxChar widest = '0';
    int widestWidth = 0;
    for (wxChar digit = '0'; digit <= '9'; ++digit) {
        const int width = window.GetTextExtent(wxString(digit)).GetWidth();
        if (width > widestWidth) {
            widest = digit;
            widestWidth = width;
        }
    }
    return widest;
}

std::string WithDigits(const std::string& text, char digit)
{
    std::string result = text;
    std::replace(result.begin(), result.end(), '9', digit);
    return result;
}

} // namespace

std::vector<std::string> CCommProgressDialog::WidestLineTexts()
{
    // Byte counts are printed as signed 32-bit numbers; 9 stands for the font's widest digit.
    return {
        "Transferred 9999999999 of 9999999999 bytes (100.0% complete)",
        "Received 9999999999 of 9999999999 bytes (100.0% complete)",
        "Exporting point-to-point network configuration file...",
        "Exporting point-to-point critical broadcast table...",
        "Ports are aligned when indicator below turns green",
    };
}

CCommProgressDialog::CCommProgressDialog(wxWindow* parent, std::function<void()> onCancel)
    : wxDialog(parent, kDialogId, "Controller Communication", wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_onCancel(std::move(onCancel))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new wxStaticText(this, kFirstLineId + i, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxST_NO_AUTORESIZE);
        sizer->Add(m_lines[i], 0, wxALL, 4);
    }
    // An empty line keeps the height of a written one, so the dialog does not shrink between steps.
    // Measured as the line itself asks for the text: the toolkit adds its own margin to the
    // text's extent.
    const wxChar digit = WidestDigit(*m_lines[0]);
    wxSize widest = LabelSize(*m_lines[0], "Xg");
    for (const std::string& text : WidestLineTexts())
        widest.IncTo(LabelSize(*m_lines[0], ToWxText(WithDigits(text, static_cast<char>(digit)))));
    m_lines[0]->SetLabel(wxString());
    for (wxStaticText* line : m_lines)
        line->SetMinSize(widest);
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
    for (int i = 0; i < 3; ++i) {
        const wxString label = ToWxText(state.m_text[i]);
        if (m_lines[i]->GetLabel() == label)
            continue;
        // A text longer than any foreseen widens the lines rather than being cut.
        const wxSize needed = LabelSize(*m_lines[i], label);
        if (needed.x > m_lines[i]->GetMinSize().x) {
            for (wxStaticText* line : m_lines)
                line->SetMinSize(wxSize(needed.x, line->GetMinSize().y));
        }
    }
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

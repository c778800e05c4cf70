/*
 * Shows one row of the calibration model at a time in 22 text fields and moves text both ways:
 * ShowRow writes the model's texts into the fields, and TakeEdits hands the fields back and
 * reports a refusal. Typed text stays in the fields alone until TakeEdits succeeds, which changing
 * rows, exporting and OK all require first. OK then passes the model's values on through
 * ApplyToRecord.
 */
#include "comm/ui/ManualCalibrationDialog.h"

#include "comm/CalibrationSetup.h"
#include "comm/CalibrationThread.h"
#include "platform/ui/WxText.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

CManualCalibrationDialog::CManualCalibrationDialog(wxWindow* parent, ICalibrationSetup& setup)
    : wxDialog(parent, wxID_ANY, "Manual Calibration"), m_setup(setup), m_model(setup.ApplicationRecord())
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_rows = new wxChoice(this, kChannelList);
    for (const std::string& name : CManualCalibrationModel::RowNames(false))
        m_rows->Append(ToWxText(name));
    m_rows->SetSelection(m_model.Row());
    sizer->Add(m_rows, 0, wxALL | wxEXPAND, 8);

    // Two columns of points, 0 to 10 mA on the left.
    auto* grid = new wxFlexGridSizer(4, wxSize(8, 4));
    constexpr int kRowsPerColumn = 11;
    for (int line = 0; line < kRowsPerColumn; ++line) {
        for (int column = 0; column < 2; ++column) {
            const int point = column * kRowsPerColumn + line;
            grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("%d mA =", point)), 0,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
            // Field ids run from 371 to 392 for points 0 to 21, right up to kImport at 393; one
            // more point would collide with that button.
            auto* edit = new wxTextCtrl(this, kFirstEdit + point, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
            m_edits[static_cast<size_t>(point)] = edit;
            grid->Add(edit);
        }
    }
    // The point beyond 20 mA is the controller's, not edited here.
    m_edits[CalibrationData::kPoints - 1]->Disable();
    sizer->Add(grid, 0, wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kImport, "Import"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kExport, "Export"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, kDefaults, "Defaults"), 0, wxALL, 4);
    // This button has no handler below: wxDialog's own one closes the dialog, without
    // ApplyToRecord.
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALL, 4);
    SetSizerAndFit(sizer);
    CentreOnParent();
    ShowRow();

    m_rows->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnRowChanged(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Transfer(false); }, kImport);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Transfer(true); }, kExport);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            m_model.Defaults();
            ShowRow();
        },
        kDefaults);
}

void CManualCalibrationDialog::ShowRow()
{
    const auto& texts = m_model.Texts();
    for (size_t p = 0; p < m_edits.size(); ++p)
        m_edits[p]->ChangeValue(ToWxText(texts[p]));
}

std::vector<std::string> CManualCalibrationDialog::EditTexts() const
{
    std::vector<std::string> texts;
    for (const wxTextCtrl* edit : m_edits)
        texts.push_back(FromWxText(edit->GetValue()));
    return texts;
}

bool CManualCalibrationDialog::TakeEdits()
{
    const std::string refusal = m_model.TakeTexts(EditTexts());
    if (refusal.empty())
        return true;
    m_setup.ShowWarning(refusal);
    return false;
}

void CManualCalibrationDialog::OnRowChanged()
{
    // The list already shows the new row while the model is still on the old one, so the edits go
    // to the row they were typed for. A refusal puts the list back; SetSelection sends no event,
    // so this method is not entered again.
    if (!TakeEdits()) {
        m_rows->SetSelection(m_model.Row());
        return;
    }
    m_model.SelectRow(m_rows->GetSelection());
    ShowRow();
}

void CManualCalibrationDialog::OnOk()
{
    if (!TakeEdits())
        return;
    m_model.ApplyToRecord();
    EndModal(wxID_OK);
}

void CManualCalibrationDialog::Transfer(bool exporting)
{
    // An import does not take the fields first, so text that would be refused does not block it;
    // ShowRow at the end overwrites whatever was typed.
    if (exporting && !TakeEdits())
        return;
    std::unique_ptr<CCalibrationThread> link = m_setup.NewThread(false);
    if (!link)
        return;
    {
        // The transfer runs here; the windows keep painting but take no input meanwhile.
        wxWindowDisabler disabler;
        wxBusyCursor busy;
        if (exporting)
            m_model.Export(*link);
        else
            m_model.Import(*link);
    }
    ShowRow();
}

/*
 * Shows a folder's name as fixed text and lets the user edit its notes. The OK button runs Accept,
 * which converts the notes and closes the dialog on success; the folder itself is not touched, so
 * the caller reads the result through GetNotes.
 */
#include "workspace/ui/FolderPropertiesDialog.h"

#include "workspace/ui/DialogRefusal.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CFolderPropertiesDialog::CFolderPropertiesDialog(wxWindow* parent, const std::string& name,
                                                 const std::string& notes)
    : wxDialog(parent, wxID_ANY, "Folder Properties"), m_notes(notes)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Folder name:"), 0, wxRIGHT, 8);
    top->Add(new wxStaticText(this, 448, ToWxText(name)), 1);
    sizer->Add(top, 0, wxALL | wxEXPAND, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Notes:"), 0, wxLEFT | wxRIGHT, 10);
    m_notesCtrl =
        new wxTextCtrl(this, 449, ToWxText(notes), wxDefaultPosition, wxSize(320, 140), wxTE_MULTILINE);
    sizer->Add(m_notesCtrl, 1, wxALL | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    // The handler does not skip the event, so the stock OK handling does not run and a refusal
    // keeps the dialog open.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Accept())
                EndDialog(wxID_OK);
        },
        wxID_OK);
    CentreOnParent();
}

bool CFolderPropertiesDialog::Accept()
{
    // Gives nothing when the text cannot be converted exactly; m_notes then keeps its former value
    // instead of a damaged copy.
    const std::optional<std::string> notes = FromWxTextExactly(m_notesCtrl->GetValue());
    if (!notes) {
        DialogCheck check;
        check.m_reason = "The notes hold a character that cannot be stored.";
        ShowRefusal(this, check);
        return false;
    }
    m_notes = *notes;
    return true;
}

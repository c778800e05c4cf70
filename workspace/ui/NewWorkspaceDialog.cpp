/*
 * Asks for a workspace name and a directory and turns them into the path of the new workspace
 * file. The browse button fills in the directory field, which can also be typed into. OK passes
 * both texts to CheckNewWorkspace, and the dialog closes when that check passes.
 */
#include "workspace/ui/NewWorkspaceDialog.h"

#include "workspace/ui/DialogRefusal.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CNewWorkspaceDialog::CNewWorkspaceDialog(wxWindow* parent, const std::string& directory)
    : wxDialog(parent, wxID_ANY, "New Workspace")
{
    // Three columns: label, field and browse button, with the field column taking spare width.
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Workspace name:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_name = new wxTextCtrl(this, 440, wxString(), wxDefaultPosition, wxSize(260, -1));
    grid->Add(m_name, 1, wxEXPAND);
    // Fills the third cell of the first row; without it the directory label would move up beside
    // the name field.
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Directory:"), 0, wxALIGN_CENTRE_VERTICAL);
    m_directory = new wxTextCtrl(this, 441, PathToWx(directory));
    grid->Add(m_directory, 1, wxEXPAND);
    auto* browse = new wxButton(this, 442, wxString::FromUTF8("\xc2\xb7\xc2\xb7\xc2\xb7"), wxDefaultPosition,
                                wxDefaultSize, wxBU_EXACTFIT);
    grid->Add(browse);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxALL | wxEXPAND, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    browse->Bind(wxEVT_BUTTON, &CNewWorkspaceDialog::OnBrowse, this);
    // The event is not skipped, so Accept alone decides whether OK closes the dialog.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (Accept())
                EndDialog(wxID_OK);
        },
        wxID_OK);
    m_name->SetFocus();
    CentreOnParent();
}

bool CNewWorkspaceDialog::Accept()
{
    const NewWorkspaceCheck check =
        CheckNewWorkspace(PathFromWx(m_name->GetValue()), PathFromWx(m_directory->GetValue()));
    if (!check.Passed()) {
        ShowRefusal(this, check);
        return false;
    }
    // The path comes from the check itself, and a refused attempt leaves the earlier one in place.
    m_path = check.m_path;
    return true;
}

void CNewWorkspaceDialog::OnBrowse(wxCommandEvent&)
{
    wxDirDialog chooser(this, "Select a directory for the workspace file", m_directory->GetValue(),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // Cancelling the chooser keeps the directory text as it was.
    if (chooser.ShowModal() == wxID_OK)
        m_directory->SetValue(chooser.GetPath());
}

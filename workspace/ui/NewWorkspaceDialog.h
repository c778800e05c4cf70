#pragma once

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;

// Dialog 224 "New Workspace": a name and a directory make the new workspace file's path.
class CNewWorkspaceDialog : public wxDialog
{
public:
    CNewWorkspaceDialog(wxWindow* parent, const std::string& directory);

    // The check of OK: true with the path set, else the refusal has been shown.
    bool Accept();
    const std::string& GetPath() const { return m_path; }
    wxTextCtrl* NameCtrl() const { return m_name; }
    wxTextCtrl* DirectoryCtrl() const { return m_directory; }

private:
    void OnBrowse(wxCommandEvent& event);

    wxTextCtrl* m_name;
    wxTextCtrl* m_directory;
    std::string m_path;
};

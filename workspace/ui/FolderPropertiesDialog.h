#pragma once

#include <string>
#include <wx/dialog.h>

class wxTextCtrl;

// Dialog 226 "Folder Properties": the folder's name and its notes, which the caller stores.
class CFolderPropertiesDialog : public wxDialog
{
public:
    CFolderPropertiesDialog(wxWindow* parent, const std::string& name, const std::string& notes);

    bool Accept();
    const std::string& GetNotes() const { return m_notes; }
    wxTextCtrl* NotesCtrl() const { return m_notesCtrl; }

private:
    wxTextCtrl* m_notesCtrl;
    std::string m_notes;
};

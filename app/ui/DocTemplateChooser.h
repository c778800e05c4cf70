#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxListBox;

// The choice of a document type for File New when several templates are visible: a list of the
// templates' descriptions with OK and Cancel. The list is laid out by its sizer before it is
// shown, so that GTK never allocates its scroll bar less than the bar's own minimum.
class CDocTemplateChooser : public wxDialog
{
public:
    CDocTemplateChooser(wxWindow* parent, const wxArrayString& descriptions);

    // The chosen row, -1 when none.
    int GetSelection() const;

private:
    wxListBox* m_list = nullptr;
};

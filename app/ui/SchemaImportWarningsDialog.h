#pragma once

#include <wx/dialog.h>

// Dialog 223 "Schema Import Warnings": the constants of an imported schema have changed in the
// controller, and the user chooses which values the new document shows. ShowModal returns the
// id of the button pressed (wxID_CANCEL when the dialog is closed otherwise).
class CSchemaImportWarningsDialog : public wxDialog
{
public:
    static constexpr int kDialogId = 223;
    static constexpr int kCurrentId = wxID_HIGHEST + 223;
    static constexpr int kOriginalId = wxID_HIGHEST + 224;

    explicit CSchemaImportWarningsDialog(wxWindow* parent);
};

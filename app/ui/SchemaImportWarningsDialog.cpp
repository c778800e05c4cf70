/*
 * Lays out a warning with two buttons whose ids double as the dialog's result, so the caller needs
 * nothing but the return value of ShowModal.
 */
#include "app/ui/SchemaImportWarningsDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CSchemaImportWarningsDialog::CSchemaImportWarningsDialog(wxWindow* parent)
    : wxDialog(parent, kDialogId, "Schema Import Warnings")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxRIGHT, 12);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        "The imported schema contains operator and/or engineering constants that have changed from their "
        "initial values.  Would you like to view the schema with the original constant values or the "
        "updated (current) constant values?");
    // Wrapped before SetSizerAndFit measures the text, since otherwise the dialog would grow as
    // wide as the unbroken sentences.
    text->Wrap(380);
    row->Add(text, 1);
    sizer->Add(row, 0, wxALL, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* current = new wxButton(this, kCurrentId, "Current Schema");
    auto* original = new wxButton(this, kOriginalId, "Original Schema");
    buttons->Add(current, 0, wxRIGHT, 12);
    buttons->Add(original);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    // The id is captured by value because the loop variable is gone by the time a button is
    // pressed.
    for (const int id : {kCurrentId, kOriginalId})
        Bind(
            wxEVT_BUTTON,
            [this, id](wxCommandEvent&) {
                SetReturnCode(id);
                EndDialog(id);
            },
            id);
    // Pressing Enter chooses the current values.
    current->SetDefault();
    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

/*
 * Shows a schema's properties in a dialog, four of them editable, and writes the edits back on OK.
 * The constructor fills the controls from the document, and the OK button runs TryApply, which
 * converts and checks all the texts before it stores the first one. Line ends are turned from
 * "\r\n" to "\n" on the way in and back again on the way out.
 */
#include "schema/ui/SchemaPropertiesDialog.h"

#include "platform/ui/WxText.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProperties.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The order title, author, revision, notes is shared by both arrays, the values, m_edits, the
// control ids and the texts in TryApply; a change of order must be made in all of them.
const char* const kLabels[] = {"Title:", "Author:", "Revision:", "Notes:"};
const char* const kNames[] = {"title", "author", "revision", "notes"};

// The model keeps Windows line ends; the edit control uses "\n".
wxString ToEdit(const std::string& text)
{
    wxString shown = ToWxText(text);
    shown.Replace("\r\n", "\n");
    return shown;
}
} // namespace

CSchemaPropertiesDialog::CSchemaPropertiesDialog(wxWindow* parent, CSchemaDoc& doc)
    : wxDialog(parent, 212, "Schema Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_doc(doc)
{
    // The default way to report a refused text; SetRefusalSink replaces it, for instance where no
    // message box may open.
    m_refuse = [this](const std::string& text) {
        wxMessageBox(ToWxText(text), "Schema Properties", wxOK | wxICON_EXCLAMATION, this);
    };
    const CSchemaProperties& p = doc.GetProperties();
    const std::string values[] = {p.GetTitle(), p.GetAuthor(), p.GetRevision(), p.GetNotes()};
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1, 1);
    // Rows count from 0, so row 3 is the notes, the one field that gains height when the dialog
    // grows.
    grid->AddGrowableRow(3, 1);
    for (int i = 0; i < 4; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, kLabels[i]), 0,
                  i == 3 ? int{wxTOP} : int{wxALIGN_CENTER_VERTICAL}, 4);
        const long style = i == 3 ? wxTE_MULTILINE : 0;
        // The ids must stay consecutive: i = 3 gives 423, which is ID_NOTES.
        m_edits[i] = new wxTextCtrl(this, ID_TITLE + i, ToEdit(values[i]), wxDefaultPosition,
                                    i == 3 ? wxSize(340, 110) : wxSize(340, -1), style);
        grid->Add(m_edits[i], 1, wxEXPAND);
    }
    const struct
    {
        int id;
        const char* label;
        std::string value;
    } facts[] = {
        {ID_VERSION, "Version:", p.GetVersionText()},
        {ID_CREATED, "Created:", CSchemaProperties::FormatDate(p.GetCreationDate())},
        {ID_MODIFIED, "Last modified:", CSchemaProperties::FormatDate(p.GetLastModifiedDate())},
        {ID_DOWNLOADED, "Downloaded:",
         p.WasDownloaded() ? CSchemaProperties::FormatDate(p.GetDownloadDate()) : std::string()},
    };
    for (const auto& f : facts) {
        grid->Add(new wxStaticText(this, wxID_ANY, f.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, f.id, ToWxText(f.value)), 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // The handler does not skip the event, so the dialog's own OK handling does not run and a
    // refused text leaves the dialog open.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            if (TryApply())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CSchemaPropertiesDialog::TryApply()
{
    std::string texts[4];
    for (int i = 0; i < 4; ++i) {
        wxString typed = m_edits[i]->GetValue();
        // Restored before the length check, because each line break takes two bytes in the stored
        // text: "a\nb" counts as 4.
        typed.Replace("\n", "\r\n");
        const auto bytes = FromWxTextExactly(typed);
        const std::string name = kNames[i];
        if (!bytes) {
            m_refuse("The " + name +
                     " holds a character that schema files cannot store. Use characters of the Western "
                     "character set.");
        } else if (bytes->size() > CSchemaProperties::kMaxTextLength) {
            m_refuse("The " + name + " is too long: a schema file stores at most 65,535 characters.");
        } else {
            texts[i] = *bytes;
            continue;
        }
        // Reached only after a refusal. Focus goes to the first offending field, and the document
        // is still untouched.
        m_edits[i]->SetFocus();
        return false;
    }
    CSchemaProperties& p = m_doc.GetProperties();
    p.SetTitle(texts[0]);
    p.SetAuthor(texts[1]);
    p.SetRevision(texts[2]);
    p.SetNotes(texts[3]);
    m_doc.SetModifiedFlag(true);
    return true;
}

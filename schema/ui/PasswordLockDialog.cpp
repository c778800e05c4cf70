/*
 * Collects a password change and two lock flags, has SchemaLockEdit judge them and writes them to
 * the document. TryApply works in a fixed order: convert the texts, read the check boxes, check,
 * ask if a password would go, and Apply last. Each early return therefore comes before Apply and
 * leaves the dialog open. The character refusal and the removal question use replaceable hooks,
 * while the two password errors go through ReportErrorById.
 */
#include "schema/ui/PasswordLockDialog.h"

#include "platform/Reporting.h"
#include "platform/ui/WxText.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaLockEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CPasswordLockDialog::CPasswordLockDialog(wxWindow* parent, CSchemaDoc& doc)
    : wxDialog(parent, 214, "Schema Password"), m_doc(doc)
{
    m_refuse = [this](const std::string& text) {
        wxMessageBox(ToWxText(text), "Schema Password", wxOK | wxICON_EXCLAMATION, this);
    };
    m_ask = [this](const std::string& question) {
        return wxMessageBox(ToWxText(question), "Schema Password", wxYES_NO | wxICON_WARNING, this) == wxYES;
    };
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1, 1);
    // Controls are created from top to bottom because wxWidgets takes the Tab order from the order
    // of creation.
    auto addEdit = [&](int id, const char* label, const std::string& value) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit =
            new wxTextCtrl(this, id, ToWxText(value), wxDefaultPosition, wxSize(180, -1), wxTE_PASSWORD);
        edit->SetMaxLength(CSchemaDoc::kMaxPasswordLength);
        grid->Add(edit, 1, wxEXPAND);
        return edit;
    };
    m_old = addEdit(ID_OLD, "Old password:", SchemaLockEdit::InitialOldBoxText(doc));
    m_new = addEdit(ID_NEW, "New password:", "");
    m_reenter = addEdit(ID_REENTER, "Re-enter new password:", "");
    m_lockSimulation = new wxCheckBox(this, ID_LOCK_SIMULATION, "Lock schema simulation");
    m_lockSimulation->SetValue(doc.IsSimulationLocked());
    m_lockExport = new wxCheckBox(this, ID_LOCK_EXPORT, "Lock schema export to controller");
    m_lockExport->SetValue(doc.IsExportLocked());
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(m_lockSimulation, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(m_lockExport, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The event is not skipped, so wxDialog's own OK handling does not run and a refused
            // entry keeps the dialog open.
            if (TryApply())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CPasswordLockDialog::TryApply()
{
    SchemaLockEntry entry;
    // Pairing each box with its field lets one loop convert all three, and the focus lands on the
    // first box that fails.
    const std::pair<wxTextCtrl*, std::string*> boxes[] = {
        {m_old, &entry.oldPassword}, {m_new, &entry.newPassword}, {m_reenter, &entry.reentered}};
    for (const auto& [edit, field] : boxes) {
        const auto bytes = FromWxTextExactly(edit->GetValue());
        if (!bytes) {
            // The file and the unlock prompt compare bytes: such a password could never be typed again.
            m_refuse("A password may only hold letters, digits and signs of the Western character set.");
            edit->SetFocus();
            return false;
        }
        *field = *bytes;
    }
    entry.simulationLock = m_lockSimulation->GetValue();
    entry.exportLock = m_lockExport->GetValue();
    switch (SchemaLockEdit::Check(m_doc, entry)) {
    case SchemaLockCheck::oldPasswordInvalid:
        ReportErrorById(SchemaLockEdit::kMsgOldPasswordInvalid);
        return false;
    case SchemaLockCheck::newPasswordsDiffer:
        ReportErrorById(SchemaLockEdit::kMsgNewPasswordsDiffer);
        return false;
    // Answering no returns with the typed texts still in the boxes; answering yes goes on to Apply
    // just as an accepted entry does.
    case SchemaLockCheck::confirmRemoval:
        if (!m_ask(SchemaLockEdit::kRemoveQuestion))
            return false;
        break;
    case SchemaLockCheck::accepted:
        break;
    }
    SchemaLockEdit::Apply(m_doc, entry);
    return true;
}

/*
 * Ties the framework's document to the headless schema model. Two modified flags are kept, the
 * framework's and the model's: the observer carries the model's flag over to the framework, Modify
 * sets both, and IsModified is true when either is. Saving and auto-save turn the model into bytes
 * and hand them to CDocumentSaveRules; opening loads the model, gives it its path and then repairs
 * its wiring. Editing commands change the model first and update the views last.
 */
#include "app/ui/SchemaDocument.h"

#include "app/DocumentSaveRules.h"
#include "app/FileExceptionReport.h"
#include "app/SchemaDocCommands.h"
#include "app/SchemaHMIDoc.h"
#include "app/UserPrompts.h"
#include "app/ui/QuillstoneApp.h"
#include "platform/ArchiveException.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/SchemaFileError.h"

#include <exception>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(CSchemaDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CSchemaHMIDocument, CSchemaDocument);

namespace {
const char* kFailedToSave = "Failed to save document.";
} // namespace

CSchemaDocument::CSchemaDocument() : CSchemaDocument(std::make_unique<CSchemaDoc>()) {}

CSchemaDocument::CSchemaDocument(std::unique_ptr<CSchemaDoc> model) : m_model(std::move(model))
{
    Bind(wxEVT_MENU, &CSchemaDocument::OnSelectAll, this, WxId(cmd::SelectAll));
    Bind(wxEVT_MENU, &CSchemaDocument::OnDelete, this, WxId(cmd::Delete));
    Bind(wxEVT_MENU, &CSchemaDocument::OnRemoveDisconnected, this, WxId(cmd::RemoveDisconnectedSignals));
    for (int id : {WxId(cmd::SelectAll), WxId(cmd::Delete), WxId(cmd::RemoveDisconnectedSignals)})
        Bind(wxEVT_UPDATE_UI, &CSchemaDocument::OnUpdateEditCommand, this, id);
    BindSettingsCommands();
    // Edits change the schema's own flag (a drag, a property, a paste): the title and the tab
    // show the "*" as soon as the close question would count the change.
    m_model->SetModifiedObserver([this](bool modified) {
        // Calls the base class's Modify, not the override, which would write the flag back into
        // the model that is just reporting it.
        if (wxDocument::IsModified() != modified)
            wxDocument::Modify(modified);
    });
}

CSchemaDocument::~CSchemaDocument()
{
    // The observer holds this, so it is detached while the document is still whole.
    m_model->SetModifiedObserver(nullptr);
}

// Only the model differs: the shared constructor gives it the same command bindings and observer.
CSchemaHMIDocument::CSchemaHMIDocument() : CSchemaDocument(std::make_unique<CSchemaHMIDoc>()) {}

bool CSchemaDocument::IsHMI() const
{
    return m_model->IsHMI();
}

bool CSchemaDocument::OnNewDocument()
{
    return wxDocument::OnNewDocument();
}

bool CSchemaDocument::IsModified() const
{
    return wxDocument::IsModified() || m_model->IsModified();
}

void CSchemaDocument::Modify(bool modified)
{
    // Both flags must change: clearing just one would leave IsModified true.
    m_model->SetModifiedFlag(modified);
    wxDocument::Modify(modified);
}

bool CSchemaDocument::OnSaveModified()
{
    if (!IsModified())
        return true;
    std::string question = "Save changes to " + PathFromWx(GetUserReadableName()) + "?";
    // Yes returns the result of Save, so a failed save also stops the close and keeps the edits.
    // No clears both flags, and the changes no longer count as unsaved. Cancel falls through to
    // false.
    switch (CQuillstoneApp::Get().Prompts().AskYesNoCancel(question)) {
    case SaveAnswer::Yes:
        return Save();
    case SaveAnswer::No:
        Modify(false);
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool CSchemaDocument::DoSaveDocument(const wxString& file)
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    const bool wasModified = IsModified();
    DocumentSaveResult result;
    try {
        wxBusyCursor wait;
        // The bytes are complete before Save is called: if making them throws, the save rules are
        // not reached. The catch turns an exception into the same result as a reported failure, so
        // one branch below handles both.
        result = CDocumentSaveRules::Save(PathFromWx(file), m_model->SaveToCheckedBytes(PathFromWx(file)),
                                          app.Preferences());
    } catch (const std::exception& e) {
        result.m_written = false;
        result.m_error = e.what();
    }
    if (!result.m_written) {
        // Writing the bytes cleared the schema's own flag; nothing was saved.
        Modify(wasModified);
        // The system's reason tells the user what to change (permissions, space, the name).
        app.Prompts().ShowWarning(result.m_error.empty()
                                      ? std::string(kFailedToSave)
                                      : std::string(kFailedToSave) + "\n" + result.m_error);
        return false;
    }
    // Message lines name the document by the path it was saved under.
    m_model->SetPathName(PathFromWx(file));
    return true;
}

bool CSchemaDocument::SaveRecoveryCopy()
{
    // An untitled document has only a made-up name, not a path.
    wxString path = GetFilename();
    if (!GetDocumentSaved() || path.empty() || !IsModified())
        return false;
    CQuillstoneApp& app = CQuillstoneApp::Get();
    CPreferencesData& prefs = app.Preferences();
    // The flag is raised in the preferences object that Save receives and put back on success and
    // on a caught exception alike. A caller that had already set it finds it still set.
    bool wasInProgress = prefs.m_autoSaveInProgress != 0;
    prefs.m_autoSaveInProgress = 1;
    DocumentSaveResult result;
    try {
        result =
            CDocumentSaveRules::Save(PathFromWx(path), m_model->SaveToCheckedBytes(PathFromWx(path)), prefs);
    } catch (const std::exception&) {
        result.m_written = false;
    }
    prefs.m_autoSaveInProgress = wasInProgress ? 1 : 0;
    // The document itself is not saved: it stays modified.
    Modify(true);
    return result.m_written;
}

bool CSchemaDocument::DoOpenDocument(const wxString& file)
{
    try {
        wxBusyCursor wait;
        m_model->LoadFromFile(PathFromWx(file));
    } catch (const CSchemaFileError& e) {
        // The framework's file-error message for the path, then the reason the reader gave.
        std::string text = CFileExceptionReport::MessageText(e.GetMessageId(), PathFromWx(file));
        const std::string reason = e.what();
        // With both texts the reason goes on a second line; with only one, that one stands alone
        // without a stray line break.
        if (!reason.empty())
            text = text.empty() ? reason : text + "\n" + reason;
        CQuillstoneApp::Get().Prompts().ShowWarning(text);
        return false;
    }
    m_model->SetPathName(PathFromWx(file));
    RepairBadWiring();
    return true;
}

void CSchemaDocument::RepairBadWiring()
{
    CSchemaDocCommands::RepairBadWiring(*m_model, CQuillstoneApp::Get().Prompts());
}

bool CSchemaDocument::OnCloseDocument()
{
    CQuillstoneApp& app = CQuillstoneApp::Get();
    // An untitled document stops at the first two tests. The preferences are written only when
    // DiscardRecoveryCopy returns true.
    if (GetDocumentSaved() && !GetFilename().empty() &&
        CDocumentSaveRules::DiscardRecoveryCopy(PathFromWx(GetFilename()), app.Preferences()))
        app.SavePreferences();
    return wxDocument::OnCloseDocument();
}

void CSchemaDocument::DeleteSelection()
{
    // The views redraw from the model, so it has to be changed before UpdateAllViews.
    CSchemaDocCommands::DeleteSelection(*m_model);
    Modify(true);
    UpdateAllViews();
}

void CSchemaDocument::RemoveDisconnectedSignals()
{
    CSchemaDocCommands::RemoveDisconnectedSignals(*m_model);
    Modify(true);
    UpdateAllViews();
}

void CSchemaDocument::OnSelectAll(wxCommandEvent&)
{
    m_model->SelectAll();
    // Index 0 exists only when there is an object; in an empty schema the current index is left as
    // it was. Selecting does not mark the document modified.
    if (m_model->GetObjectCount() > 0)
        m_model->SetCurrentObjectIndex(0);
    UpdateAllViews();
}

void CSchemaDocument::OnDelete(wxCommandEvent&)
{
    DeleteSelection();
}

void CSchemaDocument::OnRemoveDisconnected(wxCommandEvent&)
{
    RemoveDisconnectedSignals();
}

void CSchemaDocument::OnUpdateEditCommand(wxUpdateUIEvent& event)
{
    // Serves all three edit commands, so a locked schema disables Select All as well as the two
    // that remove objects.
    event.Enable(!m_model->IsLocked());
}

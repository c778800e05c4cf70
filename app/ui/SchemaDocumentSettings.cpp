/*
 * Connects the document's settings, printing and mail commands to handlers that act on the whole
 * schema. Binding pairs each command with its own action and with one shared update handler for
 * its menu state. The handlers test the model's lock again themselves, so a command that arrives
 * by some other path still does nothing on a locked schema. The dialogs are given the model
 * itself, and an OK result is what marks the document modified. Printing and previewing leave that
 * mark alone.
 */
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/UserPrompts.h"
#include "app/ui/SchemaPrinting.h"
#include "platform/DesktopLauncher.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/ControllerOptionsSheet.h"
#include "schema/ui/PasswordLockDialog.h"
#include "schema/ui/SchemaPropertiesDialog.h"

#include <wx/app.h>
#include <wx/filefn.h>

// The settings dialogs and printing act on the whole document; all are closed to a locked one.
void CSchemaDocument::BindSettingsCommands()
{
    Bind(wxEVT_MENU, &CSchemaDocument::OnControllerOptions, this, WxId(cmd::ControllerOptions));
    Bind(wxEVT_MENU, &CSchemaDocument::OnSchemaProperties, this, WxId(cmd::SchemaProperties));
    Bind(wxEVT_MENU, &CSchemaDocument::OnPasswordLock, this, WxId(cmd::PasswordLock));
    const int printing[] = {WxId(cmd::Print), WxId(cmd::PrintDirect), WxId(cmd::PrintPreview),
                            WxId(cmd::PrintOperatorProperties), WxId(cmd::PreviewOperatorProperties)};
    // The five print commands share one handler, which tells them apart by the event's id. An id
    // added to this array also needs a case in OnPrint, or it acts as a plain print with the
    // dialog.
    for (int id : printing)
        Bind(wxEVT_MENU, &CSchemaDocument::OnPrint, this, id);
    for (int id : {WxId(cmd::ControllerOptions), WxId(cmd::SchemaProperties), WxId(cmd::PasswordLock)})
        Bind(wxEVT_UPDATE_UI, &CSchemaDocument::OnUpdateEditCommand, this, id);
    for (int id : printing)
        Bind(wxEVT_UPDATE_UI, &CSchemaDocument::OnUpdateEditCommand, this, id);
    Bind(wxEVT_MENU, &CSchemaDocument::OnSendMail, this, WxId(cmd::SendMail));
    Bind(wxEVT_UPDATE_UI, &CSchemaDocument::OnUpdateEditCommand, this, WxId(cmd::SendMail));
}

void CSchemaDocument::OnSendMail(wxCommandEvent&)
{
    if (m_model->IsLocked())
        return;
    // The mail program attaches the file on disk: what it sends is what was saved.
    const std::string path = PathFromWx(GetFilename());
    // Three cases end here: a document never given a file name, one with unsaved edits, and one
    // whose file has since been moved or deleted.
    if (path.empty() || IsModified() || !wxFileExists(GetFilename())) {
        CQuillstoneApp::Get().Prompts().ShowWarning("Save the schema before sending it: the mail program "
                                                    "attaches the file as it is on disk.");
        return;
    }
    // An empty result counts as success. Any other text is the reason and is appended to the
    // warning.
    const std::string failure = CQuillstoneApp::Get().Launcher().Run({"xdg-email", "--attach", path});
    if (!failure.empty())
        CQuillstoneApp::Get().Prompts().ShowWarning("The schema could not be handed to a mail program.  " +
                                                    failure);
}

wxWindow* CSchemaDocument::DialogParent() const
{
    // A document without a window of its own falls back to the application's top window, so its
    // dialogs still get an owner.
    if (wxWindow* window = GetDocumentWindow())
        return window;
    return wxTheApp->GetTopWindow();
}

void CSchemaDocument::OnControllerOptions(wxCommandEvent&)
{
    if (m_model->IsLocked())
        return;
    m_model->RebuildMenuLists();
    CControllerOptionsSheet sheet(DialogParent(), *m_model, PathFromWx(GetUserReadableName()));
    if (sheet.ShowModal() != wxID_OK)
        return;
    // The broadcasters' latency feeds the network tables of every place the schema stands in a
    // workspace; workspaces refresh them when they are open.
    if (sheet.LatencyChanged())
        OnBroadcastLatencyChanged();
    // OK marks the document modified even when no option was changed.
    Modify(true);
    UpdateAllViews();
}

void CSchemaDocument::OnSchemaProperties(wxCommandEvent&)
{
    if (m_model->IsLocked())
        return;
    CSchemaPropertiesDialog dialog(DialogParent(), *m_model);
    if (dialog.ShowModal() == wxID_OK)
        Modify(true);
}

void CSchemaDocument::OnPasswordLock(wxCommandEvent&)
{
    if (m_model->IsLocked())
        return;
    CPasswordLockDialog dialog(DialogParent(), *m_model);
    if (dialog.ShowModal() == wxID_OK)
        Modify(true);
}

void CSchemaDocument::OnPrint(wxCommandEvent& event)
{
    if (m_model->IsLocked())
        return;
    const int id = event.GetId();
    // Two independent choices are read from the id. PreviewOperatorProperties sets both flags,
    // PrintPreview sets only preview, and Print sets neither. PrintDirect also sets neither and
    // differs from Print only in passing false for the prompt.
    const bool properties =
        id == WxId(cmd::PrintOperatorProperties) || id == WxId(cmd::PreviewOperatorProperties);
    const bool preview = id == WxId(cmd::PrintPreview) || id == WxId(cmd::PreviewOperatorProperties);
    const std::string title = PathFromWx(GetUserReadableName());
    if (preview)
        ShowSchemaPrintPreview(DialogParent(), *m_model, title, properties);
    else
        PrintSchema(DialogParent(), *m_model, title, properties, id != WxId(cmd::PrintDirect));
}

void CSchemaDocument::OnBroadcastLatencyChanged()
{
    // The schema is named by its file path, so a document that has no file yet passes an empty
    // one.
    CQuillstoneApp::Get().RefreshSchemaNetworks(PathFromWx(GetFilename()), true);
}

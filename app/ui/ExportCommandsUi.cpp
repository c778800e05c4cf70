/*
 * Carries a schema export from a menu command or a workspace node to the controller commands, by
 * packing what the export needs from the document into a set of callbacks. Both routes start from
 * the same source and add their own simulation check and station choice: the active view asks
 * through the workspace hooks, while a workspace node is itself the station. The node route may
 * open the document just for the export, and then also passes along how to save and close it. Most
 * callbacks hold the document directly, so it must stay open while they can still be called; the
 * cancel callback checks that first.
 */
#include "app/ui/ExportCommandsUi.h"

#include "app/BuildCommand.h"
#include "app/ControllerCommands.h"
#include "app/ExportStampUndo.h"
#include "app/WorkspaceCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "app/ui/WorkspaceHostUi.h"
#include "app/ui/WorkspaceWindowCommands.h"
#include "platform/Reporting.h"
#include "platform/ui/SmallDialogs.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "res/CommandIds.h"
#include "schema/SchemaDoc.h"
#include "workspace/NodeItem.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int kInvalidPassword = 28685;

// Null without a manager, without a current view, or when the current view is of another kind;
// callers treat all three alike.
CSchemaView* ActiveSchemaView(wxDocManager* manager)
{
    return manager ? dynamic_cast<CSchemaView*>(manager->GetCurrentView()) : nullptr;
}

// The checks and preparation both exports share, on the document.
CControllerCommands::ExportSource SourceFor(CQuillstoneApp& app, CSchemaDocument& document)
{
    CControllerCommands::ExportSource source;
    source.m_unlock = [&app, &document] {
        // An unlocked document passes without a prompt; a locked one asks on each call until the
        // password has been accepted.
        return !document.Model().IsExportLocked() || AskSchemaPassword(app.GetTopWindow(), document);
    };
    source.m_hasGenerators = [&document] { return document.Model().HasGenerators(); };
    source.m_clearMessages = [] { MessageSink().ClearMessageWindow(); };
    source.m_refreshNetworks = [&app](CNodeItem& node) {
        if (app.IsWorkspaceOpen())
            app.WorkspaceCommands().RefreshNodeNetworks(node, false);
    };
    // Shared by the prepare and cancel callbacks, which may be copied and outlive this function.
    // The optional stays empty until a preparation has started, which is how a cancel before that
    // point knows there is nothing to take back.
    auto undo = std::make_shared<std::optional<CExportStampUndo>>();
    source.m_prepare = [&app, &document, undo](CNodeItem* node, SchemaExportJob& job) {
        wxBusyCursor busy;
        // Taken before PrepareExport changes the document, so it holds the state to return to. A
        // repeated preparation replaces the earlier record.
        undo->emplace(document.Model());
        const bool ready = app.PrepareExport(document, node, job);
        if (ready)
            (*undo)->Prepared(document.Model());
        // Runs after a failed preparation too, since that may already have changed what the views
        // show.
        document.UpdateAllViews();
        return ready;
    };
    // A cancelled export downloaded nothing: the document, when it is still open, takes back the
    // download date and the modified flag the preparation gave it.
    source.m_onCancelled = [&app, document = &document, undo] {
        wxDocManager* manager = app.DocManager();
        if (!manager || !undo->has_value())
            return;
        const auto open = manager->GetDocumentsVector();
        // The pointer is only compared here, not followed, because the document may have been
        // closed and deleted since the export began.
        if (std::find(open.begin(), open.end(), document) == open.end())
            return;
        if ((*undo)->Undo(document->Model())) {
            // The model and wx each keep a modified flag; this brings the wx one back in line with
            // the restored model.
            document->Modify(document->Model().IsModified());
            document->UpdateAllViews();
        }
    };
    return source;
}

void ExportActiveView(CQuillstoneApp& app, bool enableImport)
{
    CSchemaView* view = ActiveSchemaView(app.DocManager());
    CSchemaDocument* document = view ? view->Document() : nullptr;
    if (!document)
        return;
    CControllerCommands::ExportSource source = SourceFor(app, *document);
    source.m_isSimulating = [view] { return view->IsSimulating(); };
    const std::string path = PathFromWx(document->GetFilename());
    // The station choice the Process command uses; outside a workspace there is none.
    CBuildCommand::Hooks hooks;
    // Fills the hooks and returns the slot in which the chosen node is left. The callback below
    // refers to the local hooks, so it must not be called after this function returns.
    const std::shared_ptr<CNodeItem*> chosen = app.AddWorkspaceStationHooks(hooks, path);
    source.m_chooseStation = [&hooks, chosen](CNodeItem*& node) {
        node = nullptr;
        IWorkspaceQueries* queries = nullptr;
        // Without a hook the result is true with a null node, so the export goes on without a
        // station. With a hook that returns false, the result is false. Otherwise the node is read
        // from the slot.
        if (!hooks.chooseStation || !hooks.chooseStation(queries))
            return !hooks.chooseStation;
        node = chosen ? *chosen : nullptr;
        return true;
    };
    app.ControllerCommands().ExportSchema(enableImport, source);
}

void ExportNode(CQuillstoneApp& app, CNodeItem& node, bool enableImport)
{
    const std::string* nodePath = node.DocumentPath();
    if (!nodePath)
        return;
    // A copy, because opening may change the path; the node is then given the new one, so that it
    // keeps pointing at the document that was opened.
    std::string path = *nodePath;
    bool wasOpen = false;
    auto* document = dynamic_cast<CSchemaDocument*>(app.WorkspaceHost().OpenWorkspaceDocument(path, true, wasOpen));
    if (!document)
        return;
    if (path != *nodePath)
        node.SetDocumentPath(path);
    CControllerCommands::ExportSource source = SourceFor(app, *document);
    source.m_isSimulating = [document] {
        auto* view = dynamic_cast<CSchemaView*>(document->GetFirstView());
        return view && view->IsSimulating();
    };
    source.m_chooseStation = [&node](CNodeItem*& chosen) {
        chosen = &node;
        return true;
    };
    // A document opened only for the export goes again, whatever became of it; what was not
    // saved is dropped.
    CControllerCommands::HiddenDocument opened;
    opened.m_save = [document] { document->Save(); };
    opened.m_close = [&app, document, path] {
        // Clearing the flag first keeps the close from finding unsaved changes to ask about.
        document->Modify(false);
        app.WorkspaceHost().CloseHiddenDocument(path);
    };
    // A document that was already open gets a null pointer, so the export leaves it open.
    // Otherwise the pointer is to a local and is good only during this call.
    app.ControllerCommands().ExportStation(enableImport, std::move(source), wasOpen ? nullptr : &opened);
}

} // namespace

bool AskSchemaPassword(wxWindow* parent, CSchemaDocument& document)
{
    CPasswordDialog dialog(parent, PathToWx(PathFromWx(document.GetUserReadableName())) + " is locked.",
                           CSchemaDoc::kMaxPasswordLength);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // One attempt per call: a wrong password is reported and ends in false, while Cancel returns
    // false without a message.
    if (document.Model().UnlockWithPassword(FromWxText(dialog.GetPassword())))
        return true;
    ReportErrorById(kInvalidPassword);
    return false;
}

void CExportCommandsUi::Install(CQuillstoneApp& app)
{
    wxFrame* frame = app.MainFrame();
    if (!frame)
        return;
    // The flag is captured by value, as the pairs are temporaries that end with the loop while the
    // handlers stay bound.
    for (const auto& [id, enableImport] :
         {std::pair{cmd::ExportEnableImport, true}, std::pair{cmd::ExportDisableImport, false}}) {
        frame->Bind(
            wxEVT_MENU, [&app, enableImport](wxCommandEvent&) { ExportActiveView(app, enableImport); }, WxId(id));
        frame->Bind(
            wxEVT_UPDATE_UI,
            [&app](wxUpdateUIEvent& event) { event.Enable(ActiveSchemaView(app.DocManager()) != nullptr); },
            WxId(id));
    }
    app.WorkspaceWindows().GetHooks().exportSchema = [&app](CNodeItem& node, bool enableImport) {
        ExportNode(app, node, enableImport);
    };
}

/*
 * Ties the Process menu command to the build and leads from a message back to the schema objects
 * it names. The command takes the active view's document, gives CBuildCommand its model and a set
 * of hooks, and then refreshes the document's views.
 */
#include "app/ui/BuildCommandUi.h"

#include "app/BuildCommand.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/SchemaDoc.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace {

CSchemaView* ActiveSchemaView(wxDocManager& docManager)
{
    // Null both when no view is active and when the active one is of another kind; the callers
    // rely on this.
    return dynamic_cast<CSchemaView*>(docManager.GetCurrentView());
}

} // namespace

void CBuildCommandUi::Install(wxFrame& mainFrame, wxDocManager& docManager)
{
    // The handlers keep this pointer after Install returns, so the document manager must outlive
    // their use.
    wxDocManager* manager = &docManager;
    mainFrame.Bind(
        wxEVT_MENU,
        [manager](wxCommandEvent&) {
            CSchemaView* view = ActiveSchemaView(*manager);
            CSchemaDocument* document = view != nullptr ? view->Document() : nullptr;
            if (document == nullptr)
                return;
            wxBusyCursor busy;
            // A schema outside a workspace is processed without a station.
            CBuildCommand::Hooks hooks;
            CQuillstoneApp::Get().AddWorkspaceStationHooks(hooks, PathFromWx(document->GetFilename()));
            hooks.isSimulating = [view] { return view->IsSimulating(); };
            hooks.stopSimulation = [view] { view->StopSimulation(); };
            CBuildCommand::Run(document->Model(), PathFromWx(document->GetFilename()), hooks);
            document->UpdateAllViews();
        },
        WxId(cmd::Process));
    mainFrame.Bind(
        wxEVT_UPDATE_UI,
        [manager](wxUpdateUIEvent& event) { event.Enable(ActiveSchemaView(*manager) != nullptr); },
        WxId(cmd::Process));
}

void CBuildCommandUi::LocateMessageRecord(const CMessageRecord& record, wxDocument* document)
{
    auto* schema = dynamic_cast<CSchemaDocument*>(document);
    if (schema == nullptr)
        return;
    const std::optional<CRect> located = schema->Model().LocateMessageObjects(record);
    if (located)
        if (auto* view = dynamic_cast<CSchemaView*>(schema->GetFirstView()))
            view->ScrollIntoView(*located);
    // Runs even when no rectangle was found; in that case only the scrolling is left out.
    schema->UpdateAllViews();
}

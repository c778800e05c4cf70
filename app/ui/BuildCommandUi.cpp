#include "app/ui/BuildCommandUi.h"

#include "app/BuildCommand.h"
#include "app/ui/CommandIds.h"
#include "app/ui/SchemaCanvasView.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/WxText.h"
#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProcessing.h"
#include "schema/ui/SchemaCanvas.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace {

CSchemaCanvasView* ActiveSchemaView(wxDocManager& docManager)
{
    return dynamic_cast<CSchemaCanvasView*>(docManager.GetCurrentView());
}

} // namespace

void CBuildCommandUi::Install(wxFrame& mainFrame, wxDocManager& docManager)
{
    wxDocManager* manager = &docManager;
    mainFrame.Bind(
        wxEVT_MENU,
        [manager](wxCommandEvent&) {
            CSchemaCanvasView* view = ActiveSchemaView(*manager);
            auto* document = view != nullptr ? dynamic_cast<CSchemaDocument*>(view->GetDocument()) : nullptr;
            if (document == nullptr)
                return;
            wxBusyCursor busy;
            // No view simulates yet and no workspace exists: the simulation stop and the station
            // choice join here (a schema outside a workspace is processed without a station).
            CBuildCommand::Hooks hooks;
            CBuildCommand::Run(document->Model(), PathFromWx(document->GetFilename()), hooks);
            document->UpdateAllViews();
        },
        cmd::Process);
    mainFrame.Bind(
        wxEVT_UPDATE_UI,
        [manager](wxUpdateUIEvent& event) { event.Enable(ActiveSchemaView(*manager) != nullptr); },
        cmd::Process);
}

void CBuildCommandUi::LocateMessageRecord(const CMessageRecord& record, wxDocument* document)
{
    auto* schema = dynamic_cast<CSchemaDocument*>(document);
    if (schema == nullptr)
        return;
    const std::optional<CRect> located = schema->Model().LocateMessageObjects(record);
    if (located) {
        auto* view = dynamic_cast<CSchemaCanvasView*>(schema->GetFirstView());
        wxScrolledWindow* canvas = view != nullptr ? view->Canvas() : nullptr;
        if (canvas != nullptr) {
            int unitX = 1, unitY = 1;
            canvas->GetScrollPixelsPerUnit(&unitX, &unitY);
            unitX = unitX > 0 ? unitX : 1;
            unitY = unitY > 0 ? unitY : 1;
            const wxPoint start = canvas->GetViewStart();
            const wxSize size = canvas->GetClientSize();
            const std::optional<CPoint> target = CSchemaProcessing::ComputeLocateScroll(
                *located, CPoint{size.x, size.y}, CPoint{start.x * unitX, start.y * unitY});
            if (target)
                canvas->Scroll(target->x / unitX, target->y / unitY);
        }
        if (view != nullptr && view->GetFrame() != nullptr)
            view->GetFrame()->Raise();
    }
    schema->UpdateAllViews();
}

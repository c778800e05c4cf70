/*
 * Joins a schema document to the canvas that shows and edits it. OnCreate builds the child frame,
 * then the canvas on the document's model, and binds the canvas's command ranges to the view. From
 * then on menu events go through the view to the canvas, and a change comes back through the
 * document's UpdateAllViews to OnUpdate, which repaints. Until OnCreate has got that far m_canvas
 * is null, and the handlers allow for it.
 */
#include "app/ui/SchemaCanvasView.h"

#include "app/ui/ChildFrame.h"
#include "app/ui/CommandIds.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/WxText.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/SchemaCanvas.h"

#include <wx/dc.h>
#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(CSchemaCanvasView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CSchemaHMICanvasView, CSchemaCanvasView);

namespace {
// Perpendicular wins over orthogonal, so the two mode flags are not set together: with both
// preferences and the grid on, flags gets kViewPerpendicular | kViewGrid.
EditControllerSettings SettingsFromPreferences(const CPreferencesData& prefs)
{
    EditControllerSettings settings;
    settings.flags = 0;
    if (prefs.m_defaultPerpendicularEditingModeOn)
        settings.flags |= kViewPerpendicular;
    else if (prefs.m_defaultOrthogonalEditingModeOn)
        settings.flags |= kViewOrthogonal;
    if (prefs.m_defaultGridOn)
        settings.flags |= kViewGrid;
    if (prefs.m_defaultSignalHotSpotOn)
        settings.flags |= kViewSignalHotSpots;
    if (prefs.m_defaultOperatorHotSpotOn)
        settings.flags |= kViewOperatorHotSpots;
    settings.dragThreshold = prefs.m_displacementRequiredToMoveObjects;
    return settings;
}

// The command ranges the canvas answers: modes, view flags, tools, inserts and the clipboard.
const std::pair<int, int> kCanvasCommands[] = {{cmd::PerpendicularMode, cmd::OrthogonalMode},
                                               {cmd::Grid, cmd::OperatorHotSpots},
                                               {cmd::ToolSelect, cmd::ToolLast},
                                               {cmd::ControllerHardware, cmd::InsertLast},
                                               {cmd::Cut, cmd::Cut},
                                               {cmd::Copy, cmd::Copy},
                                               {cmd::Paste, cmd::Paste}};
} // namespace

bool CSchemaCanvasView::OnCreate(wxDocument* document, long flags)
{
    if (!wxView::OnCreate(document, flags))
        return false;
    auto* schema = static_cast<CSchemaDocument*>(document);
    auto* parent = CQuillstoneApp::Get().MainFrame();
    auto* frame = new CChildFrame(document, this, parent, schema->IsHMI());
    m_canvas = new CSchemaCanvas(frame, schema->Model(),
                                 SettingsFromPreferences(CQuillstoneApp::Get().Preferences()));
    m_canvas->SetTitleProvider([this] { return PathFromWx(GetDocument()->GetUserReadableName()); });
    m_canvas->SetUpdateAllViews([this] {
        if (GetDocument())
            GetDocument()->UpdateAllViews();
    });
    // Both ends of a range are included, so a pair such as {Cut, Cut} binds that one command.
    for (const auto& [first, last] : kCanvasCommands) {
        Bind(wxEVT_MENU, &CSchemaCanvasView::OnCommand, this, first, last);
        Bind(wxEVT_UPDATE_UI, &CSchemaCanvasView::OnUpdateCommand, this, first, last);
    }
    SetFrame(frame);
    frame->Show();
    Activate(true);
    return true;
}

void CSchemaCanvasView::OnDraw(wxDC*)
{
    // The canvas paints itself.
}

void CSchemaCanvasView::OnCommand(wxCommandEvent& event)
{
    // A command the canvas turns down is skipped, so that handlers further along still get it.
    if (!m_canvas || !m_canvas->HandleCommand(event.GetId()))
        event.Skip();
}

void CSchemaCanvasView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    if (!m_canvas) {
        event.Skip();
        return;
    }
    // Starting from false leaves a command greyed and unchecked unless UpdateCommand says
    // otherwise.
    bool enabled = false;
    bool checked = false;
    m_canvas->UpdateCommand(event.GetId(), enabled, checked);
    event.Enable(enabled);
    if (event.IsCheckable())
        event.Check(checked);
}

void CSchemaCanvasView::OnUpdate(wxView*, wxObject*)
{
    if (m_canvas)
        m_canvas->Refresh();
}

bool CSchemaCanvasView::OnClose(bool deleteWindow)
{
    // The base class closes the document first, which may ask about unsaved changes. When that is
    // refused, the view stays active and its frame stays open.
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

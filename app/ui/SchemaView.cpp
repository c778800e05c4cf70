/*
 * Ties one schema document to its child window, its drawing canvas and its simulation. OnCreate
 * builds the frame and canvas, after which menu commands go first to the canvas and are passed on
 * when it does not take them. Edits are made in the model, and the document's modified flag is
 * then copied from it. The canvas pointer is null before creation and again after the window is
 * destroyed, so the methods that use it test it first.
 */
#include "app/ui/SchemaView.h"

#include "app/PreferencesData.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "platform/ui/WxCommandIds.h"
#include "platform/ui/WxText.h"
#include "schema/HardwareSelection.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProcessing.h"
#include "schema/ui/HardwareSelectionDialog.h"
#include "schema/ui/SchemaCanvas.h"

#include <utility>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(CSchemaView, wxView);

namespace {
constexpr int kRefreshTimerId = 2;

// The command ranges the canvas answers: modes, view flags, tools, inserts and the clipboard.
const std::pair<int, int> kCanvasCommands[] = {
    {cmd::PerpendicularMode, cmd::OrthogonalMode},
    {cmd::Grid, cmd::OperatorHotSpots},
    {cmd::ToolSelect, cmd::ToolLast},
    {cmd::ControllerHardware, cmd::InsertLast},
    {cmd::Cut, cmd::Cut},
    {cmd::Copy, cmd::Copy},
    {cmd::Paste, cmd::Paste},
};
} // namespace

// The simulation commands are bound as one range of ids, so they must stay contiguous from
// StartSimulation to StopSimulation.
CSchemaView::CSchemaView() : m_refreshTimer(this, kRefreshTimerId)
{
    Bind(wxEVT_MENU, &CSchemaView::OnSimulationCommand, this, WxId(cmd::StartSimulation),
         WxId(cmd::StopSimulation));
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateSimulationCommand, this, WxId(cmd::StartSimulation),
         WxId(cmd::StopSimulation));
    Bind(wxEVT_TIMER, &CSchemaView::OnRefreshTimer, this, kRefreshTimerId);
    Bind(wxEVT_MENU, &CSchemaView::OnPanelCommand, this, WxId(cmd::FrontPanel), WxId(cmd::RearPanel));
    // Panels are always available, locked document or not.
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, WxId(cmd::FrontPanel),
        WxId(cmd::RearPanel));
    // Both ends of a range are included, so a single command is written as a pair of equal ids.
    for (const auto& [first, last] : kCanvasCommands) {
        Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, WxId(first), WxId(last));
        Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, WxId(first), WxId(last));
    }
}

CSchemaView::~CSchemaView()
{
    // A view that goes while simulating runs the whole stop, registrations included; its window
    // may be gone already, so nothing is redrawn.
    m_refreshTimer.Stop();
    m_simulation.Stop();
    SetPanelImages(nullptr);
    // A panel may already be gone, hence the null tests. Close(true) forces the close, so a panel
    // cannot veto it and outlive its view.
    if (CFrontPanelChild* front = m_frontPanel.get())
        front->Close(true);
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->Close(true);
}

CSchemaDocument* CSchemaView::Document() const
{
    return static_cast<CSchemaDocument*>(GetDocument());
}

bool CSchemaView::IsHMI() const
{
    return Document() != nullptr && Document()->IsHMI();
}

EditControllerSettings CSchemaView::SettingsFrom(const CPreferencesData& p)
{
    EditControllerSettings s;
    // Starts from no flags, so the preferences alone decide what is switched on.
    s.flags = 0;
    if (p.m_defaultGridOn)
        s.flags |= kViewGrid;
    if (p.m_defaultSignalHotSpotOn)
        s.flags |= kViewSignalHotSpots;
    if (p.m_defaultOperatorHotSpotOn)
        s.flags |= kViewOperatorHotSpots;
    // The two editing modes exclude each other, and perpendicular wins when both preferences are
    // set.
    if (p.m_defaultPerpendicularEditingModeOn)
        s.flags |= kViewPerpendicular;
    else if (p.m_defaultOrthogonalEditingModeOn)
        s.flags |= kViewOrthogonal;
    s.dragThreshold = p.m_displacementRequiredToMoveObjects;
    return s;
}

bool CSchemaView::OnCreate(wxDocument* document, long flags)
{
    if (!wxView::OnCreate(document, flags))
        return false;
    auto* schema = static_cast<CSchemaDocument*>(document);
    CQuillstoneApp& app = CQuillstoneApp::Get();
    // The frame comes first because it is the canvas's parent. The callbacks below hold the plain
    // document pointer, so the document must outlive the canvas.
    auto* frame = new CChildFrame(document, this, app.MainFrame(), schema->IsHMI());
    m_canvas = new CSchemaCanvas(frame, schema->Model(), SettingsFrom(app.Preferences()));
    m_canvas->SetTitleProvider([schema]() { return FromWxText(schema->GetUserReadableName()); });
    m_canvas->SetUpdateAllViews([schema]() {
        // Copies the model's own flag instead of setting true, so a refresh without an edit does
        // not mark the document modified.
        schema->Modify(schema->Model().IsModified());
        schema->UpdateAllViews();
    });
    m_canvas->Bind(wxEVT_RIGHT_DCLICK, &CSchemaView::OnCanvasRightDoubleClick, this);
    SetFrame(frame);
    frame->Show();
    Activate(true);
    return true;
}

void CSchemaView::OnDraw(wxDC* dc)
{
    if (!m_canvas || !dc)
        return;
    const wxSize size = dc->GetSize();
    m_canvas->RenderTo(*dc, CPoint{0, 0}, CPoint{size.x, size.y});
}

void CSchemaView::OnUpdate(wxView*, wxObject*)
{
    if (m_canvas)
        m_canvas->Refresh(false);
}

bool CSchemaView::OnClose(bool deleteWindow)
{
    // The base class may refuse, for example when the user cancels the save question. The
    // simulation is then left running and the window stays.
    if (!wxView::OnClose(deleteWindow))
        return false;
    StopSimulation();
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
        // The canvas goes with its frame, and clearing the pointer makes later updates and
        // commands skip it.
        m_canvas = nullptr;
    }
    return true;
}

void CSchemaView::OnCommand(wxCommandEvent& event)
{
    // This id lies in one of the canvas ranges but needs a dialog first, so it is caught before
    // the canvas sees it.
    if (event.GetId() == WxId(cmd::ControllerHardware)) {
        InsertHardware();
        return;
    }
    // Skipping lets the event travel on to other handlers.
    if (!m_canvas || !m_canvas->HandleCommand(event.GetId()))
        event.Skip();
    else if (CSchemaDocument* doc = Document())
        doc->Modify(doc->Model().IsModified());
}

void CSchemaView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    bool enabled = false, checked = false;
    if (!m_canvas || !m_canvas->UpdateCommand(event.GetId(), enabled, checked)) {
        event.Skip();
        return;
    }
    event.Enable(enabled);
    // Only the tools and modes are check or radio items.
    const int id = SystemId(event.GetId());
    if (id >= cmd::PerpendicularMode && id <= cmd::ToolLast)
        event.Check(checked);
}

// Lets the user pick a hardware slot, then creates its object and inserts it at the pointer. False
// means that nothing was inserted.
bool CSchemaView::InsertHardware()
{
    CSchemaDocument* doc = Document();
    if (!doc || !m_canvas || !m_canvas->Controller().GetCommandState(cmd::ControllerHardware).enabled)
        return false;
    // The pointer is where the object goes, taken before the dialog covers the view.
    const wxPoint pointer = m_canvas->ScreenToClient(wxGetMousePosition());
    CSchemaDoc& model = doc->Model();
    HardwareSlotTable& slots = model.GetHardwareSlots();
    int chosen = 0;
    {
        CHardwareSelectionDialog dialog(GetFrame(), slots);
        chosen = dialog.ShowModal();
    }
    // Slots are numbered from 1 while the table counts from 0, so choice 3 is slots.At(2). A
    // result outside 1 to Count is no choice.
    if (chosen < 1 || static_cast<size_t>(chosen) > slots.Count())
        return false;
    std::unique_ptr<CDisplayObject> object = CreateObjectForHardwareSlot(model, chosen);
    if (!object) {
        // The dialog took the slot; nothing will hold it.
        const HardwareSlotTable::Slot& slot = slots.At(static_cast<size_t>(chosen - 1));
        slots.MarkSlot(slot.typeCode, slot.channelCode, false);
        return false;
    }
    // Ownership of the object passes to the controller, so it must not be used after this call.
    const bool inserted =
        m_canvas->Controller().InsertObject(std::move(object), CPoint{pointer.x, pointer.y});
    m_canvas->Refresh(false);
    doc->Modify(model.IsModified());
    return inserted;
}

void CSchemaView::ScrollIntoView(const CRect& area)
{
    if (m_canvas != nullptr) {
        int unitX = 1, unitY = 1;
        m_canvas->GetScrollPixelsPerUnit(&unitX, &unitY);
        // A direction without scrolling reports 0 pixels per unit. Using 1 instead avoids a
        // division by zero below.
        unitX = unitX > 0 ? unitX : 1;
        unitY = unitY > 0 ? unitY : 1;
        const wxPoint start = m_canvas->GetViewStart();
        const wxSize size = m_canvas->wxWindow::GetClientSize();
        // The view start is in scroll units and the calculation is in pixels. With 10 pixels per
        // unit, a start of 5 becomes 50, and a target of 57 is divided back to unit 5.
        const std::optional<CPoint> target = CSchemaProcessing::ComputeLocateScroll(
            area, CPoint{size.x, size.y}, CPoint{start.x * unitX, start.y * unitY});
        if (target)
            m_canvas->Scroll(target->x / unitX, target->y / unitY);
    }
    // The window is brought forward even when the area was already in view and no scrolling was
    // needed.
    if (GetFrame() != nullptr) {
        Activate(true);
        GetFrame()->Raise();
    }
}

void CSchemaView::OnCanvasRightDoubleClick(wxMouseEvent& event)
{
    // The canvas still gets the click (it ends a wire being drawn).
    event.Skip();
    if (!m_canvas)
        return;
    const wxPoint p = event.GetPosition();
    // A click that hits no probe gives null and opens nothing.
    if (CDisplayObject* object = m_canvas->Controller().GraphProbeAt(CPoint{p.x, p.y}))
        object->ShowGraphWindow();
}

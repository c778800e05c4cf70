/*
 * Connects a schema document to its canvas, its two panel windows and its simulation run. Edit
 * commands go to the canvas, while simulation and panel commands are handled here. A run starts by
 * processing the document into a compiled schema, registering it, handing its image to the panels
 * and then starting m_simulation; a timer refreshes panels and probes until pause or stop.
 * Stopping undoes the registration through a callback and takes the image away from the panels.
 * The panels are held by weak references, since they can close before the view does.
 */
#include "schema/ui/SchemaView.h"

#include "app/PreferencesData.h"
#include "simulation/RunningSimulations.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandIds.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "operators/DisplayProbe.h"
#include "platform/Reporting.h"
#include "schema/DisplayOperation.h"
#include "schema/HardwareSelection.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/HardwareSelectionDialog.h"
#include "schema/ui/PropertyDialog.h"
#include "schema/ui/SchemaCanvas.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"

#include <cstdio>
#include <utility>

namespace {
constexpr int kRefreshTimerId = 2;
constexpr int kRefreshPeriodMs = static_cast<int>(CSimulationRun::kRefreshPeriodMs);
} // namespace

// Lets the document framework create the view by class information, which needs a constructor
// without arguments; whatever depends on the document therefore waits for OnCreate.
wxIMPLEMENT_DYNAMIC_CLASS(CSchemaView, wxView);

// Most handlers are bound to id ranges, so the ids between each pair of bounds must belong to that
// group. Every menu range has a matching update range that keeps its items' state current.
CSchemaView::CSchemaView() : m_refreshTimer(this, kRefreshTimerId)
{
    using namespace SchemaViewCommand;
    Bind(wxEVT_MENU, &CSchemaView::OnSimulationCommand, this, cmd::StartSimulation, cmd::StopSimulation);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateSimulationCommand, this, cmd::StartSimulation,
         cmd::StopSimulation);
    Bind(wxEVT_TIMER, &CSchemaView::OnRefreshTimer, this, kRefreshTimerId);
    Bind(wxEVT_MENU, &CSchemaView::OnPanelCommand, this, frontPanel, rearPanel);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdatePanelCommand, this, frontPanel, rearPanel);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, perpendicular, orthogonal);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, grid, operatorHotSpots);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, toolSelect, toolTextBlock);
    Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, firstInsert, lastInsert);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, perpendicular, orthogonal);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, grid, operatorHotSpots);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, toolSelect, toolTextBlock);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, firstInsert, lastInsert);
    for (int id : {wxID_CUT, wxID_COPY, wxID_PASTE}) {
        Bind(wxEVT_MENU, &CSchemaView::OnCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, id);
    }
}

CSchemaView::~CSchemaView()
{
    // A view that goes while simulating runs the whole stop, registrations
    // included; its window may be gone already, so nothing is redrawn.
    m_refreshTimer.Stop();
    m_simulation.Stop();
    // The panels lose the image before they are closed, so they hold no pointer into the compiled
    // schema while they go. They also carry callbacks to this view, which is why they are closed
    // along with it.
    SetPanelImages(nullptr);
    if (CFrontPanelChild* front = m_frontPanel.get())
        front->Close(true);
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->Close(true);
}

// Builds the flags from zero, so the preferences alone decide them. The two editing modes exclude
// each other: if both preferences are on, perpendicular wins.
EditControllerSettings CSchemaView::SettingsFrom(const CPreferencesData& p)
{
    EditControllerSettings s;
    s.flags = 0;
    if (p.m_defaultGridOn)
        s.flags |= kViewGrid;
    if (p.m_defaultSignalHotSpotOn)
        s.flags |= kViewSignalHotSpots;
    if (p.m_defaultOperatorHotSpotOn)
        s.flags |= kViewOperatorHotSpots;
    if (p.m_defaultPerpendicularEditingModeOn)
        s.flags |= kViewPerpendicular;
    else if (p.m_defaultOrthogonalEditingModeOn)
        s.flags |= kViewOrthogonal;
    s.dragThreshold = p.m_displacementRequiredToMoveObjects;
    return s;
}

// The hook receives only the model, so it searches the open documents for the one whose Model()
// has the same address, marks it modified and updates its views. It captures no view, so it stays
// valid after the view that installed it is gone; each OnCreate simply installs it again.
void CSchemaView::InstallPropertyHooks()
{
    CPropertyDialogHost::InstallDefault();
    CDisplayOperation::SetViewUpdateHook([](CSchemaDoc& model) {
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        if (!manager)
            return;
        for (wxDocument* doc : manager->GetDocumentsVector()) {
            auto* schema = dynamic_cast<CSchemaDocument*>(doc);
            if (schema && &schema->Model() == &model) {
                schema->Modify(true);
                schema->UpdateAllViews();
            }
        }
    });
}

// The frame comes first because it is the canvas's parent and will destroy it; m_canvas is
// therefore a plain pointer that OnClose has to clear. If the base class refuses, no window is
// created.
bool CSchemaView::OnCreate(wxDocument* document, long flags)
{
    if (!wxView::OnCreate(document, flags))
        return false;
    InstallPropertyHooks();
    auto* schema = static_cast<CSchemaDocument*>(document);
    CQuillstoneApp& app = CQuillstoneApp::Get();
    auto* frame = new CChildFrame(document, this, app.MainFrame(), schema->IsHMI());
    m_canvas = new CSchemaCanvas(frame, schema->Model(), SettingsFrom(app.Preferences()));
    m_canvas->SetTitleProvider([schema]() { return FromWxString(schema->GetUserReadableName()); });
    // Copies the model's modified flag into the wxDocument before the views redraw, because the
    // two flags are kept separately.
    m_canvas->SetUpdateAllViews([schema]() {
        schema->Modify(schema->Model().IsModified());
        schema->UpdateAllViews();
    });
    m_canvas->Bind(wxEVT_RIGHT_DCLICK, &CSchemaView::OnCanvasRightDoubleClick, this);
    SetFrame(frame);
    frame->Show();
    Activate(true);
    return true;
}

// Starts at the document's origin and draws as much as the device context's size covers, whatever
// the canvas's scroll position is.
void CSchemaView::OnDraw(wxDC* dc)
{
    if (!m_canvas || !dc)
        return;
    const wxSize size = dc->GetSize();
    m_canvas->RenderTo(*dc, CPoint{0, 0}, CPoint{size.x, size.y});
}

// Requests a repaint without erasing the background first, as the canvas paints double-buffered
// and erasing would only flicker.
void CSchemaView::OnUpdate(wxView*, wxObject*)
{
    if (m_canvas)
        m_canvas->Refresh(false);
}

// The base class is asked first, so a refused close leaves a run going. The run is stopped while
// the canvas still exists, because StopSimulation refreshes it. Destroying the frame takes the
// canvas along, hence the null pointer afterwards; without deleteWindow both stay.
bool CSchemaView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    StopSimulation();
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
        m_canvas = nullptr;
    }
    return true;
}

// The first insert command needs a dialog and goes to InsertHardware. The others go to the canvas;
// an id it does not know is skipped so that another handler can take it, and a handled one brings
// the document's modified flag in line with the model's.
void CSchemaView::OnCommand(wxCommandEvent& event)
{
    if (event.GetId() == SchemaViewCommand::firstInsert) {
        InsertHardware();
        return;
    }
    if (!m_canvas || !m_canvas->HandleCommand(event.GetId()))
        event.Skip();
    else if (auto* doc = GetDocument())
        doc->Modify(static_cast<CSchemaDocument*>(doc)->Model().IsModified());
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
    if (event.GetId() >= SchemaViewCommand::perpendicular &&
        event.GetId() <= SchemaViewCommand::toolTextBlock)
        event.Check(checked);
}

void CSchemaView::OnSimulationCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case cmd::StartSimulation:
        StartSimulation();
        break;
    case cmd::PauseSimulation:
        PauseSimulation();
        break;
    default:
        StopSimulation();
        break;
    }
}

void CSchemaView::OnUpdateSimulationCommand(wxUpdateUIEvent& event)
{
    auto* doc = static_cast<CSchemaDocument*>(GetDocument());
    switch (event.GetId()) {
    case cmd::StartSimulation: {
        const bool locked = doc && doc->Model().IsSimulationLocked();
        // A paused run of this view is registered too. Without the IsStopped test it would be
        // taken for a run in another view.
        const bool elsewhere =
            doc && m_simulation.IsStopped() && TheRunningSimulations().IsDocumentSimulating(doc);
        event.Enable(doc && m_simulation.IsStartEnabled(locked, doc->IsHMI(), elsewhere));
        break;
    }
    case cmd::PauseSimulation:
        event.Enable(m_simulation.IsPauseEnabled());
        break;
    default:
        event.Enable(m_simulation.IsStopEnabled());
        break;
    }
}

// Expects a document, which StartSimulation has checked. Warnings do not prevent a run: 0 errors
// and 3 warnings still pass if processing succeeded and left a compiled schema.
bool CSchemaView::PrepareSimulation()
{
    CSchemaDoc& model = static_cast<CSchemaDocument*>(GetDocument())->Model();
    IMessageSink& sink = MessageSink();
    sink.AddMessageText("Processing " + model.GetPathName());
    const bool processed = model.ProcessSchema(nullptr);
    sink.AddMessageText("");
    char summary[96];
    std::snprintf(summary, sizeof summary, "Processing Summary: %d error(s), %d warning(s)",
                  model.GetErrorCount(), model.GetWarningCount());
    sink.AddMessageText(summary);
    return processed && model.GetErrorCount() == 0 && model.GetExecSchema() != nullptr;
}

// Either resumes a paused run or prepares a new one. Resuming skips processing, so the run goes on
// with the same compiled schema and registration.
void CSchemaView::StartSimulation()
{
    auto* doc = static_cast<CSchemaDocument*>(GetDocument());
    if (!doc)
        return;
    if (m_simulation.IsPaused()) {
        m_simulation.Resume();
        m_refreshTimer.Start(kRefreshPeriodMs);
        return;
    }
    // Processing rebuilds the compiled schema: never under another view's thread.
    if (!m_simulation.IsStopped() || TheRunningSimulations().IsDocumentSimulating(doc))
        return;
    // Processing frees the previous compiled schema: open graph windows must not keep plotting
    // the data sets of its probe blocks (a probe left unconnected gets no new block).
    for (const auto& object : doc->Model().Objects())
        if (CDisplayProbe* probe = object->ToDisplayProbe())
            probe->DetachSimObject();
    if (!PrepareSimulation())
        return;
    CSchemaDoc& model = doc->Model();
    CExecSchema& schema = *model.GetExecSchema();
    // Registered before anything is started, so a refusal can return with nothing to undo.
    if (!TheRunningSimulations().Add(doc, &schema))
        return;
    // Broadcast operators register here once they exist (AddSimulatedBroadcast
    // per enabled one).
    schema.Start();
    CKeypadStateMachine::ResetMenuStates(schema);
    // Done before the panels receive the image, so that what the rear panel writes into it is not
    // reset afterwards.
    ResetPanelImage(&schema.Image());
    // The rear panel's settings become the inputs of the new run.
    SetPanelImages(&schema.Image());
    if (CFrontPanelChild* front = m_frontPanel.get())
        front->ResetDisplays();
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->ExchangeWithImage();
    // Scales the loop time from milliseconds to seconds: 50 becomes 0.05.
    const float samplePeriod = static_cast<float>(model.GetLoopTime()) * 0.001f;
    for (const auto& object : model.Objects()) {
        if (CDisplayProbe* probe = object->ToDisplayProbe()) {
            probe->SetSamplePeriod(samplePeriod);
            probe->SetSimulating(true);
        }
    }
    // Comes last, when image, panels and probes are ready for the run. The callback is the
    // counterpart of the registration and the probe flags set above, and m_simulation calls it on
    // stop.
    m_simulation.Start(schema, [this] { UnregisterSimulation(); });
    m_refreshTimer.Start(kRefreshPeriodMs);
}

// If the run refuses to pause, the timer keeps going. A paused run stays registered and the panels
// keep its image, which is what lets StartSimulation resume it.
void CSchemaView::PauseSimulation()
{
    if (!m_simulation.Pause())
        return;
    m_refreshTimer.Stop();
}

// Does nothing when already stopped, so OnClose can call it without checking.
void CSchemaView::StopSimulation()
{
    if (m_simulation.IsStopped())
        return;
    m_refreshTimer.Stop();
    m_simulation.Stop(); // runs UnregisterSimulation first, then ends the thread
    // The image belongs to the compiled schema, which the next processing frees; a panel still
    // holding it would be left with a dangling pointer.
    SetPanelImages(nullptr);
    if (m_canvas)
        m_canvas->Refresh(true);
}

// Runs as the stop callback, while m_simulation can still name its schema. The registration is
// removed before the document is checked, so it goes even if the view has no document.
void CSchemaView::UnregisterSimulation()
{
    CExecSchema* schema = m_simulation.GetSchema();
    TheRunningSimulations().Remove(schema);
    auto* doc = static_cast<CSchemaDocument*>(GetDocument());
    if (!doc)
        return;
    for (const auto& object : doc->Model().Objects()) {
        if (CDisplayProbe* probe = object->ToDisplayProbe())
            probe->SetSimulating(false);
    }
}

void CSchemaView::OnRefreshTimer(wxTimerEvent&)
{
    OnSimulationRefresh();
}

// Updates the panels first, then each probe. Graph windows are refreshed even for probes scrolled
// out of sight, but only probes in the visible part of the canvas are repainted.
void CSchemaView::OnSimulationRefresh()
{
    if (m_simulation.IsStopped())
        return;
    if (CFrontPanelChild* front = m_frontPanel.get()) {
        front->RefreshBargraphs();
        front->RefreshDigits();
        front->RefreshTextLines();
    }
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->ExchangeWithImage();
    auto* doc = static_cast<CSchemaDocument*>(GetDocument());
    if (!doc)
        return;
    wxRect visible;
    // The call names wxWindow because the canvas declares its own private GetClientSize, which
    // hides the inherited one.
    if (m_canvas)
        visible = wxRect(m_canvas->wxWindow::GetClientSize());
    for (const auto& object : doc->Model().Objects()) {
        CDisplayProbe* probe = object->ToDisplayProbe();
        if (!probe)
            continue;
        probe->RefreshGraphWindow();
        if (!m_canvas)
            continue;
        // The probe draws its latest value in the schema.
        const CRect& b = probe->Bounds();
        // Bounds are document coordinates, whereas RefreshRect wants client ones: with the view
        // scrolled right by 100, a probe at left 250 is repainted at 150.
        wxRect area(m_canvas->CalcScrolledPosition(wxPoint(b.left, b.top)),
                    wxSize(b.right - b.left, b.bottom - b.top));
        if (area.Intersects(visible))
            m_canvas->RefreshRect(area, false);
    }
}

// Either panel may be closed, in which case its weak reference is null and it is passed over.
void CSchemaView::SetPanelImages(ControllerImage* image)
{
    if (CFrontPanelChild* front = m_frontPanel.get())
        front->SetImage(image);
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->SetImage(image);
}

void CSchemaView::OnPanelCommand(wxCommandEvent& event)
{
    if (event.GetId() == SchemaViewCommand::frontPanel)
        OpenFrontPanel();
    else
        OpenRearPanel();
}

void CSchemaView::OnUpdatePanelCommand(wxUpdateUIEvent& event)
{
    // Always available, locked document or not.
    event.Enable(true);
}

namespace {

wxString DocumentTitle(wxDocument* doc)
{
    return doc ? doc->GetUserReadableName() : wxString();
}

// Returns false when there is no panel, which tells the caller to create one. A minimized window
// is restored first, since raising alone would not show it.
template <class Panel> bool RaiseIfOpen(Panel* panel)
{
    if (!panel)
        return false;
    if (panel->IsIconized())
        panel->Iconize(false);
    panel->Raise();
    return true;
}

} // namespace

void CSchemaView::OpenFrontPanel()
{
    if (RaiseIfOpen(m_frontPanel.get()))
        return;
    auto* panel = new CFrontPanelChild(CQuillstoneApp::Get().MainFrame(), DocumentTitle(GetDocument()),
                                       [this] { DetachFrontPanel(); });
    m_frontPanel = panel;
    panel->Show();
    // A paused run counts as well, so a panel opened during a pause still gets the image.
    if (CExecSchema* schema = m_simulation.IsStopped() ? nullptr : m_simulation.GetSchema()) {
        panel->SetImage(&schema->Image());
        panel->ResetDisplays();
    }
}

void CSchemaView::OpenRearPanel()
{
    if (RaiseIfOpen(m_rearPanel.get()))
        return;
    auto* panel = new CRearPanelChild(CQuillstoneApp::Get().MainFrame(), DocumentTitle(GetDocument()),
                                      [this] { DetachRearPanel(); });
    m_rearPanel = panel;
    panel->Show();
    if (CExecSchema* schema = m_simulation.IsStopped() ? nullptr : m_simulation.GetSchema()) {
        panel->SetImage(&schema->Image());
        // Here the panel takes over the state of the run in progress. At the start of a run it is
        // the other way round: ExchangeWithImage passes the panel's settings to the image.
        panel->LoadFromImage();
    }
}

// Uses the state of the first insert command as its own permission check, then turns the slot
// chosen in the dialog into an object and gives the controller ownership of it.
bool CSchemaView::InsertHardware()
{
    auto* doc = static_cast<CSchemaDocument*>(GetDocument());
    if (!doc || !m_canvas || !m_canvas->Controller().GetCommandState(SchemaViewCommand::firstInsert).enabled)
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
    // Slots are numbered from 1 here, though the table counts from 0. With 8 slots, 1 to 8 are
    // accepted, while 0 or 9 ends the command with nothing inserted.
    if (chosen < 1 || static_cast<size_t>(chosen) > slots.Count())
        return false;
    std::unique_ptr<CDisplayObject> object = CreateObjectForHardwareSlot(model, chosen);
    if (!object) {
        // The dialog took the slot; nothing will hold it.
        const HardwareSlotTable::Slot& slot = slots.At(static_cast<size_t>(chosen - 1));
        slots.MarkSlot(slot.typeCode, slot.channelCode, false);
        return false;
    }
    // The position is in the canvas's client coordinates, as taken before the dialog opened, and
    // not in document coordinates.
    const bool inserted =
        m_canvas->Controller().InsertObject(std::move(object), CPoint{pointer.x, pointer.y});
    m_canvas->Refresh(false);
    doc->Modify(model.IsModified());
    return inserted;
}

void CSchemaView::OnCanvasRightDoubleClick(wxMouseEvent& event)
{
    // The canvas still gets the click (it ends a wire being drawn).
    event.Skip();
    if (!m_canvas)
        return;
    const wxPoint p = event.GetPosition();
    // Relies on GraphProbeAt returning either null or an object that is a display probe, as the
    // conversion's result is used directly.
    if (CDisplayObject* object = m_canvas->Controller().GraphProbeAt(CPoint{p.x, p.y}))
        object->ToDisplayProbe()->ShowGraphWindow();
}

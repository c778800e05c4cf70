// The simulation side of the schema view: start, pause and stop, the refresh turns of the panels
// and of the objects that show live data, and the panel windows.
#include "app/ui/MainFrame.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "platform/ui/TopLevelPlacement.h"
#include "platform/ui/WxCommandIds.h"
#include "schema/DisplayObject.h"
#include "schema/SchemaDoc.h"
#include "schema/ui/SchemaCanvas.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"
#include "simulation/RunningSimulations.h"
#include "simulation/SimulatedBroadcastTable.h"

namespace {
constexpr int kRefreshPeriodMs = static_cast<int>(CSimulationRun::kRefreshPeriodMs);

// Raises the open panel window, or opens one; a running simulation's image shows at once, taken
// over by show.
template <class Panel, class Show>
void OpenPanel(wxWeakRef<Panel>& slot, wxDocument* document, CExecSchema* running, Show show)
{
    if (Panel* open = slot.get()) {
        if (open->IsIconized())
            open->Iconize(false);
        open->Raise();
        return;
    }
    const wxString title = document ? document->GetUserReadableName() : wxString();
    // The weak reference forgets the window as it goes; the callback only says so early.
    auto* panel = new Panel(CQuillstoneApp::Get().MainFrame(), title, [&slot] { slot = nullptr; });
    slot = panel;
    PlaceBesideOwner(*panel);
    panel->Show();
    if (running) {
        panel->SetImage(&running->Image());
        show(*panel);
    }
}
} // namespace

void CSchemaView::OnSimulationCommand(wxCommandEvent& event)
{
    const int id = SystemId(event.GetId());
    if (id == cmd::StartSimulation)
        StartSimulation();
    else if (id == cmd::PauseSimulation)
        PauseSimulation();
    else
        StopSimulation();
}

void CSchemaView::OnUpdateSimulationCommand(wxUpdateUIEvent& event)
{
    CSchemaDocument* doc = Document();
    const int id = SystemId(event.GetId());
    if (id == cmd::StartSimulation) {
        const bool locked = doc && doc->Model().IsSimulationLocked();
        const bool elsewhere =
            doc && m_simulation.IsStopped() && TheRunningSimulations().IsDocumentSimulating(doc);
        event.Enable(doc && m_simulation.IsStartEnabled(locked, doc->IsHMI(), elsewhere));
    } else if (id == cmd::PauseSimulation) {
        event.Enable(m_simulation.IsPauseEnabled());
    } else {
        event.Enable(m_simulation.IsStopEnabled());
    }
}

void CSchemaView::StartSimulation()
{
    CSchemaDocument* doc = Document();
    if (!doc)
        return;
    if (m_simulation.IsPaused()) {
        // The channels come back before the thread scans again.
        OnRunResumed();
        m_simulation.Resume();
        m_refreshTimer.Start(kRefreshPeriodMs);
        return;
    }
    // Processing rebuilds the compiled schema: never under another view's thread.
    if (!m_simulation.IsStopped() || TheRunningSimulations().IsDocumentSimulating(doc))
        return;
    CSchemaDoc& model = doc->Model();
    // Processing frees the previous compiled schema: open windows must not keep showing the data
    // of its blocks (an object left unconnected gets no new block).
    for (const auto& object : model.Objects())
        object->DropSimulationData();
    CNodeItem* station = nullptr;
    if (!CQuillstoneApp::Get().PrepareSimulation(*doc, station) || model.GetExecSchema() == nullptr)
        return;
    CExecSchema& schema = *model.GetExecSchema();
    if (!TheRunningSimulations().Add(doc, &schema))
        return;
    // Publishers' entries exist before any block resolves its slot at the start.
    m_simulatedBroadcasts = model.SimulatedBroadcastNames();
    for (const std::string& name : m_simulatedBroadcasts)
        TheSimulatedBroadcastTable().Add(name);
    schema.Start();
    CKeypadStateMachine::ResetMenuStates(schema);
    ResetPanelImage(&schema.Image());
    // The rear panel's settings become the inputs of the new run.
    SetPanelImages(&schema.Image());
    if (CFrontPanelChild* front = m_frontPanel.get())
        front->ResetDisplays();
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->ExchangeWithImage();
    const float samplePeriod = static_cast<float>(schema.Image().ScanPeriodMs()) * 0.001f;
    for (const auto& object : model.Objects())
        object->OnSimulationStart(samplePeriod);
    OnRunStarting(station);
    m_simulation.Start(schema, [this] { UnregisterSimulation(); });
    m_refreshTimer.Start(kRefreshPeriodMs);
}

void CSchemaView::PauseSimulation()
{
    if (!m_simulation.Pause())
        return;
    m_refreshTimer.Stop();
    OnRunPaused();
}

void CSchemaView::StopSimulation()
{
    if (m_simulation.IsStopped())
        return;
    const bool wasPaused = m_simulation.IsPaused();
    m_refreshTimer.Stop();
    m_simulation.Stop(); // runs UnregisterSimulation first, then ends the thread
    SetPanelImages(nullptr);
    OnRunStopped(wasPaused);
    if (m_canvas)
        m_canvas->Refresh(true);
}

void CSchemaView::UnregisterSimulation()
{
    TheRunningSimulations().Remove(m_simulation.GetSchema());
    // A name two runs publish is shared: the first to stop takes it off.
    for (const std::string& name : m_simulatedBroadcasts)
        TheSimulatedBroadcastTable().Remove(name);
    m_simulatedBroadcasts.clear();
    if (CSchemaDocument* doc = Document())
        for (const auto& object : doc->Model().Objects())
            object->OnSimulationStop();
}

void CSchemaView::OnRefreshTimer(wxTimerEvent&)
{
    OnSimulationRefresh();
}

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
    CSchemaDocument* doc = Document();
    if (!doc)
        return;
    wxRect visible;
    if (m_canvas)
        visible = wxRect(m_canvas->wxWindow::GetClientSize());
    for (const auto& object : doc->Model().Objects()) {
        if (!object->OnSimulationRefresh() || !m_canvas)
            continue;
        const CRect& b = object->Bounds();
        wxRect area(m_canvas->CalcScrolledPosition(wxPoint(b.left, b.top)),
                    wxSize(b.right - b.left, b.bottom - b.top));
        if (area.Intersects(visible))
            m_canvas->RefreshRect(area, false);
    }
}

void CSchemaView::SetPanelImages(ControllerImage* image)
{
    if (CFrontPanelChild* front = m_frontPanel.get())
        front->SetImage(image);
    if (CRearPanelChild* rear = m_rearPanel.get())
        rear->SetImage(image);
}

void CSchemaView::OnPanelCommand(wxCommandEvent& event)
{
    if (SystemId(event.GetId()) == cmd::FrontPanel)
        OpenFrontPanel();
    else
        OpenRearPanel();
}

void CSchemaView::OpenFrontPanel()
{
    CExecSchema* running = m_simulation.IsStopped() ? nullptr : m_simulation.GetSchema();
    OpenPanel(m_frontPanel, GetDocument(), running, [](CFrontPanelChild& panel) { panel.ResetDisplays(); });
}

void CSchemaView::OpenRearPanel()
{
    CExecSchema* running = m_simulation.IsStopped() ? nullptr : m_simulation.GetSchema();
    OpenPanel(m_rearPanel, GetDocument(), running, [](CRearPanelChild& panel) { panel.LoadFromImage(); });
}

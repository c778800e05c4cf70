#pragma once

#include "schema/EditController.h"
#include "simulation/SimulationRun.h"
#include "simulation/ui/FrontPanelChild.h"
#include "simulation/ui/RearPanelChild.h"

#include <wx/docview.h>
#include <wx/timer.h>
#include <wx/weakref.h>

struct ControllerImage;
class CNodeItem;
class CSchemaCanvas;
class CSchemaDocument;
class CPreferencesData;

// The one window of schema and HMI documents: the schema canvas in the document's child frame
// with the editing commands routed to it, and the view's simulation (start, pause, stop, the
// panels and the objects that show live data). HMI documents get the HMI subclass, which adds
// its channels to the run's steps through the hooks below.
class CSchemaView : public wxView
{
public:
    CSchemaView();
    ~CSchemaView() override;

    bool OnCreate(wxDocument* document, long flags) override;
    // Draws the whole schema (printing and previews; the canvas paints the screen itself).
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSchemaDocument* Document() const;
    bool IsHMI() const;
    CSchemaCanvas* Canvas() const { return m_canvas; }
    const CSimulationRun& SimulationRun() const { return m_simulation; }
    bool IsSimulating() const { return !m_simulation.IsStopped(); }

    // The Simulation menu (642 start or resume, 643 pause, 644 stop).
    void StartSimulation();
    void PauseSimulation();
    void StopSimulation();
    // Refresh timer 2: panels and live objects, every 100 ms while running.
    void OnSimulationRefresh();
    // Commands 627 and 628: raise the open panel window, or open one (showing the running image
    // at once while this view simulates).
    void OpenFrontPanel();
    void OpenRearPanel();
    CFrontPanelChild* FrontPanel() const { return m_frontPanel.get(); }
    CRearPanelChild* RearPanel() const { return m_rearPanel.get(); }
    // Command 700: the hardware selection dialog, then the chosen slot's operator inserted at
    // the pointer. False when nothing was inserted.
    bool InsertHardware();
    // Scrolls the canvas so that the document rectangle is in sight and raises the view's tab.
    void ScrollIntoView(const CRect& area);

    // The display flags and drag threshold a new view takes from the preferences.
    static EditControllerSettings SettingsFrom(const CPreferencesData& preferences);

protected:
    // What a kind of view adds to a run: called as the thread is about to start (station: the
    // workspace station chosen for the run, or null), as a paused run is about to resume, after a
    // pause, and after the thread of a stopped run ended (wasPaused: the run was paused when it
    // was stopped).
    virtual void OnRunStarting(CNodeItem* /*station*/) {}
    virtual void OnRunResumed() {}
    virtual void OnRunPaused() {}
    virtual void OnRunStopped(bool /*wasPaused*/) {}

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnSimulationCommand(wxCommandEvent& event);
    void OnUpdateSimulationCommand(wxUpdateUIEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);
    void OnPanelCommand(wxCommandEvent& event);
    void OnCanvasRightDoubleClick(wxMouseEvent& event);
    // Hands the panel windows the running image (null at stop).
    void SetPanelImages(ControllerImage* image);
    // Takes the run's registration off and tells the live objects the run ended.
    void UnregisterSimulation();

    CSchemaCanvas* m_canvas = nullptr;
    CSimulationRun m_simulation;
    // The simulated broadcast signals this view's run publishes, removed when it stops.
    std::vector<std::string> m_simulatedBroadcasts;
    wxTimer m_refreshTimer;
    // Weak: the panels are top-level windows that also go with the main frame.
    wxWeakRef<CFrontPanelChild> m_frontPanel;
    wxWeakRef<CRearPanelChild> m_rearPanel;

    wxDECLARE_DYNAMIC_CLASS(CSchemaView);
};

#pragma once

#include "schema/EditController.h"
#include "simulation/SimulationRun.h"
#include "simulation/ui/FrontPanelChild.h"
#include "simulation/ui/RearPanelChild.h"

#include <wx/docview.h>
#include <wx/timer.h>
#include <wx/weakref.h>

struct ControllerImage;
class CSchemaCanvas;
class CPreferencesData;

// The editing window of a schema document: a thin shell that puts a
// CSchemaCanvas into the document's child frame and routes the view's commands
// to it.
class CSchemaView : public wxView
{
public:
    CSchemaView();
    ~CSchemaView() override;

    bool OnCreate(wxDocument* document, long flags) override;
    // Draws the whole schema (printing and previews; the canvas paints the screen
    // itself).
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CSchemaCanvas* Canvas() const { return m_canvas; }
    const CSimulationRun& SimulationRun() const { return m_simulation; }

    // The Simulation menu (642 start or resume, 643 pause, 644 stop).
    void StartSimulation();
    void PauseSimulation();
    void StopSimulation();
    // Refresh timer 2: panels and probes, every 100 ms while running.
    void OnSimulationRefresh();
    // Commands 627 and 628: raise the open panel window, or open one (showing the running image
    // at once while this view simulates).
    void OpenFrontPanel();
    void OpenRearPanel();
    CFrontPanelChild* FrontPanel() const { return m_frontPanel.get(); }
    CRearPanelChild* RearPanel() const { return m_rearPanel.get(); }
    // The panel window closes: the view forgets it.
    void DetachFrontPanel() { m_frontPanel = nullptr; }
    void DetachRearPanel() { m_rearPanel = nullptr; }
    // Command 700: the hardware selection dialog, then the chosen slot's operator inserted at
    // the pointer. False when nothing was inserted.
    bool InsertHardware();
    // The display flags and drag threshold a new view takes from the preferences.
    static EditControllerSettings SettingsFrom(const CPreferencesData& preferences);
    // Makes property changes update the views of the document that holds the
    // operator.
    static void InstallPropertyHooks();

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnSimulationCommand(wxCommandEvent& event);
    void OnUpdateSimulationCommand(wxUpdateUIEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);
    void OnPanelCommand(wxCommandEvent& event);
    void OnUpdatePanelCommand(wxUpdateUIEvent& event);
    void OnCanvasRightDoubleClick(wxMouseEvent& event);
    // Hands the panel windows the running image (null at stop).
    void SetPanelImages(ControllerImage* image);
    // Processes the document for a run: the message-window report and the
    // compiled schema.
    bool PrepareSimulation();
    // Takes the run's registrations off and clears the probes' simulating flags.
    void UnregisterSimulation();

    CSchemaCanvas* m_canvas = nullptr;
    CSimulationRun m_simulation;
    wxTimer m_refreshTimer;
    // Weak: the panels are top-level windows that also go with the main frame.
    wxWeakRef<CFrontPanelChild> m_frontPanel;
    wxWeakRef<CRearPanelChild> m_rearPanel;

    wxDECLARE_DYNAMIC_CLASS(CSchemaView);
};

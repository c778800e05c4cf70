#pragma once

#include "schema/EditController.h"
#include "simulation/SimulationRun.h"

#include <wx/docview.h>
#include <wx/timer.h>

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
    // Processes the document for a run: the message-window report and the
    // compiled schema.
    bool PrepareSimulation();
    // Takes the run's registrations off and clears the probes' simulating flags.
    void UnregisterSimulation();

    CSchemaCanvas* m_canvas = nullptr;
    CSimulationRun m_simulation;
    wxTimer m_refreshTimer;

    wxDECLARE_DYNAMIC_CLASS(CSchemaView);
};

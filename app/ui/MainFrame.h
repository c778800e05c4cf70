#pragma once

#include "platform/WindowPlacement.h"

#include <memory>
#include <string>
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/docview.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

class CHelpModeUi;
class CMessageWnd;
class CNetworkMonitorWnd;
class CNetworkMonitorBuffer;
class CWorkspaceBar;

using CMainFrameBase = wxDocParentFrameAny<wxAuiMDIParentFrame>;

// The main frame's timer: 4 the auto-save. The single-thread link keeps its reply window on the
// program clock, so timer 1 is gone.
inline constexpr int kAutoSaveTimerId = 4;

// The main window: menus, toolbar, status bar and the three docking bars (workspace on the
// left, message window and network monitor at the bottom), the auto-save timer, and
// the bar layout kept between runs.
class CMainFrame : public CMainFrameBase
{
public:
    static constexpr const char* kBarStateSection = "Vorlimant Automation-Summary";
    static constexpr int kExportButtonIndex = 11;
    static constexpr int kToolBitmapSize = 16;

    CMainFrame(wxDocManager* manager, CNetworkMonitorBuffer& monitor);
    ~CMainFrame() override;

    wxAuiManager& Bars() { return m_bars; }
    CMessageWnd* MessageWindow() const { return m_messages; }
    CNetworkMonitorWnd* MonitorWindow() const { return m_monitor; }
    CWorkspaceBar* WorkspaceBar() const { return m_workspace; }
    // The guide page F1 opens: the one selected operator's of the active schema, else the contents.
    std::string ContextHelpPage() const;
    // Shift+F1's help mode (the question-mark pointer until the next click or Escape).
    CHelpModeUi& HelpMode() { return *m_helpMode; }

    bool SetAutoSaveTimer(bool start, int elapseMs);
    bool IsAutoSaveTimerRunning() const { return m_autoSaveTimer.IsRunning(); }
    int AutoSaveTimerInterval() const { return m_autoSaveTimer.GetInterval(); }

    // 673 (import enabled) when usage is 0, else 674, at button index 11.
    void SetExportButton(int usage);
    void ShowBar(int barId, bool show);
    bool IsBarShown(int barId) const;

    void SaveBarState();
    void LoadBarState();
    // The window's place between runs: inside the work area, maximised again when it was.
    void RestorePlacement();
    void SavePlacement();
    // "loop1.scm - plant - Quillstone": the active document, the open workspace, the program.
    static std::string ComposeTitle(const std::string& document, const std::string& workspace);

private:
    void CreateToolbarAndStatus();
    void CreateBars();
    // A toolbar button of a command: its picture, tool tip and fly-by text.
    wxToolBarToolBase* CreateCommandTool(int systemId, wxItemKind kind);
    wxAuiPaneInfo& Pane(int barId);
    const wxAuiPaneInfo& Pane(int barId) const;

    void OnClose(wxCloseEvent& event);
    void OnSizeOrMove(wxEvent& event);
    void OnIdleTitle(wxIdleEvent& event);
    void RememberNormalPlace();
    // "CAP", "NUM" and "SCRL" in the status bar while their lock keys are on.
    void UpdateKeyIndicators();
    void OnTimer(wxTimerEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnToggleBar(wxCommandEvent& event);
    void OnUpdateBar(wxUpdateUIEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnUnavailable(wxCommandEvent& event);
    void OnHelpTopics(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnContextHelpMode(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnRecentFile(wxCommandEvent& event);
    void OnToggleToolbar(wxCommandEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnUpdateToolbar(wxUpdateUIEvent& event);
    void OnUpdateStatusBar(wxUpdateUIEvent& event);

    wxAuiManager m_bars;
    CWorkspaceBar* m_workspace = nullptr;
    CMessageWnd* m_messages = nullptr;
    CNetworkMonitorWnd* m_monitor = nullptr;
    CNetworkMonitorBuffer& m_monitorBuffer;
    wxTimer m_autoSaveTimer;
    int m_exportButtonId = 0;
    // Where the window comes back to: its position and the size of its client area.
    PlacementRect m_normalPlace;
    std::unique_ptr<CHelpModeUi> m_helpMode;
};

/*
 * Declares the dialog whose getters give the accepted values once Accept has returned true.
 */
#pragma once

#include <cstdint>
#include <string>
#include <wx/dialog.h>

class CWorkspace;
class wxChoice;
class wxListBox;
class wxTextCtrl;

// Dialog 227 "Add Network to Workspace": a new network's name, type and critical latency.
class CNewNetworkDialog : public wxDialog
{
public:
    CNewNetworkDialog(wxWindow* parent, const CWorkspace& workspace);

    // Returns false after showing the refusal; the results are then unchanged.
    bool Accept();
    const std::string& GetNetworkName() const { return m_name; }
    uint8_t GetType() const { return m_type; }
    int32_t GetCriticalLatency() const { return m_latency; }
    wxTextCtrl* NameCtrl() const { return m_nameCtrl; }
    wxTextCtrl* LatencyCtrl() const { return m_latencyCtrl; }
    wxChoice* TypeCtrl() const { return m_typeCtrl; }
    wxListBox* NetworkList() const { return m_list; }

private:
    // Held by reference, so the workspace must outlive the dialog.
    const CWorkspace& m_workspace;
    wxTextCtrl* m_nameCtrl;
    wxChoice* m_typeCtrl;
    wxTextCtrl* m_latencyCtrl;
    wxListBox* m_list;
    // Until Accept first succeeds the results are an empty name, type 0 and latency 100.
    std::string m_name;
    uint8_t m_type = 0;
    int32_t m_latency = 100;
};

#pragma once

#include "workspace/WorkspaceDialogChecks.h"

#include <cstdint>
#include <string>
#include <vector>
#include <wx/dialog.h>

class CBroadcastNetwork;
class CReportList;
class CWorkspace;
class wxChoice;
class wxTextCtrl;

// Dialog 228 "Network Properties": name, type, critical latency and, per member, the port and
// hardware mode. OK checks everything first and applies the member rows only when all pass;
// the caller applies the rest.
class CNetworkPropertiesDialog : public wxDialog
{
public:
    CNetworkPropertiesDialog(wxWindow* parent, const CWorkspace& workspace, CBroadcastNetwork& network);

    bool Accept();
    const std::string& GetNetworkName() const { return m_name; }
    uint8_t GetType() const { return m_type; }
    int32_t GetCriticalLatency() const { return m_latency; }
    CReportList* Members() const { return m_members; }
    wxTextCtrl* NameCtrl() const { return m_nameCtrl; }
    wxChoice* TypeCtrl() const { return m_typeCtrl; }
    const std::vector<NetworkMemberRow>& Rows() const { return m_rows; }

private:
    uint8_t ChosenType() const;

    const CWorkspace& m_workspace;
    CBroadcastNetwork& m_network;
    std::vector<NetworkMemberRow> m_rows;
    wxTextCtrl* m_nameCtrl;
    wxChoice* m_typeCtrl;
    wxTextCtrl* m_latencyCtrl;
    CReportList* m_members;
    std::string m_name;
    uint8_t m_type;
    int32_t m_latency;
};

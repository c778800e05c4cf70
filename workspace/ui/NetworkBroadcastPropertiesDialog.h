#pragma once

#include "workspace/WorkspaceDialogChecks.h"

#include <vector>
#include <wx/dialog.h>

class CBroadcastNetwork;
class CReportList;

// Dialog 229 "Network Broadcast Signal Properties": every signal published on the network, read
// only. The list asks for the texts of the rows it draws, so thousands of signals open at once.
class CNetworkBroadcastPropertiesDialog : public wxDialog
{
public:
    CNetworkBroadcastPropertiesDialog(wxWindow* parent, const CBroadcastNetwork& network);
    CReportList* Signals() const { return m_list; }

private:
    const CBroadcastNetwork& m_network;
    std::vector<BroadcastSignalRow> m_rows;
    CReportList* m_list;
};

#pragma once

#include "workspace/ServerConfigBroadcasts.h"
#include "workspace/ServerConfigGeneral.h"
#include "workspace/ServerConfigNetworks.h"
#include "workspace/ServerConfigReceivers.h"

class CWorkspace;
class COPCServerNodeItem;

// The four pages of "Configure OPC Server Node" on their working copies. Nothing reaches the
// node until Apply, which writes the pages back in the order general, networks, broadcasts,
// receivers, so that the signals see the server's new name and networks.
class COPCServerConfiguration
{
public:
    COPCServerConfiguration(CWorkspace& workspace, COPCServerNodeItem& node);

    // 0, or the id of the refusal that keeps the sheet open (the general page's name).
    int Check() const;
    void Apply();

    CServerConfigGeneral m_general;
    CServerConfigNetworks m_networks;
    CServerConfigBroadcasts m_broadcasts;
    CServerConfigReceivers m_receivers;

private:
    CWorkspace& m_workspace;
    COPCServerNodeItem& m_node;
};

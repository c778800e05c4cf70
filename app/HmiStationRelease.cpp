#include "app/HmiStationRelease.h"

#include "app/HmiSimulationChannels.h"
#include "workspace/NodeItem.h"
#include "workspace/Workspace.h"

CHmiStationRelease::CHmiStationRelease(const CWorkspace& workspace, CNodeItem& node)
    : m_workspace(&workspace), m_node(&node), m_fullName(node.GetFullName())
{
}

void CHmiStationRelease::Release(IHmiChannelControl& channels) const
{
    // The pointer is only compared until the workspace confirms it still holds the node.
    if (m_workspace->IndexOfNode(m_node) < 0 || m_node->GetFullName() != m_fullName)
        return;
    if (CBroadcastNetwork* pointToPoint = m_node->GetPointToPointNetwork()) {
        // A membership that holds no channel has no traffic to stop: none is opened for it.
        if (const auto channel = m_node->FindNetworkChannel(pointToPoint)) {
            channels.StopBroadcasts(*channel);
            channels.StopPinging(*channel);
        }
        m_node->CloseNetworkChannel(pointToPoint);
    }
    if (CBroadcastNetwork* multiDrop = m_node->GetRS485Network())
        m_node->CloseNetworkChannel(multiDrop);
}

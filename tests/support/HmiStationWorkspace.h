#pragma once

#include "support/FakeHmiChannels.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/HMINodeItem.h"
#include "workspace/Workspace.h"

#include <memory>
#include <string>

// The networks of an HMI station: a point-to-point one and a multi-drop one.
struct HmiStationNetworks
{
    CBroadcastNetwork* m_pointToPoint = nullptr;
    CBroadcastNetwork* m_multiDrop = nullptr;

    static constexpr uint8_t kPointToPointPort = 3;
    static constexpr uint8_t kMultiDropPort = 4;

    static HmiStationNetworks AddTo(CWorkspace& workspace)
    {
        return {AddNetwork(workspace, "Plant", NetworkType::PointToPoint),
                AddNetwork(workspace, "Field", NetworkType::MultiDrop)};
    }

    // An HMI node of the file at path on both networks, each on a port of its own, so that its
    // memberships hold channels of their own.
    CNodeItem* AddStation(CWorkspace& workspace, const std::string& path) const
    {
        CNodeItem* node = workspace.GetNode(workspace.AddNode(std::make_unique<CHMINodeItem>(path)));
        for (CBroadcastNetwork* network : {m_pointToPoint, m_multiDrop}) {
            node->JoinNetwork(network);
            network->AddMember(node);
        }
        node->SetPort(m_pointToPoint, kPointToPointPort);
        node->SetPort(m_multiDrop, kMultiDropPort);
        return node;
    }

    // What a run's start leaves: the station's channels in use (5 on the point-to-point network,
    // 6 on the multi-drop one) and an empty log.
    void OpenChannels(CNodeItem& node, FakeHmiChannels& channels) const
    {
        channels.m_nextHandle = 5;
        node.GetNetworkChannel(m_pointToPoint);
        node.GetNetworkChannel(m_multiDrop);
        channels.m_calls.clear();
    }

    // The release of such a station's channels, in order.
    static std::vector<std::string> ReleaseCalls()
    {
        return {"stopBroadcasts:5", "stopPinging:5", "close:5", "close:6"};
    }

private:
    static CBroadcastNetwork* AddNetwork(CWorkspace& workspace, const std::string& name, NetworkType type)
    {
        CBroadcastNetwork network(name);
        network.m_type = static_cast<uint8_t>(type);
        return workspace.GetNetwork(workspace.AddNetwork(network));
    }
};

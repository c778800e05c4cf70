#pragma once

class CBroadcastNetwork;
class CChannelManager;
class CNodeItem;

// Hands an HMI station's networks to the channels its simulation uses: the network files are
// written from the workspace into the private temporary folder under the names the channels
// read back, and loaded into the node's channel on each network.
class CSimulationNetworkLoader
{
public:
    static constexpr int kPingPeriodMs = 1000;
    static constexpr int kPingForever = -1;

    explicit CSimulationNetworkLoader(CChannelManager& channels) : m_channels(channels) {}

    // Both networks of the node that it has. 0, or the first failure of either.
    int LoadNetworks(CNodeItem& node);
    // Writes the table and configuration, loads the table, and transmits the node's broadcasts
    // with status pings. 0, the table writer's error, or 28765 when the node has no channel.
    int LoadPointToPoint(CNodeItem& node, const CBroadcastNetwork& network);
    // Listens, and loads the table and the configuration. Failures as for point-to-point.
    int LoadMultiDrop(CNodeItem& node, const CBroadcastNetwork& network);

private:
    CChannelManager& m_channels;
};

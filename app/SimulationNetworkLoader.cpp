/*
 * For each network the node has, writes the table and configuration files, then points the node's
 * channel at them. The point-to-point channel transmits on a schedule, while the multi-drop
 * channel only listens. The files are written before a missing channel is reported, so they are
 * produced even for a node without one.
 */
#include "app/SimulationNetworkLoader.h"

#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/NetworkConfigPaths.h"
#include "platform/Reporting.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NodeItem.h"

namespace {
constexpr bool kNonCritical = false;

// Writes the network's configuration; a network too large for one says so in the message window.
int WriteConfig(const CBroadcastNetwork& network, const std::string& path)
{
    std::string error;
    const int result = network.WriteNetworkConfigFile(path, &error);
    // The text is shown whatever the result code is; the code itself goes back to the caller.
    if (!error.empty())
        MessageSink().AddMessageText(error);
    return result;
}
} // namespace

int CSimulationNetworkLoader::LoadNetworks(CNodeItem& node)
{
    int result = 0;
    if (const CBroadcastNetwork* pointToPoint = node.GetPointToPointNetwork())
        result = LoadPointToPoint(node, *pointToPoint);
    if (const CBroadcastNetwork* multiDrop = node.GetRS485Network()) {
        // Loaded even when point-to-point failed, and the earlier error wins: 28765 followed by 0
        // returns 28765.
        const int multiDropResult = LoadMultiDrop(node, *multiDrop);
        if (result == 0)
            result = multiDropResult;
    }
    return result;
}

int CSimulationNetworkLoader::LoadPointToPoint(CNodeItem& node, const CBroadcastNetwork& network)
{
    const std::optional<ChannelHandle> channel = node.GetNetworkChannel(&network);
    const std::string table = networkfiles::SimulationBroadcastTablePath(SimulationNetwork::PointToPoint);
    // The result is kept until the end, so a missing channel takes precedence over a writer's
    // error.
    const int written = network.WriteBroadcastTableFile(table, kNonCritical);
    // The configuration is written for the controllers' sake; this end reads only the table.
    WriteConfig(network, networkfiles::SimulationNetworkConfigPath(SimulationNetwork::PointToPoint));
    if (!channel)
        return CommError::kInvalidChannel;
    // The table and the transmit role are in place before broadcasts and pings are scheduled on
    // the channel.
    m_channels.LoadBroadcastTable(*channel, table);
    m_channels.SetChannelRole(*channel, CCommPort::kRoleTransmit);
    m_channels.ScheduleBroadcasts(*channel);
    m_channels.SchedulePings(*channel, kPingPeriodMs, kPingForever, kPingForever);
    return written;
}

int CSimulationNetworkLoader::LoadMultiDrop(CNodeItem& node, const CBroadcastNetwork& network)
{
    const std::optional<ChannelHandle> channel = node.GetNetworkChannel(&network);
    // The role is set before the files are written, so it does not depend on their results.
    if (channel)
        m_channels.SetChannelRole(*channel, CCommPort::kRoleListen);
    const std::string table = networkfiles::SimulationBroadcastTablePath(SimulationNetwork::MultiDrop);
    const std::string config = networkfiles::SimulationNetworkConfigPath(SimulationNetwork::MultiDrop);
    int result = network.WriteBroadcastTableFile(table, kNonCritical);
    const int configWritten = WriteConfig(network, config);
    // The configuration's result counts here because this channel also loads that file. A table
    // error still comes first.
    if (result == 0)
        result = configWritten;
    if (!channel)
        return CommError::kInvalidChannel;
    m_channels.LoadBroadcastTable(*channel, table);
    m_channels.LoadNetworkConfig(*channel, config);
    return result;
}

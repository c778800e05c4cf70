/*
 * Puts the network configuration behind the link interface, forwarding each call and translating
 * the node list into the interface's own type.
 */
#include "comm/LinkTablesNetwork.h"

// The configuration gets this object as its owner, which answers with the station id.
CLinkNetworkConfig::CLinkNetworkConfig(uint8_t ownStation) : m_ownStation(ownStation), m_config(this) {}

bool CLinkNetworkConfig::IsStationOnline(uint8_t station) const
{
    return m_config.IsStationOnline(station);
}

void CLinkNetworkConfig::CountError(uint8_t station)
{
    m_config.CountError(station);
}

void CLinkNetworkConfig::ClearErrors(uint8_t station)
{
    m_config.ClearErrors(station);
}

uint16_t CLinkNetworkConfig::NetworkVersion() const
{
    return m_config.GetNetworkVersion();
}

uint32_t CLinkNetworkConfig::NetworkId() const
{
    return m_config.GetNetworkId();
}

std::vector<LinkNetworkNode> CLinkNetworkConfig::Nodes() const
{
    // The caller gets a copy in the configuration's order, reduced to the three fields the
    // interface knows.
    std::vector<LinkNetworkNode> nodes;
    for (const NetworkNodeEntry& node : m_config.GetNodes())
        nodes.push_back(LinkNetworkNode{node.m_stationId, node.m_masterRank, node.m_attributes});
    return nodes;
}

int CLinkNetworkConfig::ReadFile(const std::string& path)
{
    return m_config.ReadFile(path);
}

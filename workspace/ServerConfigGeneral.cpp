/*
 * Moves an OPC-server node's name, port, hardware mode and channel type between the node and
 * editable page fields, turning the stored codes into list indexes and back.
 */
#include "workspace/ServerConfigGeneral.h"

#include "workspace/OPCServerNames.h"
#include "workspace/OPCServerNodeItem.h"
#include "workspace/PreferenceConverters.h"

void CServerConfigGeneral::LoadFromNode(const COPCServerNodeItem& node)
{
    m_name = node.m_name;
    m_portIndex = ListIndexFromComPort(node.m_port);
    m_hardwareModeIndex = ListIndexFromHardwareMode(node.m_hardwareMode);
    switch (static_cast<NetworkType>(node.m_channelType)) {
    case NetworkType::PointToPoint:
        m_channelTypeIndex = kPointToPointIndex;
        break;
    case NetworkType::MultiDrop:
        m_channelTypeIndex = kMultiDropIndex;
        break;
    default:
        m_channelTypeIndex = -1;
        break;
    }
}

int CServerConfigGeneral::Check(const CWorkspace& workspace, const COPCServerNodeItem& node) const
{
    // The node is passed along so that its own present name does not count as a clash.
    return CheckOPCServerName(workspace, m_name, &node);
}

// Writes the name unchecked, so Check has to come first and return 0 if names are to stay filled
// and unique.
void CServerConfigGeneral::ApplyToNode(COPCServerNodeItem& node) const
{
    node.m_name = m_name;
    node.SetPort(ComPortFromListIndex(m_portIndex));
    if (m_channelTypeIndex == kPointToPointIndex || m_channelTypeIndex == kMultiDropIndex)
        node.SetChannelType(static_cast<uint8_t>(
            m_channelTypeIndex == kPointToPointIndex ? NetworkType::PointToPoint : NetworkType::MultiDrop));
    node.SetHardwareMode(HardwareModeFromListIndex(m_hardwareModeIndex));
}

/*
 * Hands out message ids for a membership's digital signals and manages its channel, which each
 * setter closes so that the next GetChannel works from the new settings.
 */
#include "workspace/NodeNetworkInfo.h"

#include "workspace/BroadcastNetwork.h"
#include "workspace/WorkspaceServices.h"

// Leaving m_channel out gives the copy an empty one; a field added to the class must be listed
// here too, or copies get its default.
CNodeNetworkInfo::CNodeNetworkInfo(const CNodeNetworkInfo& other)
    : m_network(other.m_network), m_stationId(other.m_stationId), m_stationType(other.m_stationType),
      m_lastDigitalMessageId(other.m_lastDigitalMessageId), m_digitalBitCounter(other.m_digitalBitCounter),
      m_masterRank(other.m_masterRank), m_port(other.m_port), m_hardwareMode(other.m_hardwareMode),
      m_channelType(other.m_channelType)
{
}

CNodeNetworkInfo::~CNodeNetworkInfo() = default;

// With 16 bits to a message, the first call takes a new id, the next 15 return the same one and
// the 17th takes another. Without a network the id is 0.
uint8_t CNodeNetworkInfo::NextDigitalMessageId()
{
    if (m_network)
        m_network->BumpVersion();
    if (m_digitalBitCounter < netconst::kLastDigitalBit) {
        ++m_digitalBitCounter;
        return m_lastDigitalMessageId;
    }
    m_digitalBitCounter = 0;
    m_lastDigitalMessageId = m_network ? static_cast<uint8_t>(m_network->NewMessageId()) : 0;
    return m_lastDigitalMessageId;
}

void CNodeNetworkInfo::SetPort(uint8_t port)
{
    m_port = port;
    CloseChannel();
}

void CNodeNetworkInfo::SetChannelType(uint8_t type)
{
    m_channelType = type;
    CloseChannel();
}

void CNodeNetworkInfo::SetHardwareMode(uint8_t mode)
{
    m_hardwareMode = mode;
    CloseChannel();
}

std::optional<ChannelHandle> CNodeNetworkInfo::GetChannel()
{
    if (m_port == netconst::kDefaultPort)
        return NetworkChannels().DefaultChannel();
    return m_channel.Get(m_channelType, m_hardwareMode, m_stationId, m_port);
}

void CNodeNetworkInfo::CloseChannel()
{
    m_channel.Close();
}

#include "workspace/HeldChannel.h"

#include "workspace/NetworkTypes.h"
#include "workspace/WorkspaceServices.h"

uint8_t CHeldChannel::Get(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId, uint8_t port,
                          const std::function<void(uint8_t)>& opened)
{
    if (m_open)
        return m_index;
    uint8_t index = netconst::kNoChannel;
    if (NetworkChannels().OpenChannel(channelType, hardwareMode, stationId, port, index) != 0)
        return netconst::kNoChannel;
    m_index = index;
    m_open = true;
    if (opened)
        opened(index);
    return index;
}

void CHeldChannel::Close()
{
    if (!m_open)
        return;
    NetworkChannels().CloseChannel(m_index);
    m_open = false;
}

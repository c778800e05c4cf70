/*
 * Opens a channel on the first request, hands the same one out until Close, and tracks it by a
 * flag.
 */
#include "workspace/HeldChannel.h"

#include "workspace/WorkspaceServices.h"

std::optional<ChannelHandle> CHeldChannel::Get(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId,
                                               uint8_t port, const std::function<void(ChannelHandle)>& opened)
{
    // The settings are not compared, so a change of them needs a Close first.
    if (m_open)
        return m_channel;
    ChannelHandle channel = 0;
    if (NetworkChannels().OpenChannel(channelType, hardwareMode, stationId, port, channel) != 0)
        return std::nullopt;
    m_channel = channel;
    m_open = true;
    if (opened)
        opened(channel);
    return channel;
}

void CHeldChannel::Close()
{
    if (!m_open)
        return;
    NetworkChannels().CloseChannel(m_channel);
    m_open = false;
}

/*
 * Forwards the workspace's channel calls to the channel manager and hands back its results
 * unchanged; only the default channel comes from a separate function.
 */
#include "app/WorkspaceChannels.h"

#include "comm/ChannelManager.h"

#include <utility>

CWorkspaceChannels::CWorkspaceChannels(CChannelManager& channels,
                                       std::function<std::optional<ChannelHandle>()> defaultChannel)
    : m_channels(channels), m_defaultChannel(std::move(defaultChannel))
{
}

int CWorkspaceChannels::OpenChannel(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId,
                                    uint8_t port, ChannelHandle& channel)
{
    return m_channels.OpenChannel(channelType, hardwareMode, stationId, port, channel);
}

void CWorkspaceChannels::CloseChannel(ChannelHandle channel)
{
    m_channels.CloseChannel(channel);
}

void CWorkspaceChannels::SetChannelRole(ChannelHandle channel, char role)
{
    // The cast keeps the bits: a signed char of -1 arrives as 255.
    m_channels.SetChannelRole(channel, static_cast<uint8_t>(role));
}

void CWorkspaceChannels::PauseChannel(ChannelHandle channel)
{
    m_channels.PauseChannel(channel);
}

std::optional<ChannelHandle> CWorkspaceChannels::DefaultChannel() const
{
    // Asked afresh on each call, so no answer is cached; an empty function means no default.
    return m_defaultChannel ? m_defaultChannel() : std::nullopt;
}

#pragma once

#include "workspace/WorkspaceServices.h"

#include <functional>

class CChannelManager;

// The channel manager as the workspace's memberships and OPC-server nodes reach it. Handles
// pass through whole, so that one kept past its close meets the manager's generation check.
class CWorkspaceChannels : public INetworkChannels
{
public:
    CWorkspaceChannels(CChannelManager& channels,
                       std::function<std::optional<ChannelHandle>()> defaultChannel);

    int OpenChannel(uint8_t channelType, uint8_t hardwareMode, uint8_t stationId, uint8_t port,
                    ChannelHandle& channel) override;
    void CloseChannel(ChannelHandle channel) override;
    void SetChannelRole(ChannelHandle channel, char role) override;
    void PauseChannel(ChannelHandle channel) override;
    std::optional<ChannelHandle> DefaultChannel() const override;

private:
    CChannelManager& m_channels;
    std::function<std::optional<ChannelHandle>()> m_defaultChannel;
};

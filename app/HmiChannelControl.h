#pragma once

#include "app/HmiSimulationChannels.h"
#include "comm/TransferRequest.h"

#include <functional>
#include <optional>

class CChannelManager;

// The application's channel control for HMI simulations, over its channel manager.
class CHmiChannelControl : public IHmiChannelControl
{
public:
    using DefaultChannelFn = std::function<std::optional<ChannelHandle>()>;
    using ResolveFn = std::function<std::optional<ChannelHandle>(uint8_t)>;

    // defaultChannel gives the default channel at each call (the preferences may reopen it);
    // channelOf finds the manager's channel for a workspace membership's channel.
    CHmiChannelControl(CChannelManager& manager, DefaultChannelFn defaultChannel, ResolveFn channelOf);

    void ResumeDefaultChannel() override;
    void PauseDefaultChannel() override;
    void StopBroadcasts(uint8_t channel) override;
    void StopPinging(uint8_t channel) override;

private:
    CChannelManager& m_manager;
    DefaultChannelFn m_defaultChannel;
    ResolveFn m_channelOf;
};

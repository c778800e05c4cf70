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

    // defaultChannel gives the default channel at each call (the preferences may reopen it).
    CHmiChannelControl(CChannelManager& manager, DefaultChannelFn defaultChannel);

    void ResumeDefaultChannel() override;
    void PauseDefaultChannel() override;
    void StopBroadcasts(ChannelHandle channel) override;
    void StopPinging(ChannelHandle channel) override;

private:
    CChannelManager& m_manager;
    DefaultChannelFn m_defaultChannel;
};

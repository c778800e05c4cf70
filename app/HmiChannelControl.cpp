#include "app/HmiChannelControl.h"

#include "comm/ChannelManager.h"

#include <utility>

CHmiChannelControl::CHmiChannelControl(CChannelManager& manager, DefaultChannelFn defaultChannel)
    : m_manager(manager), m_defaultChannel(std::move(defaultChannel))
{
}

void CHmiChannelControl::ResumeDefaultChannel()
{
    // Without a default channel (its port could not be opened) there is nothing to resume.
    if (const auto channel = m_defaultChannel())
        m_manager.HoldChannel(*channel);
}

void CHmiChannelControl::PauseDefaultChannel()
{
    if (const auto channel = m_defaultChannel())
        m_manager.ReleaseChannel(*channel);
}

// A handle of a channel closed since (or never opened) reaches nothing: the manager checks its
// generation.
void CHmiChannelControl::StopBroadcasts(ChannelHandle channel)
{
    m_manager.StopBroadcasts(channel);
}

void CHmiChannelControl::StopPinging(ChannelHandle channel)
{
    m_manager.StopPinging(channel);
}

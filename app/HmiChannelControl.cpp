#include "app/HmiChannelControl.h"

#include "comm/ChannelManager.h"

#include <utility>

CHmiChannelControl::CHmiChannelControl(CChannelManager& manager, DefaultChannelFn defaultChannel,
                                       ResolveFn channelOf)
    : m_manager(manager), m_defaultChannel(std::move(defaultChannel)), m_channelOf(std::move(channelOf))
{
}

void CHmiChannelControl::ResumeDefaultChannel()
{
    // Without a default channel (its port could not be opened) there is nothing to resume.
    if (const auto channel = m_defaultChannel())
        m_manager.ResumeChannel(*channel);
}

void CHmiChannelControl::PauseDefaultChannel()
{
    if (const auto channel = m_defaultChannel())
        m_manager.PauseChannel(*channel);
}

void CHmiChannelControl::StopBroadcasts(uint8_t channel)
{
    if (const auto handle = m_channelOf(channel))
        m_manager.StopBroadcasts(*handle);
}

void CHmiChannelControl::StopPinging(uint8_t channel)
{
    if (const auto handle = m_channelOf(channel))
        m_manager.StopPinging(*handle);
}

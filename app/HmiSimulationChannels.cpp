#include "app/HmiSimulationChannels.h"

#include <utility>

void CHmiSimulationChannels::OnStarted(std::optional<CHmiStationRelease> station)
{
    m_station = std::move(station);
    m_channels.ResumeDefaultChannel();
}

void CHmiSimulationChannels::OnResumed()
{
    m_channels.ResumeDefaultChannel();
}

void CHmiSimulationChannels::OnPaused()
{
    m_channels.PauseDefaultChannel();
}

void CHmiSimulationChannels::OnStopped(bool wasPaused)
{
    // A paused view's channel is paused already.
    if (!wasPaused)
        m_channels.PauseDefaultChannel();
    ReleaseStationChannels();
}

void CHmiSimulationChannels::OnViewClosing()
{
    ReleaseStationChannels();
}

void CHmiSimulationChannels::ReleaseStationChannels()
{
    // Once per run: a stop followed by the view's closing releases nothing twice.
    if (auto station = std::exchange(m_station, std::nullopt))
        station->Release(m_channels);
}

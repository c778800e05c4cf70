#pragma once

#include "comm/TransferRequest.h"

#include "app/HmiStationRelease.h"

#include <cstdint>
#include <optional>

// What an HMI view's simulation does with the program's communication channels: the HMI station
// talks to the network's controllers while it runs.
class IHmiChannelControl
{
public:
    virtual ~IHmiChannelControl() = default;
    // The default channel opened from the preferences at start-up.
    virtual void ResumeDefaultChannel() = 0;
    virtual void PauseDefaultChannel() = 0;
    // A channel the workspace's memberships use: its queued broadcast polling goes, and one
    // pinging of it is withdrawn.
    virtual void StopBroadcasts(ChannelHandle channel) = 0;
    virtual void StopPinging(ChannelHandle channel) = 0;
};

// The channel side of an HMI view's Start, Pause and Stop, and of closing the view while it
// simulates. The station's channels are released once per run, for the station chosen when the
// run started: nothing is asked again at stop or while the view is being destroyed.
class CHmiSimulationChannels
{
public:
    explicit CHmiSimulationChannels(IHmiChannelControl& channels) : m_channels(channels) {}

    // A fresh start; station is the workspace station the run uses (none when the schema stands
    // at no station).
    void OnStarted(std::optional<CHmiStationRelease> station);
    void OnResumed();
    void OnPaused();
    // wasPaused: the view was paused when it was stopped (its paused flag is cleared instead of
    // pausing the channel again).
    void OnStopped(bool wasPaused);
    // The view goes while its simulation runs or is paused.
    void OnViewClosing();

private:
    void ReleaseStationChannels();

    IHmiChannelControl& m_channels;
    std::optional<CHmiStationRelease> m_station;
};

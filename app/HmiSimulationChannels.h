#pragma once

#include <functional>

// What an HMI view's simulation does with the program's communication channels: the HMI station
// talks to the network's controllers while it runs.
class IHmiChannelControl
{
public:
    virtual ~IHmiChannelControl() = default;
    // The default channel opened from the preferences at start-up.
    virtual void ResumeDefaultChannel() = 0;
    virtual void PauseDefaultChannel() = 0;
};

// The channel side of an HMI view's Start, Pause and Stop, and of closing the view while it
// simulates. The station's channels are released once per run, for the station chosen when the
// run started: nothing is asked again at stop or while the view is being destroyed.
class CHmiSimulationChannels
{
public:
    explicit CHmiSimulationChannels(IHmiChannelControl& channels) : m_channels(channels) {}

    // A fresh start; releaseStation closes the channels of the station the run uses (empty
    // when the schema stands at no station).
    void OnStarted(std::function<void()> releaseStation);
    void OnResumed();
    void OnPaused();
    // wasPaused: the view was paused when it was stopped (its paused flag is cleared instead of
    // pausing the channel again).
    void OnStopped(bool wasPaused);
    // The view goes while its simulation runs or is paused.
    void OnViewClosing();

private:
    void ReleaseStation();

    IHmiChannelControl& m_channels;
    std::function<void()> m_releaseStation;
};

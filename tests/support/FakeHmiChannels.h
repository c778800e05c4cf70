#pragma once

#include "app/HmiSimulationChannels.h"
#include "workspace/WorkspaceServices.h"

#include <string>
#include <vector>

// The channel side of an HMI run in one call log: the default channel's resume and pause, the
// traffic stopped on a channel, and the channels the workspace memberships open and close
// (installed as the workspace's channels while it lives). Opens count up from 5; the default
// channel is 0.
class FakeHmiChannels : public IHmiChannelControl, public INetworkChannels
{
public:
    FakeHmiChannels() : m_previous(&NetworkChannels()) { SetNetworkChannels(this); }
    ~FakeHmiChannels() override { SetNetworkChannels(m_previous); }
    FakeHmiChannels(const FakeHmiChannels&) = delete;
    FakeHmiChannels& operator=(const FakeHmiChannels&) = delete;

    void ResumeDefaultChannel() override { m_calls.push_back("resume"); }
    void PauseDefaultChannel() override { m_calls.push_back("pause"); }
    void StopBroadcasts(ChannelHandle channel) override { Log("stopBroadcasts", channel); }
    void StopPinging(ChannelHandle channel) override { Log("stopPinging", channel); }

    int OpenChannel(uint8_t, uint8_t, uint8_t, uint8_t port, ChannelHandle& channel) override
    {
        Log("open:port", port);
        channel = m_nextHandle++;
        return 0;
    }
    void CloseChannel(ChannelHandle channel) override { Log("close", channel); }
    void SetChannelRole(ChannelHandle, char) override {}
    void PauseChannel(ChannelHandle channel) override { Log("pauseChannel", channel); }
    std::optional<ChannelHandle> DefaultChannel() const override { return 0; }

    std::vector<std::string> m_calls;
    ChannelHandle m_nextHandle = 5;

private:
    void Log(const char* what, int64_t value) { m_calls.push_back(what + (":" + std::to_string(value))); }

    INetworkChannels* m_previous;
};

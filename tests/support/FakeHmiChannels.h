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
    void StopBroadcasts(uint8_t channel) override { Log("stopBroadcasts", channel); }
    void StopPinging(uint8_t channel) override { Log("stopPinging", channel); }

    int OpenChannel(uint8_t, uint8_t, uint8_t, uint8_t port, uint8_t& index) override
    {
        Log("open:port", port);
        index = m_nextIndex++;
        return 0;
    }
    void CloseChannel(uint8_t index) override { Log("close", index); }
    void SetChannelRole(uint8_t, char) override {}
    void PauseChannel(uint8_t index) override { Log("pauseChannel", index); }
    uint8_t DefaultChannel() const override { return 0; }

    std::vector<std::string> m_calls;
    uint8_t m_nextIndex = 5;

private:
    void Log(const char* what, int value) { m_calls.push_back(what + (":" + std::to_string(value))); }

    INetworkChannels* m_previous;
};

#include "app/HmiSimulationChannels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingChannels : public IHmiChannelControl
{
public:
    void ResumeDefaultChannel() override { calls.push_back("resume"); }
    void PauseDefaultChannel() override { calls.push_back("pause"); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(HmiSimulationChannels, OrderOfResumePauseAndReleaseThroughARun)
{
    RecordingChannels channels;
    CHmiSimulationChannels hmi(channels);
    auto release = [&] { channels.calls.push_back("release"); };

    hmi.OnStarted(release);
    hmi.OnPaused();
    hmi.OnResumed();
    hmi.OnStopped(false);
    hmi.OnViewClosing(); // released at stop already
    EXPECT_EQ(channels.calls, (Calls{"resume", "pause", "resume", "pause", "release"}));

    channels.calls.clear();
    hmi.OnStarted(release);
    hmi.OnPaused();
    hmi.OnStopped(true); // a paused view's channel is not paused twice
    EXPECT_EQ(channels.calls, (Calls{"resume", "pause", "release"}));

    channels.calls.clear();
    hmi.OnStarted(release);
    hmi.OnViewClosing(); // closed while simulating
    hmi.OnViewClosing();
    EXPECT_EQ(channels.calls, (Calls{"resume", "release"}));

    channels.calls.clear();
    hmi.OnStarted(nullptr); // a schema at no station
    hmi.OnStopped(false);
    EXPECT_EQ(channels.calls, (Calls{"resume", "pause"}));
}

} // namespace

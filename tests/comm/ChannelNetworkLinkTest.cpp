// The network blocks on a real channel: the channel manager's link state with the real broadcast
// tables, read from a network file, and remote changes queued for the station that owns them.
#include "comm/ChannelManager.h"
#include "comm/ChannelNetworkLink.h"
#include "comm/CommPort.h"
#include "comm/LinkTablesFactory.h"
#include "platform/ManualClockSource.h"
#include "simulation/ExecNetworkBlocks.h"
#include "simulation/NetworkCoding.h"
#include "support/BroadcastTableBytes.h"
#include "support/PseudoTerminalPair.h"
#include "support/RecordingMonitor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct ScopedLink
{
    explicit ScopedLink(IExecNetworkLink& link) { SetExecNetworkLink(&link); }
    ~ScopedLink() { SetExecNetworkLink(nullptr); }
};

TEST(ChannelNetworkLink, BlocksExchangeValuesThroughTheChannelTables)
{
    CManualClockSource clock(5000);
    CScopedClockSource useClock(clock);
    CPseudoTerminalPair pair;
    CLinkTableFactory tables;
    CRecordingMonitor monitor;
    CChannelManager manager(monitor);
    CommPortOptions options;
    options.m_devicePath = [&](int) { return pair.SlavePath(); };
    options.m_tables = &tables;
    manager.SetPortOptions(options);
    ChannelHandle channel = 0;
    ASSERT_EQ(manager.OpenChannel(CCommPort::kPointToPoint, CCommPort::kModeSerial, 126, 1, channel), 0);
    // An idle channel thread polls every 10 ms, and each of its sleeps moves the manual clock on at
    // once; paused, it waits in real time and the clock moves only as this test says.
    manager.PauseChannel(channel);

    CChannelNetworkLink link(manager);
    ScopedLink scoped(link);
    CExecNetReceiver receiver;
    receiver.SetNetworkMode(true);
    receiver.SetChannel(channel);
    receiver.SetMessageId(40);
    receiver.SetMapping(0.0f, 100.0f);
    receiver.SetTimeoutMs(1000);
    receiver.Reset(0);
    EXPECT_EQ(receiver.GetOutputValue(2), 1.0f) << "no table loaded yet";

    // Message 40 is this station's (126), 41 another's (127).
    TempFolder folder;
    const std::string path = folder.Path("brdcast1.cfg");
    {
        const std::vector<uint8_t> bytes = BroadcastTableBytes({{40, 126, 0, 500}, {41, 127, 0, 500}});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_EQ(manager.LoadBroadcastTable(channel, path), 0);
    auto state = manager.GetLinkState(channel);
    ASSERT_TRUE(state);

    CExecConstant source;
    source.SetRange(0.0f, 100.0f);
    source.SetInitialValue(25.0f, 0);
    source.Reset(0);
    CExecNetBroadcast broadcast;
    broadcast.SetNetworkMode(true);
    broadcast.SetChannel(channel);
    broadcast.SetMessageId(40);
    broadcast.SetMapping(0.0f, 100.0f);
    broadcast.ConnectInput(source.GetOutputCell(0), 0);
    broadcast.Reset(0);
    broadcast.Step(0);
    EXPECT_EQ(state->NonCriticalTable().GetMessageValue(40), network_coding::EncodeAnalog(25.0f, 0.0f, 100.0f));
    // Enabled: the own block carries the message.
    const std::vector<uint8_t> own = state->NonCriticalTable().BuildOwnBlock();
    ASSERT_GE(own.size(), 4u);
    EXPECT_EQ(own[0], 40);

    receiver.Step(0);
    EXPECT_EQ(receiver.GetOutputValue(2), 0.0f);
    EXPECT_NEAR(receiver.GetOutputValue(0), 25.0f, 0.01f);
    clock.AdvanceMs(1001);
    receiver.Step(0);
    EXPECT_EQ(receiver.GetOutputValue(2), 1.0f) << "stale";

    // The critical table of the channel holds nothing: a receiver there has no data.
    CExecNetReceiver critical;
    critical.SetNetworkMode(true);
    critical.SetChannel(channel);
    critical.SetCritical(true);
    critical.SetMessageId(40);
    critical.Reset(0);
    EXPECT_EQ(critical.GetOutputValue(2), 1.0f);

    // A remote constant's change is queued for station 127, which sources message 41.
    CExecRemoteConstant remote;
    remote.SetNetworkMode(true);
    remote.SetChannel(channel);
    remote.SetMessageId(41);
    remote.SetRange(0.0f, 100.0f);
    remote.Reset(0);
    remote.SetConstantValue(50.0f);
    EXPECT_EQ(manager.GetQueue(channel)->Size(), 1u);
    manager.CloseChannel(channel);
}

} // namespace

// Operations posted back to back on one channel: each begins once the previous one let the port
// go, none inherits the previous one's abort or failure, and a cancel closes the dialog at once
// while the transfer on the wire still ends whole.
#include "comm/SchemaExportJob.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using namespace std::chrono_literals;

std::unique_ptr<CommThreadRequest> Request(const CommThreadRig& rig, CommOperation operation)
{
    auto request = std::make_unique<CommThreadRequest>();
    request->m_channel = rig.m_peer.m_channel;
    if (operation == CommOperation::ExportSchema) {
        request->m_export = std::make_unique<SchemaExportJob>();
        request->m_export->m_schema = std::make_unique<CExecSchema>(2, 2);
    }
    return request;
}

long Errors(const std::vector<std::string>& log)
{
    return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("error"); });
}

TEST(CommThreadBackToBack, ExportsAndAQueryQueuedTogetherAllGoThrough)
{
    CommThreadRig rig;
    rig.m_peer.m_peer.SetReply(13, {0, 'A', 'B', 'C', 'D', 'E', 'F'});
    rig.m_peer.m_peer.SetReply(4, {1, 2, 3, 4});
    for (int round = 0; round < 5; ++round) {
        for (CommOperation operation :
             {CommOperation::ExportSchema, CommOperation::ExportSchema, CommOperation::QuerySerialNumber})
            rig.m_thread.Post(operation, Request(rig, operation));
        ASSERT_TRUE(rig.WaitIdle(30s));
        const auto log = rig.m_host.Log();
        ASSERT_EQ(Errors(log), 0) << "round " << round;
        EXPECT_EQ(log.back(), "box Controller Serial Number:  67305985");
    }
    const auto ids = rig.MessageIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 6), 10) << "every export sent its image";
}

bool HasAbortOf(const CPacketPeer& peer, uint8_t id)
{
    constexpr uint8_t kAbortFlag = 2;
    const auto headers = peer.Headers();
    return std::any_of(headers.begin(), headers.end(), [id](const std::vector<uint8_t>& header) {
        return header.size() >= 5 && header[3] == id && header[4] == kAbortFlag;
    });
}

// The pause that ends a cancelled operation waits for the packet in flight and its answer (up to
// the line's time-outs) before it aborts the rest or the transfer ends; the user's dialog does
// not wait with it.
TEST(CommThreadBackToBack, CancelClosesTheDialogBeforeTheChannelAbortsTheTransfer)
{
    // A slow line: each packet of the code is a quarter of a second on the wire.
    CommThreadRig rig(9600);
    rig.m_peer.m_peer.SetReply(4, {1, 2, 3, 4});
    std::atomic<int> ends{0};
    std::atomic<bool> channelDoneAtClose{true};
    rig.m_host.m_onEnd = [&] {
        if (++ends != 1)
            return;
        // Time for the controller to hear an abort that was already written.
        std::this_thread::sleep_for(50ms);
        const auto lines = rig.m_peer.m_monitor.Lines();
        channelDoneAtClose = HasAbortOf(rig.m_peer.m_peer, 14) ||
                             std::find(lines.begin(), lines.end(), "Message ID 0xe was successfully sent to station 127.") !=
                                 lines.end();
    };
    rig.Post(CommOperation::ExportControlCode, false, std::vector<uint8_t>(4000, 0x5A));
    rig.Post(CommOperation::QuerySerialNumber);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (rig.m_peer.m_peer.Headers().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    rig.m_thread.RequestUserAbort();
    ASSERT_TRUE(rig.WaitIdle(30s));
    EXPECT_FALSE(channelDoneAtClose) << "the dialog waited for the channel";
    const auto ids = rig.MessageIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 15), 0) << "no restart after a cancel";
    const auto log = rig.m_host.Log();
    EXPECT_EQ(Errors(log), 0);
    EXPECT_EQ(log.back(), "box Controller Serial Number:  67305985") << "the next operation went through";
}

} // namespace

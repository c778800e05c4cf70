// Message 50 read section after section, and its retrieval by the communication thread.
#include "comm/NetworkConfigMessage.h"
#include "platform/PrivateTempFolder.h"
#include "support/BroadcastTableBytes.h"
#include "support/NetworkConfigBytes.h"
#include "tests/comm/CommThreadRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;


// One network's section: the configuration, then the broadcast table, then the critical broadcast
// table. The two tables have different contents, so a reader that swaps them is caught.
Bytes Network(uint32_t networkId)
{
    Bytes bytes = NetworkConfigBytes(networkId, 7, 2);
    for (const Bytes& table : {BroadcastTableBytes({{1, 1, 100, 50}}), BroadcastTableBytes({{2, 2, 5, 10}, {3, 1, 6, 20}})})
        bytes.insert(bytes.end(), table.begin(), table.end());
    return bytes;
}

// Two 32-bit flags say which sections follow, point-to-point before multi-drop. The ids 0x11 and
// 0x22 tell the sections apart after reading.
Bytes Message(bool pointToPoint, bool multiDrop)
{
    ByteBuilder b;
    b.u32(pointToPoint).u32(multiDrop);
    Bytes bytes = b.bytes();
    for (const auto& [present, id] : {std::pair{pointToPoint, 0x11u}, std::pair{multiDrop, 0x22u}})
        if (present) {
            const Bytes network = Network(id);
            bytes.insert(bytes.end(), network.begin(), network.end());
        }
    return bytes;
}

// Reading is all or nothing: a result other than 0 must leave both pointers null, even when the
// first section was complete before the damage.
TEST(NetworkConfigMessage, SectionsAreReadInTurnAndADamagedOneKeepsNothing)
{
    struct Case
    {
        const char* m_name;
        Bytes m_bytes;
        int m_result;
        bool m_pointToPoint;
        bool m_multiDrop;
    };
    Bytes both = Message(true, true);
    // Three bytes are missing from the multi-drop critical table, the very last part. The whole
    // point-to-point section before it must be dropped too.
    Bytes cutInLastTable(both.begin(), both.end() - 3);
    Bytes countBeyondBytes = Message(false, true);
    // The flags take 8 bytes and, with multi-drop alone, the configuration starts right after
    // them, so this is its byte 8.
    countBeyondBytes[8 + 8] = 200; // the configuration claims 200 nodes
    // The case without sections is valid: both flags are 0 and nothing follows. Five bytes cannot
    // hold the two flags, which need eight, so that case fails before a section is read.
    const Case cases[] = {
        {"both", both, 0, true, true},
        {"point-to-point only", Message(true, false), 0, true, false},
        {"multi-drop only", Message(false, true), 0, false, true},
        {"none", Message(false, false), 0, false, false},
        {"flags cut short", Bytes{1, 0, 0, 0, 0}, 28749, false, false},
        {"cut in the last table", cutInLastTable, 28749, false, false},
        {"node count beyond the bytes", countBeyondBytes, 28749, false, false},
    };
    for (const Case& c : cases) {
        NetworkConfigMessage message;
        EXPECT_EQ(message.Read(c.m_bytes), c.m_result) << c.m_name;
        EXPECT_EQ(message.m_pointToPoint != nullptr, c.m_pointToPoint) << c.m_name;
        EXPECT_EQ(message.m_multiDrop != nullptr, c.m_multiDrop) << c.m_name;
    }
    NetworkConfigMessage message;
    ASSERT_EQ(message.Read(both), 0);
    // The critical table is the second one in the section, and the multi-drop configuration must
    // carry id 0x22, not the 0x11 of the section before it.
    EXPECT_EQ(message.m_pointToPoint->m_critical.ToBytes(), BroadcastTableBytes({{2, 2, 5, 10}, {3, 1, 6, 20}}));
    EXPECT_EQ(message.m_multiDrop->m_config.ToBytes(), NetworkConfigBytes(0x22, 7, 2));
}

TEST(NetworkConfigMessage, RetrievalPrintsTheTablesAndWritesTheirFiles)
{
    // Files from an earlier run would make the existence checks below pass, so they are removed
    // before the operation.
    for (const char* name : {"PTNetConfig.tmp", "PTBroadcast.tmp", "PTCriticalBroadcast.tmp"})
        std::filesystem::remove(PrivateTempPath(name));
    CommThreadRig rig;
    // Only the point-to-point flag is set, so the RS-232 tables are printed and the RS-485 network
    // is reported as not installed.
    rig.m_peer.m_peer.SetReply(50, Message(true, false));
    rig.Post(CommOperation::RetrieveNetworkConfig);
    ASSERT_TRUE(rig.WaitIdle());
    const auto lines = rig.m_peer.m_monitor.Lines();
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("RS-232 Network Configuration Table"));
    EXPECT_TRUE(has("RS-232 Critical Broadcast Table"));
    EXPECT_TRUE(has("RS-485 Network is not installed"));
    for (const char* name : {"PTNetConfig.tmp", "PTBroadcast.tmp", "PTCriticalBroadcast.tmp"})
        EXPECT_TRUE(std::filesystem::exists(PrivateTempPath(name))) << name;
    EXPECT_EQ(rig.m_host.Log(), (std::vector<std::string>{"begin", "end"}));

    CommThreadRig damaged;
    Bytes cut = Message(true, true);
    // Two bytes off the end damage only the last table of the second network.
    cut.resize(cut.size() - 2);
    damaged.m_peer.m_peer.SetReply(50, cut);
    damaged.Post(CommOperation::RetrieveNetworkConfig);
    ASSERT_TRUE(damaged.WaitIdle());
    EXPECT_EQ(damaged.m_host.Log().back(), "error 28749");
    // Nothing is printed for the intact first network either, because the message is read
    // completely before its tables are shown.
    EXPECT_FALSE(damaged.m_peer.m_monitor.Has("RS-232 Network Configuration Table"));
}

} // namespace

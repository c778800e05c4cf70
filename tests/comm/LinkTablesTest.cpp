// The real tables behind a channel's link state, read from files a test-side builder made.
#include "comm/LinkState.h"
#include "comm/LinkTablesBroadcast.h"
#include "comm/LinkTablesFactory.h"
#include "support/BroadcastTableBytes.h"
#include "support/ByteBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    TempFolder::Write(path, std::string(bytes.begin(), bytes.end()));
}

TEST(LinkTables, BroadcastTableAnswersTheLinkFromTheFileWithTheChannelsOwnStation)
{
    TempFolder folder;
    const std::string path = folder.Path("brdcast1.cfg");
    // Station 5 sources two messages; 9 one, between them; 40 is absent.
    WriteBytes(path, BroadcastTableBytes({{12, 5, 0x0102, 300}, {20, 9, 0xBEEF, 700}, {13, 5, 0x0304, 100}}));
    CLinkTableFactory factory;
    CLinkState link(0, 5, 0, factory);
    ILinkBroadcastTable& table = link.NonCriticalTable();
    ASSERT_EQ(table.ReadFile(path), 0);
    EXPECT_EQ(table.EntryCount(), 3);
    EXPECT_EQ(table.SourceStations(), (std::vector<std::pair<uint8_t, uint32_t>>{{5, 300}, {9, 700}}));
    EXPECT_EQ(table.SourceStationOf(20), 9);
    EXPECT_EQ(table.SourceStationOf(40), -1);
    EXPECT_EQ(table.BlockLength(5), 7);
    EXPECT_EQ(table.BlockLength(9), 4);
    EXPECT_EQ(table.BlockLength(255), 0);
    // The own block holds station 5's entries, because the link state's station is 5.
    const uint8_t sum = static_cast<uint8_t>(12 + 0x02 + 0x01 + 13 + 0x04 + 0x03);
    EXPECT_EQ(table.BuildOwnBlock(), (Bytes{12, 0x02, 0x01, 13, 0x04, 0x03, static_cast<uint8_t>(-sum)}));
    // Station 9's block from the wire lands in the table.
    CLinkBroadcastTable direct(5);
    ASSERT_EQ(direct.ReadFile(path), 0);
    const uint8_t blockSum = static_cast<uint8_t>(20 + 0x34 + 0x12);
    EXPECT_EQ(direct.StoreBlocks({20, 0x34, 0x12, static_cast<uint8_t>(-blockSum)}, 5, nullptr, 1), 0);
    EXPECT_EQ(direct.Table().GetMessageValue(20), 0x1234);

    // The critical table is a table of its own; a damaged file reads as 28761 and leaves it empty.
    ILinkBroadcastTable& critical = link.CriticalTable();
    EXPECT_EQ(critical.EntryCount(), 0);
    WriteBytes(path, BroadcastTableBytes({{12, 5, 0, 0}, {12, 6, 0, 0}})); // the same id twice
    EXPECT_EQ(critical.ReadFile(path), 28761);
    EXPECT_EQ(critical.EntryCount(), 0);
    EXPECT_EQ(critical.ReadFile(folder.Path("missing.cfg")), 28761);
}

TEST(LinkTables, NetworkConfigurationGivesTheLinkItsNodesAndCountsErrors)
{
    TempFolder folder;
    const std::string path = folder.Path("net1.cfg");
    ByteBuilder b;
    b.u16(2).u32(0x12345678).u16(7).u8(3);
    b.u8(1).u8(1).u8(0).u8(2).u8(2).u8(1).u8(32).u8(255).u8(2);
    WriteBytes(path, b.bytes());
    CLinkTableFactory factory;
    CLinkState link(0, 32, 0, factory);
    ILinkNetworkConfig& config = link.NetworkConfig();
    ASSERT_EQ(config.ReadFile(path), 0);
    EXPECT_EQ(config.NetworkId(), 0x12345678u);
    EXPECT_EQ(config.NetworkVersion(), 7);
    const std::vector<LinkNetworkNode> nodes = config.Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].m_station, 2);
    EXPECT_EQ(nodes[1].m_masterRank, 2);
    EXPECT_EQ(nodes[1].m_attributes, 1);
    EXPECT_EQ(nodes[2].m_masterRank, 255);
    EXPECT_TRUE(config.IsStationOnline(2));
    config.CountError(2);
    config.CountError(2);
    EXPECT_FALSE(config.IsStationOnline(2));
    config.ClearErrors(2);
    EXPECT_TRUE(config.IsStationOnline(2));
    EXPECT_FALSE(config.IsStationOnline(77)) << "not on the network";

    b = ByteBuilder();
    b.u16(2).u32(1).u16(1).u8(4).u8(1).u8(1).u8(0); // four nodes promised, one present
    WriteBytes(path, b.bytes());
    EXPECT_EQ(config.ReadFile(path), 28761);
    EXPECT_TRUE(config.Nodes().empty());
}

} // namespace

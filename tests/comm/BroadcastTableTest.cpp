/*
 * Checks the byte forms and lookups of the broadcast table and of the network configuration. A
 * broadcast table maps message ids to a source station and a value, and derives from them how long
 * each station's block is; that length is what cuts a received stream into blocks. The network
 * configuration lists stations with their rank and attributes, and keeps error counts that decide
 * whether a station is on line. Both read and write files, name their own station through the
 * owner given to them, and are left empty by a failed read.
 */
#include "comm/BroadcastTable.h"
#include "comm/BroadcastTableOwner.h"
#include "comm/NetworkConfig.h"
#include "platform/ManualClockSource.h"
#include "platform/MillisecondClock.h"
#include "support/BroadcastTableBytes.h"
#include "support/ByteBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class Owner : public IBroadcastTableOwner
{
public:
    explicit Owner(uint8_t station) : m_station(station) {}
    uint8_t OwnStationId() const override { return m_station; }
    uint8_t m_station;
};

TEST(BroadcastTableTest, GoldenBytesReadAndWriteTheSame)
{
    const auto golden = BroadcastTableBytes({{4, 2, 0x1234, 1000}, {7, 3, 0xFFFF, 100}, {9, 2, 0, 250}});
    Owner owner(2);
    CBroadcastTable table(&owner);
    ASSERT_EQ(table.ReadStream(golden), 0);
    EXPECT_EQ(table.ToBytes(), golden);
    EXPECT_EQ(table.GetMessageValue(4), 0x1234);
    EXPECT_EQ(table.GetSourceStation(7), 3);
    // A message takes three bytes in a block, its id and a 16-bit value, and one sum byte closes
    // the block: two messages give 2 * 3 + 1 = 7. A station without messages has length 0, not 1.
    EXPECT_EQ(table.GetBlockLength(2), 7); // two messages: 4 + 3
    EXPECT_EQ(table.GetBlockLength(3), 4);
    EXPECT_EQ(table.GetBlockLength(5), 0);
    // The own block: the owner's entries with their values, then the negated sum.
    const std::vector<uint8_t> block = table.BuildOwnBlock();
    // Station 2 owns messages 4 and 9, so the block is 4, 0x34, 0x12, 9, 0, 0 and the sum byte.
    // The first six add up to 83, so the sum byte is 173 and the total of 256 wraps to 0.
    ASSERT_EQ(block.size(), 7u);
    uint8_t sum = 0;
    for (uint8_t b : block)
        sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(block[0], 4);
    EXPECT_EQ(block[1], 0x34);

    TempFolder folder;
    ASSERT_EQ(table.WriteFile(folder.Path("brdcast1.cfg")), 0);
    CBroadcastTable again;
    ASSERT_EQ(again.ReadFile(folder.Path("brdcast1.cfg")), 0);
    EXPECT_TRUE(again.Equals(table));
    EXPECT_EQ(again.ReadFile(folder.Path("missing.cfg")), CBroadcastTable::kBadFile);
}

TEST(BroadcastTableTest, BadTablesAreRefusedAndLeaveTheTableEmpty)
{
    const std::vector<std::vector<uint8_t>> bad = {
        BroadcastTableBytes({{4, 2, 1, 1}, {4, 3, 1, 1}}), // a repeated message id
        BroadcastTableBytes({{255, 2, 1, 1}}),             // 255 is never a message
        {3, 1, 2},                                         // shorter than its count says
        {},
    };
    for (const auto& bytes : bad) {
        // Each table first takes a good stream, so that the zeros below show that the failed read
        // cleared it and not that it was never filled.
        CBroadcastTable table;
        ASSERT_EQ(table.ReadStream(BroadcastTableBytes({{1, 1, 1, 1}})), 0);
        EXPECT_EQ(table.ReadStream(bytes), CBroadcastTable::kBadFile);
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_EQ(table.GetBlockLength(1), 0);
    }
}

TEST(BroadcastTableTest, AddMessageKeepsTheFirstOfAnIdAndIgnoresId255)
{
    CBroadcastTable table;
    table.AddMessage(BroadcastEntry{1, 10, 100, 0}, 5);
    table.AddMessage(BroadcastEntry{2, 20, 200, 0}, 5);
    table.AddMessage(BroadcastEntry{255, 20, 200, 0}, 255);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetSourceStation(5), 1);
    // Source station 255 is a valid index of the per-station lengths.
    table.AddMessage(BroadcastEntry{255, 1, 1, 0}, 6);
    EXPECT_EQ(table.GetBlockLength(255), 4);
}

TEST(BroadcastTableTest, StoresReceivedBlocksAndSkipsOnesWithABadSum)
{
    CManualClockSource clock;
    CScopedClockSource useClock(clock);
    clock.AdvanceMs(1234);
    CBroadcastTable table;
    for (uint8_t id : {1, 2, 3})
        table.AddMessage(BroadcastEntry{7, 0, 100, 0}, id); // station 7: block length 10
    table.AddMessage(BroadcastEntry{8, 0, 100, 0}, 9);
    ASSERT_EQ(table.GetBlockLength(7), 10);

    // Appends the byte that brings the total to 0 modulo 256. For 3, 0x44, 0x01 the entries add up
    // to 72 and the byte is 184.
    auto block = [](std::vector<uint8_t> entries) {
        uint8_t sum = 0;
        for (uint8_t b : entries)
            sum = static_cast<uint8_t>(sum + b);
        entries.push_back(static_cast<uint8_t>(-sum));
        return entries;
    };
    std::vector<uint8_t> stream = block({1, 0x11, 0, 2, 0x22, 0, 3, 0x33, 0});
    std::vector<uint8_t> second = block({9, 0x99, 0});
    // The right sum byte here is 0x5E; flipping its low bit gives 0x5F, and the block then totals
    // 1 instead of 0.
    second.back() ^= 1; // wrong sum: skipped without error
    stream.insert(stream.end(), second.begin(), second.end());
    // Station 7 accounts for 10 bytes and station 8 for 4, which together make up the 14 bytes of
    // the stream.
    const std::vector<uint8_t> stations = {7, 4, 8};
    EXPECT_EQ(table.StoreBlocks(stream, 4, &stations, 2), 0);
    EXPECT_EQ(table.GetMessageValue(2), 0x22);
    // The manual clock is not moved after the blocks are stored, so the reading taken here equals
    // the tick noted then.
    EXPECT_EQ(table.GetUpdateTick(2), ReadClockMs());
    EXPECT_EQ(table.GetMessageValue(9), 0);

    // Lengths that do not add up, a station without a block, a list reaching past the stream.
    EXPECT_EQ(table.StoreBlocks({}, 4, nullptr, 1), CBroadcastTable::kBadBlocks);
    EXPECT_EQ(table.StoreBlocks(std::vector<uint8_t>(5), 4, nullptr, 1), CBroadcastTable::kBadBlocks);
    const std::vector<uint8_t> unknown = {7, 6};
    EXPECT_EQ(table.StoreBlocks(stream, 4, &unknown, 2), CBroadcastTable::kBadBlocks);
    const std::vector<uint8_t> tooMany = {7, 8, 7};
    EXPECT_EQ(table.StoreBlocks(stream, 4, &tooMany, 2), CBroadcastTable::kBadBlocks);
    // Without a list the stream is one block.
    EXPECT_EQ(table.StoreBlocks(block({3, 0x44, 0x01}), 4, nullptr, 1), 0);
    EXPECT_EQ(table.GetMessageValue(3), 0x0144);
}

TEST(NetworkConfigTest, GoldenBytesAndTheVersionOneForm)
{
    ByteBuilder v2;
    v2.u16(2).u32(0x5F00ABCD).u16(7).u8(2).u8(1).u8(1).u8(0).u8(126).u8(255).u8(2);
    CNetworkConfig config;
    config.AddNode(NetworkNodeEntry{1, 1, 0});
    config.AddNode(NetworkNodeEntry{126, 255, 2});
    config.SetNetworkId(0x5F00ABCD);
    config.SetNetworkVersion(7);
    EXPECT_EQ(config.ToBytes(), v2.bytes());

    ByteBuilder v1;
    // The version 1 form has two bytes for each node, station and rank, where version 2 adds a
    // third for the attributes. With the 9-byte head, two nodes make 13 bytes here and 15 above.
    // The attributes that are not in the stream read as 0.
    v1.u16(1).u32(9).u16(3).u8(2).u8(4).u8(1).u8(5).u8(2);
    ASSERT_EQ(v1.size(), 13u);
    CNetworkConfig old;
    ASSERT_EQ(old.ReadStream(v1.bytes()), 0);
    NetworkNodeEntry node;
    // Nodes are counted from 0, so index 1 is the second one, and index 2 is past the end and
    // returns 1.
    ASSERT_EQ(old.GetNode(1, node), 0);
    EXPECT_EQ(node.m_stationId, 5);
    EXPECT_EQ(node.m_attributes, 0);
    EXPECT_EQ(old.GetNode(2, node), 1);
    // A configuration read in the version 1 form is written back in that form, not raised to
    // version 2.
    EXPECT_EQ(old.ToBytes(), v1.bytes());

    std::vector<uint8_t> shortened = v2.bytes();
    shortened.pop_back();
    EXPECT_EQ(old.ReadStream(shortened), CNetworkConfig::kBadFile);
    EXPECT_EQ(old.GetNodeCount(), 0);
}

TEST(NetworkConfigTest, DefaultPathLiesInThePrivateFolderAndNamesTheOwnStation)
{
    Owner owner(5);
    CNetworkConfig config(&owner);
    const std::string path = config.DefaultPath();
    EXPECT_NE(path.find("/default-net5.cfg"), std::string::npos);
    config.AddNode(NetworkNodeEntry{5, 1, 0});
    ASSERT_EQ(config.WriteFile(), 0);
    CNetworkConfig again(&owner);
    ASSERT_EQ(again.ReadFile(), 0);
    EXPECT_TRUE(again.Equals(config));
}

TEST(NetworkConfigTest, ErrorCountsDecideWhetherAStationIsOnLine)
{
    CNetworkConfig config;
    config.AddNode(NetworkNodeEntry{3, 1, 0});
    EXPECT_TRUE(config.IsStationOnline(3));
    // One error is tolerated and the second takes the station off line; clearing the count brings
    // it back.
    config.CountError(3);
    EXPECT_TRUE(config.IsStationOnline(3));
    config.CountError(3);
    EXPECT_FALSE(config.IsStationOnline(3));
    config.ClearErrors(3);
    EXPECT_TRUE(config.IsStationOnline(3));
    config.CountError(9); // not a station of the network: ignored
    EXPECT_FALSE(config.IsStationOnline(9));

    std::vector<std::string> lines;
    config.Dump([&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "StationID: 3   MasterRank: 1   Attributes: 0");
}

} // namespace

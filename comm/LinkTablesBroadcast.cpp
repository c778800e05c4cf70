/*
 * Puts the broadcast table behind the link interface by forwarding each call to the held table,
 * whose results go back unchanged except for the source station lookup.
 */
#include "comm/LinkTablesBroadcast.h"

// The table gets this object as its owner, so it can ask for the station id.
CLinkBroadcastTable::CLinkBroadcastTable(uint8_t ownStation) : m_ownStation(ownStation), m_table(this) {}

int CLinkBroadcastTable::EntryCount() const
{
    return m_table.GetCount();
}

uint16_t CLinkBroadcastTable::BlockLength(uint8_t station) const
{
    return m_table.GetBlockLength(station);
}

std::vector<uint8_t> CLinkBroadcastTable::BuildOwnBlock() const
{
    return m_table.BuildOwnBlock();
}

int CLinkBroadcastTable::StoreBlocks(const std::vector<uint8_t>& stream, uint8_t ownStation,
                                     const std::vector<uint8_t>* stations, int blockCount)
{
    // The station passed here is the caller's, not the stored m_ownStation.
    return m_table.StoreBlocks(stream, ownStation, stations, blockCount);
}

std::vector<std::pair<uint8_t, uint32_t>> CLinkBroadcastTable::SourceStations() const
{
    return m_table.GetSourceStations();
}

int CLinkBroadcastTable::SourceStationOf(uint8_t messageId) const
{
    const std::optional<uint8_t> station = m_table.FindSourceStation(messageId);
    // The conditional yields an int, so every station from 0 to 255 stays distinct from -1.
    return station ? *station : -1;
}

int CLinkBroadcastTable::ReadFile(const std::string& path)
{
    return m_table.ReadFile(path);
}

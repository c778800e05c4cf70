/*
 * Keeps broadcast entries and station error counts in memory, and turns the entries into the
 * checksummed blocks that stations exchange. BuildOwnBlock and StoreBlocks are the two ends of one
 * format: three bytes per entry, then a byte that brings the block's sum to zero modulo 256. The
 * factory copies its own lists into what it makes, so a test must fill them before a table or
 * configuration is created. The table and configuration methods take their object's non-recursive
 * lock, so none may call another while holding it.
 */
#include "support/FakeLinkTables.h"

#include <algorithm>

void CFakeBroadcastTable::Add(const Entry& entry)
{
    std::lock_guard lock(m_lock);
    m_entries.push_back(entry);
}

// The first entry with the id wins. An unknown id reads as 0, just like a stored zero.
uint16_t CFakeBroadcastTable::Value(uint8_t id) const
{
    std::lock_guard lock(m_lock);
    for (const Entry& e : m_entries)
        if (e.m_id == id)
            return e.m_value;
    return 0;
}

// Changes every entry that has the id and adds none, so an unknown id is ignored.
void CFakeBroadcastTable::SetValue(uint8_t id, uint16_t value)
{
    std::lock_guard lock(m_lock);
    for (Entry& e : m_entries)
        if (e.m_id == id)
            e.m_value = value;
}

int CFakeBroadcastTable::EntryCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_entries.size());
}

uint16_t CFakeBroadcastTable::BlockLength(uint8_t station) const
{
    std::lock_guard lock(m_lock);
    const auto k = std::count_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.m_source == station; });
    // Two entries give 3 * 2 + 1 = 7 bytes. A station without entries gets 0 rather than 1, which
    // StoreBlocks takes as an error.
    return k == 0 ? 0 : static_cast<uint16_t>(3 * k + 1);
}

std::vector<uint8_t> CFakeBroadcastTable::BuildOwnBlock() const
{
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> block;
    uint8_t sum = 0;
    for (const Entry& e : m_entries) {
        if (e.m_source != m_own)
            continue;
        for (uint8_t b : {e.m_id, static_cast<uint8_t>(e.m_value), static_cast<uint8_t>(e.m_value >> 8)}) {
            block.push_back(b);
            sum = static_cast<uint8_t>(sum + b);
        }
    }
    // Id 5 with value 0x0102 goes out as 05 02 01, sum 8, so this byte is F8. Without own entries
    // the block is a single zero byte.
    block.push_back(static_cast<uint8_t>(-sum));
    return block;
}

int CFakeBroadcastTable::StoreBlocks(const std::vector<uint8_t>& stream, uint8_t ownStation,
                                     const std::vector<uint8_t>* stations, int blockCount)
{
    // Less one checksum byte per block, whole entries must remain: blocks of 7 and 4 bytes give 11
    // - 2 = 9.
    if (stream.empty() || (stream.size() - blockCount) % 3 != 0)
        return 28749;
    std::vector<size_t> lengths;
    if (!stations) {
        lengths.push_back(stream.size());
    } else {
        for (uint8_t station : *stations) {
            if (station == ownStation)
                continue;
            const uint16_t length = BlockLength(station);
            if (length == 0)
                return 28749;
            lengths.push_back(length);
        }
    }
    // Locked only after the lengths are known, because BlockLength takes the same lock.
    std::lock_guard lock(m_lock);
    size_t at = 0;
    for (size_t length : lengths) {
        if (at + length > stream.size())
            return 28749;
        uint8_t sum = 0;
        for (size_t i = 0; i < length; ++i)
            sum = static_cast<uint8_t>(sum + stream[at + i]);
        // A block with a wrong checksum changes no entry, but the blocks after it are still read
        // and the result stays 0.
        if (sum == 0)
            for (size_t i = 0; i + 3 <= length - 1; i += 3)
                for (Entry& e : m_entries)
                    if (e.m_id == stream[at + i])
                        e.m_value = static_cast<uint16_t>(stream[at + i + 1] | (stream[at + i + 2] << 8));
        at += length;
    }
    return 0;
}

std::vector<std::pair<uint8_t, uint32_t>> CFakeBroadcastTable::SourceStations() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::pair<uint8_t, uint32_t>> stations;
    // Stations come in order of first appearance, each with the latency of its first entry.
    for (const Entry& e : m_entries)
        if (std::none_of(stations.begin(), stations.end(),
                         [&](const auto& s) { return s.first == e.m_source; }))
            stations.emplace_back(e.m_source, e.m_latencyMs);
    return stations;
}

int CFakeBroadcastTable::SourceStationOf(uint8_t messageId) const
{
    std::lock_guard lock(m_lock);
    for (const Entry& e : m_entries)
        if (e.m_id == messageId)
            return e.m_source;
    return -1;
}

void CFakeNetworkConfig::AddNode(uint8_t station, uint8_t rank, uint8_t attributes)
{
    std::lock_guard lock(m_lock);
    m_nodes.push_back({station, rank, attributes});
}

int CFakeNetworkConfig::ErrorCount(uint8_t station) const
{
    std::lock_guard lock(m_lock);
    auto it = m_errors.find(station);
    return it == m_errors.end() ? 0 : it->second;
}

bool CFakeNetworkConfig::IsStationOnline(uint8_t station) const
{
    std::lock_guard lock(m_lock);
    const bool known =
        std::any_of(m_nodes.begin(), m_nodes.end(), [&](const auto& n) { return n.m_station == station; });
    auto it = m_errors.find(station);
    // One error still counts as online; the second takes the station offline until ClearErrors.
    return known && (it == m_errors.end() || it->second <= 1);
}

void CFakeNetworkConfig::CountError(uint8_t station)
{
    std::lock_guard lock(m_lock);
    ++m_errors[station];
}

void CFakeNetworkConfig::ClearErrors(uint8_t station)
{
    std::lock_guard lock(m_lock);
    m_errors[station] = 0;
}

std::vector<LinkNetworkNode> CFakeNetworkConfig::Nodes() const
{
    std::lock_guard lock(m_lock);
    return m_nodes;
}

std::unique_ptr<ILinkBroadcastTable> CFakeLinkTableFactory::CreateBroadcastTable(uint8_t ownStation)
{
    auto table = std::make_unique<CFakeBroadcastTable>(ownStation);
    for (const auto& entry : m_entries)
        table->Add(entry);
    // The caller owns the table; this pointer is valid only as long as the caller keeps it.
    m_tables.push_back(table.get());
    return table;
}

std::unique_ptr<ILinkNetworkConfig> CFakeLinkTableFactory::CreateNetworkConfig(uint8_t)
{
    auto config = std::make_unique<CFakeNetworkConfig>();
    for (const auto& node : m_nodes)
        config->AddNode(node.m_station, node.m_masterRank, node.m_attributes);
    m_configs.push_back(config.get());
    return config;
}

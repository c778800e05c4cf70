#pragma once

#include "comm/LinkTables.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// In-memory broadcast tables and network configuration with the behaviour the protocol relies
// on (block lengths, own block, storing blocks, per-station errors), for channel tests.
class CFakeBroadcastTable : public ILinkBroadcastTable
{
public:
    struct Entry
    {
        uint8_t m_id = 0;
        uint8_t m_source = 0;
        uint16_t m_value = 0;
        uint32_t m_latencyMs = 0;
    };
    explicit CFakeBroadcastTable(uint8_t ownStation) : m_own(ownStation) {}

    void Add(const Entry& entry);
    uint16_t Value(uint8_t id) const;
    void SetValue(uint8_t id, uint16_t value);

    int EntryCount() const override;
    uint16_t BlockLength(uint8_t station) const override;
    std::vector<uint8_t> BuildOwnBlock() const override;
    int StoreBlocks(const std::vector<uint8_t>& stream, uint8_t ownStation,
                    const std::vector<uint8_t>* stations, int blockCount) override;
    std::vector<std::pair<uint8_t, uint32_t>> SourceStations() const override;
    int SourceStationOf(uint8_t messageId) const override;
    int ReadFile(const std::string&) override { return 28761; }

private:
    const uint8_t m_own;
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};

class CFakeNetworkConfig : public ILinkNetworkConfig
{
public:
    void AddNode(uint8_t station, uint8_t rank, uint8_t attributes);
    int ErrorCount(uint8_t station) const;

    bool IsStationOnline(uint8_t station) const override;
    void CountError(uint8_t station) override;
    void ClearErrors(uint8_t station) override;
    uint16_t NetworkVersion() const override { return 3; }
    uint32_t NetworkId() const override { return 0x01020304; }
    std::vector<LinkNetworkNode> Nodes() const override;
    int ReadFile(const std::string&) override { return 28761; }

private:
    mutable std::mutex m_lock;
    std::vector<LinkNetworkNode> m_nodes;
    std::map<uint8_t, int> m_errors;
};

// Hands out fakes and keeps them reachable for the test (the last ones made, by kind).
class CFakeLinkTableFactory : public ILinkTableFactory
{
public:
    std::unique_ptr<ILinkBroadcastTable> CreateBroadcastTable(uint8_t ownStation) override;
    std::unique_ptr<ILinkNetworkConfig> CreateNetworkConfig(uint8_t ownStation) override;

    // Entries every table made from now on starts with.
    std::vector<CFakeBroadcastTable::Entry> m_entries;
    std::vector<LinkNetworkNode> m_nodes;
    std::vector<CFakeBroadcastTable*> m_tables;
    std::vector<CFakeNetworkConfig*> m_configs;
};

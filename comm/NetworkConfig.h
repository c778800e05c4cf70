#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

class IBroadcastTableOwner;

// One station of a network configuration.
struct NetworkNodeEntry
{
    uint8_t m_stationId = 0;
    uint8_t m_masterRank = 0;
    uint8_t m_attributes = 0; // 0 ordinary, 1 not pinged, 2 pinged and broadcasting
};

// A network's stations with their master ranks and attributes, its id and version, and the
// error count of each station as the link sees it. Every operation takes the lock.
class CNetworkConfig
{
public:
    static constexpr int kBadFile = 28761;
    static constexpr uint16_t kCurrentFileVersion = 2;

    explicit CNetworkConfig(const IBroadcastTableOwner* owner = nullptr);

    // Without a path the default one: "default-net%d.cfg" with the owner's station number, in
    // the private temporary folder.
    int ReadFile(const std::optional<std::string>& path = std::nullopt);
    int ReadStream(std::span<const uint8_t> bytes);
    int WriteFile(const std::optional<std::string>& path = std::nullopt,
                  SaveDurability durability = SaveDurability::Durable) const;
    std::vector<uint8_t> ToBytes() const;
    std::string DefaultPath() const;

    // False when the configuration already holds as many stations as its file can carry.
    bool AddNode(const NetworkNodeEntry& node);
    void SetNetworkId(uint32_t id);
    void SetNetworkVersion(uint16_t version);
    uint32_t GetNetworkId() const;
    uint16_t GetNetworkVersion() const;
    uint16_t GetFileVersion() const;
    int GetNodeCount() const;
    // 0, or 1 past the end.
    int GetNode(int number, NetworkNodeEntry& node) const;
    std::vector<NetworkNodeEntry> GetNodes() const;
    void Clear();
    void Dump(const std::function<void(const std::string&)>& line) const;
    bool Equals(const CNetworkConfig& other) const;

    void CountError(uint8_t station);
    void ClearErrors(uint8_t station);
    bool IsStationOnline(uint8_t station) const;

private:
    struct StationState
    {
        uint16_t m_errors = 0;
        bool m_seen = false;
    };
    void ClearLocked();
    bool AddNodeLocked(const NetworkNodeEntry& node);

    const IBroadcastTableOwner* m_owner;
    uint32_t m_networkId = 0;
    uint16_t m_networkVersion = 0;
    uint16_t m_fileVersion = kCurrentFileVersion;
    std::vector<NetworkNodeEntry> m_nodes;
    std::vector<StationState> m_state;
    uint8_t m_stationIndex[256];
    mutable std::mutex m_lock;
};

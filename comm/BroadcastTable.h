#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class IBroadcastTableOwner;

// One message of a broadcast table.
struct BroadcastEntry
{
    uint8_t m_sourceStation = 0;
    uint16_t m_value = 0;
    uint32_t m_latency = 0;
    uint32_t m_updateTick = 0;
};

// The broadcast messages of one network (critical or not): their sources, values and latencies,
// indexed by message id, with the per-station block lengths of the polled exchange. Used at once
// by a channel thread and the simulation's network blocks: every operation takes the lock.
class CBroadcastTable
{
public:
    static constexpr int kBadFile = 28761;
    static constexpr int kBadBlocks = 28749;
    static constexpr uint8_t kNoMessage = 255;

    explicit CBroadcastTable(const IBroadcastTableOwner* owner = nullptr);

    int ReadFile(const std::string& path);
    int ReadStream(std::span<const uint8_t> bytes);
    int WriteFile(const std::string& path, SaveDurability durability = SaveDurability::Durable) const;
    // The file and stream form.
    std::vector<uint8_t> ToBytes() const;

    void AddMessage(const BroadcastEntry& entry, uint8_t messageId);
    // 0, or 1 past the end.
    int GetEntry(int number, BroadcastEntry& entry) const;
    int GetCount() const;
    uint8_t GetMessageIdAt(int number) const;
    bool HasMessage(uint8_t messageId) const;
    void Clear();
    void Dump(const std::function<void(const std::string&)>& line) const;
    bool Equals(const CBroadcastTable& other) const;

    void SetMessageValue(uint8_t messageId, uint16_t value);
    void SetValueBit(uint8_t messageId, bool set, int bit);
    uint16_t GetMessageValue(uint8_t messageId) const;
    bool TestValueBit(uint8_t messageId, int bit) const;
    uint32_t GetUpdateTick(uint8_t messageId) const;
    void EnableMessage(uint8_t messageId);
    void DisableMessage(uint8_t messageId);
    uint8_t GetSourceStation(uint8_t messageId) const;
    uint16_t GetBlockLength(uint8_t station) const;
    // Each source station once, in table order, with the latency of its first entry.
    std::vector<std::pair<uint8_t, uint32_t>> GetSourceStations() const;
    // The station that sources the message, or none when the id is not in the table.
    std::optional<uint8_t> FindSourceStation(uint8_t messageId) const;

    // This station's block: id and value of each enabled own entry, then the negated byte sum.
    std::vector<uint8_t> BuildOwnBlock() const;
    // Stores the blocks of other stations received in one message; 0 or 28749.
    int StoreBlocks(std::span<const uint8_t> stream, uint8_t ownStation, const std::vector<uint8_t>* stations,
                    int blockCount);

private:
    void ClearLocked();
    void IndexEntryLocked(uint8_t messageId, size_t number);
    void CollectOwnLocked();
    // The entry of a message id, or null.
    BroadcastEntry* EntryOf(uint8_t messageId);
    const BroadcastEntry* EntryOf(uint8_t messageId) const;

    const IBroadcastTableOwner* m_owner;
    // 256 per station and per id, so that station or id 255 from outside never indexes past.
    uint16_t m_blockLength[256] = {};
    uint8_t m_index[256];
    std::vector<uint8_t> m_messageIds;
    std::vector<BroadcastEntry> m_entries;
    std::vector<uint8_t> m_sourceStations;
    std::vector<uint8_t> m_enabled;
    std::vector<size_t> m_ownEntries;
    mutable std::mutex m_lock;
};

#pragma once

#include "comm/LinkTables.h"
#include "comm/TransferNode.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

// The transfer key: message id, source, destination.
struct TransferKey
{
    uint8_t m_id = 0;
    uint8_t m_source = 0;
    uint8_t m_destination = 0;
    bool operator==(const TransferKey&) const = default;
};

// A channel's link state: its transfer records, its broadcast tables and network configuration,
// and the ring of the last five results. Record searches, insertions and removals happen with
// the lock held (Lock()).
class CLinkState
{
public:
    static constexpr uint32_t kStaleRecordMs = 3'600'000;
    static constexpr int kResultRingSize = 5;

    CLinkState(uint8_t networkKind, uint8_t ownStation, uint8_t channelIndex,
               ILinkTableFactory& tables = CEmptyLinkTableFactory::Instance());
    CLinkState(const CLinkState&) = delete;
    CLinkState& operator=(const CLinkState&) = delete;
    ~CLinkState();

    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_lock); }

    // With the lock held. A new record at the end of the list, activity time now.
    TransferNode* NewTransferNode();
    TransferNode* FindTransferNode(uint8_t id, uint8_t source, uint8_t destination);
    // Unlinks and frees the record and notes its final state in the result ring. A requester's
    // completion that is still open is finished with whenUnfinished and result.
    void RemoveTransferNode(TransferNode* node, TransferOutcome whenUnfinished = TransferOutcome::failed,
                            int result = 0);
    // Removes every record whose activity time is more than an hour old.
    void PurgeStaleNodes();
    // The state of the newest ring slot for the key; 1 (no record) when none.
    uint8_t LookupResult(uint8_t id, uint8_t source, uint8_t destination) const;
    size_t RecordCount() const { return m_nodes.size(); }

    // Transfers waiting for a passthrough answer (message 28) or a final confirmation (35).
    void AddPendingPassthrough(const TransferKey& key);
    bool TakePendingPassthrough(const TransferKey& key);
    std::vector<TransferKey> TakeAllPendingPassthrough();

    uint8_t NetworkKind() const { return m_networkKind; }
    uint8_t OwnStation() const { return m_ownStation; }
    uint8_t ChannelIndex() const { return m_channelIndex; }
    ILinkBroadcastTable& NonCriticalTable() { return *m_nonCritical; }
    ILinkBroadcastTable& CriticalTable() { return *m_critical; }
    ILinkNetworkConfig& NetworkConfig() { return *m_networkConfig; }

    // The outstanding ping count.
    uint16_t IncrementPings();
    // Returns the count after the decrement (stays at 0).
    uint16_t DecrementPings();

private:
    struct ResultSlot
    {
        TransferKey m_key;
        uint8_t m_state = static_cast<uint8_t>(TransferState::noRecord);
    };

    const uint8_t m_networkKind;
    const uint8_t m_ownStation;
    const uint8_t m_channelIndex;
    std::unique_ptr<ILinkBroadcastTable> m_nonCritical;
    std::unique_ptr<ILinkBroadcastTable> m_critical;
    std::unique_ptr<ILinkNetworkConfig> m_networkConfig;
    mutable std::mutex m_lock;
    std::list<std::unique_ptr<TransferNode>> m_nodes;
    std::array<ResultSlot, kResultRingSize> m_results{};
    int m_resultPosition = 0;
    std::vector<TransferKey> m_pendingPassthrough;
    uint16_t m_outstandingPings = 0;
};

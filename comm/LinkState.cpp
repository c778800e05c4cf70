/*
 * Keeps a channel's transfer records from creation to removal and remembers how the latest ones
 * ended. The state owns the records and gives out raw pointers, which stay valid until
 * RemoveTransferNode frees the record. That one method serves single removals, the purge and the
 * destructor, so each ending reaches both the result ring and a waiting requester. The record
 * methods expect the caller to hold the lock, while the ping counters take it themselves.
 */
#include "comm/LinkState.h"

#include "platform/MillisecondClock.h"

#include <algorithm>
#include <utility>

CLinkState::CLinkState(uint8_t networkKind, uint8_t ownStation, uint8_t channelIndex,
                       ILinkTableFactory& tables)
    : m_networkKind(networkKind), m_ownStation(ownStation), m_channelIndex(channelIndex),
      m_nonCritical(tables.CreateBroadcastTable(ownStation)),
      m_critical(tables.CreateBroadcastTable(ownStation)),
      m_networkConfig(tables.CreateNetworkConfig(ownStation))
{
}

CLinkState::~CLinkState()
{
    // Requesters still waiting learn that their channel went away.
    auto lock = Lock();
    // Each removal erases the front record, so the loop ends. Completions finish with the lock
    // held, and std::mutex is not recursive: nothing Finish sets off on this thread may call
    // Lock().
    while (!m_nodes.empty())
        RemoveTransferNode(m_nodes.front().get(), TransferOutcome::aborted);
}

TransferNode* CLinkState::NewTransferNode()
{
    auto node = std::make_unique<TransferNode>();
    node->m_activityMs = ReadClockMs();
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

TransferNode* CLinkState::FindTransferNode(uint8_t id, uint8_t source, uint8_t destination)
{
    for (auto& node : m_nodes)
        if (node->m_id == id && node->m_source == source && node->m_destination == destination)
            return node.get();
    return nullptr;
}

void CLinkState::RemoveTransferNode(TransferNode* node, TransferOutcome whenUnfinished, int result)
{
    // Searching by address lets a pointer already removed be ignored without reading through it.
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [node](const auto& n) { return n.get() == node; });
    if (it == m_nodes.end())
        return;
    // Noted before the erase below frees the node, and whatever its state, so an unfinished
    // transfer leaves a result too.
    m_results[m_resultPosition] = {{node->m_id, node->m_source, node->m_destination},
                                   static_cast<uint8_t>(node->m_state)};
    m_resultPosition = (m_resultPosition + 1) % kResultRingSize;
    if (node->m_completion && !node->m_internal) {
        // A received transfer counts as done even when it is removed by a purge or the destructor.
        if (node->m_state == TransferState::received)
            node->m_completion->Finish(TransferOutcome::done);
        else
            node->m_completion->Finish(whenUnfinished, result);
    }
    m_nodes.erase(it);
}

void CLinkState::PurgeStaleNodes()
{
    const uint32_t now = ReadClockMs();
    // Collected first and removed afterwards, because erasing inside the loop would invalidate its
    // iterator.
    std::vector<TransferNode*> stale;
    for (auto& node : m_nodes)
        if (ElapsedMs(now, node->m_activityMs) > kStaleRecordMs)
            stale.push_back(node.get());
    for (TransferNode* node : stale)
        RemoveTransferNode(node, TransferOutcome::purged);
}

uint8_t CLinkState::LookupResult(uint8_t id, uint8_t source, uint8_t destination) const
{
    const TransferKey key{id, source, destination};
    // Newest first, so that a repeated transfer reports its latest end.
    for (int i = 1; i <= kResultRingSize; ++i) {
        // Adding the ring size keeps the index from going negative: with position 1 and i = 3 it
        // is (1 - 3 + 5) % 5 = 3. Slots never written hold noRecord, so a key of three zeros
        // matching one still reads as no record.
        const ResultSlot& slot = m_results[(m_resultPosition - i + kResultRingSize) % kResultRingSize];
        if (slot.m_key == key)
            return slot.m_state;
    }
    return static_cast<uint8_t>(TransferState::noRecord);
}

void CLinkState::AddPendingPassthrough(const TransferKey& key)
{
    m_pendingPassthrough.push_back(key);
}

bool CLinkState::TakePendingPassthrough(const TransferKey& key)
{
    auto it = std::find(m_pendingPassthrough.begin(), m_pendingPassthrough.end(), key);
    if (it == m_pendingPassthrough.end())
        return false;
    // Only the first match goes, so a key added twice can be taken twice.
    m_pendingPassthrough.erase(it);
    return true;
}

std::vector<TransferKey> CLinkState::TakeAllPendingPassthrough()
{
    return std::exchange(m_pendingPassthrough, {});
}

uint16_t CLinkState::IncrementPings()
{
    // Taken here, so a caller already holding Lock() would deadlock.
    auto lock = Lock();
    return ++m_outstandingPings;
}

uint16_t CLinkState::DecrementPings()
{
    auto lock = Lock();
    // An extra decrement must not wrap the unsigned count to 65,535.
    if (m_outstandingPings > 0)
        --m_outstandingPings;
    return m_outstandingPings;
}

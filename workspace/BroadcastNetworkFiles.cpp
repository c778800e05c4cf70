/*
 * Turns a network and its members' signals into the broadcast table and network configuration
 * files, and stores the network's own record in the workspace archive. The table writer and the
 * clash check share one walk over the signals, CollectTable, so a clash that the check reports
 * also stops the writing of that table. Critical and normal signals go through the walk
 * separately, each kind with its own set of ids. The archive record holds the network's settings
 * and counters; the member list is not in it.
 */
#include "comm/BroadcastTable.h"
#include "comm/NetworkConfig.h"
#include "platform/Archive.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/NodeItem.h"

#include <array>

namespace {
constexpr uint32_t kFirstVersionWithMemberships = 199;
constexpr uint32_t kFirstVersionWithSpeed = 203;
constexpr uint32_t kFirstVersionWithCriticalLatency = 197;
constexpr uint32_t kLastVersionWithSpareCounters = 200;
} // namespace

// Fills the table with one entry per message id, or only checks the ids when table is null. It
// fails at the first id that two signals may not share; entries added before that stay in the
// table, so the caller must drop it.
bool CBroadcastNetwork::CollectTable(bool critical, CBroadcastTable* table, std::string* clash) const
{
    // Who first took each id: one node's digital signals share theirs, nobody else may.
    struct Holder
    {
        const CNodeItem* node = nullptr;
        const CBroadcastSignal* signal = nullptr;
    };
    // The index is a message id byte, so 256 slots cover every value it can have.
    std::array<Holder, 256> holders{};
    for (const CNodeItem* member : m_members) {
        for (const CNodeItem::SignalPtr& signal : member->Signals()) {
            // The signals published on this network: a member on two networks of one type keeps
            // the other network's signals out of this table.
            if (signal->m_network != this || (signal->m_critical != 0) != critical ||
                signal->m_medium != m_type || signal->m_messageId == netconst::kNoMessage)
                continue;
            Holder& holder = holders[signal->m_messageId];
            if (holder.signal) {
                const bool packed = holder.node == member &&
                                    holder.signal->m_kind == static_cast<uint8_t>(NetSignalKind::Digital) &&
                                    signal->m_kind == static_cast<uint8_t>(NetSignalKind::Digital);
                if (!packed) {
                    if (clash)
                        *clash = "Network " + m_name + ": the signals " + holder.signal->m_name + " and " +
                                 signal->m_name + " share message id " + std::to_string(signal->m_messageId) +
                                 ".";
                    return false;
                }
                // A further digital signal of the same node adds no entry: the first one met
                // supplies station, value and latency for the message.
                continue;
            }
            holder = Holder{member, signal.get()};
            if (table) {
                BroadcastEntry entry;
                entry.m_sourceStation = signal->m_sourceStationId;
                entry.m_value = signal->GetScaledInitialValue();
                // Critical messages share the network's latency; the others use their signal's
                // own.
                entry.m_latency = static_cast<uint32_t>(critical ? m_criticalLatency : signal->m_latency);
                table->AddMessage(entry, signal->m_messageId);
            }
        }
    }
    return true;
}

std::optional<std::string> CBroadcastNetwork::FindMessageIdClash() const
{
    std::string clash;
    // The two kinds are collected separately, so id 5 used once as critical and once as normal is
    // no clash.
    if (!CollectTable(true, nullptr, &clash) || !CollectTable(false, nullptr, &clash))
        return clash;
    return std::nullopt;
}

int CBroadcastNetwork::WriteBroadcastTableFile(const std::string& path, bool critical, std::string* error,
                                               SaveDurability durability) const
{
    CBroadcastTable table;
    std::string clash;
    // A clash returns before the file is touched. The error text is filled in this case only; a
    // failed write is reported by the return code alone.
    if (!CollectTable(critical, &table, &clash)) {
        if (error)
            *error = clash;
        return CBroadcastTable::kBadFile;
    }
    return table.WriteFile(path, durability);
}

int CBroadcastNetwork::WriteNetworkConfigFile(const std::string& path, std::string* error,
                                              SaveDurability durability) const
{
    CNetworkConfig config;
    for (const CNodeItem* member : m_members) {
        if (!config.AddNode(NetworkNodeEntry{member->GetStationId(this),
                                             static_cast<uint8_t>(member->GetMasterRank(this)),
                                             member->NetworkConfigAttributes(this)})) {
            if (error)
                *error = "The network " + m_name + " has " + std::to_string(m_members.size()) +
                         " stations, more than a network configuration can hold.";
            return CNetworkConfig::kBadFile;
        }
    }
    config.SetNetworkId(m_networkId);
    config.SetNetworkVersion(m_version);
    return config.WriteFile(path, durability);
}

void CBroadcastNetwork::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteU32(m_networkId);
        ar.WriteU16(m_version);
        ar.WriteU8(m_speedIndex);
        ar.WriteU8(m_type);
        ar.WriteU8(m_stationIdCounter);
        ar.WriteI32(m_criticalLatency);
        ar.WriteU8(m_messageIdCounter);
        ar.WriteU8(m_messageIdsStarted);
        ar.WriteU8(m_expanded);
        return;
    }
    // The reads must keep the order of the writes above. A version 198 record, for example, has an
    // extra byte after the network version and another after the type, no speed, a critical
    // latency and the two spare bytes. A field missing from the record keeps the value it had.
    const uint32_t version = ar.GetObjectSchema();
    m_name = ar.ReadString();
    m_networkId = ar.ReadU32();
    m_version = ar.ReadU16();
    if (version < kFirstVersionWithMemberships)
        ar.ReadU8();
    if (version >= kFirstVersionWithSpeed)
        m_speedIndex = ar.ReadU8();
    m_type = ar.ReadU8();
    if (version < kFirstVersionWithMemberships)
        ar.ReadU8();
    m_stationIdCounter = ar.ReadU8();
    if (version >= kFirstVersionWithCriticalLatency)
        m_criticalLatency = ar.ReadI32();
    m_messageIdCounter = ar.ReadU8();
    if (version <= kLastVersionWithSpareCounters) {
        ar.ReadU8();
        ar.ReadU8();
    }
    m_messageIdsStarted = ar.ReadU8();
    m_expanded = ar.ReadU8();
    // Not in the record, so it is cleared here rather than left from before the load.
    m_messageIdOverflow = 0;
}

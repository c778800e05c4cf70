/*
 * Keeps a network's list of stations and hands out the ids that its stations and signals use.
 * Membership has two sides, the list here and the node's own record: a node joins first and is
 * then added, and it is taken off the list before it is told to leave. Station and message ids
 * come from counters that wrap, and the reissue methods assign them anew across the members.
 * Handing out an id or removing a member raises the version, and a version that overflows brings a
 * new network id.
 */
#include "workspace/BroadcastNetwork.h"

#include "platform/Reporting.h"
#include "platform/UniqueId.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/ListAccess.h"
#include "workspace/NodeItem.h"
#include "workspace/WorkspaceServices.h"

namespace {
// The last message id handed out before the counter starts again: 255 is never a message.
constexpr uint8_t kLastMessageId = 254;
} // namespace

// The version starts at 0, so NewNetworkId leaves a new network at version 1.
CBroadcastNetwork::CBroadcastNetwork()
{
    NewNetworkId();
    SetDefaults();
}

CBroadcastNetwork::CBroadcastNetwork(const std::string& name) : CBroadcastNetwork()
{
    m_name = name;
}

// Takes the id and version as given: no new id is drawn, and the other fields keep their initial
// values from the class.
CBroadcastNetwork::CBroadcastNetwork(uint16_t version, uint32_t id) : m_networkId(id), m_version(version) {}

CBroadcastNetwork::~CBroadcastNetwork()
{
    // Members point back through their memberships: they leave before the network goes.
    while (!m_members.empty()) {
        CNodeItem* node = m_members.back();
        // Off the list before the node leaves, so that its call back into RemoveMember finds
        // nothing and the loop alone shortens the list.
        m_members.pop_back();
        node->LeaveNetwork(this);
    }
}

// Version 0 is skipped: when the increment wraps, another id is drawn and counting restarts at 1.
void CBroadcastNetwork::NewNetworkId()
{
    m_networkId = NewUniqueId();
    ++m_version;
    if (m_version == 0) {
        m_networkId = NewUniqueId();
        m_version = 1;
    }
}

// At 65535 the increment gives 0, and NewNetworkId then sets a new id with version 1. An id and
// version pair is thus not repeated by counting round.
void CBroadcastNetwork::BumpVersion()
{
    ++m_version;
    if (m_version == 0)
        NewNetworkId();
    m_modified = 1;
}

void CBroadcastNetwork::SetName(const std::string& name)
{
    m_name = name;
    m_modified = 1;
}

// Name, id, version and members stay as they are. The speed index is the character '0', not the
// number zero.
void CBroadcastNetwork::SetDefaults()
{
    m_criticalLatency = 100;
    m_type = static_cast<uint8_t>(NetworkType::MultiDrop);
    m_speedIndex = '0';
    m_stationIdCounter = 0;
    m_messageIdCounter = 0;
    m_messageIdsStarted = 0;
    m_messageIdOverflow = 0;
}

// The id and version are copied as they stand, so the copy has the same identity as the source.
// The counters come along too, and numbering goes on from the same point.
void CBroadcastNetwork::CopyFrom(const CBroadcastNetwork& other)
{
    m_expanded = other.m_expanded;
    m_name = other.m_name;
    m_modified = other.m_modified;
    m_criticalLatency = other.m_criticalLatency;
    m_type = other.m_type;
    m_speedIndex = other.m_speedIndex;
    m_networkId = other.m_networkId;
    m_version = other.m_version;
    m_stationIdCounter = other.m_stationIdCounter;
    m_messageIdCounter = other.m_messageIdCounter;
    m_messageIdsStarted = other.m_messageIdsStarted;
    m_messageIdOverflow = other.m_messageIdOverflow;
}

int CBroadcastNetwork::AddMember(CNodeItem* node)
{
    // Only a node that has joined may be listed, once: a one-sided link would outlive the node.
    if (!node || HasMember(node) || !node->IsOnNetwork(this))
        return -1;
    // A station past the kind's limit would make a workspace file that cannot be read back.
    if (GetMemberCount() >= MaxStationsOfNetworkType(m_type)) {
        // The node had already joined, so its side of the link must be undone. It was never listed
        // here, and the version stays unchanged.
        node->LeaveNetwork(this);
        return -1;
    }
    m_members.push_back(node);
    const bool pointToPoint = m_type == static_cast<uint8_t>(NetworkType::PointToPoint);
    node->SetHardwareMode(this,
                          static_cast<uint8_t>(pointToPoint ? HardwareMode::RS232 : HardwareMode::RS485));
    node->SetChannelType(this, m_type);
    node->RefreshBroadcastSignals();
    m_modified = 1;
    return static_cast<int>(m_members.size()) - 1;
}

// Does nothing for a node that is not listed, so the version rises only on a real removal. The
// index is tested before it is decremented: three members are visited as 2, 1, 0 without the
// unsigned value wrapping.
void CBroadcastNetwork::RemoveMember(CNodeItem* node)
{
    // This side first: the node's LeaveNetwork calls back here and must find nothing to do.
    for (size_t i = m_members.size(); i-- > 0;) {
        if (m_members[i] != node)
            continue;
        m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
        node->LeaveNetwork(this);
        BumpVersion();
        m_modified = 1;
        return;
    }
}

// Goes through RemoveMember, so the version rises once per member; Clear empties the list without
// touching it.
void CBroadcastNetwork::RemoveAllMembers()
{
    while (!m_members.empty())
        RemoveMember(m_members.front());
}

// Also restarts station and message numbering, which RemoveAllMembers leaves running.
void CBroadcastNetwork::Clear()
{
    m_stationIdCounter = 0;
    m_messageIdCounter = 0;
    m_messageIdsStarted = 0;
    m_messageIdOverflow = 0;
    while (!m_members.empty()) {
        CNodeItem* node = m_members.back();
        m_members.pop_back();
        node->LeaveNetwork(this);
    }
    m_modified = 1;
}

CNodeItem* CBroadcastNetwork::GetMember(int index) const
{
    return listaccess::ItemAt(m_members, index);
}

bool CBroadcastNetwork::HasMember(const CNodeItem* node) const
{
    return listaccess::IndexOf(m_members, node) >= 0;
}

uint8_t CBroadcastNetwork::GetStationIdAt(int index) const
{
    const CNodeItem* node = GetMember(index);
    return node ? node->GetStationId(this) : netconst::kNoStation;
}

// A node that has joined but is not listed gets kNoStation, whatever id it holds itself.
uint8_t CBroadcastNetwork::GetStationIdOf(const CNodeItem* node) const
{
    return HasMember(node) ? node->GetStationId(this) : netconst::kNoStation;
}

uint8_t CBroadcastNetwork::GetStationTypeAt(int index) const
{
    const CNodeItem* node = GetMember(index);
    return node ? node->GetStationType(this) : static_cast<uint8_t>(StationType::None);
}

uint8_t CBroadcastNetwork::NextStationId()
{
    BumpVersion();
    m_modified = 1;
    // The first member decides: with an empty list the id is the master's, otherwise it is
    // whichever of the two the first member does not have.
    if (m_type == static_cast<uint8_t>(NetworkType::PointToPoint)) {
        if (m_members.empty())
            return netconst::kPointToPointMaster;
        return m_members.front()->GetStationId(this) == netconst::kPointToPointMaster
                   ? netconst::kPointToPointSlave
                   : netconst::kPointToPointMaster;
    }
    // Raised before use, so after a reset the first id is 1. The call after kMaxMultiDropStation
    // gives 0, and the next one 1 again.
    ++m_stationIdCounter;
    if (m_stationIdCounter > netconst::kMaxMultiDropStation) {
        m_stationIdCounter = 0;
        return 0;
    }
    return m_stationIdCounter;
}

void CBroadcastNetwork::ReissueStationIds()
{
    m_modified = 1;
    if (m_type == static_cast<uint8_t>(NetworkType::PointToPoint)) {
        // Beyond two members (the dialogs allow no more) the others keep their ids.
        CNodeItem* first = GetMember(0);
        if (!first)
            return;
        // The first member's ability to be master settles both ids, as the second always gets the
        // opposite one.
        const uint8_t firstId =
            first->TakesPointToPointMaster() ? netconst::kPointToPointMaster : netconst::kPointToPointSlave;
        first->SetStationId(this, firstId);
        if (CNodeItem* second = GetMember(1))
            second->SetStationId(this, firstId == netconst::kPointToPointMaster
                                           ? netconst::kPointToPointSlave
                                           : netconst::kPointToPointMaster);
        return;
    }
    // Starting from 0 gives the first member 1 and the second 2, in list order. Each NextStationId
    // call also raises the version.
    m_stationIdCounter = 0;
    for (CNodeItem* member : m_members)
        member->SetStationId(this, NextStationId());
}

// The first call returns the counter unchanged, so a new network starts with message id 0. The
// following calls give 1 to 254, and the 256th returns 0 again with the overflow flag set.
uint32_t CBroadcastNetwork::NewMessageId()
{
    BumpVersion();
    m_modified = 1;
    if (!m_messageIdsStarted) {
        m_messageIdsStarted = 1;
        return m_messageIdCounter;
    }
    // A counter read as 255 from a field file wraps as well.
    if (m_messageIdCounter >= kLastMessageId) {
        m_messageIdCounter = 0;
        m_messageIdOverflow = 1;
    } else {
        ++m_messageIdCounter;
    }
    return m_messageIdCounter;
}

int CBroadcastNetwork::CountSignals() const
{
    int count = 0;
    for (const CNodeItem* member : m_members)
        count += member->CountSignalsOnNetwork(this);
    return count;
}

// With too many signals nothing changes, and an overflow flag already set stays set. The message
// counter is not reset: if it stands at 200, the next NewMessageId call gives 201.
void CBroadcastNetwork::ReissueMessageIds()
{
    // Assigning ids below may wrap the counter again; the ids given here are the answer to that.
    if (m_reissuing || CountSignals() > netconst::kMaxReissuableSignals)
        return;
    // Set before any id is assigned, so that a nested call returns at once instead of starting the
    // numbering over.
    m_reissuing = true;
    m_messageIdOverflow = 0;
    // A pass of its own, so that packing is reset for all members before the first signal gets its
    // id.
    for (CNodeItem* member : m_members)
        member->ResetDigitalPacking(this);
    // A node can be on several networks, so its signals on the others are passed over.
    for (CNodeItem* member : m_members)
        for (const CNodeItem::SignalPtr& signal : member->Signals())
            if (signal->m_network == this)
                signal->AssignMessageId(*member);
    m_reissuing = false;
    m_modified = 1;
    WorkspaceHost().ShowNetworkInitialization(m_name);
}

void CBroadcastNetwork::SetCriticalLatency(int32_t ms)
{
    // An unchanged value must not mark the network as modified.
    if (ms == m_criticalLatency)
        return;
    m_criticalLatency = ms;
    for (CNodeItem* member : m_members)
        for (const CNodeItem::SignalPtr& signal : member->Signals())
            if (signal->m_critical)
                signal->m_latency = ms;
    m_modified = 1;
}

CBroadcastSignal* CBroadcastNetwork::FindBroadcastSignal(const std::string& name) const
{
    for (const CNodeItem* member : m_members)
        if (CBroadcastSignal* signal = member->FindBroadcastSignal(name))
            return signal;
    return nullptr;
}

// 0 is returned for an unknown name as well as for bit position 0, so the result does not prove
// that the signal exists.
uint8_t CBroadcastNetwork::GetSignalBitPosition(const std::string& name) const
{
    const CBroadcastSignal* signal = FindBroadcastSignal(name);
    return signal ? signal->m_bitPosition : 0;
}

uint8_t CBroadcastNetwork::IsSignalCritical(const std::string& name) const
{
    const CBroadcastSignal* signal = FindBroadcastSignal(name);
    return signal ? signal->m_critical : 0;
}

int CBroadcastNetwork::CountCriticalSignals() const
{
    int count = 0;
    for (const CNodeItem* member : m_members)
        for (const CNodeItem::SignalPtr& signal : member->Signals())
            if (signal->m_network == this && signal->m_critical)
                ++count;
    return count;
}

// The complement of CountCriticalSignals: the two together count each signal of the members on
// this network once.
int CBroadcastNetwork::CountNonCriticalSignals() const
{
    int count = 0;
    for (const CNodeItem* member : m_members)
        for (const CNodeItem::SignalPtr& signal : member->Signals())
            if (signal->m_network == this && !signal->m_critical)
                ++count;
    return count;
}

void CBroadcastNetwork::RefreshMembers()
{
    // A copy: refreshing a member must not disturb the walk over the list.
    const std::vector<CNodeItem*> members = m_members;
    // A member that fails to refresh is reported by its full name, and the walk goes on with the
    // next.
    for (CNodeItem* member : members)
        if (!member->RefreshBroadcastSignals())
            MessageSink().AddMessageText("Could not locate file: " + member->GetFullName());
}

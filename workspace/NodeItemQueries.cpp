/*
 * Answers questions about a node's signals and networks by medium, name, operator id or index, so
 * callers need no network or signal pointers. Calls that take a medium resolve it through
 * NetworkOfMedium first, where null means the node has no such network. PublishBroadcastSignal is
 * the one that creates or updates a signal from values handed in.
 */
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/NodeItem.h"

#include <algorithm>

CBroadcastNetwork* CNodeItem::NetworkOfMedium(uint8_t medium) const
{
    if (medium == static_cast<uint8_t>(CommMedium::RS232))
        return GetPointToPointNetwork();
    if (medium == static_cast<uint8_t>(CommMedium::RS485))
        return GetRS485Network();
    return nullptr;
}

// Returns 0 when there is no signal at the index, so a signal whose stored operator id is 0 looks
// the same to the caller.
int32_t CNodeItem::BroadcastSignalOperatorId(int index) const
{
    const CBroadcastSignal* signal = GetBroadcastSignal(index);
    return signal ? signal->m_operatorId : 0;
}

void CNodeItem::RemoveBroadcastSignalAt(int index)
{
    if (const CBroadcastSignal* signal = GetBroadcastSignal(index))
        RemoveBroadcastSignal(signal);
}

bool CNodeItem::HasSignalForOperator(int32_t operatorId) const
{
    return std::any_of(m_signals.begin(), m_signals.end(),
                       [operatorId](const SignalPtr& s) { return s->m_operatorId == operatorId; });
}

uint8_t CNodeItem::PublishBroadcastSignal(const NetworkBroadcastValues& values)
{
    CBroadcastNetwork* network = NetworkOfMedium(values.m_medium);
    SignalPtr signal;
    // The loop runs to the end, so if several signals carry the operator id, the last one in the
    // list is updated.
    for (const SignalPtr& held : m_signals)
        if (held->m_operatorId == values.m_operatorId)
            signal = held;
    const bool added = !signal;
    if (added) {
        signal = std::make_shared<CBroadcastSignal>();
        signal->m_operatorId = values.m_operatorId;
    }
    // An RS-485 signal without a network keeps the source station it already had, since there is
    // no station id to look up.
    if (values.m_medium == static_cast<uint8_t>(CommMedium::RS232))
        signal->m_sourceStationId =
            values.m_hmiDocument ? netconst::kPointToPointMaster : netconst::kPointToPointSlave;
    else if (values.m_medium == static_cast<uint8_t>(CommMedium::RS485) && network)
        signal->m_sourceStationId = network->GetStationIdOf(this);
    signal->m_name = values.m_name;
    signal->m_medium = values.m_medium;
    signal->m_latency = values.m_latency;
    signal->m_map0 = values.m_map0;
    signal->m_map100 = values.m_map100;
    signal->m_initialValue = values.m_initialValue;
    signal->m_kind = values.m_kind;
    signal->m_critical = values.m_critical;
    // The network is set before the signal is added, so AddBroadcastSignal receives it already
    // linked. A held signal gets a new message id only when its network differs, a change to or
    // from null included; otherwise it keeps its message id and bit position.
    if (added) {
        signal->m_network = network;
        AddBroadcastSignal(signal);
    } else if (signal->m_network != network) {
        signal->m_network = network;
        signal->AssignMessageId(*this);
        m_modified = 1;
    }
    return signal->m_bitPosition;
}

bool CNodeItem::FindNetworkSignal(uint8_t medium, const std::string& name, uint8_t& messageId,
                                  uint8_t& bitPosition, uint8_t& critical) const
{
    const CBroadcastNetwork* network = NetworkOfMedium(medium);
    const CBroadcastSignal* signal = network ? network->FindBroadcastSignal(name) : nullptr;
    // The signal must also be linked to this very network; on false the three outputs are left
    // untouched.
    if (!signal || signal->m_network != network)
        return false;
    messageId = signal->m_messageId;
    bitPosition = signal->m_bitPosition;
    critical = signal->m_critical;
    return true;
}

bool CNodeItem::FindNetworkSignalKind(uint8_t medium, const std::string& name, uint8_t& kind) const
{
    const CBroadcastNetwork* network = NetworkOfMedium(medium);
    const CBroadcastSignal* signal = network ? network->FindBroadcastSignal(name) : nullptr;
    if (!signal)
        return false;
    kind = signal->m_kind;
    return true;
}

// Counts stations, not signals, and compares names only within one station's list: with lists {A,
// A, A}, {A} and {A, A, B}, the name A gives 2.
int CNodeItem::CountMembersWithDuplicateSignal(uint8_t medium, const std::string& name) const
{
    const CBroadcastNetwork* network = NetworkOfMedium(medium);
    if (!network)
        return 0;
    int stations = 0;
    for (const CNodeItem* member : network->Members()) {
        const auto same = std::count_if(member->m_signals.begin(), member->m_signals.end(),
                                        [&name](const SignalPtr& signal) { return signal->m_name == name; });
        if (same >= 2)
            ++stations;
    }
    return stations;
}

uint8_t CNodeItem::StationIdOnMedium(uint8_t medium) const
{
    return GetStationId(NetworkOfMedium(medium));
}

// Not const because GetNetworkChannel may open a channel for the membership; FindNetworkChannel is
// the lookup that opens none.
std::optional<uint32_t> CNodeItem::NetworkChannelOnMedium(uint8_t medium)
{
    CBroadcastNetwork* network = NetworkOfMedium(medium);
    return network ? GetNetworkChannel(network) : std::nullopt;
}

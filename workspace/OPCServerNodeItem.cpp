/*
 * Checks an OPC server's signals, turns its network memberships into records and keeps its
 * receivers and the channel to the server. Process reports station and signal lists that exceed a
 * record's limit; BuildNetworkRecords cuts texts but does not check list lengths, so Process has
 * to come first. A record lists the member stations of the network with the signals they send
 * there, and this server's receivers only override the dead times. The port, mode and type setters
 * close the held channel, so that the next GetServerChannel starts from the new values.
 */
#include "workspace/OPCServerNodeItem.h"

#include "platform/Reporting.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/ListAccess.h"
#include "workspace/NodeNetworkInfo.h"
#include "workspace/OPCConfigurationFile.h"
#include "workspace/ReceiverSignal.h"
#include "workspace/WorkspaceServices.h"

#include <algorithm>
#include <limits>

namespace {
constexpr char kTransmitQueuedRequests = ' ';
constexpr uint8_t kNotPinged = 1;
constexpr uint8_t kPingedAndBroadcasting = 2;
constexpr int64_t kDeadTimePerLatency = 10;

// Cuts by bytes, to the same limit that bounds the station and signal lists; a shorter text comes
// back whole.
std::string Truncated(const std::string& text)
{
    return text.substr(0, kMaxOPCRecordItems);
}

// The product is taken in 64 bits and then clamped, because an int32_t product could overflow:
// latency 100 gives 1000, and latency 300000000 gives 2147483647 rather than 3000000000.
int32_t DefaultDeadTime(int32_t latency)
{
    const int64_t deadTime = kDeadTimePerLatency * latency;
    return static_cast<int32_t>(std::clamp<int64_t>(deadTime, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

COPCServerNodeItem::~COPCServerNodeItem() = default;

// Both counters restart at zero here, so a caller that sums over several nodes must add them up
// itself. A finding does not end the pass: the later checks still run and report.
bool COPCServerNodeItem::Process(int& errors, int& warnings)
{
    IMessageSink& sink = MessageSink();
    errors = 0;
    warnings = 0;
    const std::vector<SignalPtr>& signals = Signals();
    // Each pair is compared once, so a name used by three signals gives three errors, for the
    // pairs (0,1), (0,2) and (1,2).
    for (size_t i = 0; i < signals.size(); ++i)
        for (size_t j = i + 1; j < signals.size(); ++j)
            if (signals[i]->m_name == signals[j]->m_name) {
                sink.AddMessageText("Error:  Broadcast signal " + signals[i]->m_name +
                                    " duplicated in the OPC server configuration file " + m_name);
                ++errors;
            }
    for (const SignalPtr& signal : signals) {
        // The page stores a blank name cell as the server's name and a dot: the signal part is
        // what the server publishes, so that is what must not be blank.
        if (signal->GetSignalPart().empty()) {
            sink.AddMessageText("Error:  The OPC server configuration file " + m_name +
                                " contains an unnamed (blank name) broadcast signal");
            ++errors;
        }
    }
    for (const SignalPtr& signal : signals) {
        // A signal without a network counts as unreachable too. Both cases raise only the warning
        // count.
        if (!signal->m_network || !IsOnNetwork(signal->m_network)) {
            sink.AddMessageText(
                "Warning:  Broadcast signal " + signal->m_name + " in OPC configuration file " + m_name +
                " is associated with a broadcast network that is not accessible by the server");
            ++warnings;
        }
    }
    // Station and signal counts are single bytes in the file: a record that cannot be stored
    // is an error here, so that neither command writes a cut-down one.
    for (int m = 0; m < GetMembershipCount(); ++m) {
        const CBroadcastNetwork* network = GetNetworkAt(m);
        // A membership without a network gets a record with empty lists, so there is nothing to
        // count.
        if (!network)
            continue;
        // Index 0 counts the non-critical signals and index 1 the critical ones, over all members
        // of the network. The record keeps them in two lists, each with its own limit: 200 of each
        // kind pass, 256 of one kind do not.
        size_t counts[2] = {0, 0};
        for (const CNodeItem* member : network->Members())
            for (const SignalPtr& signal : member->Signals())
                if (signal->m_network == network)
                    ++counts[signal->m_critical ? 1 : 0];
        if (static_cast<size_t>(network->GetMemberCount()) > kMaxOPCRecordItems) {
            sink.AddMessageText("Error:  Network " + network->GetName() +
                                " has more stations than the OPC server configuration file " + m_name +
                                " can hold (255)");
            ++errors;
        }
        for (int critical = 0; critical < 2; ++critical)
            if (counts[critical] > kMaxOPCRecordItems) {
                sink.AddMessageText("Error:  Network " + network->GetName() + " carries more " +
                                    (critical ? "critical" : "non-critical") +
                                    " signals than the OPC server configuration file " + m_name +
                                    " can hold (255)");
                ++errors;
            }
    }
    return true;
}

// Station, hardware mode and port come from this node's membership, the rest from the network and
// its members. The lists are cleared and refilled, so a record may be reused. A membership that
// has lost its network also leaves the record untouched.
void COPCServerNodeItem::BuildNetworkRecord(int membershipIndex, OPCNetworkRecord& record) const
{
    const CNodeNetworkInfo* membership = GetMembership(membershipIndex);
    if (!membership || !membership->m_network)
        return;
    const CBroadcastNetwork* network = membership->m_network;
    record.m_networkName = Truncated(network->GetName());
    record.m_networkId = network->m_networkId;
    record.m_networkVersion = network->m_version;
    record.m_stationId = membership->m_stationId;
    record.m_stationType = membership->m_stationType;
    // The same choice as in NetworkConfigAttributes; the two must stay in step, or the server's
    // access byte and its station attribute would disagree.
    record.m_access = CountSignalsOnNetwork(network) > 0 ? kPingedAndBroadcasting : kNotPinged;
    record.m_networkType = network->m_type;
    record.m_hardwareMode = membership->m_hardwareMode;
    record.m_port = membership->m_port;
    record.m_stations.clear();
    record.m_critical.clear();
    record.m_nonCritical.clear();
    for (const CNodeItem* member : network->Members()) {
        // Only the low byte of the rank is kept, so a rank of -1 would be stored as 255.
        record.m_stations.push_back({Truncated(member->GetTitle()), member->GetStationId(network),
                                     static_cast<uint8_t>(member->GetMasterRank(network) & 0xFF),
                                     member->NetworkConfigAttributes(network)});
        for (const SignalPtr& signal : member->Signals()) {
            // A member's signals may belong to different networks; those of another network go
            // into that network's record.
            if (signal->m_network != network)
                continue;
            OPCSignalPair pair;
            pair.m_broadcast.m_sourceStation = signal->m_sourceStationId;
            pair.m_broadcast.m_value = signal->GetScaledInitialValue();
            pair.m_broadcast.m_latency = static_cast<uint32_t>(signal->m_latency);
            OPCSignalEntry& entry = pair.m_signal;
            entry.m_name = Truncated(signal->GetSignalPart());
            entry.m_messageId = signal->m_messageId;
            entry.m_medium = signal->m_medium;
            entry.m_map0 = signal->m_map0;
            entry.m_map100 = signal->m_map100;
            entry.m_digital = signal->m_kind == static_cast<uint8_t>(NetSignalKind::Digital) ? 1 : 0;
            entry.m_bitPosition = signal->m_bitPosition;
            // The fallback, ten times the latency, stands unless this server has a receiver for
            // the same network and signal. The search compares the full m_name, not the shortened
            // signal part stored in the entry.
            entry.m_deadTime = DefaultDeadTime(signal->m_latency);
            for (const ReceiverPtr& receiver : m_receivers)
                if (receiver->m_network == network && receiver->m_signalName == signal->m_name) {
                    entry.m_deadTime = receiver->m_maxDeadTime;
                    // The first match wins, so a later receiver for the same signal has no effect
                    // on the record.
                    break;
                }
            (signal->m_critical ? record.m_critical : record.m_nonCritical).push_back(std::move(pair));
        }
    }
}

// The vector starts with default records, so a membership without a network keeps its place and
// record i still belongs to membership i.
std::vector<OPCNetworkRecord> COPCServerNodeItem::BuildNetworkRecords() const
{
    std::vector<OPCNetworkRecord> records(static_cast<size_t>(GetMembershipCount()));
    for (size_t i = 0; i < records.size(); ++i)
        BuildNetworkRecord(static_cast<int>(i), records[i]);
    return records;
}

uint8_t COPCServerNodeItem::NetworkConfigAttributes(const CBroadcastNetwork* network) const
{
    return CountSignalsOnNetwork(network) > 0 ? kPingedAndBroadcasting : kNotPinged;
}

// The receivers stay in the list but lose their raw pointer, which would otherwise dangle once the
// network is destroyed. With a null network they no longer match anything in BuildNetworkRecord.
void COPCServerNodeItem::ForgetNetwork(const CBroadcastNetwork* network)
{
    CNodeItem::ForgetNetwork(network);
    for (const ReceiverPtr& receiver : m_receivers)
        if (receiver->m_network == network)
            receiver->m_network = nullptr;
}

// Returns the index of the new receiver, which holds until an earlier one is removed. Ownership is
// shared with the caller, and a receiver added twice is listed twice.
int COPCServerNodeItem::AddReceiver(const ReceiverPtr& receiver)
{
    m_receivers.push_back(receiver);
    m_modified = 1;
    return static_cast<int>(m_receivers.size()) - 1;
}

CReceiverSignal* COPCServerNodeItem::GetReceiver(int index) const
{
    return listaccess::ItemAt(m_receivers, index);
}

// Matches the object itself, not its signal name. The node is marked modified even when nothing
// matched.
void COPCServerNodeItem::RemoveReceiver(const CReceiverSignal* receiver)
{
    std::erase_if(m_receivers, [receiver](const ReceiverPtr& r) { return r.get() == receiver; });
    m_modified = 1;
}

void COPCServerNodeItem::RemoveAllReceivers()
{
    m_receivers.clear();
    m_modified = 1;
}

bool COPCServerNodeItem::HasReceiver(const CReceiverSignal* receiver) const
{
    return std::any_of(m_receivers.begin(), m_receivers.end(),
                       [receiver](const ReceiverPtr& r) { return r.get() == receiver; });
}

// Appends separate copies, so a later edit on one node does not show on the other. Receivers
// already here stay, and m_modified is not touched. The network pointer is copied as it is, so
// both receivers refer to the same network.
void COPCServerNodeItem::CopyReceiversFrom(const COPCServerNodeItem& other)
{
    for (const ReceiverPtr& receiver : other.m_receivers)
        m_receivers.push_back(std::make_shared<CReceiverSignal>(*receiver));
}

// A channel already held was obtained for the old port, so it has to be closed. Assigning m_port
// directly skips this; the same holds for the two setters below and their fields.
void COPCServerNodeItem::SetPort(uint8_t port)
{
    m_port = port;
    m_serverChannel.Close();
}

void COPCServerNodeItem::SetHardwareMode(uint8_t mode)
{
    m_hardwareMode = mode;
    m_serverChannel.Close();
}

void COPCServerNodeItem::SetChannelType(uint8_t type)
{
    m_channelType = type;
    m_serverChannel.Close();
}

// The type, mode and port are read from the members at the time of the call, which is why the
// setters need only close the old channel and not open another.
std::optional<ChannelHandle> COPCServerNodeItem::GetServerChannel()
{
    // The server's channel sends the requests queued for it, and waits paused until then.
    return m_serverChannel.Get(m_channelType, m_hardwareMode, kServerStationId, m_port,
                               [](ChannelHandle channel) {
                                   NetworkChannels().SetChannelRole(channel, kTransmitQueuedRequests);
                                   NetworkChannels().PauseChannel(channel);
                               });
}

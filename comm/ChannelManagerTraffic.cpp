// Periodic traffic on top of the request queue: status pings, broadcast polling and the remote
// sync messages of the simulation's network operators.
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"

namespace {
constexpr uint8_t kPingId = 8;
constexpr uint8_t kBroadcastId = 10;
constexpr int kPingPriority = 2;
constexpr int kBroadcastPriority = 1;
constexpr uint8_t kUnpingedStation = 1;
} // namespace

// A point-to-point link needs one ping request, from the attached station to the PC station. If
// the queue already refuses a second one, Add returns false and the existing request is tightened
// with the new period and limits. On other networks each configured node gets its own request,
// except this station and the nodes whose attributes equal kUnpingedStation.
void CChannelManager::SchedulePingsOn(CChannel& channel, uint32_t periodMs, int failures, int sends)
{
    CCommPort& port = channel.Port();
    CRequestQueue& queue = channel.Queue();
    if (port.Config().m_networkKind == CCommPort::kPointToPoint) {
        if (!queue.Add(kPingId, kAttachedStation, kPcStation, kPingPriority, 0, periodMs, failures, sends))
            queue.Tighten(kPingId, kAttachedStation, kPcStation, periodMs, failures, sends);
    } else {
        const uint8_t own = port.OwnStation();
        for (const LinkNetworkNode& node : channel.Link().NetworkConfig().Nodes())
            if (node.m_station != own && node.m_attributes != kUnpingedStation)
                queue.Add(kPingId, node.m_station, own, kPingPriority, 0, periodMs, failures, sends);
    }
    // Counts the callers that want pings, not the requests added: one call counts once however
    // many nodes it covered. Each call therefore needs its own StopPingingOn.
    channel.Link().IncrementPings();
}

void CChannelManager::StopPingingOn(CChannel& channel)
{
    // The requests are shared by all callers, so they leave the queue only when the count falls to
    // zero.
    if (channel.Link().DecrementPings() == 0)
        channel.Queue().RemoveById(kPingId);
}

int CChannelManager::SchedulePings(ChannelHandle channel, uint32_t periodMs, int failures, int sends)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    SchedulePingsOn(*open, periodMs, failures, sends);
    return 0;
}

int CChannelManager::StopPinging(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    StopPingingOn(*open);
    return 0;
}

int CChannelManager::ScheduleBroadcasts(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    // The latency of each source station becomes the period of its request. The destination is the
    // station number with the top bit set, so station 5 is asked with destination 0x85.
    for (const auto& [station, latencyMs] : open->Link().NonCriticalTable().SourceStations())
        open->Queue().Add(kBroadcastId, station, static_cast<uint8_t>(0x80 | station), kBroadcastPriority, 0,
                          latencyMs, -1, -1);
    return 0;
}

int CChannelManager::StopBroadcasts(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    open->Queue().RemoveById(kBroadcastId);
    return 0;
}

int CChannelManager::SendRemoteSync(ChannelHandle channel, bool critical, uint8_t messageId,
                                    uint8_t broadcastId, uint16_t value)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    CLinkState& link = open->Link();
    const uint8_t own = open->Port().OwnStation();
    // Held to the end, so that the record found below cannot start sending between the test for
    // reuse and the change of its data.
    auto lock = link.Lock();
    const int station =
        (critical ? link.CriticalTable() : link.NonCriticalTable()).SourceStationOf(broadcastId);
    // With no source station for this broadcast nothing is sent, yet the result is the same 1 as
    // for a queued message.
    if (station < 0)
        return 1;
    const auto destination = static_cast<uint8_t>(station);
    TransferNode* node = link.FindTransferNode(messageId, own, destination);
    // A record is reused only while it waits with no byte sent. Otherwise changing its data would
    // mix two values in one transfer.
    const bool fresh = !node || node->m_bytesDone > 0 || node->m_state != TransferState::waiting;
    if (fresh) {
        node = link.NewTransferNode();
        node->m_id = messageId;
        node->m_source = own;
        node->m_destination = destination;
        node->m_internal = true;
        node->m_state = TransferState::waiting;
        node->m_totalLength = 3;
    }
    // A value changed again before it went out is sent once, with the last value.
    node->m_data = {broadcastId, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    node->m_readPosition = 0;
    // A reused record gets no second request.
    if (fresh)
        open->Queue().Add(messageId, own, destination, kBroadcastPriority, 0, 0, 1, -1);
    return 1;
}

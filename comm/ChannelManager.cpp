/*
 * Keeps a fixed table of open channels and moves transfers between callers and the channel
 * threads. SubmitTransfer records a transfer in the link state and puts its header into the queue;
 * the channel's own thread picks it up in PollChannel, opens the port and sends it. Callers hold
 * handles, not pointers, and Find turns a handle into a shared pointer that keeps the channel
 * alive during use. m_slotsLock guards the table, the options and the answers, the link lock
 * guards the transfer records, and threads are joined with m_slotsLock released.
 */
#include "comm/ChannelManager.h"

#include "comm/CommErrors.h"
#include "comm/MonitorText.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr uint8_t kPassthroughId = 25;
constexpr uint8_t kFinalConfirmationId = 35;
// Source, destination, id and four length bytes. It must match what SubmitLocked puts in front of
// the data, as the total length is computed from it.
constexpr size_t kPassthroughPrefix = 7;
constexpr uint32_t kIdleWaitMs = 10;
constexpr uint32_t kTransmitPollMs = 10;
constexpr uint32_t kListenRetryMs = 1000;

// A handle holds the slot in its low byte and the slot's generation above it: 0x0302 is slot 2 in
// generation 3.
uint8_t SlotOf(ChannelHandle channel)
{
    return static_cast<uint8_t>(channel & 0xFF);
}

uint32_t GenerationOf(ChannelHandle channel)
{
    return channel >> 8;
}

} // namespace

CChannelManager::CChannelManager(INetworkMonitor& monitor) : m_monitor(monitor) {}

CChannelManager::~CChannelManager()
{
    // The channel threads call back into this object, so they must have ended before its members
    // go.
    CloseAllChannels();
}

void CChannelManager::SetPortOptions(const CommPortOptions& options)
{
    std::unique_lock lock(m_slotsLock);
    m_options = options;
}

void CChannelManager::SetAnswers(const Answers& answers)
{
    std::unique_lock lock(m_slotsLock);
    m_answers = answers;
}

std::shared_ptr<CChannel> CChannelManager::Find(ChannelHandle channel) const
{
    const uint8_t slot = SlotOf(channel);
    std::shared_lock lock(m_slotsLock);
    // The low byte can be as high as 255, so the range test must come before the index. A handle
    // from an earlier use of the slot fails on the generation; one whose channel was closed and
    // not replaced yields the empty pointer below.
    if (slot >= kMaxChannels || m_slots[slot].m_generation != GenerationOf(channel))
        return nullptr;
    return m_slots[slot].m_channel;
}

int CChannelManager::OpenChannel(uint8_t networkKind, uint8_t hardwareMode, uint8_t ownStation,
                                 uint8_t portNumber, ChannelHandle& channel)
{
    std::unique_lock lock(m_slotsLock);
    size_t freeSlot = kMaxChannels;
    for (size_t i = 0; i < kMaxChannels; ++i) {
        const auto& open = m_slots[i].m_channel;
        if (!open) {
            // The lowest free slot wins, and kMaxChannels stands for none found. The scan goes on,
            // since a duplicate further up must still be refused.
            freeSlot = std::min(freeSlot, i);
            continue;
        }
        const CommPortConfig& config = open->Port().Config();
        // Both must match: the same port number in another hardware mode is let through.
        if (config.m_portNumber == portNumber && config.m_hardwareMode == hardwareMode)
            return CommError::kInvalidChannel;
    }
    // Refused before a thread exists, so that a refusal leaves nothing behind.
    if (freeSlot == kMaxChannels)
        return CommError::kNoRecord;
    CommPortConfig config;
    config.m_hardwareMode = hardwareMode;
    config.m_portNumber = portNumber;
    config.m_networkKind = networkKind;
    config.m_ownStation = ownStation;
    config.m_channelIndex = static_cast<uint8_t>(freeSlot);
    auto created = std::make_shared<CChannel>(*this, config, m_options);
    Slot& slot = m_slots[freeSlot];
    // Raised before the handle is built, so handles to the slot's former channel stop matching.
    // Slot 2 in generation 3 gives 2 | 3 << 8 = 770, which SlotOf and GenerationOf take apart
    // again.
    ++slot.m_generation;
    slot.m_channel = created;
    channel = static_cast<ChannelHandle>(freeSlot) | (slot.m_generation << 8);
    if (hardwareMode == CCommPort::kModePipe)
        m_pipeChannel = channel;
    // Started last, when slot and handle are filled in; only kModeSerialFast asks for real-time
    // scheduling.
    created->Start(hardwareMode == CCommPort::kModeSerialFast);
    return 0;
}

int CChannelManager::CloseChannel(ChannelHandle channel)
{
    std::shared_ptr<CChannel> closing;
    {
        std::unique_lock lock(m_slotsLock);
        const uint8_t slot = SlotOf(channel);
        // An unknown, stale or already closed handle counts as success, so a channel may be closed
        // twice.
        if (slot >= kMaxChannels || m_slots[slot].m_generation != GenerationOf(channel) ||
            !m_slots[slot].m_channel)
            return 0;
        // Moving the pointer out frees the slot and lets only one of two simultaneous closers go
        // on to join the thread.
        closing = std::move(m_slots[slot].m_channel);
        if (m_pipeChannel == channel)
            m_pipeChannel.reset();
    }
    // Outside the lock: the channel thread may still look channels up while it ends.
    closing->StopAndJoin();
    return 0;
}

int CChannelManager::CloseAllChannels()
{
    std::vector<std::shared_ptr<CChannel>> closing;
    {
        std::unique_lock lock(m_slotsLock);
        for (Slot& slot : m_slots)
            if (slot.m_channel)
                closing.push_back(std::move(slot.m_channel));
        m_pipeChannel.reset();
    }
    // The slots were emptied in one locked section; the channels now stop one after another, so
    // their waits add up.
    for (auto& channel : closing)
        channel->StopAndJoin();
    return 0;
}

uint8_t CChannelManager::PauseChannel(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return 0;
    open->Pause();
    return open->Port().Status();
}

int CChannelManager::ResumeChannel(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    // Cleared before the thread runs again; done afterwards, it could wipe a status set in the new
    // round.
    open->Port().SetStatus(0);
    open->Resume();
    return 0;
}

int CChannelManager::HoldChannel(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    // Only the first holder resumes and only the last release pauses: with two holders the count
    // goes 1, 2, 1, 0, and the channel is resumed at the first 1 and paused at the 0.
    if (open->AddHolder() == 1) {
        open->Port().SetStatus(0);
        open->Resume();
    }
    return 0;
}

uint8_t CChannelManager::ReleaseChannel(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return 0;
    // The count stops at 0, so a release without a matching hold also gets here and pauses the
    // channel.
    if (open->RemoveHolder() == 0)
        open->Pause();
    return open->Port().Status();
}

bool CChannelManager::LendPort(ChannelHandle channel)
{
    auto open = Find(channel);
    return open && open->LendPort();
}

void CChannelManager::ReturnPort(ChannelHandle channel)
{
    if (auto open = Find(channel))
        open->ReturnPort();
}

int CChannelManager::SetChannelRole(ChannelHandle channel, uint8_t role)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    // PollChannel reads the role at the start of a round, so a change takes effect in the next
    // one.
    open->Port().SetRole(role);
    return 0;
}

std::shared_ptr<CLinkState> CChannelManager::GetLinkState(ChannelHandle channel)
{
    auto open = Find(channel);
    // The result points at the link state but shares ownership of the whole channel, so it stays
    // valid after CloseChannel. GetQueue and FailureSignal work the same way.
    return open ? std::shared_ptr<CLinkState>(open, &open->Link()) : nullptr;
}

std::shared_ptr<CRequestQueue> CChannelManager::GetQueue(ChannelHandle channel)
{
    auto open = Find(channel);
    return open ? std::shared_ptr<CRequestQueue>(open, &open->Queue()) : nullptr;
}

std::shared_ptr<CEvent> CChannelManager::FailureSignal(ChannelHandle channel)
{
    auto open = Find(channel);
    return open ? std::shared_ptr<CEvent>(open, &open->FailureSignal()) : nullptr;
}

int CChannelManager::ResetFailureSignal(ChannelHandle channel)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    open->FailureSignal().Reset();
    return 0;
}

int CChannelManager::LoadBroadcastTable(ChannelHandle channel, const std::string& path)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    open->Link().NonCriticalTable().ReadFile(path);
    return 0;
}

int CChannelManager::LoadNetworkConfig(ChannelHandle channel, const std::string& path)
{
    auto open = Find(channel);
    if (!open)
        return CommError::kInvalidChannel;
    open->Link().NetworkConfig().ReadFile(path);
    return 0;
}

std::optional<ChannelHandle> CChannelManager::MemoryPipeChannel() const
{
    std::shared_lock lock(m_slotsLock);
    return m_pipeChannel;
}

size_t CChannelManager::OpenChannelCount() const
{
    std::shared_lock lock(m_slotsLock);
    size_t count = 0;
    for (const Slot& slot : m_slots)
        count += slot.m_channel ? 1 : 0;
    return count;
}

int CChannelManager::SubmitTransfer(const TransferRequest& request)
{
    auto open = Find(request.m_channel);
    if (!open)
        return CommError::kInvalidChannel;
    return SubmitLocked(*open, request);
}

// Takes the link lock itself. A transfer is queued under its own header or, on a point-to-point
// line with a station number below kPcStation involved, wrapped in message 25 to the attached
// station. A result of 0 does not mean that the transfer is done; its end is told through the
// completion.
int CChannelManager::SubmitLocked(CChannel& channel, const TransferRequest& request)
{
    CCommPort& port = channel.Port();
    CLinkState& link = channel.Link();
    const uint8_t own = port.OwnStation();
    const bool pointToPoint = port.Config().m_networkKind == CCommPort::kPointToPoint;
    const bool wantsConfirmation = request.m_flags & CCommPort::kFlagConfirmationWanted;
    const auto length = static_cast<uint32_t>(request.m_data.size());
    const bool remote = request.m_source < kPcStation || request.m_destination < kPcStation;
    // On a multi-drop line a transfer between two other stations is queued like any other; the
    // master sends its headers and follows its packets.
    if (request.m_source != own && request.m_destination != own && pointToPoint) {
        // No transfer record is made on this path: a bare message-25 header is queued, and only if
        // one of the two ends is remote.
        if (remote)
            channel.Queue().Add(kPassthroughId, kPcStation, kAttachedStation, request.m_priority,
                                request.m_flags, 0, 1, -1);
        return 0;
    }
    bool schedulePings = false;
    {
        // Find and create in one locked section, so two requesters cannot both pass the check.
        auto lock = link.Lock();
        // Id, source and destination together are the key of a transfer, so the same three cannot
        // be under way twice on a channel.
        if (link.FindTransferNode(request.m_id, request.m_source, request.m_destination))
            return CommError::kInProgress;
        const bool passthrough = pointToPoint && remote;
        // Wrapped transfers share the one key of message 25, so a channel carries one at a time: a
        // second is refused even if it is for another remote station.
        if (passthrough && link.FindTransferNode(kPassthroughId, kPcStation, kAttachedStation))
            return CommError::kInProgress;
        TransferNode* node = link.NewTransferNode();
        node->m_id = request.m_id;
        node->m_source = request.m_source;
        node->m_destination = request.m_destination;
        node->m_totalLength = length;
        node->m_flags = request.m_flags;
        node->m_internal = request.m_internal;
        // An internal request gets no completion in its record, yet the confirmation pointer below
        // is still filled in.
        node->m_completion = request.m_internal ? nullptr : request.m_completion;
        node->m_confirmation = request.m_completion;
        node->m_state = TransferState::waiting;
        node->m_data = request.m_data;
        if (passthrough) {
            TransferNode* wrapped = link.NewTransferNode();
            wrapped->m_id = kPassthroughId;
            wrapped->m_source = kPcStation;
            wrapped->m_destination = kAttachedStation;
            wrapped->m_internal = true;
            wrapped->m_flags = request.m_flags;
            wrapped->m_state = TransferState::waiting;
            // The wrapped data starts with the request's own header and its length, low byte
            // first. For 300 bytes (0x012C) the length reads 2C 01 00 00, and the whole message is
            // 307 bytes long.
            wrapped->m_data = {request.m_source,
                               request.m_destination,
                               request.m_id,
                               static_cast<uint8_t>(length),
                               static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 24)};
            wrapped->m_data.insert(wrapped->m_data.end(), request.m_data.begin(), request.m_data.end());
            wrapped->m_totalLength = length + kPassthroughPrefix;
            if (wantsConfirmation) {
                // The remote station's confirmation is expected as a message of its own, so it
                // gets its own record, which takes the confirmation pointer over from the original
                // node.
                TransferNode* confirmation = link.NewTransferNode();
                confirmation->m_id = kFinalConfirmationId;
                confirmation->m_source = request.m_destination;
                confirmation->m_destination = kPcStation;
                confirmation->m_internal = true;
                confirmation->m_state = TransferState::waiting;
                confirmation->m_confirmation = std::move(node->m_confirmation);
                link.AddPendingPassthrough({kFinalConfirmationId, request.m_destination, kPcStation});
                schedulePings = true;
            }
            // For a send the wrapped message stands in for the original node. It takes over the
            // completion first and the node is removed after that, so the aborted outcome is not
            // tied to the requester's completion.
            if (request.m_source == kPcStation) {
                if (!node->m_internal && node->m_completion) {
                    wrapped->m_completion = std::move(node->m_completion);
                    wrapped->m_internal = false;
                }
                link.RemoveTransferNode(node, TransferOutcome::aborted);
            } else {
                // For a get the original node stays, waiting for the data under the request's own
                // key.
                link.AddPendingPassthrough({request.m_id, request.m_source, request.m_destination});
                schedulePings = true;
            }
        }
        // The attached controller cannot answer the request's own header: the message-25 header
        // goes in its place, for sends and gets alike.
        const uint8_t id = passthrough ? kPassthroughId : request.m_id;
        const uint8_t source = passthrough ? kPcStation : request.m_source;
        const uint8_t destination = passthrough ? kAttachedStation : request.m_destination;
        if (!channel.Queue().Add(id, source, destination, request.m_priority, request.m_flags, 0, 1, -1)) {
            // Undo: nothing of a refused request stays behind.
            for (TransferNode* made :
                 {link.FindTransferNode(request.m_id, request.m_source, request.m_destination),
                  passthrough ? link.FindTransferNode(kPassthroughId, kPcStation, kAttachedStation)
                              : nullptr})
                if (made)
                    link.RemoveTransferNode(made, TransferOutcome::failed, CommError::kInProgress);
            link.TakePendingPassthrough({request.m_id, request.m_source, request.m_destination});
            return CommError::kInProgress;
        }
    }
    // Runs after the link lock is released, and only when something is still to come from the
    // remote station: a final confirmation or the data of a get.
    if (schedulePings)
        SchedulePingsOn(channel, kPassthroughPingPeriodMs, kPassthroughPingCount, kPassthroughPingCount);
    return 0;
}

void CChannelManager::PrintErrorBlock(CChannel& channel, int error, const std::string& detail)
{
    const int index = channel.Port().Config().m_channelIndex;
    Print(MonitorText("***  ERROR -- Channel %d  ***", index));
    Print(LoadStringById(error));
    if (!detail.empty())
        Print(detail);
    Print(MonitorText("***  ERROR -- Channel %d  ***", index));
}

// One round of the channel's thread, called in a loop by CChannel::Run. It has to return
// regularly, because stop and pause are acted on between rounds; its own waits use the channel's
// Sleep, which a stop ends early.
void CChannelManager::PollChannel(CChannel& channel)
{
    CCommPort& port = channel.Port();
    switch (port.Role()) {
    case CCommPort::kRoleListen: {
        if (const int result = port.Open(); result != 0) {
            PrintErrorBlock(channel, result, port.OpenFailureDetail());
            // The next attempt waits, so that a missing device is not polled in a spin.
            channel.Sleep(kListenRetryMs);
            return;
        }
        const int result = port.ReceiveOnce();
        if (result != 0) {
            // Each error is printed, but only the first one raises a box until the allowance is
            // restored, so a lasting fault does not pile up boxes.
            Print(LoadStringById(result));
            if (channel.TakeBoxAllowance())
                ShowMessageById(result);
            // A broken line is not read again at once.
            if (result == CommError::kPortError) {
                port.Close();
                channel.Sleep(kListenRetryMs);
            }
        }
        return;
    }
    case CCommPort::kRoleTransmit: {
        // Paces the queue checks. It comes before TakeNext, so that a stop during the wait leaves
        // the message in the queue.
        if (!channel.Sleep(kTransmitPollMs))
            return;
        QueuedMessage* message = channel.Queue().TakeNext();
        if (!message) {
            // An idle point-to-point port is closed and opened again for the next message; a
            // multi-drop port stays open.
            if (port.Config().m_networkKind == CCommPort::kPointToPoint)
                port.Close();
            return;
        }
        if (const int result = port.Open(); result != 0) {
            // Copied first, so that nothing reads the message after Complete has taken it back.
            const TransferKey key{message->m_id, message->m_source, message->m_destination};
            // TransmitQueued is not reached on this path, so the queue entry and the transfer
            // record are finished here, the record with the open error as its reason.
            channel.Queue().Complete(message);
            {
                auto lock = channel.Link().Lock();
                // There may be no record to finish: a bare message-25 header is queued without
                // one.
                if (TransferNode* node =
                        channel.Link().FindTransferNode(key.m_id, key.m_source, key.m_destination)) {
                    node->m_state = TransferState::failed;
                    channel.Link().RemoveTransferNode(node, TransferOutcome::failed, result);
                }
            }
            // Set after the record has failed, so whoever wakes on the signal finds the transfer
            // already settled.
            channel.FailureSignal().Set();
            PrintErrorBlock(channel, result, port.OpenFailureDetail());
            return;
        }
        if (const int result = port.TransmitQueued(*message); result != 0) {
            PrintErrorBlock(channel, result);
            channel.FailureSignal().Set();
            // A line that broke (an unplugged adapter) is opened afresh for the next transfer.
            if (result == CommError::kPortError)
                port.Close();
        }
        return;
    }
    default:
        // Any other role leaves the queue untouched; the wait keeps Run from spinning.
        channel.Sleep(kIdleWaitMs);
        return;
    }
}

// Called by Run on the channel's thread before the port is closed for a pause. The far end is told
// of each due message if the port is open; then the queue entry and the transfer record are
// finished, so that the requester is not left waiting.
void CChannelManager::AbortQueuedMessages(CChannel& channel)
{
    CRequestQueue& queue = channel.Queue();
    const std::vector<QueuedMessage*> due = queue.TakeAllDue();
    // The far end hears of every abort, also when the port was closed for lack of work.
    if (!due.empty() && channel.Port().Role() != CCommPort::kRoleIdle)
        channel.Port().Open();
    for (QueuedMessage* message : due) {
        const TransferKey key{message->m_id, message->m_source, message->m_destination};
        // Opening may have failed or been skipped for the idle role; the local cleanup goes on
        // without the line.
        if (channel.Port().IsOpen())
            channel.Port().WriteHeader(key.m_id, key.m_source, key.m_destination, CCommPort::kFlagAbort);
        queue.Complete(message);
        // Taken anew for each message and only after the header is written, so the link state is
        // not locked during output.
        auto lock = channel.Link().Lock();
        if (TransferNode* node = channel.Link().FindTransferNode(key.m_id, key.m_source, key.m_destination)) {
            node->m_state = TransferState::failed;
            // The outcome says aborted although the state says failed; a waiter such as
            // CChannelCalibrationTarget::Await treats anything but done as an error.
            channel.Link().RemoveTransferNode(node, TransferOutcome::aborted);
        }
    }
}

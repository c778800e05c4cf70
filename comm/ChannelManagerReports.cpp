// The channel threads' side of the manager: starting transfers on incoming headers, completing
// them, and the network-monitor report of every message.
#include "comm/ChannelManager.h"
#include "comm/CommErrors.h"
#include "comm/ControllerResources.h"
#include "comm/MessageTable.h"
#include "comm/MonitorText.h"

#include <algorithm>

namespace {

constexpr uint8_t kPingId = 8;
constexpr uint8_t kPassthroughAnswerId = 28;
constexpr uint8_t kSlaveRequestId = 29;
constexpr uint8_t kStatusInformationId = 51;
// Messages for which a header addressed to this station gets a fresh transfer record in
// OnIncomingHeader. An id outside this list gets none there, even when the port is the receiver.
constexpr uint8_t kReceivedIds[] = {8, 10, 21, 28, 29, 30};
// Messages this station can be asked to send. The list has to match the cases of PrepareAnswer:
// QueueSlaveRequests lets a remote request for our own data through on the strength of it, and an
// id without a case there would end with no record to send.
constexpr uint8_t kAnsweredIds[] = {3, 8, 9, 10};
// What the progress reports hand to Tighten for the pings from station 127 to station 126: a
// period of 100 s, no failures and 10 sends.
constexpr uint32_t kTightenedPingPeriodMs = 100'000;
constexpr int kTightenedPingSends = 10;
// Bytes in front of a wrapped message: source, destination, id and a four-byte length.
// ReceivePassthrough reads them by fixed index, so the size and the indexes change together.
constexpr size_t kPassthroughPrefix = 7;
// One entry of a request list: source, destination, id and flags, a byte each.
constexpr size_t kSlaveRequestSize = 4;

template <size_t N> bool Contains(const uint8_t (&ids)[N], uint8_t id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Little-endian word i of a reply, present only when the reply holds all four of its bytes.
bool Word(const std::vector<uint8_t>& data, size_t index, uint32_t& value)
{
    // The index counts words, not bytes: word 2 needs 12 bytes. On a short reply value is left as
    // it was, which WordOr0 relies on for its zero.
    if (data.size() < 4 * (index + 1))
        return false;
    const uint8_t* p = data.data() + 4 * index;
    // Low byte first, so 10 27 00 00 (hex) gives 10000. The top byte is widened to unsigned before
    // the shift because a plain int could be shifted into its sign bit.
    value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return true;
}

uint32_t WordOr0(const std::vector<uint8_t>& data, size_t index)
{
    uint32_t value = 0;
    Word(data, index, value);
    return value;
}

// A zero whole gives 0 instead of a division by zero, as with a transfer of length 0 or a station
// whose thread times are all zero.
double Percent(double part, double whole)
{
    return whole == 0 ? 0.0 : 100.0 * part / whole;
}

// Adds a line for each figure the reply holds, then the thread table if there is one. The figures
// are optional because ControllerResources::Read decides what the data contains; an absent one
// leaves out its line and is not shown as 0.
void ReportResources(const TransferNode& node, std::vector<std::string>& lines)
{
    const ControllerResources resources = ControllerResources::Read(node.m_data);
    const int station = node.m_source;
    // The format passed here must hold exactly one %ld, since the value is its sole argument. The
    // volatile RAM line is built by hand because it also names the station.
    auto line = [&lines](const std::optional<uint32_t>& value, const char* format) {
        if (value)
            lines.push_back(MonitorText(format, static_cast<long>(*value)));
    };
    if (resources.m_volatileFree)
        lines.push_back(MonitorText("Station %d reports that it has %ld bytes of volatile RAM free.", station,
                                    static_cast<long>(*resources.m_volatileFree)));
    line(resources.m_nonVolatileFree, "It has %ld bytes of non-volatile RAM free.");
    line(resources.m_maximumMs, "The maximum measured time to execute the active schema was %ld ms.");
    line(resources.m_minimumMs, "The minimum measured time to execute the active schema was %ld ms.");
    line(resources.m_averageMs, "The average measured time to execute the active schema was %ld ms.");
    line(resources.m_deviationMs, "The standard deviation for the above measurements was %ld ms.");
    if (!resources.m_hasThreadTimes)
        return;
    // Indexed together with m_threadMs: the order of the texts is the order of the times, and
    // there must be at least kThreadCount of them.
    static const char* const kThreadLines[] = {
        "The schema compute thread was active for %d ms (%2.1f%%).",
        "The A/D conversion thread was active for %d ms (%2.1f%%).",
        "The user interface thread was active for %d ms (%2.1f%%).",
        "The RS232 communications thread was active for %d ms (%2.1f%%).",
        "The RS485 communications thread was active for %d ms (%2.1f%%).",
        "The alphanumeric thread was active for %d ms (%2.1f%%).",
    };
    // The shares are taken of the summed thread times, not of the processor time. With times
    // adding up to 1200 ms, a thread with 300 ms shows 25.0%. The multitasking overhead further
    // down is the one set against the processor time.
    uint32_t sum = 0;
    for (uint32_t t : resources.m_threadMs)
        sum += t;
    lines.push_back("");
    lines.push_back(MonitorText("The current schema has been active for %d ms.", static_cast<int>(sum)));
    for (size_t i = 0; i < ControllerResources::kThreadCount; ++i) {
        const uint32_t t = resources.m_threadMs[i];
        lines.push_back(MonitorText(kThreadLines[i], static_cast<int>(t), Percent(t, sum)));
    }
    lines.push_back(MonitorText("The current microprocessor time is %ld ms ticks.",
                                static_cast<long>(resources.m_processorMs)));
    lines.push_back(MonitorText("Multitasking overhead used %ld ms of the microprocessor.",
                                static_cast<long>(resources.m_overheadMs)));
    lines.push_back(MonitorText("Assuming the clock did not wrap, multitasking overhead is %2.1f%%.",
                                Percent(resources.m_overheadMs, resources.m_processorMs)));
}

// Reads the layout that PrepareAnswer builds for message 9: information id, requesting station,
// then the state for a status answer. Missing bytes count as 0, so an empty reply is reported as
// information #0 requested by station #0.
void ReportInformation(const TransferNode& node, std::vector<std::string>& lines)
{
    const std::vector<uint8_t>& data = node.m_data;
    const int station = node.m_source;
    const int information = data.empty() ? 0 : data[0];
    if (information == kStatusInformationId) {
        const int state = data.size() > 2 ? data[2] : 0;
        switch (state) {
        case 0:
            lines.push_back(MonitorText(
                "Station #%d reports that no current activity is associated with the message.", station));
            break;
        case 1:
            lines.push_back(MonitorText(
                "Station #%d reports that the status request was made for an unknown message ID.", station));
            break;
        case 2:
            lines.push_back(
                MonitorText("Station #%d reports that the message has been received successfully.", station));
            break;
        case 3:
            lines.push_back(
                MonitorText("Station #%d reports that the message is still in transit.", station));
            break;
        case 4:
            lines.push_back(MonitorText(
                "Station #%d reports that the message has been unsuccessfully transmitted.", station));
            break;
        case 5:
            lines.push_back(MonitorText("Station #%d reports that it is expecting that message, but is still "
                                        "waiting for the transmission to start.",
                                        station));
            break;
        default:
            lines.push_back(MonitorText(
                "Station #%d reports that the message has been received with code #%d.", station, state));
            break;
        }
        return;
    }
    // These two kinds add no line, and with no lines OnMessageReceivedAt also leaves out the blank
    // separator.
    if (information == 52 || information == 54)
        return;
    const int requester = data.size() > 1 ? data[1] : 0;
    lines.push_back(MonitorText(
        "The information (ID #%d) requested by station #%d has been received successfully from station #%d.",
        information, requester, station));
}

// The first byte is a set of independent flags, each tested by itself: 1 online, 2 has something
// to send, 4 wants a password, 8 asks for an analysis. A value of 3 therefore gives two lines,
// online and needing to send. An empty reply reads as 0 and is reported as offline.
void ReportPing(const TransferNode& node, std::vector<std::string>& lines)
{
    const int station = node.m_source;
    const uint8_t status = node.m_data.empty() ? 0 : node.m_data[0];
    if (status & 1)
        lines.push_back(MonitorText("Successful ping response received from station %d.", station));
    else
        lines.push_back(MonitorText("Ping response indicates that station %d is offline.", station));
    if (status & 2)
        lines.push_back("The station needs to send a message.");
    if (status & 4)
        lines.push_back("The station needs a valid password for further access.");
    if (status & 8)
        lines.push_back("The station is requesting a network analysis.");
}

// Expects the confirmed message's id, its state and a four-byte length, low byte first. A reply
// under six bytes still has its id and state reported, with a length of 0. The function just
// writes text; ReportReceived passes the state on to whoever waits for the confirmation.
void ReportConfirmation(const TransferNode& node, std::vector<std::string>& lines)
{
    const std::vector<uint8_t>& data = node.m_data;
    const int id = data.size() > 0 ? data[0] : 0;
    const int state = data.size() > 1 ? data[1] : 0;
    uint32_t length = 0;
    if (data.size() >= 6)
        length = data[2] | (data[3] << 8) | (data[4] << 16) | (static_cast<uint32_t>(data[5]) << 24);
    lines.push_back(MonitorText(
        "A confirmation message has been received from station %d: MessageID: 0x%x, Confirmed Length: %ld",
        node.m_source, id, static_cast<long>(length)));
    switch (state) {
    case 1:
        lines.push_back("Received Status: There is no record of the requested message transmission.");
        break;
    case 2:
        lines.push_back("Received Status: The message was received successfully.");
        break;
    case 3:
        lines.push_back("Received Status: The message is still in transit, but has been partially received.");
        break;
    case 4:
        lines.push_back("Received Status: There was an error in the message transmission and was aborted.");
        break;
    case 0:
    case 5:
        lines.push_back("Received Status: The message transmission has not begun.");
        break;
    default:
        lines.push_back(MonitorText("Received Status: An unknown status (%d) was received.", state));
        break;
    }
}

} // namespace

// Runs when a header has been seen and makes the record that the data will fill or be sent from.
// The two tests are independent: the first prepares for receiving as destination, the second for
// sending when the header names this station as the source. Ids outside both lists leave the
// link's records alone and return 0.
int CChannelManager::OnIncomingHeader(CChannel& channel, uint8_t id, uint8_t source, uint8_t destination)
{
    CCommPort& port = channel.Port();
    CLinkState& link = channel.Link();
    if (port.IsReceiver(destination) && Contains(kReceivedIds, id)) {
        auto lock = link.Lock();
        // A record left by an earlier attempt of the same transfer gives way to the new one.
        // A requester waiting on it (an IRDA alignment ping) waits on the new record instead.
        std::shared_ptr<CTransferCompletion> waiting;
        // The completion is moved out before the stale record is removed; otherwise the removal,
        // with its aborted outcome, could end the wait of a requester whose transfer is just being
        // retried. An internal record has no requester to carry over.
        if (TransferNode* stale = link.FindTransferNode(id, source, destination)) {
            if (!stale->m_internal)
                waiting = std::move(stale->m_completion);
            stale->m_state = TransferState::failed;
            link.RemoveTransferNode(stale, TransferOutcome::aborted);
        }
        TransferNode* node = link.NewTransferNode();
        node->m_id = id;
        node->m_source = source;
        node->m_destination = destination;
        // Internal means that nobody waits for the outcome. OnMessageReceivedAt and OnMessageSent
        // finish a completion just for records that are not internal, so this flag and the
        // completion must be set to agree.
        node->m_internal = waiting == nullptr;
        node->m_completion = std::move(waiting);
        node->m_state = TransferState::notBegun;
    }
    if (source == port.OwnStation())
        return PrepareAnswer(channel, id, destination);
    return 0;
}

// Builds the bytes of an answer, then files them as a record keyed by id, own station and
// destination. Returning 0 without a record means there is nothing to send, which is the case for
// an unhandled id or information request and is not treated as an error.
int CChannelManager::PrepareAnswer(CChannel& channel, uint8_t id, uint8_t destination)
{
    CCommPort& port = channel.Port();
    CLinkState& link = channel.Link();
    Answers answers;
    {
        // The answers are copied so that m_slotsLock is free again before the link lock is taken
        // or anything is printed.
        std::shared_lock lock(m_slotsLock);
        answers = m_answers;
    }
    std::vector<uint8_t> data;
    switch (id) {
    case 3:
        // Low byte first, the order in which ReportReceived reads a version. Version 3.00 is held
        // as 300 and goes out as 2C 01 (hex).
        data = {static_cast<uint8_t>(answers.m_version), static_cast<uint8_t>(answers.m_version >> 8)};
        break;
    case kPingId: {
        ILinkNetworkConfig& network = link.NetworkConfig();
        const uint16_t version = network.NetworkVersion();
        const uint32_t networkId = network.NetworkId();
        // Eight bytes: flags, network version, network id and own station. The flags are 1 for
        // online, plus 2 when the queue has something due. A peer running this code answers the 2
        // by queueing message 29, to fetch the list of requests, so the flag is how this station
        // gets its turn to send.
        data = {static_cast<uint8_t>(channel.Queue().HasDue() ? 3 : 1),
                static_cast<uint8_t>(version),
                static_cast<uint8_t>(version >> 8),
                static_cast<uint8_t>(networkId),
                static_cast<uint8_t>(networkId >> 8),
                static_cast<uint8_t>(networkId >> 16),
                static_cast<uint8_t>(networkId >> 24),
                port.OwnStation()};
        port.SetEnabled(true);
        break;
    }
    case 9: {
        if (answers.m_informationId != kStatusInformationId) {
            Print(MonitorText("An unhandled information request for station %d (ID #%d) was received.",
                              destination, answers.m_informationId));
            return 0;
        }
        uint8_t state = 0;
        {
            // The lock covers the lookup alone; it is taken again below to file the record, once
            // the bytes are ready.
            auto lock = link.Lock();
            state = link.LookupResult(answers.m_askedId, answers.m_askedSource, answers.m_askedDestination);
        }
        data = {answers.m_informationId, answers.m_requestingStation, state};
        break;
    }
    case 10:
        data = link.NonCriticalTable().BuildOwnBlock();
        break;
    default:
        return 0;
    }
    // A record with the same key would be found by later lookups in place of the new one, so it is
    // marked failed and removed first. Search, removal and creation share one lock so that no
    // other thread meets a half-made change.
    auto lock = link.Lock();
    if (TransferNode* stale = link.FindTransferNode(id, port.OwnStation(), destination)) {
        stale->m_state = TransferState::failed;
        link.RemoveTransferNode(stale, TransferOutcome::aborted);
    }
    TransferNode* node = link.NewTransferNode();
    node->m_id = id;
    node->m_source = port.OwnStation();
    node->m_destination = destination;
    node->m_internal = true;
    node->m_state = TransferState::notBegun;
    // The length is read before the data is moved away in the next statement; the other way round
    // it would be 0.
    node->m_totalLength = static_cast<uint32_t>(data.size());
    node->m_data = std::move(data);
    return 0;
}

int CChannelManager::OnMessageReceived(CChannel& channel, TransferNode& node)
{
    return OnMessageReceivedAt(channel, node, 0);
}

// Common path for a message that came in by itself (depth 0) and for one unpacked from a
// passthrough (depth 1). ReceivePassthrough calls back here with the record it has filled, so an
// unpacked answer completes its requester and is reported just like a direct one.
int CChannelManager::OnMessageReceivedAt(CChannel& channel, TransferNode& node, int depth)
{
    if (!node.m_internal && node.m_completion) {
        // The reply is stored before the outcome is set, so that a requester woken by Finish finds
        // the data in place.
        node.m_completion->SetReply(node.m_data);
        node.m_completion->Finish(TransferOutcome::done);
    }
    // A wrapper leaves here, before the report and the allowance below; both happen in the nested
    // call for the message it carries.
    if (node.m_id == kPassthroughAnswerId)
        return ReceivePassthrough(channel, node, depth);
    std::vector<std::string> lines;
    int result = 0;
    if (node.m_id == kSlaveRequestId)
        result = QueueSlaveRequests(channel, node, lines);
    else
        ReportReceived(channel, node, lines);
    // The lines are gathered first and printed together, followed by one blank line. A message
    // that produced none, such as 10 or 30, prints nothing.
    if (!lines.empty()) {
        for (const std::string& line : lines)
            Print(line);
        Print(" ");
    }
    if (result == 0)
        channel.RestoreBoxAllowance();
    return result;
}

void CChannelManager::ReportReceived(CChannel& channel, TransferNode& node, std::vector<std::string>& lines)
{
    const int station = node.m_source;
    const std::vector<uint8_t>& data = node.m_data;
    switch (node.m_id) {
    case 1:
        lines.push_back(
            MonitorText("The schema execution file was successfully received from station %d.", station));
        break;
    case 2:
        lines.push_back(
            MonitorText("The calibration data was successfully received from station %d", station));
        break;
    case 3: {
        const unsigned version = data.size() >= 2 ? data[0] | (data[1] << 8) : 0;
        lines.push_back(MonitorText("Station %d reports that it is running control code version %2.2f.",
                                    station, version / 100.0));
        break;
    }
    case 4: {
        const uint32_t serial = WordOr0(data, 0);
        if (serial == 0)
            lines.push_back(MonitorText(
                "Station %d reports that its serial number is 0.  This is most likely an error.", station));
        else
            lines.push_back(MonitorText("Station %d reports that its serial number is %ld.", station,
                                        static_cast<long>(serial)));
        break;
    }
    case 5:
        ReportResources(node, lines);
        break;
    case 7:
        lines.push_back(MonitorText("The schema file was successfully received from station %d.", station));
        break;
    case kPingId:
        // Flag 2 in the answer means the station has messages waiting. It is asked for its list
        // with message 29, addressed to us; QueueSlaveRequests handles the list when it arrives.
        ReportPing(node, lines);
        if (!data.empty() && (data[0] & 2))
            channel.Queue().Add(kSlaveRequestId, node.m_source, channel.Port().OwnStation(), 2, 0, 0, 1, -1);
        break;
    case 9:
        ReportInformation(node, lines);
        break;
    case 10:
        channel.Link().NonCriticalTable().StoreBlocks(data, channel.Port().OwnStation(), nullptr, 1);
        break;
    case 13:
        lines.push_back(MonitorText("Received communication password status from station %d.", station));
        break;
    case 30:
        break;
    // A confirmation can also be what a pending passthrough was waiting for. Its key is taken off
    // the pending list, so that FailPendingPassthrough does not later fail the transfer as timed
    // out.
    case 35: {
        ReportConfirmation(node, lines);
        if (node.m_confirmation && data.size() > 1)
            node.m_confirmation->SetConfirmation(data[1]);
        auto lock = channel.Link().Lock();
        channel.Link().TakePendingPassthrough({node.m_id, node.m_source, node.m_destination});
        break;
    }
    case 37: {
        // High byte first, unlike the other numbers in these messages: 12 34 AB CD (hex) is volume
        // 1234ABCD.
        const uint32_t volume = data.size() >= 4 ? (static_cast<uint32_t>(data[0]) << 24) | (data[1] << 16) |
                                                       (data[2] << 8) | data[3]
                                                 : 0;
        if (volume == 0)
            lines.push_back(MonitorText(
                "Station %d reports that its volume number is 0000-0000.  This is most likely an error.",
                station));
        else
            lines.push_back(
                MonitorText("Station %d reports that its volume number is %08X.", station, volume));
        break;
    }
    case 40:
        lines.push_back(
            MonitorText("Network analysis data was successfully received from station %d.", station));
        break;
    case 50:
        lines.push_back(MonitorText(
            "The network configuration files were successfully received from station %d.", station));
        break;
    case 54:
        lines.push_back(MonitorText(
            "Device capabilities descriptor was successfully received from station %d.", station));
        break;
    case 56:
        lines.push_back(MonitorText("The station ids were successfully received from station %d", station));
        break;
    default:
        lines.push_back(MonitorText(
            "WARNING: An unhandled message was successfully received from station #%d (message id #%d.)",
            station, node.m_id));
        break;
    }
}

// The list is a count byte followed by that many four-byte entries, and the length must fit
// exactly: three requests make 13 bytes. A mismatch rejects the whole list before any entry is
// read, which keeps the loop inside the data. A single byte 0 is a valid, empty list.
int CChannelManager::QueueSlaveRequests(CChannel& channel, const TransferNode& node,
                                        std::vector<std::string>& lines)
{
    const std::vector<uint8_t>& data = node.m_data;
    if (data.empty() || data.size() != 1 + kSlaveRequestSize * data[0]) {
        lines.push_back(MonitorText(
            "The request list from station #%d does not match its length; it was ignored.", node.m_source));
        return CommError::kBadLength;
    }
    const uint8_t own = channel.Port().OwnStation();
    const int count = data[0];
    for (int i = 0; i < count; ++i) {
        const uint8_t* request = data.data() + 1 + kSlaveRequestSize * i;
        const uint8_t source = request[0], destination = request[1], id = request[2];
        // A remote station may ask for what the protocol knows and for what this station
        // answers; anything else would only fail the next operation of the user.
        if (MessageTable::IsRefused(id) || (source == own && !Contains(kAnsweredIds, id))) {
            lines.push_back(MonitorText(
                "A request from station #%d for message id #%d from station #%d to station #%d was dropped.",
                node.m_source, id, source, destination));
            continue;
        }
        // Of the flags the remote station sent, the wish for a confirmation is the one bit passed
        // on; the rest are masked out.
        const uint8_t flags = request[3] & CCommPort::kFlagConfirmationWanted;
        channel.Queue().Add(id, source, destination, 1, flags, 0, 1, -1);
    }
    lines.push_back(MonitorText(
        "Request to send %d message(s) received from station #%d.  Messages have been added to the queue.",
        count, node.m_source));
    return 0;
}

// Unwraps an answer relayed by another station. The inner message is copied into the record
// already waiting for it, handled as if it had come directly, and its record removed. Without such
// a record the content is ignored and the pings start again, so that the wait goes on until an
// answer comes or the pings are spent.
int CChannelManager::ReceivePassthrough(CChannel& channel, TransferNode& node, int depth)
{
    StopPingingOn(channel);
    const std::vector<uint8_t>& data = node.m_data;
    if (data.size() < kPassthroughPrefix)
        return CommError::kBadLength;
    const uint8_t source = data[0], destination = data[1], id = data[2];
    const uint32_t length =
        data[3] | (data[4] << 8) | (data[5] << 16) | (static_cast<uint32_t>(data[6]) << 24);
    // The stated length must equal what follows the prefix: 27 bytes in all go with a length of
    // 20. This check comes before the pending list is touched, so a damaged wrapper does not use
    // up an expected answer.
    if (length != data.size() - kPassthroughPrefix)
        return CommError::kBadLength;
    Print(
        MonitorText("A pass-through message has been received from station %d via station %d and station %d.",
                    source, destination, node.m_source));
    CLinkState& link = channel.Link();
    TransferNode* target = nullptr;
    {
        auto lock = link.Lock();
        // The record is sought with station 126 as destination, whatever destination the wrapper
        // names. The pending entry may stand under the inner message's key or under the wrapper's,
        // hence the second try.
        target = link.FindTransferNode(id, source, kPcStation);
        if (!link.TakePendingPassthrough({id, source, kPcStation}))
            link.TakePendingPassthrough({node.m_id, node.m_source, node.m_destination});
        // A wrapped answer is the end of a request: it never wraps a further passthrough.
        if (target && (depth > 0 || target->m_id == kPassthroughAnswerId || target == &node))
            target = nullptr;
        if (target)
            target->m_data.assign(data.begin() + kPassthroughPrefix, data.end());
    }
    if (!target) {
        Print(MonitorText("An unexpected message (id 0x%x) has been received.  The message was ignored . . .",
                          id));
        SchedulePingsOn(channel, kPassthroughPingPeriodMs, kPassthroughPingCount, kPassthroughPingCount);
        Print("Continuing to wait for passthrough response.");
        return 0;
    }
    Print("Unpacking message . . . Please Wait");
    Print("Done unpacking message.");
    // The record is brought to the state of a completed transfer, with all bytes done, before it
    // is processed, because no packets of its own ever arrived.
    target->m_totalLength = length;
    target->m_bytesDone = length;
    target->m_packetCounter = 255;
    target->m_state = TransferState::received;
    Print("Processing the pass-through message:");
    OnMessageReceivedAt(channel, *target, depth + 1);
    {
        // The record is removed after the processing, which still reads its data and completion.
        // The lock is not held during the nested call, since the handling there takes the link
        // lock itself.
        auto lock = link.Lock();
        link.RemoveTransferNode(target, TransferOutcome::done);
    }
    Print(" ");
    return 0;
}

// Ends a send: it completes the requester, if there is one, fills the progress display and prints
// a line suited to the message. Ids 12, 21 and 52 are sent without a line, and ids with no text of
// their own fall to the general one.
void CChannelManager::OnMessageSent(CChannel& channel, TransferNode& node)
{
    channel.RestoreBoxAllowance();
    if (!node.m_internal && node.m_completion)
        node.m_completion->Finish(TransferOutcome::done);
    // The total is shown as both figures so that the display ends at 100%. A message that
    // transferred no bytes leaves the display as it was.
    if (node.m_bytesDone > 0) {
        m_monitor.SetProgressText(1, MonitorText("Transferred %d of %d bytes (%1.1f%% complete)",
                                                 static_cast<int>(node.m_totalLength),
                                                 static_cast<int>(node.m_totalLength), 100.0));
        m_monitor.SetProgressPercent(100);
    }
    const int station = node.m_destination;
    switch (node.m_id) {
    case 12:
    case 21:
    case 52:
        break;
    case 15:
        // Message 15 serves two commands, told apart by the first byte of its data: '[' restarts
        // the station, anything else or no data means exit.
        if (!node.m_data.empty() && node.m_data[0] == '[')
            Print(MonitorText("Command to restart was sent to station %d.", station));
        else
            Print(MonitorText("Command to exit to the operating system was sent to station %d.", station));
        break;
    case 19:
        Print(MonitorText("Serial number %ld sucessfully sent to station %d.",
                          static_cast<long>(WordOr0(node.m_data, 0)), station));
        break;
    case 20:
        Print(MonitorText("Command to remove all schema files from non-volatile memory was successfully sent "
                          "to station %d.",
                          station));
        break;
    case 31:
        Print(MonitorText("Command to stop processing the schema was successfully sent to station %d.",
                          station));
        break;
    case 32:
        Print(MonitorText(
            "Command to start/continue processing the schema was successfully sent to station %d.", station));
        break;
    default:
        Print(MonitorText("Message ID 0x%x was successfully sent to station %d.", node.m_id, station));
        break;
    }
}

void CChannelManager::ReportSendProgress(CChannel& channel, const TransferNode& node)
{
    if (node.m_id == 25)
        channel.Queue().Tighten(kPingId, kAttachedStation, kPcStation, kTightenedPingPeriodMs, 0,
                                kTightenedPingSends);
    const double percent = Percent(node.m_bytesDone, node.m_totalLength);
    m_monitor.SetProgressText(1, MonitorText("Transferred %d of %d bytes (%1.1f%% complete)",
                                             static_cast<int>(node.m_bytesDone),
                                             static_cast<int>(node.m_totalLength), percent));
    // The bar takes whole percents and the cast cuts off the fraction: 999 of 1000 bytes reads
    // 99.9% in the text and 99 on the bar.
    m_monitor.SetProgressPercent(static_cast<int>(percent));
}

void CChannelManager::ReportReceiveProgress(CChannel& channel, const TransferNode& node)
{
    if (node.m_id == kPassthroughAnswerId)
        channel.Queue().Tighten(kPingId, kAttachedStation, kPcStation, kTightenedPingPeriodMs, 0,
                                kTightenedPingSends);
    const double percent = Percent(node.m_bytesDone, node.m_totalLength);
    m_monitor.SetProgressText(1, MonitorText("Received %d of %d bytes (%1.1f%% complete)",
                                             static_cast<int>(node.m_bytesDone),
                                             static_cast<int>(node.m_totalLength), percent));
    m_monitor.SetProgressPercent(static_cast<int>(percent));
}

// Gives up on every passthrough answer still expected, once the pings that were to bring it are
// spent. Taking the keys empties the list, so each is failed once; a key whose record is already
// gone is skipped. The confirmation is set before the record is removed, because it is reached
// through the record.
void CChannelManager::FailPendingPassthrough(CChannel& channel)
{
    CLinkState& link = channel.Link();
    auto lock = link.Lock();
    for (const TransferKey& key : link.TakeAllPendingPassthrough()) {
        TransferNode* node = link.FindTransferNode(key.m_id, key.m_source, key.m_destination);
        if (!node)
            continue;
        node->m_state = TransferState::failed;
        if (node->m_confirmation)
            node->m_confirmation->SetConfirmation(static_cast<uint8_t>(TransferState::failed));
        link.RemoveTransferNode(node, TransferOutcome::failed, CommError::kTimeout);
    }
}

// Closes a queue entry after its transfer, whatever the result. The failure is counted first, so
// that the IsSpent test already includes it: the ping that uses up the last allowed failure also
// stops the pinging and fails the waiting passthroughs.
void CChannelManager::OnTransferFinished(CChannel& channel, QueuedMessage& message, int result)
{
    CRequestQueue& queue = channel.Queue();
    if (result != 0)
        queue.CountFailure(&message);
    if (message.m_id == kPingId && queue.IsSpent(&message)) {
        StopPingingOn(channel);
        FailPendingPassthrough(channel);
    }
    // The key is copied because it is needed for the Add at the end, after Complete has been
    // called on the message.
    const TransferKey key{message.m_id, message.m_source, message.m_destination};
    bool waitingAgain = false;
    {
        auto lock = channel.Link().Lock();
        TransferNode* node = channel.Link().FindTransferNode(key.m_id, key.m_source, key.m_destination);
        if (node && result != 0) {
            node->m_state = TransferState::failed;
            channel.Link().RemoveTransferNode(node, TransferOutcome::failed, result);
        }
        // A transfer that succeeded has removed its own record: one found now was made while it
        // was in flight (a remote sync with a newer value) and goes out next.
        waitingAgain = result == 0 && node;
    }
    if (result == 0)
        channel.RestoreBoxAllowance();
    // The finished entry is completed before the follow-up with the same key is added. A failed
    // transfer is not queued again here: its record was removed above with the error, and
    // waitingAgain needs a result of 0.
    queue.Complete(&message);
    if (waitingAgain)
        queue.Add(key.m_id, key.m_source, key.m_destination, 1, 0, 0, 1, -1);
}

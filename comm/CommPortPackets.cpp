// The packet level of the packet protocol: data packets, confirmation blocks, the critical
// broadcast and following a transfer between two other stations.
#include "comm/CommErrors.h"
#include "comm/CommPort.h"
#include "comm/CommPortOwner.h"
#include "comm/MessageTable.h"
#include "comm/QueuedMessage.h"
#include "platform/MillisecondClock.h"

#include <algorithm>

namespace {

constexpr size_t kConfirmationSize = 6;
constexpr uint8_t kFinalConfirmedIds[] = {14, 25, 26};
constexpr uint8_t kNoStation = 255;

// Counts from 0 to 240 and then starts again at 0, so it never yields 255, which marks the last
// packet.
uint8_t NextSequence(uint8_t counter)
{
    return counter == CCommPort::kHighestSequence ? 0 : static_cast<uint8_t>(counter + 1);
}

bool ConfirmedBeforeProcessing(uint8_t id)
{
    return std::find(std::begin(kFinalConfirmedIds), std::end(kFinalConfirmedIds), id) !=
           std::end(kFinalConfirmedIds);
}

// Low byte first: 1000 (0x0003E8) is written as E8 03 00. Bits above the 24th are dropped.
void PutLength24(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value >> 16));
}

uint32_t Length24(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (static_cast<uint32_t>(bytes[2]) << 16);
}

uint32_t ConfirmedLength(const uint8_t* block)
{
    return block[0] | (block[1] << 8) | (block[2] << 16) | (static_cast<uint32_t>(block[3]) << 24);
}

// Four length bytes, low first, then the state and a byte that brings the sum of all six to 0
// modulo 256. For length 300 and state 4 the bytes 2C 01 00 00 04 add up to 0x31, so the last byte
// is 0xCF.
std::vector<uint8_t> ConfirmationBlock(uint32_t length, uint8_t state)
{
    std::vector<uint8_t> block = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24),
                                  state};
    uint8_t sum = 0;
    for (uint8_t byte : block)
        sum = static_cast<uint8_t>(sum + byte);
    block.push_back(static_cast<uint8_t>(-sum));
    return block;
}

// A station byte from the wire indexes 255-entry tables: 255 names no station.
uint16_t BlockLengthOf(ILinkBroadcastTable& table, uint8_t station)
{
    return station == kNoStation ? 0 : table.BlockLength(station);
}

} // namespace

// Takes the link lock itself. Callers finish with the node before this call and do not touch it
// afterwards.
void CCommPort::RemoveNode(TransferNode& node, TransferOutcome whenUnfinished, int result)
{
    auto lock = m_link.Lock();
    m_link.RemoveTransferNode(&node, whenUnfinished, result);
    m_nodeRemoved = true;
}

// Returns the result it was given, so that a caller can fail the record and leave in one
// statement.
int CCommPort::FailNode(TransferNode& node, int result)
{
    node.m_state = TransferState::failed;
    RemoveNode(node, TransferOutcome::failed, result);
    return result;
}

void CCommPort::CountSourceError(uint8_t station)
{
    if (station != kNoStation)
        m_link.NetworkConfig().CountError(station);
}

void CCommPort::ClearSourceErrors(uint8_t station)
{
    if (station != kNoStation)
        m_link.NetworkConfig().ClearErrors(station);
}

// Sends one packet per call; the position, counter and state in the node carry the transfer from
// one call to the next. The packet is built under the link lock but written after its release, so
// a slow line does not hold up other users of the link state.
int CCommPort::SendData(TransferNode& node)
{
    if (MessageTable::IsRefused(node.m_id)) {
        // Never sent; removed so that its queued header does not come back for ever.
        node.m_state = TransferState::noRecord;
        RemoveNode(node, TransferOutcome::failed, CommError::kUnrecognizedMessage);
        return CommError::kUnrecognizedMessage;
    }
    std::vector<uint8_t> packet;
    size_t n = 0;
    bool last = false;
    {
        // Remote sync may still replace a waiting record's data until its first packet goes.
        auto lock = m_link.Lock();
        node.m_activityMs = ReadClockMs();
        const uint32_t left = node.m_totalLength - std::min(node.m_bytesDone, node.m_totalLength);
        // Strictly less than 256, so the last packet is always a short one. 600 bytes go as 256,
        // 256 and 88; 512 bytes go as 256, 256 and an empty last packet.
        last = left < kPacketData;
        n = last ? left : kPacketData;
        if (!last)
            node.m_packetCounter = NextSequence(node.m_packetCounter);
        const uint8_t sequence = last ? kLastSequence : node.m_packetCounter;
        packet.push_back(sequence);
        // Earlier packets carry the length of the whole message, the last one only its own: a
        // 600-byte message announces 600, 600 and 88.
        if (MessageTable::IsVariable(node.m_id))
            PutLength24(packet, last ? static_cast<uint32_t>(n) : node.m_totalLength);
        // The position is tested first because the subtraction is unsigned and would wrap if it
        // lay beyond the data.
        if (node.m_readPosition > node.m_data.size() || node.m_data.size() - node.m_readPosition < n) {
            // FailNode takes the same lock through RemoveNode, so it is released first.
            lock.unlock();
            return FailNode(node, CommError::kStreamError);
        }
        packet.insert(packet.end(), node.m_data.begin() + static_cast<std::ptrdiff_t>(node.m_readPosition),
                      node.m_data.begin() + static_cast<std::ptrdiff_t>(node.m_readPosition + n));
        node.m_readPosition += n;
        uint8_t sum = 0;
        for (uint8_t byte : packet)
            sum = static_cast<uint8_t>(sum + byte);
        // Makes the packet's bytes add up to 0 modulo 256, which is what ReadPacket tests.
        packet.push_back(static_cast<uint8_t>(-sum));
        node.m_bytesDone += static_cast<uint32_t>(n);
        // Set before the packet is written, because ReadConfirmation compares the receiver's state
        // with it. Leaving the waiting state also makes SendRemoteSync start a new record instead
        // of changing this one.
        node.m_state = last ? TransferState::received : TransferState::inTransit;
    }
    if (const int result = WriteBytes(packet.data(), packet.size(), nullptr); result != 0)
        return FailNode(node, result);
    if (!last)
        m_owner.ReportSendProgress(*this, node);
    if (node.m_flags & kFlagConfirmationWanted) {
        if (const int result = ReadConfirmation(node); result != 0)
            return FailNode(node, result);
    }
    if (last) {
        // The owner is given the node, so it is told before the record is removed.
        m_owner.OnMessageSent(*this, node);
        RemoveNode(node, TransferOutcome::done);
    }
    return 0;
}

// Reads one packet in wire order: sequence, length for variable ids, data, trailer. The cursor
// refers to the caller's own counters, so they advance here, even when a later check fails.
// ReceiveData and MonitorTransfer share it; the second passes no stream.
int CCommPort::ReadPacket(uint8_t id, uint8_t source, PacketCursor cursor, std::vector<uint8_t>* stream,
                          bool& last)
{
    if (MessageTable::IsRefused(id))
        return CommError::kUnrecognizedMessage;
    // Read errors count against the sending station; mismatches are the packet's own fault.
    auto readFailed = [&](int result) {
        CountSourceError(source);
        return result;
    };
    uint8_t sum = 0;
    uint8_t sequence = 0;
    if (const int result = ReadExact(&sequence, 1, &sum); result != 0)
        return readFailed(result);
    // Any packet may be the last, so 255 is accepted at every point; a missing packet before it
    // shows up later as a wrong total. After counter 240 the expected sequence is 0.
    if (sequence != kLastSequence && sequence != NextSequence(cursor.m_counter))
        return CommError::kBadSequence;
    if (sequence != kLastSequence)
        cursor.m_counter = sequence;
    last = sequence == kLastSequence;
    uint32_t length = MessageTable::LengthClass(id);
    if (MessageTable::IsVariable(id)) {
        uint8_t field[3];
        if (const int result = ReadExact(field, sizeof field, &sum); result != 0)
            return readFailed(result);
        length = Length24(field);
    }
    // The first packet fixes the total and the following ones must repeat it. The last is exempt
    // because it carries only its own length.
    if (cursor.m_first)
        cursor.m_total = length;
    else if (!last && length != cursor.m_total)
        return CommError::kBadLength;
    // The length may be that of the whole message, but one packet holds at most 256 bytes of it:
    // 600 means 256 bytes here, 88 means 88.
    const uint32_t dataLength = std::min<uint32_t>(length, kPacketData);
    // A packet never carries more than the message has left.
    if (cursor.m_done + static_cast<uint64_t>(dataLength) > cursor.m_total)
        return CommError::kBadLength;
    if (const int result = ReadToStream(stream, dataLength, &sum); result != 0)
        return readFailed(result);
    cursor.m_done += dataLength;
    uint8_t trailer = 0;
    if (const int result = ReadExact(&trailer, 1, &sum); result != 0)
        return readFailed(result);
    // The sum includes the trailer, so a sound packet ends at 0.
    if (sum != 0)
        return CommError::kBadLength;
    // Catches a message that ends early, such as a last packet that brings the count to 344 of
    // 600.
    if (last && cursor.m_done != cursor.m_total)
        return CommError::kBadLength;
    return 0;
}

// Takes one packet of an incoming transfer and removes the record after the last packet or a
// failure. The owner processes the complete message while the record still exists, and by default
// its result decides whether the confirmation says received or failed.
int CCommPort::ReceiveData(TransferNode& node)
{
    bool last = false;
    // A header with both low flag bits clear starts a message, so its packet sets the total
    // length.
    const PacketCursor cursor{(node.m_flags & 3) == 0, node.m_packetCounter, node.m_totalLength,
                              node.m_bytesDone};
    if (const int result = ReadPacket(node.m_id, node.m_source, cursor, &node.m_data, last); result != 0)
        return FailNode(node, result);
    const bool wantsConfirmation = node.m_flags & kFlagConfirmationWanted;
    int processing = 0;
    if (last) {
        // For these ids the sender gets its confirmation before the owner starts on the message,
        // so it does not wait for the processing.
        if (wantsConfirmation && ConfirmedBeforeProcessing(node.m_id)) {
            node.m_state = TransferState::received;
            if (const int result = SendConfirmation(node); result != 0)
                return FailNode(node, result);
        }
        processing = m_owner.OnMessageReceived(*this, node);
        if (processing != 0) {
            node.m_state = TransferState::failed;
        } else {
            ClearSourceErrors(node.m_source);
            node.m_state = TransferState::received;
        }
    } else {
        node.m_state = TransferState::inTransit;
        m_owner.ReportReceiveProgress(*this, node);
    }
    if (wantsConfirmation &&
        !(ConfirmedBeforeProcessing(node.m_id) && node.m_state == TransferState::received)) {
        if (const int result = SendConfirmation(node); result != 0)
            return FailNode(node, result);
    }
    // Comes after the confirmation, which still reads the length and state from the node.
    if (processing != 0)
        return FailNode(node, processing);
    if (last)
        RemoveNode(node, TransferOutcome::done);
    return 0;
}

int CCommPort::SendConfirmation(TransferNode& node)
{
    const std::vector<uint8_t> block =
        ConfirmationBlock(node.m_totalLength, static_cast<uint8_t>(node.m_state));
    return WriteBytes(block.data(), block.size(), nullptr);
}

int CCommPort::ReadConfirmation(TransferNode& node)
{
    uint8_t block[kConfirmationSize];
    uint8_t sum = 0;
    // No answer counts against the station that should have confirmed, here the destination.
    if (const int result = ReadExact(block, sizeof block, &sum); result != 0) {
        CountSourceError(node.m_destination);
        return result;
    }
    const uint32_t length =
        block[0] | (block[1] << 8) | (block[2] << 16) | (static_cast<uint32_t>(block[3]) << 24);
    const uint8_t state = block[4];
    // Only a sound block for this transfer reaches the waiter; a mismatching state is still the
    // receiver's word (a failure), but a garbled block says nothing.
    if (sum != 0 || length != node.m_totalLength)
        return CommError::kBadLength;
    ClearSourceErrors(node.m_destination);
    // Only the final states reach the waiter; the confirmation of a packet in mid-message does
    // not.
    if (node.m_confirmation && (state == static_cast<uint8_t>(TransferState::received) ||
                                state == static_cast<uint8_t>(TransferState::failed)))
        node.m_confirmation->SetConfirmation(state);
    // The receiver must report the state that SendData has just set: in transit after a middle
    // packet, received after the last. A receiver that reports failure therefore ends the transfer
    // here with kBadLength.
    return state == static_cast<uint8_t>(node.m_state) ? 0 : CommError::kBadLength;
}

// Reads a list of stations and then their data blocks, which follow in list order without headers.
// This station has to write its own block at its place in that order, so the reading is split
// around it.
int CCommPort::ReceiveCriticalBroadcast(TransferNode& node)
{
    ILinkBroadcastTable& table = m_link.CriticalTable();
    const uint8_t own = m_config.m_ownStation;
    uint8_t sum = 0;
    uint8_t count = 0;
    if (const int result = ReadExact(&count, 1, &sum); result != 0) {
        CountSourceError(node.m_source);
        return FailNode(node, result);
    }
    // An empty list is a complete message; neither a checksum nor blocks are read after it.
    if (count == 0) {
        node.m_state = TransferState::received;
        RemoveNode(node, TransferOutcome::done);
        return 0;
    }
    // Tested before the list is read, so its size is bounded by the table.
    if (count > table.EntryCount())
        return FailNode(node, CommError::kStreamError);
    std::vector<uint8_t> stations(count);
    uint8_t checksum = 0;
    if (int result = ReadExact(stations.data(), count, &sum);
        result != 0 || (result = ReadExact(&checksum, 1, &sum)) != 0) {
        CountSourceError(node.m_source);
        return FailNode(node, result);
    }
    // Count, stations and checksum byte must add up to 0. The block lengths are derived from this
    // list, so nothing is read or sent on the strength of a damaged one.
    if (sum != 0)
        return FailNode(node, CommError::kBadLength);
    // Bytes to read before and after this station's turn. If own is 3 and stations 5, 3, 7 have
    // blocks of 10, 8 and 6 bytes, before is 10 and after is 6; the own block is in neither.
    size_t before = 0, after = 0;
    bool ownListed = false;
    int blockCount = 0;
    for (uint8_t station : stations) {
        if (station == own) {
            ownListed = true;
            continue;
        }
        ++blockCount;
        (ownListed ? after : before) += BlockLengthOf(table, station);
    }
    // Read completely before writing, since the line belongs to the earlier stations until then.
    if (const int result = ReadToStream(&node.m_data, before, nullptr); result != 0) {
        CountSourceError(node.m_source);
        return FailNode(node, result);
    }
    if (ownListed) {
        const std::vector<uint8_t> block = table.BuildOwnBlock();
        if (const int result = WriteBytes(block.data(), block.size(), nullptr); result != 0)
            return FailNode(node, result);
        if (const int result = ReadToStream(&node.m_data, after, nullptr); result != 0) {
            CountSourceError(node.m_source);
            return FailNode(node, result);
        }
    }
    if (blockCount > 0) {
        // The data holds the others' blocks back to back, while the list still includes this
        // station; own is passed along with it, and blockCount leaves it out.
        if (const int result = table.StoreBlocks(node.m_data, own, &stations, blockCount); result != 0)
            return FailNode(node, result);
    }
    // Told after the blocks are stored, so the owner finds the new values in the table.
    if (const int result = m_owner.OnMessageReceived(*this, node); result != 0)
        return FailNode(node, result);
    node.m_state = TransferState::received;
    RemoveNode(node, TransferOutcome::done);
    return 0;
}

// Follows one packet between two other stations, keeping the progress in the queued message
// instead of a transfer record. The data is checked and dropped. Errors are only returned; the
// owner hears of the end here only when the last packet has passed.
int CCommPort::MonitorTransfer(QueuedMessage& message)
{
    bool last = false;
    const PacketCursor cursor{(message.m_flags & 3) == 0, message.m_packetCounter, message.m_totalLength,
                              message.m_bytesSeen};
    if (const int result = ReadPacket(message.m_id, message.m_source, cursor, nullptr, last); result != 0)
        return result;
    ClearSourceErrors(message.m_source);
    if (message.m_flags & kFlagConfirmationWanted) {
        uint8_t block[kConfirmationSize];
        uint8_t blockSum = 0;
        if (const int result = ReadExact(block, sizeof block, &blockSum); result != 0) {
            CountSourceError(message.m_destination);
            return result;
        }
        // The same rule that the sender applies in ReadConfirmation, derived here from the packet
        // just seen.
        const uint8_t expected =
            static_cast<uint8_t>(last ? TransferState::received : TransferState::inTransit);
        if (blockSum != 0 || ConfirmedLength(block) != message.m_totalLength || block[4] != expected)
            return CommError::kBadLength;
    }
    if (!last) {
        // Marks the message as begun, so that the next packet is held to the total length instead
        // of setting it.
        message.m_flags |= 1;
        return 0;
    }
    m_owner.OnTransferFinished(*this, message, 0);
    return 0;
}

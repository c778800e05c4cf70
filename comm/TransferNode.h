#pragma once

#include "comm/TransferCompletion.h"
#include "comm/TransferState.h"

#include <cstdint>
#include <memory>
#include <vector>

// One transfer in progress on a channel, owned by the channel's link state. The key (id, source,
// destination) never changes; the rest belongs to the channel thread once the record is queued,
// except what remote sync may replace under the link-state lock before the first byte is sent.
struct TransferNode
{
    uint8_t m_id = 0;
    uint8_t m_source = 0;
    uint8_t m_destination = 0;
    uint32_t m_totalLength = 0;
    // Records the channel makes for itself copy no reply and finish no completion.
    bool m_internal = false;
    // Done, failure and reply of the requester (none for internal records).
    std::shared_ptr<CTransferCompletion> m_completion;
    // Where the state of confirmation blocks goes (the system's status pointer and event).
    std::shared_ptr<CTransferCompletion> m_confirmation;
    std::vector<uint8_t> m_data; // bytes to send, or bytes received
    size_t m_readPosition = 0;   // next byte of m_data to send
    uint8_t m_packetCounter = 0;
    uint32_t m_bytesDone = 0;
    TransferState m_state = TransferState::notBegun;
    uint8_t m_flags = 0;
    uint32_t m_activityMs = 0;
};

#pragma once

#include "comm/TransferCompletion.h"

#include <cstdint>
#include <memory>
#include <vector>

// A channel as the manager hands it out: the slot index in the low byte and the slot's
// generation above it, so that a handle kept past its channel's close never reaches the channel
// that reuses the slot.
using ChannelHandle = uint32_t;

// The argument of CChannelManager::SubmitTransfer.
struct TransferRequest
{
    ChannelHandle m_channel = 0;
    uint8_t m_id = 0;
    uint8_t m_source = 0;
    uint8_t m_destination = 0;
    uint8_t m_flags = 0; // 8: confirmation wanted
    int m_priority = 0;  // 0 most urgent .. 3
    // The bytes to send (empty for a message the PC receives); its size is the length.
    std::vector<uint8_t> m_data;
    // Internal transfers copy no reply and finish no completion.
    bool m_internal = false;
    // Finished however the transfer ends; also carries the reply and the confirmation state.
    std::shared_ptr<CTransferCompletion> m_completion;
};

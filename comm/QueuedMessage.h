#pragma once

#include <cstdint>

// One header the channel transmits as master: one entry per transfer, with a period for
// repeating traffic. The transmitter also keeps here its view of a transfer between two other
// stations that it follows.
struct QueuedMessage
{
    uint8_t m_id = 0;
    uint8_t m_destination = 0;
    uint8_t m_source = 0;
    uint8_t m_flags = 0; // bit 0: the next header continues the transfer
    uint8_t m_packetCounter = 0;
    uint32_t m_bytesSeen = 0;
    uint32_t m_totalLength = 0;
    uint32_t m_stampMs = 0;
    uint32_t m_periodMs = 0; // 0: one-shot
    bool m_inProgress = false;
    int m_sendsLeft = -1;    // -1 unlimited
    int m_failuresLeft = -1; // -1 unlimited
};

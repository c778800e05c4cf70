#pragma once

#include <cstdint>

// The state byte of transfer records, confirmation blocks and status answers.
enum class TransferState : uint8_t
{
    notBegun = 0,
    noRecord = 1,
    received = 2,
    inTransit = 3,
    failed = 4,
    waiting = 5, // created for a request, waiting for the transfer to start
};

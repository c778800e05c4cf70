#pragma once

#include <cstdint>

// What a broadcast table or network configuration asks of the link state that holds it: the
// station number of this end of the line, which decides the table's own entries.
class IBroadcastTableOwner
{
public:
    virtual ~IBroadcastTableOwner() = default;
    virtual uint8_t OwnStationId() const = 0;
};

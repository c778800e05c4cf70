#pragma once

#include <cstdint>

// The byte enumerations of network signals that the network operators and the workspace share.
// Fields read from a file keep whatever byte was there, so the types are plain bytes with named
// values.
enum class CommMedium : uint8_t
{
    RS485 = 0,
    RS232 = 1,
    None = 255,
};

enum class NetSignalKind : uint8_t
{
    Analog = 1,
    Digital = 2,
    Mixed = 3,
    AnalogConstant = 4,
    DigitalConstant = 5,
    AutoManualButton = 6,
};

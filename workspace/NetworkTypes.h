#pragma once

#include "schema/NetworkSignalTypes.h"

#include <cstdint>

// The byte enumerations of controller networks, as they are stored and sent. Fields read from a
// file keep whatever byte was there, so the types are plain bytes with named values.
enum class NetworkType : uint8_t
{
    MultiDrop = 0,
    PointToPoint = 1,
};

// The most stations a network of the type can hold: 32 on a multi-drop (RS-485) line, 2 on a
// point-to-point one. A type byte of neither kind is held to the multi-drop limit.
constexpr int MaxStationsOfNetworkType(uint8_t type)
{
    return type == static_cast<uint8_t>(NetworkType::PointToPoint) ? 2 : 32;
}

enum class StationType : uint8_t
{
    Master = ' ',
    Slave = '!',
    None = '"',
};

enum class HardwareMode : uint8_t
{
    RS232 = 0,
    RS485 = 1,
    MemoryPipe = 2,
};

enum class NodeKind : int32_t
{
    Folder = 1, // only as a folder child's kind in the workspace file
    Schema = 2,
    HMI = 3,
    OPCServer = 4,
};

namespace netconst {
constexpr uint8_t kNoStation = 127; // the answer for a node that is not on the network
constexpr uint8_t kPointToPointMaster = 126;
constexpr uint8_t kPointToPointSlave = 127;
constexpr uint8_t kMaxMultiDropStation = 126;
constexpr uint8_t kNoMessage = 255; // never a message id
constexpr uint8_t kNoBitPosition = 255;
constexpr uint8_t kDefaultPort = 254; // the application's default channel
constexpr int32_t kNoCandidate = 255; // master rank of a station that never becomes master
constexpr uint8_t kLastDigitalBit = 15;
constexpr int kMaxReissuableSignals = 127;
} // namespace netconst

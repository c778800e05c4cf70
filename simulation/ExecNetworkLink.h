#pragma once

#include <cstdint>

// A channel of the channel manager, as the communication layer numbers it.
using ExecChannelHandle = uint32_t;

// Channel messages that carry a remote change to the station that owns the value.
inline constexpr uint8_t kRemoteSyncAM = 41;
inline constexpr uint8_t kRemoteSyncConstant = 42;

// One message of a channel's broadcast table, as a network block reads it.
struct ExecNetworkMessage
{
    uint16_t value = 0;
    uint32_t updateTick = 0; // clock value of its last update
};

// What the network blocks of a simulation on a real network need of the communication layer: the
// message values, bits, update ticks and enabling of a channel's broadcast tables (critical or
// not), and the sending of remote changes. The communication layer implements it; the
// application installs it at start-up. Each call returns false, doing nothing, when the channel
// has no link or that table is missing. Called from simulation threads; calls never allocate.
class IExecNetworkLink
{
public:
    virtual bool ReadMessage(ExecChannelHandle channel, bool critical, uint8_t messageId,
                             ExecNetworkMessage& message) = 0;
    virtual bool TestValueBit(ExecChannelHandle channel, bool critical, uint8_t messageId, int bit,
                              bool& set) = 0;
    virtual bool SetMessageValue(ExecChannelHandle channel, bool critical, uint8_t messageId, uint16_t value) = 0;
    virtual bool SetValueBit(ExecChannelHandle channel, bool critical, uint8_t messageId, bool set, int bit) = 0;
    virtual bool EnableMessage(ExecChannelHandle channel, bool critical, uint8_t messageId, bool enable) = 0;
    // True when the channel has a link and that table; the blocks' "table missing" test.
    virtual bool HasTable(ExecChannelHandle channel, bool critical) = 0;
    // Queues a remote change (kRemoteSyncAM or kRemoteSyncConstant) for the station that sources
    // the broadcast message. Not confirmed: the remote blocks wait for the echo.
    virtual void SendRemoteSync(ExecChannelHandle channel, bool critical, uint8_t syncMessage, uint8_t messageId,
                                uint16_t value) = 0;

protected:
    ~IExecNetworkLink() = default;
};

// The process's link (null until the application installs one: every network-mode block then
// finds no table). Install before simulations start; not while one runs.
void SetExecNetworkLink(IExecNetworkLink* link);
IExecNetworkLink* ExecNetworkLink();

#pragma once

#include "schema/NetworkBroadcastValues.h"

#include <cstdint>
#include <optional>
#include <string>

// What schema processing asks of the workspace node a schema stands at: the node's networks for
// the network operators' checks, the registration of broadcast signals and the signals that
// receivers take from the node's networks. The workspace implements it; a schema outside any
// workspace is processed with no node, so that every network check fails and nothing is
// registered. The answers below the first two are those of a node on no network.
class IWorkspaceQueries
{
public:
    virtual ~IWorkspaceQueries() = default;
    // The node's point-to-point (RS-232) and multi-drop (RS-485) networks.
    virtual bool HasPointToPointNetwork() const = 0;
    virtual bool HasRS485Network() const = 0;

    // The node's broadcast signals in a stable order, by the id of the operator publishing each.
    virtual int CountBroadcastSignals() const { return 0; }
    virtual int32_t BroadcastSignalOperatorId(int) const { return 0; }
    virtual void RemoveBroadcastSignalAt(int) {}
    virtual bool HasSignalForOperator(int32_t) const { return false; }
    // Updates the signal of the operator (or adds one) with the values, on the node's network of
    // the medium, and returns the signal's bit position in its message (255 for none).
    virtual uint8_t PublishBroadcastSignal(const NetworkBroadcastValues&) { return 255; }

    // A signal of that name published on the node's network of the medium: its message id, bit
    // position and critical flag. False when the node has no such network or signal.
    virtual bool FindNetworkSignal(uint8_t, const std::string&, uint8_t&, uint8_t&, uint8_t&) const
    {
        return false;
    }
    // The signal kind of the first signal of that name published on the node's network of the
    // medium. False when the node has no such network or signal.
    virtual bool FindNetworkSignalKind(uint8_t, const std::string&, uint8_t&) const { return false; }
    // The message id of the node's own broadcast signal of that name; false when it has none.
    virtual bool FindOwnSignalMessageId(const std::string&, uint8_t&) const { return false; }
    // How many member stations of the node's network of the medium publish two or more
    // broadcast signals of that name.
    virtual int CountMembersWithDuplicateSignal(uint8_t, const std::string&) const { return 0; }
    // The node's station id and communication channel (the channel manager's 32-bit handle) on
    // its network of the medium (127 and none when it has none).
    virtual uint8_t StationIdOnMedium(uint8_t) const { return 127; }
    virtual std::optional<uint32_t> NetworkChannelOnMedium(uint8_t) { return std::nullopt; }
};

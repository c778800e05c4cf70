#pragma once

#include "schema/NetworkBroadcastValues.h"
#include "schema/NetworkSignalTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// What processing, the simulation's start and the editor ask of an operator that publishes a
// signal on a controller network (a broadcaster, a constant or A/M button with network access)
// or uses one (a receiver or remote operator). CDisplayOperation::GetNetworkOperator reaches it.
class INetworkOperator
{
public:
    enum class Role
    {
        broadcaster,
        receiver,
    };
    // Byte values of the communication medium.
    static constexpr uint8_t kMediumRS232 = static_cast<uint8_t>(CommMedium::RS232);
    static constexpr uint8_t kMediumRS485 = static_cast<uint8_t>(CommMedium::RS485);

    virtual Role GetNetworkRole() const = 0;
    // Whether the operator takes part in a network now (receivers always do).
    virtual bool IsNetworkEnabled() const = 0;
    virtual uint8_t GetCommMedium() const = 0;
    virtual uint8_t GetSignalKind() const = 0;
    // The schema qualifier, "." and the operator's name; the name alone without a qualifier.
    virtual std::string GetQualifiedSignalName() const = 0;
    // The message id, bit position and critical flag the network gives the signal (a
    // broadcaster keeps no critical flag of its own: it sets its priority).
    virtual void SetNetworkAssignment(uint8_t messageId, uint8_t bitPosition, uint8_t critical) = 0;

    // The message id alone (processing finds a publisher's; its bit position stays).
    virtual void SetMessageId(uint8_t messageId) = 0;
    // Broadcasters only; receivers keep the qualifier the user chose.
    virtual void SetSchemaQualifier(const std::string&) {}
    virtual void SetBroadcastLatency(int32_t) {}
    virtual uint32_t GetUniqueId() const { return 0; }
    // The values the workspace's broadcast-signal record is built from.
    virtual NetworkBroadcastValues GetBroadcastValues() const { return {}; }

    // Writes the station's part into the execution block before a simulation or an export: the
    // channel of the operator's network (none: left as it is) and, for the publishers of an HMI
    // station, the real network. False when the operator has no execution block.
    virtual bool AssignNetworkStation(bool hmiStation, std::optional<uint32_t> channel) = 0;

protected:
    ~INetworkOperator() = default;
};

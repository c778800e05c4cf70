#pragma once

#include "workspace/NetworkTypes.h"

#include <cstdint>
#include <string>

class CArchive;
class CBroadcastNetwork;
class CNodeItem;

// One broadcast signal that a node publishes on a network. Nodes hold signals through shared
// pointers: a signal taken over by a second node lives until the last node drops it.
class CBroadcastSignal
{
public:
    CBroadcastSignal() = default;
    CBroadcastSignal(const CBroadcastSignal&) = default;
    CBroadcastSignal& operator=(const CBroadcastSignal&) = default;

    // The name after the first '.', or the whole name when no '.' follows its first character.
    std::string GetSignalPart() const;
    void AssignMessageId(CNodeItem& node);
    // The initial value mapped onto 0..65535 by the two maps.
    uint16_t GetScaledInitialValue() const;

    // The stored record; reading branches on the archive's workspace version.
    void Serialize(CArchive& ar);

    uint8_t m_sourceStationId = 0;
    int32_t m_latency = 1000;
    uint8_t m_medium = static_cast<uint8_t>(CommMedium::None);
    float m_map0 = 0.0f;
    float m_map100 = 100.0f;
    float m_initialValue = 0.0f;
    std::string m_name;
    uint8_t m_kind = static_cast<uint8_t>(NetSignalKind::Analog);
    uint8_t m_critical = 0;
    uint8_t m_bitPosition = netconst::kNoBitPosition;
    int32_t m_operatorId = 0;
    CBroadcastNetwork* m_network = nullptr;
    uint8_t m_messageId = netconst::kNoMessage;
};

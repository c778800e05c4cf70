/*
 * Gives a broadcast signal its message id, its 16-bit start value and its archive record. Digital
 * signals get their id and a bit position through the node's membership; other kinds get an id
 * from the network. The network pointer is not part of the record, so loading leaves it as it was.
 */
#include "workspace/BroadcastSignal.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NodeItem.h"

namespace {
constexpr uint32_t kKindIsDigitalFlagUpTo = 197;
constexpr uint32_t kExtraLatencyWordBelow = 197;
} // namespace

std::string CBroadcastSignal::GetSignalPart() const
{
    // The search starts at position 1: ".Level" stays whole, while "Pump.Level.Max" gives
    // "Level.Max".
    const size_t dot = m_name.find('.', 1);
    return dot == std::string::npos ? m_name : m_name.substr(dot + 1);
}

void CBroadcastSignal::AssignMessageId(CNodeItem& node)
{
    if (!m_network)
        return;
    CBroadcastNetwork& network = *m_network;
    if (m_kind == static_cast<uint8_t>(NetSignalKind::Digital)) {
        // Both calls give 0 when the node is not on the network.
        m_messageId = node.NextDigitalMessageId(&network);
        m_bitPosition = node.GetDigitalBitPosition(&network);
    } else {
        m_messageId = static_cast<uint8_t>(network.NewMessageId());
    }
    if (network.HasMessageIdOverflow())
        network.ReissueMessageIds();
}

uint16_t CBroadcastSignal::GetScaledInitialValue() const
{
    const float v = m_initialValue;
    // The maps may run either way: with map0 at 100 and map100 at 0, a value of 80 gives 0.2 *
    // 65535 = 13107. Equal maps do not reach the division with a number, which is either at or
    // above them, giving 0, or below, giving 65535.
    if (m_map100 > m_map0) {
        if (v >= m_map100)
            return 65535;
        if (v <= m_map0)
            return 0;
    } else {
        if (v >= m_map0)
            return 0;
        if (v <= m_map100)
            return 65535;
    }
    // NaN maps or values fall through the comparisons; the conversion gives them defined results.
    const double scaled =
        (static_cast<double>(v) - m_map0) / (static_cast<double>(m_map100) - m_map0) * 65535.0;
    return FloatToUInt16(scaled);
}

void CBroadcastSignal::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteU8(m_sourceStationId);
        ar.WriteU8(m_messageId);
        ar.WriteI32(m_latency);
        ar.WriteU8(m_medium);
        ar.WriteU8(m_kind);
        ar.WriteU8(m_critical);
        ar.WriteFloat(m_map0);
        ar.WriteFloat(m_map100);
        ar.WriteFloat(m_initialValue);
        ar.WriteU8(m_bitPosition);
        ar.WriteI32(m_operatorId);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    m_name = ar.ReadString();
    m_sourceStationId = ar.ReadU8();
    m_messageId = ar.ReadU8();
    m_latency = ar.ReadI32();
    if (version < kExtraLatencyWordBelow)
        ar.ReadI32();
    m_medium = ar.ReadU8();
    const uint8_t kind = ar.ReadU8();
    // Older records hold a flag, where any nonzero byte means digital; newer ones hold the kind
    // itself, kept unchecked.
    if (version <= kKindIsDigitalFlagUpTo)
        m_kind = static_cast<uint8_t>(kind ? NetSignalKind::Digital : NetSignalKind::Analog);
    else
        m_kind = kind;
    m_critical = ar.ReadU8();
    m_map0 = ar.ReadFloat();
    m_map100 = ar.ReadFloat();
    m_initialValue = ar.ReadFloat();
    m_bitPosition = ar.ReadU8();
    m_operatorId = ar.ReadI32();
}

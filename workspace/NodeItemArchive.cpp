/*
 * Saves and loads a node's name, folder byte, broadcast signals and network memberships as one
 * archive record, in a single method split by the archive's mode. Both branches walk the fields in
 * the same order and pass the same kind of marker sequence, so a field or marker changed in one
 * has to change in the other. Saving writes just the newest layout, while loading branches on the
 * object's schema version. A membership's network is not in the record, so loaded memberships stay
 * unlinked until LinkMembership is called with their index.
 */
#include "platform/Archive.h"
#include "workspace/BroadcastSignal.h"
#include "workspace/NodeItem.h"
#include "workspace/NodeNetworkInfo.h"

namespace {
constexpr uint32_t kFirstVersionWithNameWord = 196;
constexpr uint32_t kLastVersionWithNameWord = 198;
constexpr uint32_t kFirstVersionWithMembershipValues = 199;
constexpr uint32_t kFirstVersionWithDigitalPacking = 201;
// The smallest stored signal and membership records, to bound counts by the bytes present.
constexpr uint64_t kMinSignalBytes = 4 + 1 + 1 + 1 + 4 + 1 + 1 + 1 + 12 + 1 + 4;
// The two station bytes and the marker of the layout before version 199; a bound based on the
// longer current record would turn away intact old files.
constexpr uint64_t kMinMembershipBytes = 2 + 4;

// Membership values take 32 bits in the file but one byte in memory, so the higher bits are
// dropped: a stored 510 (0x1FE) loads as 254.
uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(value);
}
} // namespace

void CNodeItem::Serialize(CArchive& ar)
{
    SectionMarkerSequence markers;
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        ar.WriteMarker(markers);
        ar.WriteU8(m_inFolder);
        ar.WriteMarker(markers);
        ar.WriteI32(static_cast<int32_t>(m_signals.size()));
        for (const SignalPtr& signal : m_signals) {
            ar.WriteMarker(markers);
            signal->Serialize(ar);
        }
        ar.WriteMarker(markers);
        ar.WriteI32(static_cast<int32_t>(m_memberships.size()));
        ar.WriteMarker(markers);
        for (const auto& info : m_memberships) {
            ar.WriteU8(info->m_stationId);
            ar.WriteU8(info->m_stationType);
            ar.WriteI32(info->m_masterRank);
            ar.WriteI32(info->m_port);
            ar.WriteI32(info->m_channelType);
            ar.WriteI32(info->m_hardwareMode);
            ar.WriteI32(info->m_lastDigitalMessageId);
            ar.WriteI32(info->m_digitalBitCounter);
            ar.WriteMarker(markers);
        }
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    m_name = ar.ReadString();
    if (version >= kFirstVersionWithNameWord && version <= kLastVersionWithNameWord)
        ar.ReadI32();
    ar.CheckMarker(markers);
    m_inFolder = ar.ReadU8();
    ar.CheckMarker(markers);
    const int32_t signalCount = ar.ReadI32();
    if (signalCount < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative signal count");
    ar.RequireItems(static_cast<uint64_t>(signalCount), kMinSignalBytes);
    for (int32_t i = 0; i < signalCount; ++i) {
        ar.CheckMarker(markers);
        auto signal = std::make_shared<CBroadcastSignal>();
        signal->Serialize(ar);
        AddBroadcastSignal(signal);
    }
    ar.CheckMarker(markers);
    const int32_t membershipCount = ar.ReadI32();
    if (membershipCount < 0)
        throw CArchiveException(CArchiveException::badIndex, "negative membership count");
    ar.CheckMarker(markers);
    ar.RequireItems(static_cast<uint64_t>(membershipCount), kMinMembershipBytes);
    for (int32_t i = 0; i < membershipCount; ++i) {
        auto info = std::make_unique<CNodeNetworkInfo>();
        info->m_stationId = ar.ReadU8();
        info->m_stationType = ar.ReadU8();
        if (version >= kFirstVersionWithMembershipValues) {
            info->m_masterRank = ar.ReadI32();
            info->SetPort(LowByte(ar.ReadI32()));
            info->SetChannelType(LowByte(ar.ReadI32()));
            info->SetHardwareMode(LowByte(ar.ReadI32()));
            // Versions 199 and 200 leave both packing fields at their defaults; with the counter
            // at kLastDigitalBit, the next digital signal starts a new message.
            if (version >= kFirstVersionWithDigitalPacking) {
                info->m_lastDigitalMessageId = LowByte(ar.ReadI32());
                info->m_digitalBitCounter = LowByte(ar.ReadI32());
            }
        }
        ar.CheckMarker(markers);
        // Memberships of old files hold no more than the station: the networks are joined anew.
        if (version >= kFirstVersionWithMembershipValues)
            m_memberships.push_back(std::move(info));
    }
}

/*
 * Splits a message into up to two networks by consuming it from the front: both flags first, then
 * three sections for each network present. The readers share one span and shorten it as they go,
 * so their order is the message's layout.
 */
#include "comm/NetworkConfigMessage.h"

#include "comm/CommErrors.h"

namespace {

bool ReadFlag(std::span<const uint8_t>& bytes, bool& present)
{
    if (bytes.size() < 4)
        return false;
    // Any nonzero byte means present, so byte order does not matter.
    present = (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0;
    bytes = bytes.subspan(4);
    return true;
}

// Each reader takes what it needs from the front and ignores the rest; what it took is what it
// writes back.
template <class Section> bool ReadSection(std::span<const uint8_t>& bytes, Section& section)
{
    if (section.ReadStream(bytes) != 0)
        return false;
    // A version 2 configuration with three stations writes back 9 + 3 * 3 = 18 bytes, so the next
    // section starts 18 bytes on.
    const size_t used = section.ToBytes().size();
    if (used > bytes.size())
        return false;
    bytes = bytes.subspan(used);
    return true;
}

std::unique_ptr<NetworkConfigMessage::Network> ReadNetwork(std::span<const uint8_t>& bytes)
{
    auto network = std::make_unique<NetworkConfigMessage::Network>();
    if (!ReadSection(bytes, network->m_config) || !ReadSection(bytes, network->m_nonCritical) ||
        !ReadSection(bytes, network->m_critical))
        return nullptr;
    return network;
}

} // namespace

int NetworkConfigMessage::Read(std::span<const uint8_t> bytes)
{
    m_pointToPoint.reset();
    m_multiDrop.reset();
    bool pointToPoint = false, multiDrop = false;
    if (!ReadFlag(bytes, pointToPoint) || !ReadFlag(bytes, multiDrop))
        return CommError::kMessageError;
    // Held locally until both networks are read, so a failure in the second also drops the first.
    std::unique_ptr<Network> first, second;
    if (pointToPoint && !(first = ReadNetwork(bytes)))
        return CommError::kMessageError;
    if (multiDrop && !(second = ReadNetwork(bytes)))
        return CommError::kMessageError;
    m_pointToPoint = std::move(first);
    m_multiDrop = std::move(second);
    return 0;
}

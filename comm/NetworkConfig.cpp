/*
 * Holds a network's station list and converts it to and from a little-endian byte image: a 9-byte
 * header, then 2 or 3 bytes per station depending on the file version. File reads and writes go
 * through ReadStream and ToBytes. Each node has an error counter at the same position in a
 * parallel vector, and a 256-entry table maps a station number to that position, so the error
 * methods need no search. Methods ending in Locked expect the caller to hold the mutex, which is
 * not recursive.
 */
#include "comm/NetworkConfig.h"

#include "comm/BroadcastTableOwner.h"
#include "comm/NetworkConfigPaths.h"
#include "platform/AtomicFile.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kHeaderBytes = 9;
// The file stores the count in one byte, and positions 0 to 254 leave 255 free to mark a station
// that is not in the table.
constexpr size_t kMaxNodes = 255;
constexpr uint8_t kNoIndex = 255;
constexpr uint16_t kMaxErrorCount = 0x7FFF;
constexpr uint16_t kFirstVersionWithAttributes = 2;

// Ten stations take 9 + 10 * 3 = 39 bytes in version 2, but 9 + 10 * 2 = 29 in version 1, which
// has no attributes byte.
size_t NodeBytes(uint16_t fileVersion)
{
    return fileVersion >= kFirstVersionWithAttributes ? 3 : 2;
}
} // namespace

CNetworkConfig::CNetworkConfig(const IBroadcastTableOwner* owner) : m_owner(owner)
{
    std::memset(m_stationIndex, kNoIndex, sizeof m_stationIndex);
}

// Leaves the file version alone, so a cleared configuration is still written in the format it last
// had.
void CNetworkConfig::ClearLocked()
{
    m_networkId = 0;
    m_networkVersion = 0;
    m_nodes.clear();
    m_state.clear();
    std::memset(m_stationIndex, kNoIndex, sizeof m_stationIndex);
}

void CNetworkConfig::Clear()
{
    std::lock_guard lock(m_lock);
    ClearLocked();
}

bool CNetworkConfig::AddNodeLocked(const NetworkNodeEntry& node)
{
    if (m_nodes.size() >= kMaxNodes)
        return false;
    m_nodes.push_back(node);
    m_state.push_back(StationState{});
    // A station number added twice keeps both nodes, but the table then points at the later one,
    // and only that one's counter is used from there on.
    m_stationIndex[node.m_stationId] = static_cast<uint8_t>(m_nodes.size() - 1);
    return true;
}

bool CNetworkConfig::AddNode(const NetworkNodeEntry& node)
{
    std::lock_guard lock(m_lock);
    return AddNodeLocked(node);
}

std::string CNetworkConfig::DefaultPath() const
{
    return networkfiles::DefaultNetworkConfigPath(m_owner ? m_owner->OwnStationId() : 0);
}

int CNetworkConfig::ReadFile(const std::optional<std::string>& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path ? *path : DefaultPath(), bytes, kHeaderBytes + kMaxNodes * 3 + 1))
        return kBadFile;
    return ReadStream(bytes);
}

int CNetworkConfig::ReadStream(std::span<const uint8_t> bytes)
{
    std::lock_guard lock(m_lock);
    // Cleared before the checks, so damaged input leaves an empty configuration and not the former
    // stations. The lock is held to the end, so other threads do not see a half-filled list.
    ClearLocked();
    if (bytes.size() < kHeaderBytes)
        return kBadFile;
    const uint8_t* p = bytes.data();
    const uint16_t fileVersion = static_cast<uint16_t>(p[0] | p[1] << 8);
    const size_t count = p[8];
    const size_t nodeBytes = NodeBytes(fileVersion);
    // Bytes after the last station are accepted, because NetworkConfigMessage passes the whole
    // rest of a message and the configuration takes only its front part.
    if (bytes.size() < kHeaderBytes + count * nodeBytes)
        return kBadFile;
    m_fileVersion = fileVersion;
    m_networkId = static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[3]) << 8 |
                  static_cast<uint32_t>(p[4]) << 16 | static_cast<uint32_t>(p[5]) << 24;
    m_networkVersion = static_cast<uint16_t>(p[6] | p[7] << 8);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* n = p + kHeaderBytes + i * nodeBytes;
        // The count is at most 255 and the list was just emptied, so the node limit cannot refuse
        // an entry here.
        AddNodeLocked(NetworkNodeEntry{n[0], n[1], nodeBytes == 3 ? n[2] : uint8_t{0}});
    }
    return 0;
}

std::vector<uint8_t> CNetworkConfig::ToBytes() const
{
    std::lock_guard lock(m_lock);
    // Uses the version that was read, so the image has the same length as the bytes ReadStream
    // consumed; below version 2 the attributes are dropped.
    const size_t nodeBytes = NodeBytes(m_fileVersion);
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + m_nodes.size() * nodeBytes);
    auto put = [&bytes](uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(m_fileVersion, 2);
    put(m_networkId, 4);
    put(m_networkVersion, 2);
    put(static_cast<uint32_t>(m_nodes.size()), 1);
    for (const NetworkNodeEntry& node : m_nodes) {
        bytes.push_back(node.m_stationId);
        bytes.push_back(node.m_masterRank);
        if (nodeBytes == 3)
            bytes.push_back(node.m_attributes);
    }
    return bytes;
}

int CNetworkConfig::WriteFile(const std::optional<std::string>& path, SaveDurability durability) const
{
    const std::string target = path ? *path : DefaultPath();
    if (target.empty())
        return kBadFile;
    // ToBytes has released the lock before the file is written, so a slow disk does not hold up
    // threads that count errors.
    return WriteFileAtomically(target, ToBytes(), nullptr, durability) ? 0 : kBadFile;
}

void CNetworkConfig::SetNetworkId(uint32_t id)
{
    std::lock_guard lock(m_lock);
    m_networkId = id;
}

void CNetworkConfig::SetNetworkVersion(uint16_t version)
{
    std::lock_guard lock(m_lock);
    m_networkVersion = version;
}

uint32_t CNetworkConfig::GetNetworkId() const
{
    std::lock_guard lock(m_lock);
    return m_networkId;
}

uint16_t CNetworkConfig::GetNetworkVersion() const
{
    std::lock_guard lock(m_lock);
    return m_networkVersion;
}

uint16_t CNetworkConfig::GetFileVersion() const
{
    std::lock_guard lock(m_lock);
    return m_fileVersion;
}

int CNetworkConfig::GetNodeCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_nodes.size());
}

int CNetworkConfig::GetNode(int number, NetworkNodeEntry& node) const
{
    std::lock_guard lock(m_lock);
    if (number < 0 || static_cast<size_t>(number) >= m_nodes.size())
        return 1;
    node = m_nodes[static_cast<size_t>(number)];
    return 0;
}

std::vector<NetworkNodeEntry> CNetworkConfig::GetNodes() const
{
    std::lock_guard lock(m_lock);
    return m_nodes;
}

void CNetworkConfig::Dump(const std::function<void(const std::string&)>& line) const
{
    // The callback runs with the lock held, so it must not call back into this object or it would
    // deadlock.
    std::lock_guard lock(m_lock);
    char text[96];
    std::snprintf(text, sizeof text, "Network Config File Version: %d", m_fileVersion);
    line(text);
    std::snprintf(text, sizeof text, "Network ID: %X", m_networkId);
    line(text);
    std::snprintf(text, sizeof text, "Network Version: %u", static_cast<unsigned>(m_networkVersion));
    line(text);
    std::snprintf(text, sizeof text, "Number of Nodes: %d", static_cast<int>(m_nodes.size()));
    line(text);
    for (const NetworkNodeEntry& node : m_nodes) {
        std::snprintf(text, sizeof text, "StationID: %d   MasterRank: %d   Attributes: %d", node.m_stationId,
                      node.m_masterRank, node.m_attributes);
        line(text);
    }
}

bool CNetworkConfig::Equals(const CNetworkConfig& other) const
{
    // Comparing an object with itself must return here, since the lock below would otherwise take
    // the same mutex twice.
    if (this == &other)
        return true;
    // Takes both mutexes without deadlock, even when two threads compare the same pair in opposite
    // order.
    std::scoped_lock lock(m_lock, other.m_lock);
    if (m_fileVersion != other.m_fileVersion || m_networkId != other.m_networkId ||
        m_networkVersion != other.m_networkVersion || m_nodes.size() != other.m_nodes.size())
        return false;
    // Order counts: the same stations listed in another order compare as different.
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].m_stationId != other.m_nodes[i].m_stationId ||
            m_nodes[i].m_masterRank != other.m_nodes[i].m_masterRank ||
            m_nodes[i].m_attributes != other.m_nodes[i].m_attributes)
            return false;
    return true;
}

void CNetworkConfig::CountError(uint8_t station)
{
    std::lock_guard lock(m_lock);
    const uint8_t index = m_stationIndex[station];
    if (index == kNoIndex)
        return;
    StationState& state = m_state[index];
    state.m_seen = true;
    // Stops at 32767 instead of wrapping, as a wrap to 0 would make a dead station look online
    // again.
    if (state.m_errors < kMaxErrorCount)
        ++state.m_errors;
}

void CNetworkConfig::ClearErrors(uint8_t station)
{
    std::lock_guard lock(m_lock);
    const uint8_t index = m_stationIndex[station];
    if (index == kNoIndex)
        return;
    m_state[index].m_seen = true;
    m_state[index].m_errors = 0;
}

bool CNetworkConfig::IsStationOnline(uint8_t station) const
{
    std::lock_guard lock(m_lock);
    const uint8_t index = m_stationIndex[station];
    // One error is tolerated and the second takes the station offline until ClearErrors resets it.
    // A listed station with no traffic yet counts as online; an unlisted one does not.
    return index != kNoIndex && m_state[index].m_errors <= 1;
}

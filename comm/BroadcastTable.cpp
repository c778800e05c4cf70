/*
 * Holds a table of broadcast messages, converts it to and from its file form, builds the own
 * station's block and stores received blocks. m_entries, m_messageIds and m_enabled run in
 * parallel by entry number, and m_index leads from a message id to that number without a search.
 * Each added entry passes through IndexEntryLocked, which also grows the block length of its
 * source station. StoreBlocks cuts a stream apart by those lengths, so the entries must be in
 * place first. The table is accessed under m_lock; EntryOf and the Locked helpers expect their
 * caller to hold it.
 */
#include "comm/BroadcastTable.h"

#include "comm/BroadcastTableOwner.h"
#include "platform/AtomicFile.h"
#include "platform/MillisecondClock.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kEntryBytes = 8;
// The largest count that fits the single count byte of the file form.
constexpr size_t kMaxEntries = 255;
// The first message of a station costs its 3 bytes plus the block's checksum byte, each further
// one only 3. Three messages make 4 + 3 + 3 = 10 bytes.
constexpr uint16_t kFirstMessageBlock = 4;
constexpr uint16_t kFurtherMessageBlock = 3;
constexpr size_t kBlockEntryBytes = 3;
} // namespace

CBroadcastTable::CBroadcastTable(const IBroadcastTableOwner* owner) : m_owner(owner)
{
    std::memset(m_index, kNoMessage, sizeof m_index);
}

void CBroadcastTable::ClearLocked()
{
    std::memset(m_blockLength, 0, sizeof m_blockLength);
    std::memset(m_index, kNoMessage, sizeof m_index);
    m_messageIds.clear();
    m_entries.clear();
    m_sourceStations.clear();
    m_enabled.clear();
    m_ownEntries.clear();
}

void CBroadcastTable::Clear()
{
    std::lock_guard lock(m_lock);
    ClearLocked();
}

// The entry must already be in m_entries, because its source station is read from there. A length
// of 0 marks a station not met before, so each station enters m_sourceStations once.
void CBroadcastTable::IndexEntryLocked(uint8_t messageId, size_t number)
{
    m_index[messageId] = static_cast<uint8_t>(number);
    const uint8_t source = m_entries[number].m_sourceStation;
    uint16_t& length = m_blockLength[source];
    if (length == 0) {
        length = kFirstMessageBlock;
        m_sourceStations.push_back(source);
    } else {
        length = static_cast<uint16_t>(length + kFurtherMessageBlock);
    }
}

// Entries are matched with the own station id when they are loaded or added, not when the block is
// built. Without an owner no entry counts as own.
void CBroadcastTable::CollectOwnLocked()
{
    m_ownEntries.clear();
    if (!m_owner)
        return;
    const uint8_t own = m_owner->OwnStationId();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].m_sourceStation == own)
            m_ownEntries.push_back(i);
}

// A file that cannot be read leaves the table as it was; one whose content ReadStream refuses
// leaves it empty.
int CBroadcastTable::ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    // The file form is at most a count and 255 entries; anything larger is not a table.
    if (!ReadWholeFile(path, bytes, 1 + kMaxEntries * kEntryBytes + 1))
        return kBadFile;
    return ReadStream(bytes);
}

int CBroadcastTable::ReadStream(std::span<const uint8_t> bytes)
{
    std::lock_guard lock(m_lock);
    ClearLocked();
    if (bytes.empty())
        return kBadFile;
    const size_t count = bytes[0];
    // A count of 2 needs 1 + 2 * 8 = 17 bytes. Bytes beyond the counted entries are ignored, and a
    // lone 0 byte is a valid empty table.
    if (bytes.size() < 1 + count * kEntryBytes)
        return kBadFile;
    m_entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + 1 + i * kEntryBytes;
        const uint8_t id = p[0];
        // The reserved id or a repeated one rejects the whole table, including the entries already
        // taken, so m_index never leads to two entries for one id.
        if (id == kNoMessage || m_index[id] != kNoMessage) {
            ClearLocked();
            return kBadFile;
        }
        BroadcastEntry entry;
        entry.m_sourceStation = p[1];
        // Low byte first: 0x34 then 0x12 gives 0x1234.
        entry.m_value = static_cast<uint16_t>(p[2] | p[3] << 8);
        // Each byte is widened to unsigned before the shift, so the top byte cannot run into the
        // sign bit of an int.
        entry.m_latency = static_cast<uint32_t>(p[4]) | static_cast<uint32_t>(p[5]) << 8 |
                          static_cast<uint32_t>(p[6]) << 16 | static_cast<uint32_t>(p[7]) << 24;
        m_entries.push_back(entry);
        m_messageIds.push_back(id);
        m_enabled.push_back(1);
        IndexEntryLocked(id, i);
    }
    CollectOwnLocked();
    return 0;
}

// Writes the layout ReadStream reads: id, source station, value in 2 bytes, latency in 4. Update
// ticks and enabled flags are not part of it, so after a reload every message is enabled.
std::vector<uint8_t> CBroadcastTable::ToBytes() const
{
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + m_entries.size() * kEntryBytes);
    bytes.push_back(static_cast<uint8_t>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const BroadcastEntry& e = m_entries[i];
        const uint8_t record[kEntryBytes] = {m_messageIds[i],
                                             e.m_sourceStation,
                                             static_cast<uint8_t>(e.m_value),
                                             static_cast<uint8_t>(e.m_value >> 8),
                                             static_cast<uint8_t>(e.m_latency),
                                             static_cast<uint8_t>(e.m_latency >> 8),
                                             static_cast<uint8_t>(e.m_latency >> 16),
                                             static_cast<uint8_t>(e.m_latency >> 24)};
        bytes.insert(bytes.end(), record, record + kEntryBytes);
    }
    return bytes;
}

// ToBytes releases the lock before the write begins, so a slow disk does not hold up other users
// of the table.
int CBroadcastTable::WriteFile(const std::string& path, SaveDurability durability) const
{
    return WriteFileAtomically(path, ToBytes(), nullptr, durability) ? 0 : kBadFile;
}

// A reserved id, an id already present or a full table drops the entry without notice; the first
// entry for an id stays.
void CBroadcastTable::AddMessage(const BroadcastEntry& entry, uint8_t messageId)
{
    std::lock_guard lock(m_lock);
    if (messageId == kNoMessage || m_index[messageId] != kNoMessage || m_entries.size() >= kMaxEntries)
        return;
    m_entries.push_back(entry);
    m_messageIds.push_back(messageId);
    m_enabled.push_back(1);
    IndexEntryLocked(messageId, m_entries.size() - 1);
    if (m_owner && entry.m_sourceStation == m_owner->OwnStationId())
        m_ownEntries.push_back(m_entries.size() - 1);
}

// Returns 1 and leaves entry untouched when the number is out of range.
int CBroadcastTable::GetEntry(int number, BroadcastEntry& entry) const
{
    std::lock_guard lock(m_lock);
    if (number < 0 || static_cast<size_t>(number) >= m_entries.size())
        return 1;
    entry = m_entries[static_cast<size_t>(number)];
    return 0;
}

int CBroadcastTable::GetCount() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_entries.size());
}

uint8_t CBroadcastTable::GetMessageIdAt(int number) const
{
    std::lock_guard lock(m_lock);
    if (number < 0 || static_cast<size_t>(number) >= m_messageIds.size())
        return kNoMessage;
    return m_messageIds[static_cast<size_t>(number)];
}

bool CBroadcastTable::HasMessage(uint8_t messageId) const
{
    std::lock_guard lock(m_lock);
    return EntryOf(messageId) != nullptr;
}

// The callback runs with m_lock held, once for the count and once for each entry.
void CBroadcastTable::Dump(const std::function<void(const std::string&)>& line) const
{
    std::lock_guard lock(m_lock);
    char text[96];
    std::snprintf(text, sizeof text, "Message Count: %d", static_cast<int>(m_entries.size()));
    line(text);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        std::snprintf(text, sizeof text, "MessageID: %d     SourceStationID: %d     Latency: %d",
                      m_messageIds[i], m_entries[i].m_sourceStation,
                      static_cast<int>(m_entries[i].m_latency));
        line(text);
    }
}

// Compares ids, source stations and latencies position by position. The same messages in another
// order are unequal, while differing values, ticks or enabled flags do not matter.
bool CBroadcastTable::Equals(const CBroadcastTable& other) const
{
    // Must come before the locking, which would otherwise take the same mutex twice.
    if (this == &other)
        return true;
    // scoped_lock takes both locks without deadlock, even if another thread compares the same two
    // tables the other way round.
    std::scoped_lock lock(m_lock, other.m_lock);
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_messageIds[i] != other.m_messageIds[i] ||
            m_entries[i].m_sourceStation != other.m_entries[i].m_sourceStation ||
            m_entries[i].m_latency != other.m_entries[i].m_latency)
            return false;
    return true;
}

// Null for an id without an entry. The pointer is good only while the lock is held, since adding
// or clearing entries can move or remove them.
BroadcastEntry* CBroadcastTable::EntryOf(uint8_t messageId)
{
    const uint8_t number = m_index[messageId];
    return number == kNoMessage ? nullptr : &m_entries[number];
}

const BroadcastEntry* CBroadcastTable::EntryOf(uint8_t messageId) const
{
    const uint8_t number = m_index[messageId];
    return number == kNoMessage ? nullptr : &m_entries[number];
}

void CBroadcastTable::SetMessageValue(uint8_t messageId, uint16_t value)
{
    std::lock_guard lock(m_lock);
    if (BroadcastEntry* e = EntryOf(messageId)) {
        e->m_value = value;
        e->m_updateTick = ReadClockMs();
    }
}

// Setting bit 3 of 0x0001 gives 0x0009, and clearing it again gives 0x0001. An unknown id or a bit
// outside 0 to 15 changes neither value nor tick.
void CBroadcastTable::SetValueBit(uint8_t messageId, bool set, int bit)
{
    std::lock_guard lock(m_lock);
    BroadcastEntry* e = EntryOf(messageId);
    if (!e || bit < 0 || bit > 15)
        return;
    const uint16_t mask = static_cast<uint16_t>(1u << bit);
    e->m_value = static_cast<uint16_t>(set ? e->m_value | mask : e->m_value & ~mask);
    e->m_updateTick = ReadClockMs();
}

// An unknown id reads as 0, just like a stored 0; HasMessage tells them apart.
uint16_t CBroadcastTable::GetMessageValue(uint8_t messageId) const
{
    std::lock_guard lock(m_lock);
    const BroadcastEntry* e = EntryOf(messageId);
    return e ? e->m_value : 0;
}

bool CBroadcastTable::TestValueBit(uint8_t messageId, int bit) const
{
    std::lock_guard lock(m_lock);
    const BroadcastEntry* e = EntryOf(messageId);
    return e && bit >= 0 && bit <= 15 && (e->m_value >> bit & 1) != 0;
}

uint32_t CBroadcastTable::GetUpdateTick(uint8_t messageId) const
{
    std::lock_guard lock(m_lock);
    const BroadcastEntry* e = EntryOf(messageId);
    return e ? e->m_updateTick : 0;
}

void CBroadcastTable::EnableMessage(uint8_t messageId)
{
    std::lock_guard lock(m_lock);
    if (m_index[messageId] != kNoMessage)
        m_enabled[m_index[messageId]] = 1;
}

// The entry stays in the table and can still be read and set, but BuildOwnBlock leaves it out.
void CBroadcastTable::DisableMessage(uint8_t messageId)
{
    std::lock_guard lock(m_lock);
    if (m_index[messageId] != kNoMessage)
        m_enabled[m_index[messageId]] = 0;
}

// Gives 0 for an unknown id; FindSourceStation gives no value instead.
uint8_t CBroadcastTable::GetSourceStation(uint8_t messageId) const
{
    std::lock_guard lock(m_lock);
    const BroadcastEntry* e = EntryOf(messageId);
    return e ? e->m_sourceStation : 0;
}

uint16_t CBroadcastTable::GetBlockLength(uint8_t station) const
{
    std::lock_guard lock(m_lock);
    return m_blockLength[station];
}

// One pair per station, in the order the stations first appear, with the latency of the station's
// first entry.
std::vector<std::pair<uint8_t, uint32_t>> CBroadcastTable::GetSourceStations() const
{
    std::lock_guard lock(m_lock);
    std::vector<std::pair<uint8_t, uint32_t>> stations;
    bool seen[256] = {};
    for (const BroadcastEntry& e : m_entries) {
        if (seen[e.m_sourceStation])
            continue;
        seen[e.m_sourceStation] = true;
        stations.emplace_back(e.m_sourceStation, e.m_latency);
    }
    return stations;
}

std::optional<uint8_t> CBroadcastTable::FindSourceStation(uint8_t messageId) const
{
    std::lock_guard lock(m_lock);
    const BroadcastEntry* e = EntryOf(messageId);
    return e ? std::optional<uint8_t>(e->m_sourceStation) : std::nullopt;
}

// Each enabled own message adds its id and its value, low byte first. With none, the block is just
// a checksum byte of 0.
std::vector<uint8_t> CBroadcastTable::BuildOwnBlock() const
{
    std::lock_guard lock(m_lock);
    std::vector<uint8_t> block;
    uint8_t sum = 0;
    for (size_t number : m_ownEntries) {
        if (!m_enabled[number])
            continue;
        const uint16_t value = m_entries[number].m_value;
        const uint8_t bytes[kBlockEntryBytes] = {m_messageIds[number], static_cast<uint8_t>(value),
                                                 static_cast<uint8_t>(value >> 8)};
        for (uint8_t b : bytes) {
            block.push_back(b);
            sum = static_cast<uint8_t>(sum + b);
        }
    }
    // Makes the whole block sum to 0 modulo 256. Id 5 with value 0x0102 gives bytes 5, 2, 1, which
    // sum to 8, so the checksum is 0xF8.
    block.push_back(static_cast<uint8_t>(-sum));
    return block;
}

// With no station list the stream is one block; otherwise it holds a block for each listed station
// except the own one, in list order. A block with a wrong checksum is passed over and the result
// can still be 0.
int CBroadcastTable::StoreBlocks(std::span<const uint8_t> stream, uint8_t ownStation,
                                 const std::vector<uint8_t>* stations, int blockCount)
{
    std::lock_guard lock(m_lock);
    const size_t length = stream.size();
    // Without one checksum byte per block, only whole 3-byte entries may remain. Blocks of 2 and 1
    // messages are 7 + 4 = 11 bytes, and 11 - 2 = 9 divides evenly.
    if (length == 0 || blockCount < 0 || static_cast<size_t>(blockCount) > length ||
        (length - static_cast<size_t>(blockCount)) % kBlockEntryBytes != 0)
        return kBadBlocks;
    const uint32_t tick = ReadClockMs();
    // Each block is its entries and a checksum byte; none may reach past the stream.
    auto storeBlock = [&](size_t offset, size_t entries) {
        uint8_t sum = 0;
        for (size_t i = 0; i < entries * kBlockEntryBytes + 1; ++i)
            sum = static_cast<uint8_t>(sum + stream[offset + i]);
        // The sum is checked before anything is stored, so a block that fails it changes no value.
        if (sum != 0)
            return;
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* p = stream.data() + offset + i * kBlockEntryBytes;
            // Ids the table does not know are skipped.
            if (BroadcastEntry* e = EntryOf(p[0])) {
                e->m_value = static_cast<uint16_t>(p[1] | p[2] << 8);
                e->m_updateTick = tick;
            }
        }
    };
    if (!stations) {
        // Rounding down keeps the entries and the checksum byte inside the stream; 10 bytes give 3
        // entries.
        storeBlock(0, (length - 1) / kBlockEntryBytes);
        return 0;
    }
    size_t offset = 0;
    for (uint8_t station : *stations) {
        if (station == ownStation)
            continue;
        const uint16_t blockLength = m_blockLength[station];
        // Refuses a station without messages in the table or a block longer than what is left.
        // Blocks already stored from this stream stay stored. As offset never passes length, the
        // subtraction cannot wrap.
        if (blockLength == 0 || blockLength > length - offset)
            return kBadBlocks;
        storeBlock(offset, (blockLength - 1u) / kBlockEntryBytes);
        offset += blockLength;
    }
    return 0;
}

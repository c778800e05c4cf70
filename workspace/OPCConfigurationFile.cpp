/*
 * Turns OPC network records into a byte image, either bare for a running server or wrapped with a
 * header, version and end bytes for the configuration file. Every route goes through
 * EncodeOPCNetworkRecords, which checks the counts and message ids of all records before
 * RecordWriter appends the first byte. The writing functions build the whole image in memory and
 * only then touch the stream or file, so refused records leave no partial output. Each refusal
 * returns false and, if the caller passed an error string, puts the reason in it.
 */
#include "workspace/OPCConfigurationFile.h"

#include "platform/AtomicFile.h"

#include <array>
#include <bit>
#include <cstring>
#include <ostream>

namespace {

constexpr size_t kTextWidth = 256;
constexpr char kFileHeader[] = "VUROZO Schema File";
constexpr size_t kHeaderWidth = 25;
constexpr uint16_t kFileVersion = 2;
constexpr uint8_t kEndBytes[] = {0xAA, 0xFF};

// Appends fields to a vector it only refers to, so that vector must outlive the writer. Numbers go
// out low byte first whatever the host's byte order: the 16-bit value 0x1234 becomes 34 12.
class RecordWriter
{
public:
    explicit RecordWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    // Stores the float's bit pattern, not a converted number: 1.0 is 0x3F800000 and goes out as 00
    // 00 80 3F.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Zeros(size_t n) { m_out.insert(m_out.end(), n, 0); }
    // Zero-terminated and padded to the width; a longer text keeps its first width - 1 bytes.
    void Text(const std::string& text, size_t width)
    {
        // The width must be at least 1, since width - 1 is unsigned and would wrap at 0. As n
        // stays below the width, at least one zero always follows the text.
        const size_t n = std::min(text.size(), width - 1);
        m_out.insert(m_out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
        Zeros(width - n);
    }

    // Writes the table as two runs, all broadcast entries and then all signal entries, matched by
    // position, so both loops must keep the same order. The zero fills put each number at a
    // multiple of its size within its entry. An entry takes 12 bytes in the first run and 276 in
    // the second, so two pairs need 1 + 2 * 288 = 577 bytes with the count.
    void Pairs(const std::vector<OPCSignalPair>& pairs)
    {
        U8(static_cast<uint8_t>(pairs.size()));
        for (const OPCSignalPair& p : pairs) {
            const BroadcastEntry& b = p.m_broadcast;
            U8(b.m_sourceStation);
            U8(0);
            U16(b.m_value);
            U32(b.m_latency);
            U32(b.m_updateTick);
        }
        for (const OPCSignalPair& p : pairs) {
            const OPCSignalEntry& s = p.m_signal;
            Text(s.m_name, kTextWidth);
            U8(s.m_messageId);
            U8(s.m_medium);
            Zeros(2);
            F32(s.m_map0);
            F32(s.m_map100);
            U8(s.m_digital);
            U8(s.m_bitPosition);
            Zeros(2);
            U32(static_cast<uint32_t>(s.m_deadTime));
        }
    }

    void Record(const OPCNetworkRecord& r)
    {
        Text(r.m_networkName, kTextWidth);
        U32(r.m_networkId);
        U16(r.m_networkVersion);
        U8(r.m_stationId);
        U8(static_cast<uint8_t>(r.m_stations.size()));
        // Titles come first as a block and the three-byte station entries follow in the same
        // order, so a reader pairs them by index.
        for (const OPCStationEntry& s : r.m_stations)
            Text(s.m_title, kTextWidth);
        for (const OPCStationEntry& s : r.m_stations) {
            U8(s.m_stationId);
            U8(s.m_masterRank);
            U8(s.m_attribute);
        }
        Pairs(r.m_nonCritical);
        Pairs(r.m_critical);
        U8(r.m_stationType);
        U8(r.m_access);
        U8(r.m_networkType);
        U8(r.m_hardwareMode);
        U8(r.m_port);
    }

private:
    std::vector<uint8_t>& m_out;
};

bool Refuse(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// The counts are later cast to one byte, where 256 would be written as 0 and the items after it
// would be misread; 255 is the largest that fits.
bool CheckCounts(const std::vector<OPCNetworkRecord>& records, std::string* error)
{
    if (records.size() > kMaxOPCRecordItems)
        return Refuse(error, "The OPC server is on more than 255 networks.");
    for (const OPCNetworkRecord& r : records) {
        if (r.m_stations.size() > kMaxOPCRecordItems)
            return Refuse(error, "Network " + r.m_networkName + " has more than 255 stations.");
        if (r.m_nonCritical.size() > kMaxOPCRecordItems)
            return Refuse(error,
                          "Network " + r.m_networkName + " carries more than 255 non-critical signals.");
        if (r.m_critical.size() > kMaxOPCRecordItems)
            return Refuse(error, "Network " + r.m_networkName + " carries more than 255 critical signals.");
    }
    return true;
}

// Two messages of one table under one id would leave the server reading one signal's value as
// the other's: only one station's digital signals share a message (at their own bits).
bool CheckMessageIds(const std::vector<OPCNetworkRecord>& records, std::string* error)
{
    constexpr uint8_t kNoMessage = 255;
    for (const OPCNetworkRecord& r : records) {
        // Each table gets its own holders, so one id may appear in both the non-critical and the
        // critical table.
        for (const std::vector<OPCSignalPair>* table : {&r.m_nonCritical, &r.m_critical}) {
            std::array<const OPCSignalPair*, 256> holders{};
            for (const OPCSignalPair& pair : *table) {
                const uint8_t id = pair.m_signal.m_messageId;
                if (id == kNoMessage)
                    continue;
                const OPCSignalPair*& holder = holders[id];
                // The first signal with an id stays its holder and later ones are compared with it
                // alone. That is enough, because all accepted ones are digital and from the
                // holder's station: after two digital signals of station 3 under id 7, one from
                // station 4 is refused.
                if (!holder) {
                    holder = &pair;
                    continue;
                }
                const bool packed = holder->m_signal.m_digital && pair.m_signal.m_digital &&
                                    holder->m_broadcast.m_sourceStation == pair.m_broadcast.m_sourceStation;
                if (!packed)
                    return Refuse(error, "Network " + r.m_networkName + ": the signals " +
                                             holder->m_signal.m_name + " and " + pair.m_signal.m_name +
                                             " share message id " + std::to_string(id) + ".");
            }
        }
    }
    return true;
}

} // namespace

// Appends to bytes without clearing it, and leaves it unchanged when the records are refused.
bool EncodeOPCNetworkRecords(const std::vector<OPCNetworkRecord>& records, std::vector<uint8_t>& bytes,
                             std::string* error)
{
    if (!CheckCounts(records, error) || !CheckMessageIds(records, error))
        return false;
    RecordWriter w(bytes);
    w.U8(static_cast<uint8_t>(records.size()));
    for (const OPCNetworkRecord& r : records)
        w.Record(r);
    return true;
}

bool WriteOPCNetworkRecords(std::ostream& out, const std::vector<OPCNetworkRecord>& records,
                            std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!EncodeOPCNetworkRecords(records, bytes, error))
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        return Refuse(error, "The OPC server definition could not be written.");
    return true;
}

bool EncodeOPCConfigurationFile(const std::vector<OPCNetworkRecord>& records, std::vector<uint8_t>& bytes,
                                std::string* error)
{
    // The body is encoded apart from the output, so a refusal leaves bytes without a stray header.
    // An empty list still gives a complete file: 25 header bytes, 2 for the version, a zero count
    // and 2 end bytes, 30 in all.
    std::vector<uint8_t> body;
    if (!EncodeOPCNetworkRecords(records, body, error))
        return false;
    RecordWriter w(bytes);
    w.Text(kFileHeader, kHeaderWidth);
    w.U16(kFileVersion);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), std::begin(kEndBytes), std::end(kEndBytes));
    return true;
}

bool WriteOPCConfigurationFile(const std::string& path, const std::vector<OPCNetworkRecord>& records,
                               std::string* error)
{
    std::vector<uint8_t> bytes;
    // The && keeps refused records from reaching the save, so an existing file is not replaced by
    // them.
    return EncodeOPCConfigurationFile(records, bytes, error) && WriteFileAtomically(path, bytes, error);
}

/*
 * Turns a captured stream of fixed-size analysis records into statistics per message, source and
 * destination, then prints them as text lines. Parse comes first: it pairs each transmission's
 * start with its end and stores both times, and Print derives durations and latencies from those
 * pairs. A start or end out of order discards the statistics and fails the parse. Station names
 * are used only if the network given at construction has the id found in the data.
 */
#include "comm/NetworkAnalysisReport.h"

#include "comm/MessageTable.h"
#include "comm/MonitorText.h"
#include "platform/MillisecondClock.h"

#include <algorithm>

namespace {

// The first byte of a record. The two transmission kinds also serve as the state of a statistics
// entry, naming the last record seen for it.
enum RecordKind : uint8_t
{
    kAnalysisStart = 0,
    kTransmissionStart = 1,
    kTransmissionEnd = 2,
    kAnalysisEnd = 3,
    kNetworkId = 4,
};

constexpr uint8_t kEveryStationExcept = 0x80;
constexpr const char* kRule = "__________________________________________________________";

// Each part has its own byte, so different triples never share a key: id 8, source 1, destination
// 0x82 give 0x080182.
uint32_t KeyOf(uint8_t id, uint8_t source, uint8_t destination)
{
    return static_cast<uint32_t>(id) << 16 | static_cast<uint32_t>(source) << 8 | destination;
}

// Minimum, average and maximum; all 0 without values.
struct Spread
{
    long m_min = 0;
    double m_average = 0;
    long m_max = 0;
};

Spread SpreadOf(const std::vector<uint32_t>& values)
{
    Spread spread;
    if (values.empty())
        return spread;
    const auto [min, max] = std::minmax_element(values.begin(), values.end());
    // Summed as a double, since many 32-bit values could overflow an integer of the same size.
    double sum = 0;
    for (uint32_t v : values)
        sum += v;
    spread.m_min = static_cast<long>(*min);
    spread.m_max = static_cast<long>(*max);
    spread.m_average = sum / static_cast<double>(values.size());
    return spread;
}

} // namespace

// Only the pointer is kept, so the network must outlive the report; null is allowed and prints
// without station names.
CNetworkAnalysisReport::CNetworkAnalysisReport(const AnalyzedNetwork* network) : m_network(network) {}

// Both are cleared together because the index holds positions in the statistics vector. The totals
// are left alone.
void CNetworkAnalysisReport::Discard()
{
    m_statistics.clear();
    m_index.clear();
}

bool CNetworkAnalysisReport::Parse(std::span<const uint8_t> payload)
{
    Discard();
    m_communicationErrors = m_transmissions = m_dataErrors = 0;
    // An incomplete record at the end is not read; it only makes the final result false.
    const size_t whole = payload.size() / kRecordBytes;
    for (size_t r = 0; r < whole; ++r) {
        const uint8_t* p = payload.data() + r * kRecordBytes;
        const uint8_t kind = p[0], id = p[1], source = p[2], destination = p[3];
        // Little-endian: bytes E8 03 00 00 give 1000. The top byte is widened before the shift
        // because it could overflow a signed int.
        const uint32_t time = p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<uint32_t>(p[7]) << 24);
        const uint8_t errors = p[8];
        switch (kind) {
        case kAnalysisStart:
            m_start = time;
            continue;
        case kAnalysisEnd:
            m_end = time;
            continue;
        case kNetworkId:
            // This kind reuses the id, source, destination and error bytes as the network id,
            // lowest byte first: 01 02 03 04 give 0x04030201.
            m_networkId = id | (source << 8) | (destination << 16) | (static_cast<uint32_t>(errors) << 24);
            continue;
        case kTransmissionStart:
        case kTransmissionEnd:
            break;
        default:
            // An unknown kind is counted and skipped; it does not fail the parse.
            ++m_dataErrors;
            continue;
        }
        const auto found = m_index.find(KeyOf(id, source, destination));
        if (kind == kTransmissionStart) {
            if (found == m_index.end()) {
                Statistics added;
                added.m_id = id;
                added.m_source = source;
                added.m_destination = destination;
                added.m_state = kTransmissionStart;
                added.m_lastTime = time;
                // The index entry takes the vector's size before the push, which is the position
                // the new element will get.
                m_index.emplace(KeyOf(id, source, destination), m_statistics.size());
                m_statistics.push_back(std::move(added));
                continue;
            }
            Statistics& started = m_statistics[found->second];
            // A second start without an end between them means the stream is inconsistent, so
            // nothing gathered is kept.
            if (started.m_state != kTransmissionEnd) {
                Discard();
                return false;
            }
            started.m_state = kTransmissionStart;
            started.m_lastTime = time;
            continue;
        }
        if (found == m_index.end()) {
            // An end before anything was seen is the tail of a transmission begun earlier.
            if (m_statistics.empty())
                continue;
            Discard();
            return false;
        }
        Statistics& ended = m_statistics[found->second];
        if (ended.m_state != kTransmissionStart) {
            Discard();
            return false;
        }
        ended.m_state = kTransmissionEnd;
        ++ended.m_transmissions;
        ++m_transmissions;
        // The byte counts as a flag: any nonzero value adds one error to the message and one to
        // the total.
        if (errors != 0) {
            ++ended.m_errors;
            ++m_communicationErrors;
        }
        // m_lastTime still holds the start time here, so the pair must be stored before the next
        // line overwrites it.
        ended.m_samples.emplace_back(ended.m_lastTime, time);
        ended.m_lastTime = time;
    }
    return payload.size() % kRecordBytes == 0;
}

// Station 0 is the master whatever the network. With useNetwork set, m_network must not be null.
std::string CNetworkAnalysisReport::StationName(uint8_t station, bool useNetwork) const
{
    if (station == 0)
        return "Network Master";
    if (useNetwork)
        for (const auto& [id, name] : m_network->m_members)
            if (id == station)
                return name;
    return "Unknown Station Name";
}

void CNetworkAnalysisReport::Print(const std::function<void(const std::string&)>& line) const
{
    // The null test comes first, and the rest of the method relies on useNetwork before it touches
    // m_network.
    const bool useNetwork = m_network && m_network->m_id == m_networkId;
    line(kRule);
    line(" ");
    if (useNetwork) {
        line(MonitorText("Beginning analysis of the %s network.", m_network->m_name.c_str()));
    } else {
        line("ERROR - The analysis data did not come from the specified network.");
        line("Station names will not be displayed (only IDs.)");
    }
    line(" ");
    line("BEGIN Analysis Summary");
    // Converted to double before subtracting: 1000 to 61500 ms prints 60.50.
    line(MonitorText("   Analysis duration (s): %4.2f ", (static_cast<double>(m_end) - m_start) / 1000.0));
    line(MonitorText("   Total number of transmissions captured: %d", static_cast<int>(m_transmissions)));
    line(MonitorText("   Comm. errors during analysis: %d", static_cast<int>(m_communicationErrors)));
    line(MonitorText("   Errors in data: %d", static_cast<int>(m_dataErrors)));
    line("END Analysis Summary");
    line(" ");
    line("BEGIN Message Detail");
    for (size_t i = 0; i < m_statistics.size(); ++i) {
        const Statistics& s = m_statistics[i];
        if (i > 0)
            line(" ");
        line(MonitorText("   Message(0x%x): %s", unsigned{s.m_id}, MessageTable::Name(s.m_id)));
        line(MonitorText("      Source(0x%x): %s", unsigned{s.m_source}, StationName(s.m_source, useNetwork).c_str()));
        // Bit 7 addresses every station but the one in the low bits.
        const bool except = (s.m_destination & kEveryStationExcept) != 0;
        // Destination 0x85 prints as every station except station 5, under that station's name.
        const uint8_t named = except ? static_cast<uint8_t>(s.m_destination & 0x7F) : s.m_destination;
        line(MonitorText("      Destination(0x%x): %s%s", unsigned{s.m_destination}, except ? "Every Station Except " : "",
                         StationName(named, useNetwork).c_str()));
        line(MonitorText("      Number of transmissions during analysis: %ld", s.m_transmissions));
        line(MonitorText("      Number of errors during analysis: %ld", s.m_errors));
        std::vector<uint32_t> durations, latencies;
        for (size_t k = 0; k < s.m_samples.size(); ++k) {
            durations.push_back(ElapsedMs(s.m_samples[k].second, s.m_samples[k].first));
            // Latency runs from start to start, so the first sample has none. Samples (100, 130)
            // and (600, 640) give durations 30 and 40 and one latency of 500.
            if (k > 0)
                latencies.push_back(ElapsedMs(s.m_samples[k].first, s.m_samples[k - 1].first));
        }
        // A message with a single sample shows a latency of 0 throughout, and one that started but
        // never ended shows zeros in both lines.
        const Spread duration = SpreadOf(durations), latency = SpreadOf(latencies);
        line(MonitorText("      Duration of the transmission (ms): min: %ld    ave: %4.1f    max: %ld", duration.m_min,
                         duration.m_average, duration.m_max));
        line(MonitorText("      Latency between transmissions (ms): min: %ld    ave: %4.1f    max: %ld", latency.m_min,
                         latency.m_average, latency.m_max));
    }
    line("END Message Detail");
    line(" ");
    if (useNetwork)
        line(MonitorText("Completed analysis of the %s network.", m_network->m_name.c_str()));
    else
        line("Completed network analysis.");
    line(kRule);
}

#pragma once

#include "comm/CommThreadRequest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

// The recording a network's master makes during an analysis (message 40: records of 9 bytes)
// and the report printed from it.
class CNetworkAnalysisReport
{
public:
    static constexpr size_t kRecordBytes = 9;

    struct Statistics
    {
        uint8_t m_id = 0;
        uint8_t m_source = 0;
        uint8_t m_destination = 0;
        uint8_t m_state = 0; // 1 started, 2 ended
        uint32_t m_lastTime = 0;
        long m_transmissions = 0;
        long m_errors = 0;
        std::vector<std::pair<uint32_t, uint32_t>> m_samples; // (start, end)
    };

    // network: the analysed network, or none.
    explicit CNetworkAnalysisReport(const AnalyzedNetwork* network);

    // True when the whole payload was read and consistent; a contradiction discards the
    // statistics but keeps the counters reached.
    bool Parse(std::span<const uint8_t> payload);
    void Print(const std::function<void(const std::string&)>& line) const;

    const std::vector<Statistics>& MessageStatistics() const { return m_statistics; }
    uint32_t NetworkId() const { return m_networkId; }
    long Transmissions() const { return m_transmissions; }
    long CommunicationErrors() const { return m_communicationErrors; }
    long DataErrors() const { return m_dataErrors; }

private:
    std::string StationName(uint8_t station, bool useNetwork) const;
    void Discard();

    const AnalyzedNetwork* m_network;
    uint32_t m_networkId = 0;
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    long m_communicationErrors = 0;
    long m_transmissions = 0;
    long m_dataErrors = 0;
    std::vector<Statistics> m_statistics;
    std::map<uint32_t, size_t> m_index; // (id, source, destination) to its statistics
};

// Feeds bytes to the network-analysis reader and prints the report: every payload gives a
// report, and the counters never exceed what the records could hold.
#include "comm/NetworkAnalysisReport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnalyzedNetwork network;
    network.m_id = 0x030201;
    network.m_name = "Plant";
    network.m_members = {{5, "Boiler"}, {6, "Pump"}};
    CNetworkAnalysisReport report(&network);
    report.Parse(std::span<const uint8_t>(data, size));
    const long records = static_cast<long>(size / CNetworkAnalysisReport::kRecordBytes);
    if (report.Transmissions() > records || report.DataErrors() > records ||
        static_cast<long>(report.MessageStatistics().size()) > records)
        std::abort();
    size_t lines = 0;
    report.Print([&](const std::string&) { ++lines; });
    if (lines == 0)
        std::abort();
    return 0;
}

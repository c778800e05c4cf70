/*
 * Provides link tables that hold nothing, so that a link state can be built and queried without
 * table data. The factory, which CLinkState uses by default, makes a new object for each call and
 * ignores the station number. Queries find no entries, stations or nodes, and reading a file
 * returns an error code.
 */
#include "comm/CommErrors.h"
#include "comm/LinkTables.h"

namespace {

constexpr int kBadNetworkFile = 28761;

class CEmptyBroadcastTable : public ILinkBroadcastTable
{
public:
    int EntryCount() const override { return 0; }
    uint16_t BlockLength(uint8_t) const override { return 0; }
    // One zero byte rather than an empty vector: StoreBlocks refuses an empty stream but accepts
    // this one.
    std::vector<uint8_t> BuildOwnBlock() const override { return {0}; }
    int StoreBlocks(const std::vector<uint8_t>& stream, uint8_t, const std::vector<uint8_t>*, int) override
    {
        return stream.empty() ? CommError::kMessageError : 0;
    }
    std::vector<std::pair<uint8_t, uint32_t>> SourceStations() const override { return {}; }
    // -1 lies outside the uint8_t range, so it cannot pass for a station number.
    int SourceStationOf(uint8_t) const override { return -1; }
    int ReadFile(const std::string&) override { return kBadNetworkFile; }
};

class CEmptyNetworkConfig : public ILinkNetworkConfig
{
public:
    bool IsStationOnline(uint8_t) const override { return false; }
    void CountError(uint8_t) override {}
    void ClearErrors(uint8_t) override {}
    uint16_t NetworkVersion() const override { return 0; }
    uint32_t NetworkId() const override { return 0; }
    std::vector<LinkNetworkNode> Nodes() const override { return {}; }
    int ReadFile(const std::string&) override { return kBadNetworkFile; }
};

} // namespace

std::unique_ptr<ILinkBroadcastTable> CEmptyLinkTableFactory::CreateBroadcastTable(uint8_t)
{
    return std::make_unique<CEmptyBroadcastTable>();
}

std::unique_ptr<ILinkNetworkConfig> CEmptyLinkTableFactory::CreateNetworkConfig(uint8_t)
{
    return std::make_unique<CEmptyNetworkConfig>();
}

CEmptyLinkTableFactory& CEmptyLinkTableFactory::Instance()
{
    // Built once on the first call, even when threads race to it, and shared from then on.
    static CEmptyLinkTableFactory factory;
    return factory;
}

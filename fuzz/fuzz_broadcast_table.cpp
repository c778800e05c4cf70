// Feeds bytes to the broadcast-table reader, then the rest of the input to the block store of
// what was accepted; an accepted table must write back to the bytes it was read from.
#include "comm/BroadcastTable.h"
#include "comm/BroadcastTableOwner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {
class Owner : public IBroadcastTableOwner
{
public:
    uint8_t OwnStationId() const override { return 2; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t tableBytes = std::min<size_t>(size, 1 + static_cast<size_t>(data[0]) * 8);
    const std::span<const uint8_t> table(data, tableBytes);
    static const Owner owner;
    CBroadcastTable read(&owner);
    if (read.ReadStream(table) != 0)
        return 0;
    const std::vector<uint8_t> written = read.ToBytes();
    if (!std::equal(written.begin(), written.end(), table.begin(), table.end()))
        std::abort();
    const std::span<const uint8_t> rest(data + tableBytes, size - tableBytes);
    std::vector<uint8_t> stations;
    for (int i = 0; i < read.GetCount(); ++i) {
        BroadcastEntry entry;
        read.GetEntry(i, entry);
        if (std::find(stations.begin(), stations.end(), entry.m_sourceStation) == stations.end())
            stations.push_back(entry.m_sourceStation);
    }
    read.StoreBlocks(rest, 2, &stations, static_cast<int>(stations.size()));
    read.StoreBlocks(rest, 2, nullptr, 1);
    read.BuildOwnBlock();
    return 0;
}

// Feeds bytes to the network-configuration reader; an accepted configuration must write back to
// the bytes it was read from, and the per-station error counts take any station number.
#include "comm/NetworkConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNetworkConfig config;
    if (config.ReadStream(std::span<const uint8_t>(data, size)) != 0)
        return 0;
    const std::vector<uint8_t> written = config.ToBytes();
    if (written.size() > size || !std::equal(written.begin(), written.end(), data))
        std::abort();
    for (size_t i = written.size(); i < size; ++i) {
        config.CountError(data[i]);
        config.IsStationOnline(data[i]);
    }
    return 0;
}

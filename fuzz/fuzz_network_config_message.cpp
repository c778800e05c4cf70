// Feeds bytes to the message-50 reader: an accepted message keeps each network it announced,
// and its sections write back to the bytes they were read from.
#include "comm/NetworkConfigMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetworkConfigMessage message;
    if (message.Read(std::span<const uint8_t>(data, size)) != 0) {
        if (message.m_pointToPoint || message.m_multiDrop)
            std::abort();
        return 0;
    }
    std::vector<uint8_t> written(data, data + std::min<size_t>(size, 8));
    for (const auto* network : {message.m_pointToPoint.get(), message.m_multiDrop.get()}) {
        if (!network)
            continue;
        for (const auto& section :
             {network->m_config.ToBytes(), network->m_nonCritical.ToBytes(), network->m_critical.ToBytes()})
            written.insert(written.end(), section.begin(), section.end());
    }
    if (written.size() > size || !std::equal(written.begin(), written.end(), data))
        std::abort();
    return 0;
}

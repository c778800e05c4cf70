#pragma once

#include <array>
#include <cstdint>

// The controller's hardware information: the minimum loop time first, then the longest loop time
// it accepts, then three words kept for later controllers.
struct CHardwareInfo
{
    static constexpr size_t kWordCount = 5;
    std::array<uint32_t, kWordCount> m_words = {0, 28'800'000, 0, 0, 0};

    uint32_t MinimumLoopTimeMs() const { return m_words[0]; }
};

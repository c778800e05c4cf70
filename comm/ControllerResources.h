#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The reply to "Query Controllers Resources", read once for everyone who shows or uses it. Every
// reply starts with the free volatile and non-volatile RAM and the maximum execution time; 24 and
// 56 bytes add minimum, average and standard deviation; 44 and 56 bytes end with six thread times,
// the multitasking overhead and the processor time. A 44-byte reply thus has no average: its
// fourth word is the first thread time.
struct ControllerResources
{
    static constexpr size_t kThreadCount = 6;

    // Each present only when the reply holds all four of its bytes.
    std::optional<uint32_t> m_volatileFree;
    std::optional<uint32_t> m_nonVolatileFree;
    std::optional<uint32_t> m_maximumMs;
    // Only in a reply with statistics (longer than 12 bytes and not 44).
    std::optional<uint32_t> m_minimumMs;
    std::optional<uint32_t> m_averageMs;
    std::optional<uint32_t> m_deviationMs;
    // Only in replies of 44 and 56 bytes.
    bool m_hasThreadTimes = false;
    std::array<uint32_t, kThreadCount> m_threadMs{};
    uint32_t m_overheadMs = 0;
    uint32_t m_processorMs = 0;

    static ControllerResources Read(const std::vector<uint8_t>& reply);

    // The loop time the controller needs: the average plus one and a half deviations where the
    // reply has them, else its maximum (12 and 44 bytes); nothing for a reply of no known layout.
    std::optional<uint32_t> NeededLoopTimeMs() const;

private:
    size_t m_size = 0;
};

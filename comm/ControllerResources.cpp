/*
 * Splits a controller's reply into little-endian 32-bit words and sorts them into fields by the
 * reply's length, the only clue to its layout. Read keeps that length in the result, because
 * NeededLoopTimeMs consults it when the reply had no average or deviation.
 */
#include "comm/ControllerResources.h"

namespace {

constexpr size_t kShortReply = 12;
constexpr size_t kThreadTimesReply = 44;
constexpr size_t kFullReply = 56;

std::optional<uint32_t> WordAt(const std::vector<uint8_t>& data, size_t index)
{
    // Index 2 needs 12 bytes, so with 11 the word counts as absent instead of being read past the
    // end.
    if (data.size() < 4 * (index + 1))
        return std::nullopt;
    const uint8_t* p = data.data() + 4 * index;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

ControllerResources ControllerResources::Read(const std::vector<uint8_t>& reply)
{
    ControllerResources resources;
    resources.m_size = reply.size();
    resources.m_volatileFree = WordAt(reply, 0);
    resources.m_nonVolatileFree = WordAt(reply, 1);
    resources.m_maximumMs = WordAt(reply, 2);
    const size_t size = reply.size();
    if (size > kShortReply && size != kThreadTimesReply) {
        resources.m_minimumMs = WordAt(reply, 3);
        resources.m_averageMs = WordAt(reply, 4);
        resources.m_deviationMs = WordAt(reply, 5);
    }
    if (size == kThreadTimesReply || size == kFullReply) {
        resources.m_hasThreadTimes = true;
        // Three words, or six with statistics, precede the thread times: 3 + 6 + 2 words make 44
        // bytes, 6 + 6 + 2 make 56.
        const size_t first = size == kThreadTimesReply ? 3 : 6;
        for (size_t i = 0; i < kThreadCount; ++i)
            resources.m_threadMs[i] = WordAt(reply, first + i).value_or(0);
        resources.m_overheadMs = WordAt(reply, first + kThreadCount).value_or(0);
        resources.m_processorMs = WordAt(reply, first + kThreadCount + 1).value_or(0);
    }
    return resources;
}

// The halving rounds down: average 10 and deviation 3 give 10 + 9 / 2 = 14.
std::optional<uint32_t> ControllerResources::NeededLoopTimeMs() const
{
    // Integer arithmetic, as the controller's own figures are whole milliseconds.
    if (m_averageMs && m_deviationMs)
        return *m_averageMs + (3 * *m_deviationMs) / 2;
    if (m_size == kShortReply || m_size == kThreadTimesReply)
        return m_maximumMs;
    return std::nullopt;
}

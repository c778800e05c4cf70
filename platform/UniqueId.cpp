#include "platform/UniqueId.h"

#include "platform/MillisecondClock.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_lastId{0};

} // namespace

uint32_t NewUniqueId()
{
    // The calendar second is cut to 32 bits as the stored ids are; the comparison is unsigned so
    // a clock set back never hands out an id already given in this run.
    const uint32_t now = static_cast<uint32_t>(ReadWallClockSeconds());
    uint32_t last = g_lastId.load(std::memory_order_relaxed);
    uint32_t next;
    do
        next = last >= now ? last + 1 : now;
    while (!g_lastId.compare_exchange_weak(last, next, std::memory_order_relaxed));
    return next;
}

void ResetUniqueIds()
{
    g_lastId.store(0, std::memory_order_relaxed);
}

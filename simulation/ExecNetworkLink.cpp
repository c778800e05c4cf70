/*
 * Keeps one process-wide pointer in an atomic, so a thread that loads it also sees what the
 * installing thread wrote before storing it.
 */
#include "simulation/ExecNetworkLink.h"

#include <atomic>

namespace {
std::atomic<IExecNetworkLink*> g_link{nullptr};
} // namespace

void SetExecNetworkLink(IExecNetworkLink* link)
{
    g_link.store(link, std::memory_order_release);
}

IExecNetworkLink* ExecNetworkLink()
{
    return g_link.load(std::memory_order_acquire);
}

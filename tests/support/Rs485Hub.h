#pragma once

#include "support/PseudoTerminalPair.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A multi-drop line made of pseudo-terminals: every byte written on any port reaches every
// port, the writer's own included, as on a shared RS-485 pair.
class CRs485Hub
{
public:
    explicit CRs485Hub(size_t ports);
    ~CRs485Hub();
    CRs485Hub(const CRs485Hub&) = delete;
    CRs485Hub& operator=(const CRs485Hub&) = delete;

    const std::string& DevicePath(size_t port) const { return m_pairs[port]->SlavePath(); }

private:
    void Run();

    std::vector<std::unique_ptr<CPseudoTerminalPair>> m_pairs;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

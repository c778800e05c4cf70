/*
 * Joins several pseudo-terminals into one shared line: a single thread polls the masters and
 * copies what one port sends to all of them.
 */
#include "support/Rs485Hub.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

CRs485Hub::CRs485Hub(size_t ports)
{
    for (size_t i = 0; i < ports; ++i)
        m_pairs.push_back(std::make_unique<CPseudoTerminalPair>());
    // Starts last, because the thread collects the descriptors from the finished list of pairs.
    m_thread = std::thread([this] { Run(); });
}

CRs485Hub::~CRs485Hub()
{
    // The thread sees the flag after its poll, which waits at most 20 ms.
    m_stop = true;
    m_thread.join();
}

void CRs485Hub::Run()
{
    std::vector<pollfd> fds;
    for (auto& pair : m_pairs)
        fds.push_back({pair->MasterFd(), POLLIN, 0});
    while (!m_stop) {
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        for (const pollfd& fd : fds) {
            if (!(fd.revents & POLLIN))
                continue;
            uint8_t bytes[1024];
            const ssize_t n = ::read(fd.fd, bytes, sizeof bytes);
            if (n <= 0)
                continue;
            // The sender is included, so it hears its own bytes.
            for (const pollfd& to : fds) {
                ssize_t done = 0;
                // A partial write resumes at the first unsent byte.
                while (done < n) {
                    const ssize_t w = ::write(to.fd, bytes + done, static_cast<size_t>(n - done));
                    if (w > 0)
                        done += w;
                    else if (errno != EAGAIN && errno != EINTR)
                        break;
                }
            }
        }
    }
}

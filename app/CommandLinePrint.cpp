/*
 * Decides whether a command-line print may start and words the reason when it may not. Judge
 * combines what the printer listing found with whether a print service runs; PrintServiceRunning
 * finds the latter by trying to connect, without sending anything. The text methods turn the
 * outcome into a sentence for the user. No state is kept between calls.
 */
#include "app/CommandLinePrint.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

PrintServiceState CCommandLinePrint::Judge(bool answered, int printers, bool hasDefault, bool serviceRunning)
{
    // Without a default printer the print waits for every backend's list before it takes the
    // first printer: a backend still silent would hold it for good.
    if (hasDefault || (answered && printers > 0))
        return PrintServiceState::Ready;
    if (!answered)
        return PrintServiceState::NoAnswer;
    // Reached only with a complete list and no printer in it, the one case where serviceRunning
    // matters.
    return serviceRunning ? PrintServiceState::NoPrinter : PrintServiceState::NoService;
}

namespace {
// Tries one address without blocking longer than timeoutMs. The socket is non-blocking, so connect
// either settles at once or reports EINPROGRESS and poll does the waiting.
bool ConnectsWithin(int family, const sockaddr* address, socklen_t length, int timeoutMs)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // A refused connection also wakes poll, so SO_ERROR has to be read to tell success from
        // failure. A timeout makes poll return 0, which counts as no connection.
        connected = ::poll(&p, 1, timeoutMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

bool LocalSocketAnswers(const std::string& path, int timeoutMs)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, so one exactly as long as sun_path is
    // refused too. The zero itself comes from the address being cleared above.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return ConnectsWithin(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address, timeoutMs);
}

bool HostAnswers(const std::string& host, const std::string& port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return false;
    bool answered = false;
    // Tries the resolved addresses in order until one connects. Each gets the full timeout, so a
    // host with three silent addresses can take three times timeoutMs, besides the name lookup.
    for (const addrinfo* a = found; a && !answered; a = a->ai_next)
        answered = ConnectsWithin(a->ai_family, a->ai_addr, a->ai_addrlen, timeoutMs);
    ::freeaddrinfo(found);
    return answered;
}
} // namespace

bool CCommandLinePrint::PrintServiceRunning(int timeoutMs)
{
    const char* configured = std::getenv("CUPS_SERVER");
    if (configured && configured[0] != '\0') {
        const std::string server = configured;
        if (server.front() == '/')
            return LocalSocketAnswers(server, timeoutMs);
        // host, host:port or [v6 address]:port
        std::string host = server, port = "631";
        const size_t colon = server.rfind(':');
        // A colon inside brackets belongs to the address. "[::1]:8631" splits at its last colon,
        // which follows the bracket, into "[::1]" and "8631"; in "[::1]" a bracket comes after the
        // last colon, so the port stays 631.
        if (colon != std::string::npos && server.find(']', colon) == std::string::npos &&
            (server.front() != '[' || server[colon - 1] == ']')) {
            host = server.substr(0, colon);
            port = server.substr(colon + 1);
        }
        // getaddrinfo takes a numeric IPv6 address without its brackets.
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        return HostAnswers(host, port, timeoutMs);
    }
    // Tried in turn, stopping at the first that answers; the waits add up when none does.
    return LocalSocketAnswers("/run/cups/cups.sock", timeoutMs) ||
           LocalSocketAnswers("/var/run/cups/cups.sock", timeoutMs) ||
           HostAnswers("localhost", "631", timeoutMs);
}

std::string CCommandLinePrint::RefusalText(PrintServiceState state, const std::string& path)
{
    switch (state) {
    case PrintServiceState::Ready:
        break;
    case PrintServiceState::NoPrinter:
        return "\"" + path + "\" was not printed: no printer is installed.";
    case PrintServiceState::NoService:
        return "\"" + path + "\" was not printed: no print service is running.";
    case PrintServiceState::NoAnswer:
        return "\"" + path + "\" was not printed: no print service answered within " +
               std::to_string(kServiceWaitMs / 1000) + " seconds.";
    }
    // Ready ends here with an empty text, which tells the caller that nothing stands in the way.
    return {};
}

std::string CCommandLinePrint::LockedText(const std::string& path)
{
    return "\"" + path + "\" was not printed: the schema is locked.";
}

std::string CCommandLinePrint::FailedText(const std::string& path)
{
    return "\"" + path + "\" was not printed: the printer reported an error or the print was cancelled.";
}

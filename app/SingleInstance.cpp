#include "app/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// The folder must be a real folder of ours that nobody else can enter.
bool EnsurePrivateFolder(const std::string& socketPath)
{
    size_t slash = socketPath.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    std::string folder = socketPath.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & events);
}

int ConnectTo(const std::string& socketPath)
{
    sockaddr_un address;
    if (!MakeAddress(socketPath, address))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A local connect never completes later: with the listener's queue full it fails at once with
// EAGAIN, and is tried again until the deadline.
int ConnectBefore(const std::string& socketPath, std::chrono::steady_clock::time_point deadline)
{
    sockaddr_un address;
    if (!MakeAddress(socketPath, address))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return fd;
        if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int MsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}
} // namespace

std::string CSingleInstance::DefaultSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/quillstone/instance.sock";
    return "/tmp/quillstone-" + std::to_string(::getuid()) + "/instance.sock";
}

bool CSingleInstance::SendCommand(const std::string& socketPath, const std::string& command, int timeoutMs)
{
    if (command.empty() || command.size() > kMaxCommandLength || command.find('\n') != std::string::npos)
        return false;
    // The whole hand-over (connect, line, receipt) keeps to the one time limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    int fd = ConnectBefore(socketPath, deadline);
    if (fd < 0)
        return false;
    const std::string line = command + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && WaitFor(fd, POLLOUT, MsUntil(deadline)))
            continue;
        break;
    }
    char reply = 0;
    const bool ok = sent == line.size() && WaitFor(fd, POLLIN, MsUntil(deadline)) && ::recv(fd, &reply, 1, 0) == 1 &&
                    reply == '1';
    ::close(fd);
    return ok;
}

CSingleInstance::CSingleInstance(std::string socketPath) : m_socketPath(std::move(socketPath)) {}

CSingleInstance::~CSingleInstance()
{
    Stop();
}

bool CSingleInstance::Listen(std::function<void(const std::string&)> onCommand)
{
    if (m_listenFd >= 0 || !EnsurePrivateFolder(m_socketPath))
        return false;
    sockaddr_un address;
    if (!MakeAddress(m_socketPath, address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE) {
            ::close(fd);
            return false;
        }
        // A socket file is there: a live instance answers, a stale one is replaced.
        int probe = ConnectTo(m_socketPath);
        if (probe >= 0) {
            ::close(probe);
            ::close(fd);
            return false;
        }
        ::unlink(m_socketPath.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
    }
    if (::listen(fd, SOMAXCONN) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
        ::close(fd);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        ::close(fd);
        ::unlink(m_socketPath.c_str());
        return false;
    }
    m_listenFd = fd;
    m_onCommand = std::move(onCommand);
    m_thread = std::jthread([this](std::stop_token token) { Run(token); });
    return true;
}

void CSingleInstance::Stop()
{
    if (m_listenFd < 0)
        return;
    m_thread.request_stop();
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakeFd);
    ::unlink(m_socketPath.c_str());
    m_listenFd = -1;
    m_wakeFd = -1;
}

void CSingleInstance::Run(std::stop_token token)
{
    // Clients are served side by side, each within one deadline for its whole line, so that a
    // peer trickling bytes (or saying nothing) cannot hold up a second start's hand-over. The
    // table is kept in arrival order; when it is full, a newcomer takes the place of the oldest
    // client that has sent nothing, so that idle connections can never lock a hand-over out.
    struct Client
    {
        int fd;
        std::string command;
        std::chrono::steady_clock::time_point deadline;
    };
    std::vector<Client> clients;
    const auto drop = [&clients](size_t i) {
        ::close(clients[i].fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
    };
    // Reads what the client has sent; true once it is done with (its line run and confirmed, or
    // it closed, failed or sent too much), false while its line is unfinished.
    const auto serve = [this](Client& client) {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return false;
            if (n <= 0)
                return true;
            client.command.append(buffer, static_cast<size_t>(n));
            if (const size_t end = client.command.find('\n'); end != std::string::npos) {
                client.command.resize(end);
                if (client.command.size() <= kMaxCommandLength) {
                    if (m_onCommand)
                        m_onCommand(client.command);
                    char ack = '1';
                    [[maybe_unused]] ssize_t s = ::send(client.fd, &ack, 1, MSG_NOSIGNAL);
                }
                return true;
            }
            if (client.command.size() > kMaxCommandLength)
                return true;
        }
    };
    while (!token.stop_requested()) {
        std::vector<pollfd> fds = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        int waitMs = -1;
        const auto now = std::chrono::steady_clock::now();
        for (const Client& client : clients) {
            fds.push_back({client.fd, POLLIN, 0});
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - now).count();
            waitMs = waitMs < 0 ? static_cast<int>(std::max<long long>(left, 0))
                                : std::min(waitMs, static_cast<int>(std::max<long long>(left, 0)));
        }
        if (::poll(fds.data(), fds.size(), waitMs) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents || token.stop_requested())
            break;
        // Serve the clients first (their places in fds follow the two fixed ones), last first so
        // that dropping one leaves the others' indices alone.
        const auto later = std::chrono::steady_clock::now();
        for (size_t i = clients.size(); i-- > 0;) {
            if ((fds[i + 2].revents && serve(clients[i])) || later >= clients[i].deadline)
                drop(i);
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        // Everything queued is taken at once; a bounded number per turn keeps the clients served.
        for (int accepted = 0; accepted < kAcceptsPerTurn; ++accepted) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                break;
            }
            ucred peer{};
            socklen_t length = sizeof peer;
            if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid()) {
                ::close(fd);
                continue;
            }
            Client client{fd, {}, later + std::chrono::milliseconds(kClientDeadlineMs)};
            // A second start sends its line as soon as it is connected: it is usually here already.
            if (serve(client)) {
                ::close(fd);
                continue;
            }
            if (clients.size() >= kMaxClients) {
                const auto idle = std::find_if(clients.begin(), clients.end(),
                                               [](const Client& c) { return c.command.empty(); });
                drop(idle == clients.end() ? 0 : static_cast<size_t>(idle - clients.begin()));
            }
            clients.push_back(std::move(client));
        }
    }
    for (const Client& client : clients)
        ::close(client.fd);
}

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
    int fd = ConnectTo(socketPath);
    if (fd < 0)
        return false;
    std::string line = command + "\n";
    bool ok = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
    char reply = 0;
    ok = ok && WaitFor(fd, POLLIN, timeoutMs) && ::recv(fd, &reply, 1, 0) == 1 && reply == '1';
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
    if (::listen(fd, 8) != 0) {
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
    // peer trickling bytes (or saying nothing) cannot hold up a second start's hand-over.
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
            Client& client = clients[i];
            if (fds[i + 2].revents) {
                char buffer[512];
                const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    drop(i);
                    continue;
                }
                client.command.append(buffer, static_cast<size_t>(n));
                if (const size_t end = client.command.find('\n'); end != std::string::npos) {
                    client.command.resize(end);
                    if (client.command.size() <= kMaxCommandLength) {
                        if (m_onCommand)
                            m_onCommand(client.command);
                        char ack = '1';
                        [[maybe_unused]] ssize_t s = ::send(client.fd, &ack, 1, MSG_NOSIGNAL);
                    }
                    drop(i);
                    continue;
                }
                if (client.command.size() > kMaxCommandLength) {
                    drop(i);
                    continue;
                }
            }
            if (later >= client.deadline)
                drop(i);
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            continue;
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid() ||
            clients.size() >= kMaxClients) {
            ::close(client);
            continue;
        }
        clients.push_back({client, {}, std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientDeadlineMs)});
    }
    for (const Client& client : clients)
        ::close(client.fd);
}

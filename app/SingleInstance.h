#pragma once

#include <functional>
#include <string>
#include <thread>

// One running program per user: the first start listens on a local socket in a folder that
// only the user can enter; a later start hands its file to it as an open command
// ("[open("path")]", see CDdeCommandParser) and ends. Connections from other users are refused.
class CSingleInstance
{
public:
    // The socket path: $XDG_RUNTIME_DIR/quillstone/instance.sock, else /tmp/quillstone-<uid>/.
    static std::string DefaultSocketPath();

    // Sends one command to a running instance and waits for its receipt, all within timeoutMs.
    // False when no instance listens or it did not confirm in time.
    static bool SendCommand(const std::string& socketPath, const std::string& command, int timeoutMs = 3000);

    explicit CSingleInstance(std::string socketPath);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Becomes the listening instance. False when another instance already listens or the
    // socket folder is not safe. onCommand runs on the listener's thread: it must only post.
    bool Listen(std::function<void(const std::string&)> onCommand);
    void Stop();

    static constexpr size_t kMaxCommandLength = 8192;
    // How long one client may take for its whole command line, and how many are served at once
    // (a newcomer beyond that replaces the oldest client that has sent nothing).
    static constexpr int kClientDeadlineMs = 2000;
    static constexpr size_t kMaxClients = 16;
    static constexpr int kAcceptsPerTurn = 64;

private:
    void Run(std::stop_token token);

    std::string m_socketPath;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::function<void(const std::string&)> m_onCommand;
    std::jthread m_thread;
};

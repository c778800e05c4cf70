#pragma once

// Processes around a memory pipe for its tests: pipe numbers of this test process alone, children
// that run a body and exit with its result, and one-byte handshakes between them.
#include "support/PipeObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The pipes of this test process, removed when it ends (children leave with _exit and remove
// nothing).
struct PipeObjectsRemover
{
    ~PipeObjectsRemover()
    {
        for (int number : m_numbers)
            RemovePipeObjects(number);
    }
    std::vector<int> m_numbers;
};
inline PipeObjectsRemover g_pipeRemover;

// A fresh pipe number of this test process alone, so that parallel test runs never meet.
inline int UniquePipe()
{
    static int next = 0;
    const int number = 100000 + (getpid() % 100000) * 100 + next++ % 100;
    g_pipeRemover.m_numbers.push_back(number);
    return number;
}

// Runs body in a child process; returns its pid. The child exits with body's result.
template <typename Body> pid_t Spawn(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

// The child's exit code; -1 when it did not exit (a signal ended it).
inline int Reap(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when the child was ended by SIGKILL.
inline bool ReapKilled(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The child's exit code once it ends within limit; otherwise it is killed and -2 returned, so
// that a child stuck for good fails the test instead of hanging it.
inline int ReapWithin(pid_t pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One end blocks until the other says it is ready, through an ordinary pipe.
struct Handshake
{
    Handshake() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~Handshake()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    Handshake(const Handshake&) = delete;
    Handshake& operator=(const Handshake&) = delete;
    void Signal() { [[maybe_unused]] auto n = ::write(m_fds[1], "x", 1); }
    // False when nothing came within limit (the other end died first).
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        pollfd ready{m_fds[0], POLLIN, 0};
        char c = 0;
        return ::poll(&ready, 1, static_cast<int>(limit.count())) == 1 && ::read(m_fds[0], &c, 1) == 1;
    }
    int m_fds[2] = {-1, -1};
};

inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

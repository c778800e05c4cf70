/*
 * Starts a program and reports a quick failure without waiting for a long run to end. Run blocks
 * its caller for about 1.5 seconds at most while it polls the child; one still running after that
 * counts as started and its pid is kept. Kept children are reaped at the next Run and in the
 * destructor, which does not wait for them. No lock guards that list, so calls on one launcher
 * must not overlap.
 */
#include "platform/DesktopLauncher.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {
constexpr auto kJudgeTime = std::chrono::milliseconds(1500);
constexpr auto kPollStep = std::chrono::milliseconds(20);
} // namespace

std::string DesktopToolFailure(const std::string& program, int exitStatus)
{
    switch (exitStatus) {
    case 0:
        return {};
    case 2:
        return program + " could not find the file it was given.";
    case 3:
        return "No mail program or other tool that " + program + " needs is installed.";
    case 4:
        return "The desktop's program for this could not complete it (" + program + " failed).";
    default:
        return program + " failed (exit status " + std::to_string(exitStatus) + ").";
    }
}

CSpawnLauncher::~CSpawnLauncher()
{
    ReapFinished();
}

void CSpawnLauncher::ReapFinished()
{
    std::vector<int> still;
    for (int pid : m_running) {
        int status = 0;
        // Zero means still running; a child just reaped, or one waitpid reports an error for,
        // leaves the list.
        if (::waitpid(pid, &status, WNOHANG) == 0)
            still.push_back(pid);
    }
    m_running.swap(still);
}

std::string CSpawnLauncher::Run(const std::vector<std::string>& argv)
{
    ReapFinished();
    if (argv.empty())
        return "Nothing to start.";
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value here, not errno.
    const int error = ::posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
    if (error == ENOENT)
        return argv[0] + " is not installed (package xdg-utils).";
    if (error != 0)
        return argv[0] + " could not be started: " + std::strerror(error) + ".";
    const auto deadline = std::chrono::steady_clock::now() + kJudgeTime;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status))
                return DesktopToolFailure(argv[0], WEXITSTATUS(status));
            return argv[0] + " ended abnormally.";
        }
        // The exit status cannot be learned, so the program counts as started.
        if (done < 0)
            return {};
        std::this_thread::sleep_for(kPollStep);
    }
    m_running.push_back(pid);
    return {};
}

/*
 * Finds the registered server program, starts it and waits for its ready lock. FindOPCServerPath
 * makes two settings lookups, from program id to class id and from class id to executable, and
 * checks each result before using it. LaunchProgram does not repeat those checks and leaves the
 * failure reason alone. A successful launch says nothing about readiness: WaitForOPCServerReady
 * learns that from the lock alone, so a server the same user started in another way counts as
 * well.
 */
#include "workspace/OPCServerProcess.h"

#include "platform/RuntimeFolder.h"
#include "platform/SettingsStore.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kReadyLockBase = "VUROZO Server initialized";
constexpr auto kReadyPollInterval = std::chrono::milliseconds(2);

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Empty when path names a regular file we may execute, else why it cannot be run.
std::string WhyNotRunnable(const std::string& path)
{
    const std::string named = "The registered server \"" + path + "\"";
    // The empty test must come first, because front() on an empty string is undefined.
    if (path.empty() || path.front() != '/')
        return named + " is not an absolute path.";
    struct stat st
    {
    };
    // stat follows symbolic links, so a link to a program is accepted and the tests below judge
    // its target.
    if (stat(path.c_str(), &st) != 0)
        return named + " cannot be found: " + std::strerror(errno) + ".";
    if (S_ISDIR(st.st_mode))
        return named + " is a folder, not a program.";
    if (!S_ISREG(st.st_mode))
        return named + " is not a regular file.";
    if (access(path.c_str(), X_OK) != 0)
        return named + " may not be run: " + std::strerror(errno) + ".";
    return {};
}

} // namespace

COPCServerProcess::COPCServerProcess(const ISettingsStore& settings) : m_settings(settings) {}

bool COPCServerProcess::IsBracedGuid(const std::string& text)
{
    // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}: nothing in it can name another settings group.
    static constexpr const char* kPattern = "{........-....-....-....-............}";
    // Equal lengths, 38 characters, keep kPattern[i] within the pattern in the loop below.
    if (text.size() != std::char_traits<char>::length(kPattern))
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // A dot in the pattern stands for one hex digit of either case; the braces and hyphens
        // must match themselves.
        const char expected = kPattern[i];
        if (expected == '.' ? !IsHexDigit(text[i]) : text[i] != expected)
            return false;
    }
    return true;
}

// Writes path only on success. The reason is cleared first, so that one from an earlier call
// cannot survive a call that succeeds.
bool COPCServerProcess::FindOPCServerPath(std::string& path)
{
    m_failureReason.clear();
    const std::optional<std::string> classId =
        m_settings.ReadString(kSection, std::string(kProgId) + "\\CLSID");
    if (!classId) {
        m_failureReason = std::string("No server is registered as \"") + kProgId + "\".";
        return false;
    }
    // Has to stay ahead of the next lookup, which builds its key from this text.
    if (classId->size() > kMaxClassIdBytes || !IsBracedGuid(*classId)) {
        // A long value is cut: the reason names it, it need not repeat it.
        m_failureReason = std::string("The class id registered for \"") + kProgId + "\" is not a braced GUID: \"" +
                          classId->substr(0, 64) + (classId->size() > 64 ? "...\"." : "\".");
        return false;
    }
    const std::optional<std::string> executable =
        m_settings.ReadString(kSection, "CLSID\\" + *classId + "\\LocalServer32");
    if (!executable) {
        m_failureReason = "No server program is registered for the class id " + *classId + ".";
        return false;
    }
    if (executable->size() > kMaxPathBytes) {
        m_failureReason = "The registered server path is longer than " + std::to_string(kMaxPathBytes) + " bytes.";
        return false;
    }
    if (std::string reason = WhyNotRunnable(*executable); !reason.empty()) {
        m_failureReason = std::move(reason);
        return false;
    }
    path = *executable;
    return true;
}

// Each way out destroys the spawn objects that were initialised so far, and only those.
bool COPCServerProcess::LaunchProgram(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // Descriptors we opened without close-on-exec (a library's, a test's) stay ours: without the
    // means to close them the server is not started.
    // The server reads nothing of ours: its standard input is the null device, not whatever
    // this program was started with (a terminal, a pipe of the desktop).
    if (posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    sigset_t none, defaults;
    // Blocked and ignored signals pass through exec, so the server would inherit them from this
    // program. It starts instead with nothing blocked and with SIGPIPE and SIGCHLD at their
    // default action.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn ignores the two signal sets stored above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // argv needs pointers to writable characters, which the const path cannot give.
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return false;
    // The waiter holds nothing but the process id: it may outlive every object of ours.
    std::thread([pid] {
        // A child that nobody waits for would remain as a zombie. A wait interrupted by a signal
        // is repeated.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string COPCServerProcess::ReadyLockPath()
{
    return RuntimeFilePath(std::string(kReadyLockBase) + "." + std::to_string(getuid()));
}

// Asks for a shared lock without waiting; a refusal with EWOULDBLOCK means that another holder has
// the exclusive one. Shared locks coexist, so two probes at the same time do not take each other
// for a server.
bool COPCServerProcess::IsServerReady()
{
    const std::string path = ReadyLockPath();
    if (path.empty())
        return false;
    // O_CREAT lets the probe work before any server has run: the new file is unlocked and reads as
    // not ready. O_NOFOLLOW refuses a symbolic link in its place.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // errno is read before close can change it. Any other flock error counts as not ready.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The lock is tested before the stop request and the deadline, so 0 milliseconds still makes one
// probe. The steady clock keeps the deadline independent of changes to the system time.
bool COPCServerProcess::WaitForOPCServerReady(unsigned milliseconds, std::stop_token stop)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (IsServerReady())
            return true;
        if (stop.stop_requested() || std::chrono::steady_clock::now() >= deadline)
            return false;
        // The sleep does not watch the stop token, so a stop request is noticed after the current
        // interval.
        std::this_thread::sleep_for(kReadyPollInterval);
    }
}

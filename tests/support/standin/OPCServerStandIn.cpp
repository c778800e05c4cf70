// A stand-in for the local OPC server, started by the launching tests as the registered
// executable. The environment steers it, since the server gets no arguments:
//   QS_STANDIN_RECORD   file to write its process id, arguments and open descriptors to
//   QS_STANDIN_READY_MS delay before it takes the ready lock, or "never"
//   QS_STANDIN_AFTER    "exit": leave QS_STANDIN_HOLD_MS after being ready; otherwise stay
//                       until killed or QS_STANDIN_LIFETIME_MS has passed (default 20 s)
#include "workspace/OPCServerProcess.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Env(const char* name, const char* fallback = "")
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

void Sleep(const std::string& ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(ms.c_str())));
}

void Record(int argc, char** argv)
{
    const std::string path = Env("QS_STANDIN_RECORD");
    if (path.empty())
        return;
    std::string text = "pid " + std::to_string(getpid()) + "\nargc " + std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i)
        text += "arg " + std::string(argv[i]) + "\n";
    // The descriptors inherited, before this program opens any of its own.
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
                text += "fd " + std::string(entry->d_name) + "\n";
        closedir(dir);
    }
    // Where its standard input comes from.
    char input[256] = {};
    if (const ssize_t n = readlink("/proc/self/fd/0", input, sizeof input - 1); n > 0)
        text += "stdin " + std::string(input, static_cast<size_t>(n)) + "\n";
    const std::string partial = path + ".part";
    std::ofstream(partial, std::ios::trunc) << text;
    std::rename(partial.c_str(), path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    Record(argc, argv);
    const std::string ready = Env("QS_STANDIN_READY_MS", "0");
    int lock = -1;
    if (ready != "never") {
        Sleep(ready);
        lock = ::open(COPCServerProcess::ReadyLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0)
            return 2;
    }
    if (Env("QS_STANDIN_AFTER") == "exit")
        Sleep(Env("QS_STANDIN_HOLD_MS", "0"));
    else
        Sleep(Env("QS_STANDIN_LIFETIME_MS", "20000"));
    return 0;
}

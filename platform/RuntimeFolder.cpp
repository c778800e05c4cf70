/*
 * Finds a folder that only the current user can enter, trying the environment's folder before a
 * per-user one under /tmp, and builds file paths inside it.
 */
#include "platform/RuntimeFolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateFolder(const std::string& path)
{
    struct stat st
    {
    };
    // lstat does not follow a link, so a symbolic link is refused wherever it leads; mode 0750
    // fails too, as 0750 & 077 leaves 050.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

std::string RuntimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && IsPrivateFolder(xdg))
        return xdg;
    const std::string fallback = "/tmp/quillstone-pipes-" + std::to_string(getuid());
    // The result is ignored because the folder may already exist; the check on the next line
    // decides.
    mkdir(fallback.c_str(), 0700);
    return IsPrivateFolder(fallback) ? fallback : std::string{};
}

std::string RuntimeFilePath(const std::string& name)
{
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string{} : folder + "/" + name;
}

#include "platform/FileBytesWithReason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " \"" + path + "\": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool ReadWholeFileWithReason(const std::string& path, uint64_t maxBytes, const std::string& kindName,
                             std::vector<uint8_t>& bytes, std::string& error, FileReadFailure* failure)
{
    FileReadFailure ignored = FileReadFailure::none;
    FileReadFailure& kind = failure != nullptr ? *failure : ignored;
    kind = FileReadFailure::other;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        kind = code == ENOENT || code == ENOTDIR || code == ENAMETOOLONG ? FileReadFailure::notFound
               : code == EACCES || code == EPERM                         ? FileReadFailure::accessDenied
                                                                         : FileReadFailure::other;
        error = SystemError("cannot open", path);
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file \"" + path + "\"";
        ::close(fd);
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        kind = FileReadFailure::tooLarge;
        error = "file too large to be " + kindName + " \"" + path + "\"";
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = SystemError("cannot read", path);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    kind = FileReadFailure::none;
    return true;
}

bool ReplaceFileWithReason(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + (slash == std::string::npos ? "/" : "") + "." + name + ".XXXXXX";
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = SystemError("cannot create a file in the folder of", path);
        return false;
    }
    temp.assign(pattern.data());
    struct stat existing
    {
    };
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        error = SystemError("cannot write", temp);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = SystemError("cannot write", temp);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = SystemError("cannot replace", path);
    }
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

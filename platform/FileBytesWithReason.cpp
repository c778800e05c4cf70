/*
 * Opens and reads regular files, giving both a sentence and a failure kind when something goes
 * wrong. The whole-file read goes through the opener, checks the size against the limit, then
 * fills a local buffer that replaces the caller's only on success. The descriptor is closed on
 * every path of that read, whereas a caller of the opener must close the one it gets.
 */
#include "platform/FileBytesWithReason.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string SystemError(const std::string& what, const std::string& path, int code)
{
    return what + " \"" + path + "\": " + std::strerror(code);
}

FileReadFailure OpenFailureKind(int code)
{
    if (code == ENOENT || code == ENOTDIR || code == ENAMETOOLONG)
        return FileReadFailure::notFound;
    if (code == EACCES || code == EPERM)
        return FileReadFailure::accessDenied;
    return FileReadFailure::other;
}
} // namespace

int OpenRegularFileForReading(const std::string& path, std::string& error, FileReadFailure* failure)
{
    FileReadFailure ignored = FileReadFailure::none;
    FileReadFailure& kind = failure != nullptr ? *failure : ignored;
    kind = FileReadFailure::other;
    // O_NONBLOCK keeps the open of a pipe without a writer from hanging before the type check
    // below can reject it; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        kind = OpenFailureKind(code);
        error = SystemError("cannot open", path, code);
        return -1;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file \"" + path + "\"";
        ::close(fd);
        return -1;
    }
    // Reads of a regular file wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // The sentence is built before close, which could change errno.
        error = SystemError("cannot open", path, errno);
        ::close(fd);
        return -1;
    }
    kind = FileReadFailure::none;
    return fd;
}

bool ReadWholeFileWithReason(const std::string& path, uint64_t maxBytes, const std::string& kindName,
                             std::vector<uint8_t>& bytes, std::string& error, FileReadFailure* failure)
{
    FileReadFailure ignored = FileReadFailure::none;
    FileReadFailure& kind = failure != nullptr ? *failure : ignored;
    const int fd = OpenRegularFileForReading(path, error, &kind);
    if (fd < 0)
        return false;
    // The successful open set the kind to none, so it is reset for the failures below.
    kind = FileReadFailure::other;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        error = SystemError("cannot read", path, errno);
        ::close(fd);
        return false;
    }
    // A file of exactly maxBytes is accepted.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        kind = FileReadFailure::tooLarge;
        error = "file too large to be " + kindName + " \"" + path + "\"";
        ::close(fd);
        return false;
    }
    // The size is taken once: bytes appended later are not read, and an empty file skips the loop.
    std::vector<uint8_t> result(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < result.size()) {
        const ssize_t n = ::read(fd, result.data() + done, result.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n == 0 ? "cannot read \"" + path + "\": the file became shorter while it was read"
                           : SystemError("cannot read", path, errno);
            ::close(fd);
            return false;
        }
        // A read may return less than asked: if 4096 of 10000 bytes arrive, the next call asks for
        // 5904 at offset 4096.
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes = std::move(result);
    kind = FileReadFailure::none;
    return true;
}

#include "platform/AtomicFile.h"

#include "platform/FileBytesWithReason.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Writes the new contents to the descriptor; on failure sets error (or leaves it empty for the
// caller's "cannot write" with errno).
using ContentWriter = std::function<bool(int fd, std::string& error)>;

constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;
constexpr size_t kRandomTailLength = 6;
constexpr const char* kTemporaryTag = ".qs-";
// Far beyond the longest save of the largest file; a younger temporary may be another save's.
constexpr time_t kStaleTemporaryAgeSeconds = 60 * 60;
constexpr size_t kCopyBufferSize = 64 * 1024;

std::string SystemError(const std::string& what, const std::string& path, int code)
{
    return what + " \"" + path + "\": " + std::strerror(code);
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Follows symbolic links so that saving through a link replaces the file it names.
bool ResolveLinks(std::string& path, int& code)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) {
            code = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        target.resize(static_cast<size_t>(n));
        const size_t slash = path.find_last_of('/');
        if (target.front() != '/' && slash != std::string::npos)
            target = path.substr(0, slash + 1) + target;
        path = target;
    }
    code = ELOOP;
    return false;
}

std::string RandomTail()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string tail;
    for (size_t i = 0; i < kRandomTailLength; ++i)
        tail += kAlphabet[pick(generator)];
    return tail;
}

bool IsOurTemporary(const std::string& entry, const std::string& prefix)
{
    if (entry.size() != prefix.size() + kRandomTailLength || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A save killed between creating its temporary and renaming it leaves a hidden file of the
// full size; the next save of the same file removes ours once no save can still own them.
void RemoveStaleTemporaries(int folderFd, const std::string& prefix)
{
    const int scanFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0)
        return;
    DIR* folder = ::fdopendir(scanFd);
    if (folder == nullptr) {
        ::close(scanFd);
        return;
    }
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsOurTemporary(entry->d_name, prefix))
            continue;
        struct stat info
        {
        };
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && now - info.st_mtime > kStaleTemporaryAgeSeconds)
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

int CreateNamedTemporary(int folderFd, const std::string& prefix, mode_t mode, std::string& name)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = prefix + RandomTail();
        const int fd = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives an unnamed temporary a name beside the target, so that it can be renamed over it.
bool LinkUnnamedTemporary(int fd, int folderFd, const std::string& prefix, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = prefix + RandomTail();
        if (::linkat(AT_FDCWD, self.c_str(), folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

class FolderHandle
{
public:
    explicit FolderHandle(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Fills the temporary: contents, the kept owner and mode, then the flush to the disk.
bool FillTemporary(int fd, const ContentWriter& write, const struct stat* existing, const std::string& path,
                   SaveDurability durability, std::string& error)
{
    error.clear();
    if (!write(fd, error)) {
        if (error.empty())
            error = SystemError("cannot write", path, errno);
        return false;
    }
    if (existing != nullptr) {
        // Only the owner's own group changes succeed for an ordinary user; the mode follows,
        // since a change of owner clears the set-id bits.
        (void)!::fchown(fd, existing->st_uid, existing->st_gid);
        if (::fchmod(fd, existing->st_mode & 07777) != 0) {
            error = SystemError("cannot write", path, errno);
            return false;
        }
    }
    if (durability == SaveDurability::Durable && ::fsync(fd) != 0) {
        error = SystemError("cannot write", path, errno);
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& requestedPath, const ContentWriter& write, SaveDurability durability,
                 std::string& error)
{
    std::string path = requestedPath;
    int code = 0;
    if (!ResolveLinks(path, code)) {
        error = SystemError("cannot save", requestedPath, code);
        return false;
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        error = SystemError("cannot save", requestedPath, EISDIR);
        return false;
    }

    struct stat existing
    {
    };
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        error = "not a regular file \"" + requestedPath + "\"";
        return false;
    }
    if (exists) {
        // The mode bits also stop the superuser, as they stop an editor run by them.
        const int denied = ::access(path.c_str(), W_OK) != 0 ? errno
                           : (existing.st_mode & 0222) == 0  ? EACCES
                                                             : 0;
        if (denied != 0) {
            error = SystemError("cannot replace", requestedPath, denied);
            return false;
        }
    }

    FolderHandle folderFd(folder);
    if (folderFd.Get() < 0) {
        error = SystemError("cannot create a file in the folder of", requestedPath, errno);
        return false;
    }
    const long nameMax = ::fpathconf(folderFd.Get(), _PC_NAME_MAX);
    if (name.size() > static_cast<size_t>(nameMax > 0 ? nameMax : NAME_MAX)) {
        error = SystemError("cannot save", requestedPath, ENAMETOOLONG);
        return false;
    }
    const std::string prefix = AtomicSaveTemporaryPrefix(name, nameMax);
    RemoveStaleTemporaries(folderFd.Get(), prefix);

    // A new file is created through the creation mask; an existing one's contents stay private
    // until its own mode is applied.
    const mode_t createMode = exists ? 0600 : 0666;
    const struct stat* keep = exists ? &existing : nullptr;
    std::string temporary;
    bool filled = false;
    int fd = ::openat(folderFd.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    if (fd >= 0) {
        filled = FillTemporary(fd, write, keep, requestedPath, durability, error);
        if (filled && !LinkUnnamedTemporary(fd, folderFd.Get(), prefix, temporary)) {
            // No /proc or no link support: write a named temporary instead.
            ::close(fd);
            fd = -1;
        }
        if (!filled) {
            ::close(fd);
            return false;
        }
    }
    if (fd < 0) {
        fd = CreateNamedTemporary(folderFd.Get(), prefix, createMode, temporary);
        if (fd < 0) {
            error = SystemError("cannot create a file in the folder of", requestedPath, errno);
            return false;
        }
        filled = FillTemporary(fd, write, keep, requestedPath, durability, error);
    }
    if (::close(fd) != 0 && filled) {
        filled = false;
        error = SystemError("cannot write", requestedPath, errno);
    }
    if (filled && ::renameat(folderFd.Get(), temporary.c_str(), folderFd.Get(), name.c_str()) != 0) {
        filled = false;
        error = SystemError("cannot replace", requestedPath, errno);
    }
    if (!filled) {
        ::unlinkat(folderFd.Get(), temporary.c_str(), 0);
        return false;
    }
    if (durability == SaveDurability::Durable && ::fsync(folderFd.Get()) != 0 && errno != EINVAL) {
        error = SystemError("cannot write the folder of", requestedPath, errno);
        return false;
    }
    return true;
}

// Copies the bytes [from, to) of source (to = -1: up to its end) into fd at the same offsets;
// all-zero blocks become holes. Returns the offset reached, or -1 with error or errno set.
off_t CopyRange(int source, const std::string& sourcePath, int fd, off_t from, off_t to, std::string& error)
{
    std::array<uint8_t, kCopyBufferSize> buffer;
    static const std::array<uint8_t, kCopyBufferSize> zeros{};
    if (::lseek(source, from, SEEK_SET) != from || ::lseek(fd, from, SEEK_SET) != from) {
        error = SystemError("cannot read", sourcePath, errno);
        return -1;
    }
    off_t at = from;
    while (to < 0 || at < to) {
        const size_t want =
            to < 0 ? buffer.size() : std::min<size_t>(buffer.size(), static_cast<size_t>(to - at));
        const ssize_t n = ::read(source, buffer.data(), want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemError("cannot read", sourcePath, errno);
            return -1;
        }
        if (n == 0)
            break;
        const size_t size = static_cast<size_t>(n);
        if (std::memcmp(buffer.data(), zeros.data(), size) == 0) {
            if (::lseek(fd, n, SEEK_CUR) < 0)
                return -1;
        } else if (!WriteAll(fd, buffer.data(), size)) {
            return -1;
        }
        at += n;
    }
    return at;
}

// Streams source into fd through a fixed buffer. Where the system tells holes apart, only the
// data regions are read, so a sparse file copies in the time of its data and stays sparse.
bool CopyStream(int source, const std::string& sourcePath, int fd, std::string& error)
{
    struct stat info
    {
    };
    if (::fstat(source, &info) != 0) {
        error = SystemError("cannot read", sourcePath, errno);
        return false;
    }
    off_t end = 0;
    off_t at = ::lseek(source, 0, SEEK_DATA);
    if (at < 0 && errno != ENXIO) {
        end = CopyRange(source, sourcePath, fd, 0, -1, error); // no hole support: read it all
    } else {
        while (at >= 0) {
            const off_t hole = ::lseek(source, at, SEEK_HOLE);
            end = CopyRange(source, sourcePath, fd, at, hole < 0 ? -1 : hole, error);
            if (end < 0)
                return false;
            at = ::lseek(source, end, SEEK_DATA);
        }
        end = std::max<off_t>(end, info.st_size);
    }
    return end >= 0 && ::ftruncate(fd, end) == 0;
}
} // namespace

std::string AtomicSaveTemporaryPrefix(const std::string& name, long nameMax)
{
    const size_t limit = static_cast<size_t>(nameMax > 0 ? nameMax : NAME_MAX);
    const size_t fixed = 1 + std::strlen(kTemporaryTag) + kRandomTailLength;
    return "." + name.substr(0, limit > fixed ? limit - fixed : 0) + kTemporaryTag;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                         SaveDurability durability)
{
    std::string reason;
    const bool ok = ReplaceFile(
        path, [&bytes](int fd, std::string&) { return WriteAll(fd, bytes.data(), bytes.size()); }, durability,
        reason);
    if (!ok && error != nullptr)
        *error = reason;
    return ok;
}

bool CopyFileReplacing(const std::string& source, const std::string& target, std::string* error)
{
    std::string reason;
    const int sourceFd = OpenRegularFileForReading(source, reason);
    bool ok = sourceFd >= 0;
    if (ok) {
        ok = ReplaceFile(
            target, [&](int fd, std::string& failure) { return CopyStream(sourceFd, source, fd, failure); },
            SaveDurability::Durable, reason);
        ::close(sourceFd);
    }
    if (!ok && error != nullptr)
        *error = reason;
    return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes)
{
    std::string error;
    return ReadWholeFileWithReason(path, maxBytes, "read", bytes, error);
}

bool RegularFileExists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

#include "platform/Archive.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"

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

// The message for a file that cannot be opened, from the reason the system gave.
int OpenFailureMessage(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return CSchemaFileError::kFileNotFound;
    case EACCES:
    case EPERM:
        return CSchemaFileError::kAccessDenied;
    default:
        return CSchemaFileError::kFailedToOpen;
    }
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, int& messageId)
{
    messageId = CSchemaFileError::kFailedToOpen;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        messageId = OpenFailureMessage(errno);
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
    if (static_cast<uint64_t>(info.st_size) > CSchemaDoc::kMaxFileSize) {
        messageId = CSchemaFileError::kInvalidFormat;
        error = "file too large to be a schema \"" + path + "\"";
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
    return true;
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

// Writes a temporary file beside the target and renames it over the target, so that a failed
// save never leaves a half-written schema behind.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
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
} // namespace

void CSchemaDoc::LoadFromFile(const std::string& path)
{
    std::string text;
    std::vector<uint8_t> bytes;
    int messageId = 0;
    if (!ReadWholeFile(path, bytes, text, messageId))
        throw CSchemaFileError(messageId, text);
    try {
        LoadFromBytes(bytes);
    } catch (const CSchemaFileError& e) {
        throw CSchemaFileError(e.GetMessageId(), "cannot read \"" + path + "\": " + e.what());
    } catch (const std::exception& e) {
        throw CSchemaFileError(CSchemaFileError::kInvalidFormat, "cannot read \"" + path + "\": " + e.what());
    }
}

bool CSchemaDoc::SaveToFile(const std::string& path, std::string* error)
{
    std::string text;
    std::vector<uint8_t> bytes;
    const bool wasModified = m_modified;
    try {
        bytes = SaveToCheckedBytes(path);
    } catch (const std::exception& e) {
        text = std::string("cannot save \"") + path + "\": " + e.what();
    }
    const bool ok = text.empty() && ReplaceFile(path, bytes, text);
    if (!ok) {
        m_modified = wasModified;
        if (error)
            *error = text;
    }
    return ok;
}

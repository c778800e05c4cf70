/*
 * Maps a file failure to a message id, then builds that message's text with the path filled in.
 * Causes without a message of their own fall back to the caller's default id.
 */
#include "app/FileExceptionReport.h"

#include "platform/StringTable.h"

#include <cerrno>

int CFileExceptionReport::MessageId(const FileFailure& failure, bool saving, int defaultId)
{
    switch (failure.m_kind) {
    case FileFailure::Kind::User:
        return 0;
    case FileFailure::Kind::Archive:
        switch (failure.m_archiveCause) {
        case CArchiveException::endOfFile:
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
        case CArchiveException::badSchema:
            return kInvalidFormat;
        default:
            return defaultId;
        }
    case FileFailure::Kind::File:
        switch (failure.m_errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return kNotFound;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            // Only refused access depends on the direction; a full disk or a missing file gives
            // the same id for reading and saving.
            return saving ? kSaveAccess : kReadAccess;
        default:
            return defaultId;
        }
    case FileFailure::Kind::Other:
        break;
    }
    return defaultId;
}

std::string CFileExceptionReport::MessageText(int id, const std::string& path)
{
    std::string text = LoadStringById(id);
    const std::string shown = path.substr(0, kMaxPathShown);
    // The search resumes behind the inserted path, so a file named "a%1.txt" is not expanded
    // again, which would otherwise never end.
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + shown.size()))
        text.replace(at, 2, shown);
    return text;
}

#pragma once

#include "platform/ArchiveException.h"
#include "schema/SchemaFileError.h"

#include <string>

// What went wrong with a workspace or document file, as the file-error message needs it.
struct FileFailure
{
    enum class Kind
    {
        User,    // already reported: nothing more is shown
        Archive, // the stored form was damaged
        File,    // the system refused the file
        Other,
    };
    Kind m_kind = Kind::Other;
    CArchiveException::Cause m_archiveCause = CArchiveException::none;
    int m_errno = 0;
};

// The framework's standard file-error messages for a failed read or write.
class CFileExceptionReport
{
public:
    static constexpr int kInvalidFormat = CSchemaFileError::kInvalidFormat;
    static constexpr int kNotFound = CSchemaFileError::kFileNotFound;
    static constexpr int kDiskFull = 61730;
    static constexpr int kReadAccess = CSchemaFileError::kAccessDenied;
    static constexpr int kSaveAccess = 61732;
    static constexpr size_t kMaxPathShown = 260;

    // The string-table id of the message, or 0 when nothing is shown.
    static int MessageId(const FileFailure& failure, bool saving, int defaultId);
    // The message text with the path (at most 260 characters) in place of %1.
    static std::string MessageText(int id, const std::string& path);
};

#pragma once

#include <stdexcept>
#include <string>

// A schema file or clipboard form that could not be read. The reader never tells the user
// itself: whoever asked for the read shows the message once, by its string-table id or with
// the reason text (what()).
class CSchemaFileError : public std::runtime_error
{
public:
    // The file was written by a version of the program that this one does not read.
    static constexpr int kUnsupportedVersion = 28681;
    // The framework's file-error messages: a damaged or foreign file, a missing file or bad
    // path, access denied for reading, and any other failure to open.
    static constexpr int kInvalidFormat = 61728;
    static constexpr int kFileNotFound = 61729;
    static constexpr int kAccessDenied = 61731;
    static constexpr int kFailedToOpen = 61697;

    CSchemaFileError(int messageId, const std::string& reason)
        : std::runtime_error(reason), m_messageId(messageId)
    {
    }

    int GetMessageId() const { return m_messageId; }

private:
    int m_messageId;
};

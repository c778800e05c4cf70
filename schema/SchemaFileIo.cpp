/*
 * Moves a schema document between a file on disk and a byte buffer, and turns failures into
 * something the caller can show. Loading reports by throwing CSchemaFileError, saving by returning
 * false with a text.
 */
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytesWithReason.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"

namespace {
// The message for a file that cannot be read, from the kind of failure.
int ReadFailureMessage(FileReadFailure failure)
{
    switch (failure) {
    case FileReadFailure::notFound:
        return CSchemaFileError::kFileNotFound;
    case FileReadFailure::accessDenied:
        return CSchemaFileError::kAccessDenied;
    // A file over the size limit counts as a foreign file, not as one that failed to open.
    case FileReadFailure::tooLarge:
        return CSchemaFileError::kInvalidFormat;
    default:
        return CSchemaFileError::kFailedToOpen;
    }
}
} // namespace

void CSchemaDoc::LoadFromFile(const std::string& path)
{
    std::string text;
    std::vector<uint8_t> bytes;
    FileReadFailure failure = FileReadFailure::none;
    if (!ReadWholeFileWithReason(path, kMaxFileSize, "a schema", bytes, text, &failure))
        throw CSchemaFileError(ReadFailureMessage(failure), text);
    try {
        LoadFromBytes(bytes);
    } catch (const CSchemaFileError& e) {
        // This handler has to come first, since CSchemaFileError is itself a std::exception. It
        // keeps the message id, such as 28681 for a version, while other exceptions become
        // kInvalidFormat.
        throw CSchemaFileError(e.GetMessageId(), "cannot read \"" + path + "\": " + e.what());
    } catch (const std::exception& e) {
        throw CSchemaFileError(CSchemaFileError::kInvalidFormat, "cannot read \"" + path + "\": " + e.what());
    }
}

bool CSchemaDoc::SaveToFile(const std::string& path, std::string* error)
{
    std::string text;
    std::vector<uint8_t> bytes;
    // Writing the full form clears the modified flag before anything is on disk, so a failed save
    // has to put it back.
    const bool wasModified = m_modified;
    try {
        bytes = SaveToCheckedBytes(path);
    } catch (const std::exception& e) {
        text = std::string("cannot save \"") + path + "\": " + e.what();
    }
    // An empty text means the bytes were built; the handler's text is never empty because of its
    // prefix.
    const bool ok = text.empty() && WriteFileAtomically(path, bytes, &text);
    if (!ok) {
        m_modified = wasModified;
        if (error)
            *error = text;
    }
    return ok;
}

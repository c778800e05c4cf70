#include "platform/Archive.h"
#include "platform/FileBytesWithReason.h"
#include "schema/SchemaDoc.h"

bool CSchemaDoc::LoadFromFile(const std::string& path, std::string* error)
{
    std::string text;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFileWithReason(path, kMaxFileSize, "a schema", bytes, text)) {
        if (error)
            *error = text;
        return false;
    }
    CArchive ar(bytes);
    ar.SetFilePath(path);
    const bool wasSelectionOnly = m_selectionOnly;
    m_selectionOnly = false;
    bool ok = false;
    try {
        ReadSchema(ar);
        ok = true;
    } catch (const CUserException&) {
        text.clear();
    } catch (const std::exception& e) {
        text = "cannot read \"" + path + "\": " + e.what();
    }
    m_selectionOnly = wasSelectionOnly;
    if (!ok && error)
        *error = text;
    return ok;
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
    const bool ok = text.empty() && ReplaceFileWithReason(path, bytes, text);
    if (!ok) {
        m_modified = wasModified;
        if (error)
            *error = text;
    }
    return ok;
}

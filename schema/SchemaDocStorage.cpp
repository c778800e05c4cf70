/*
 * Moves the document to and from its stored forms by handing the work to the reader, writer and
 * clipboard classes. What is added here is the state around those calls: the selection-only flag
 * chooses between whole document and selection, and failures restore flags or empty a half-opened
 * document.
 */
#include "schema/SchemaDoc.h"

#include "platform/Archive.h"
#include "schema/SchemaClipboardForm.h"
#include "schema/SchemaFileError.h"
#include "schema/SchemaFileReader.h"
#include "schema/SchemaFileWriter.h"

// The document's stored forms, forwarded to the file format's own classes.

void CSchemaDoc::WriteSchema(CArchive& ar)
{
    if (m_selectionOnly)
        CSchemaFileWriter(*this).WriteSelection(ar);
    else
        CSchemaFileWriter(*this).WriteDocument(ar);
}

void CSchemaDoc::ReadSchema(CArchive& ar)
{
    if (m_selectionOnly)
        CSchemaClipboardForm::Paste(*this, ar);
    else
        CSchemaFileReader(*this).ReadDocument(ar);
}

void CSchemaDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteSchema(ar);
        return;
    }
    try {
        ReadSchema(ar);
    } catch (...) {
        // In selection-only mode the target is a document with content of its own, so a failed
        // paste must not empty it.
        if (!m_selectionOnly) {
            DeleteAllObjects();
            m_properties.Reset();
            m_options.Reset();
        }
        throw;
    }
}

void CSchemaDoc::LoadFromBytes(std::span<const uint8_t> bytes)
{
    // Objects made during the read ask whether the document is pasting: it is not.
    const bool wasSelectionOnly = m_selectionOnly;
    // The flag is put back on both ways out, so a caller in selection-only mode finds it unchanged
    // even when the read raises.
    m_selectionOnly = false;
    try {
        CArchive ar(bytes);
        CSchemaFileReader(*this).ReadDocument(ar);
    } catch (...) {
        m_selectionOnly = wasSelectionOnly;
        throw;
    }
    m_selectionOnly = wasSelectionOnly;
}

std::vector<uint8_t> CSchemaDoc::SaveToBytes(const std::string& filePath)
{
    return CSchemaFileWriter(*this).DocumentBytes(filePath);
}

std::vector<uint8_t> CSchemaDoc::SaveToCheckedBytes(const std::string& filePath)
{
    const bool wasModified = m_modified;
    std::vector<uint8_t> bytes = SaveToBytes(filePath);
    // The bytes are read into a separate document, so the trial cannot disturb this one's objects.
    CSchemaDoc check;
    try {
        check.LoadFromBytes(bytes);
    } catch (const CArchiveException& e) {
        m_modified = wasModified;
        throw CArchiveException(
            CArchiveException::genericException,
            std::string("the schema would be stored in a form that cannot be read back (") + e.what() + ")");
    } catch (const CSchemaFileError&) {
        // Both read failures leave as CArchiveException, so a caller handles one type for bytes
        // that do not read back, and the modified flag returns to its value from before the write.
        m_modified = wasModified;
        throw CArchiveException(CArchiveException::genericException,
                                "the schema was stored with a bad version");
    }
    return bytes;
}

std::vector<uint8_t> CSchemaDoc::CopySelectionToBytes()
{
    return CSchemaClipboardForm::Copy(*this);
}

CSchemaPasteResult CSchemaDoc::PasteFromBytes(std::span<const uint8_t> bytes)
{
    return CSchemaClipboardForm::Paste(*this, bytes);
}

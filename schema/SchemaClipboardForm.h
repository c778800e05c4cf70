#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CArchive;
class CSchemaDoc;

// What a paste did, for the caller to tell the user.
struct CSchemaPasteResult
{
    // Objects added at the front of the document (marked to move).
    size_t pasted = 0;
    // Pasted hardware operators dropped again because the schema already uses their channel:
    // the caller shows 28726 once.
    bool droppedHardware = false;
    static constexpr int kHardwareNotPastedMessage = 28726;
};

// The clipboard form ("SchemaDoc"): the selected objects of a document, and pasting them into
// another. Neither talks to the user.
class CSchemaClipboardForm
{
public:
    static std::vector<uint8_t> Copy(CSchemaDoc& doc);
    // Adds the objects of the bytes at the front of the document. Raises CSchemaFileError (with
    // the message id and the reason) when the bytes cannot be read; the document is then as it
    // was.
    static CSchemaPasteResult Paste(CSchemaDoc& doc, std::span<const uint8_t> bytes);
    // The same from an archive; damaged data raises CArchiveException, a version outside the
    // readable range CSchemaFileError.
    static CSchemaPasteResult Paste(CSchemaDoc& doc, CArchive& ar);
};

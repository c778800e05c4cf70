#pragma once

#include <vector>
#include <cstdint>

class CSchemaDoc;
struct SchemaImportResult;

// The end of a schema import: the schema file a controller sent back, read into a document.
class CSchemaImport
{
public:
    static constexpr int kNoReply = 28749;
    static constexpr int kImportNotEnabled = 28781;

    // False when the import failed; its error is reported (a controller that does not answer
    // the import is one whose import access is not enabled).
    static bool Succeeded(const SchemaImportResult& result);
    // True when the file reads whole; a damaged one is reported once and nothing is opened.
    static bool Check(const std::vector<uint8_t>& schemaFile);
    // Reads the checked file into the new document and marks it modified.
    static void Load(const std::vector<uint8_t>& schemaFile, CSchemaDoc& doc);
};

#pragma once

#include <cstdint>
#include <vector>

class CSchemaDoc;
class IUserPrompts;
struct SchemaImportResult;

// What became of the constants of an imported document against the controller's image.
enum class ImportConstantsOutcome
{
    // No image came with the import (single-thread mode, or a controller before 1.80).
    NoImage,
    Equal,
    KeptOriginal,
    TookCurrent,
    // The image was damaged or belongs to another schema: reported, the file's values kept.
    Refused,
};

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
    // Reads the controller's execution image for the result's code version into a compiled
    // schema of its own, starts it and compares its SET-menu values with the loaded document's.
    // When they differ the user chooses between the controller's values (copied into the
    // document) and the file's. The caller updates the document's views after TookCurrent.
    static ImportConstantsOutcome CompareConstants(const SchemaImportResult& result, CSchemaDoc& doc,
                                                   IUserPrompts& prompts);
};

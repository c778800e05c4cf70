#pragma once

#include "schema/ControllerOptions.h"
#include "schema/SchemaProperties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CDisplayObject;
class CSchemaDoc;

// Everything one read of a schema archive produced, kept apart from the document until the
// whole archive was read, so that a failed read leaves the document as it was.
struct CSchemaFileContents
{
    bool fullForm = true;
    uint32_t version = 0;
    bool hasProperties = false;
    CSchemaProperties properties;
    CControllerOptions options;
    std::vector<std::unique_ptr<CDisplayObject>> objects;
    bool hasPasswordSection = false;
    std::string password;
    bool simulationLock = false;
    bool exportLock = false;
    uint32_t probeCounter = 0;
    uint32_t amButtonCounter = 0;
};

// Reads the schema file (full form) and the clipboard form. It never talks to the user: a
// version outside the readable range raises CSchemaFileError (28681), damaged data raises
// CArchiveException with its cause; either way the document is unchanged.
class CSchemaFileReader
{
public:
    // The document the objects are made for: new probes and A/M buttons continue its running
    // numbers, and a pasted delay converts with its loop time.
    explicit CSchemaFileReader(CSchemaDoc& doc) : m_doc(doc) {}

    // Parses the whole archive without touching the document.
    CSchemaFileContents Read(CArchive& ar, bool fullForm);
    // Reads the full form and, when all of it was read, makes it the document's content.
    void ReadDocument(CArchive& ar);

private:
    void Commit(CSchemaFileContents& contents);

    CSchemaDoc& m_doc;
};

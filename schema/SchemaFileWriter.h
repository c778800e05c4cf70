#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CSchemaDoc;

// Writes the schema file (full form) and the clipboard form of the selected objects. It refuses,
// with CArchiveException, whatever the reader would refuse, so that nothing is written that
// cannot be read back.
class CSchemaFileWriter
{
public:
    explicit CSchemaFileWriter(CSchemaDoc& doc) : m_doc(doc) {}

    // The full form: rebuilds the menu lists first, stamps the properties with the archive's
    // file name, the time and the version, and clears the document's modified flag.
    void WriteDocument(CArchive& ar);
    // The clipboard form: the selected objects only, links leaving the selection written as none;
    // the document stays as it was.
    void WriteSelection(CArchive& ar);

    // The full form into memory. filePath is the file the bytes are meant for: the properties
    // take its name.
    std::vector<uint8_t> DocumentBytes(const std::string& filePath = {});

private:
    void Write(CArchive& ar, bool fullForm);

    CSchemaDoc& m_doc;
};

#pragma once

#include "schema/SchemaProperties.h"

#include <cstdint>

class CSchemaDoc;

// What preparing an export changes in the schema document it sends (the download date, the
// properties the schema file written for the import updates, the modified flag), kept so that an
// export the user cancels gives the document back as it was. A document changed by anything else
// in the meantime keeps what it has: the user's own edits are never lost to an undo.
class CExportStampUndo
{
public:
    // Before the preparation.
    explicit CExportStampUndo(const CSchemaDoc& doc);
    // After a successful preparation: the changes counted so far are the export's own.
    void Prepared(const CSchemaDoc& doc);
    // The export was cancelled: true when the document got its properties and flag back.
    bool Undo(CSchemaDoc& doc) const;

private:
    CSchemaProperties m_properties;
    bool m_wasModified = false;
    bool m_prepared = false;
    uint64_t m_changeCount = 0;
    CSchemaProperties::Time m_stampedDate = 0;
};

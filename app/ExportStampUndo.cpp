/*
 * Takes a snapshot of the document's properties and modified flag, and restores it only while the
 * document still matches the state recorded by Prepared.
 */
#include "app/ExportStampUndo.h"

#include "schema/SchemaDoc.h"

CExportStampUndo::CExportStampUndo(const CSchemaDoc& doc)
    : m_properties(doc.GetProperties()), m_wasModified(doc.IsModified())
{
}

void CExportStampUndo::Prepared(const CSchemaDoc& doc)
{
    m_prepared = true;
    m_changeCount = doc.ChangeCount();
    m_stampedDate = doc.GetProperties().GetDownloadDate();
}

bool CExportStampUndo::Undo(CSchemaDoc& doc) const
{
    // A differing change count or download date means something else has touched the document
    // since.
    if (!m_prepared || doc.ChangeCount() != m_changeCount ||
        doc.GetProperties().GetDownloadDate() != m_stampedDate)
        return false;
    doc.GetProperties() = m_properties;
    doc.SetModifiedFlag(m_wasModified);
    return true;
}

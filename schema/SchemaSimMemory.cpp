/*
 * Compares the constants of another executable image with the document's own, or copies them over.
 * Both paths first go through MatchesSetList, which prepares the document's image when needed, and
 * then pair the constants by index.
 */
#include "schema/SchemaProcessing.h"

#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"

void CSchemaProcessing::PrepareSimMemory()
{
    // Callers dereference the image right after this returns, so the processed flag alone is not
    // enough.
    if (m_doc.IsProcessed() && m_doc.GetExecSchema() != nullptr)
        return;
    BuildExecImage();
    LinkSimObjects();
    m_doc.GetExecSchema()->OrderBlocks();
    m_doc.GetExecSchema()->Start();
    // Set last, so an exception in a step above does not reach this mark.
    m_doc.SetProcessed(true);
}

bool CSchemaProcessing::MatchesSetList(const CExecSchema& other)
{
    PrepareSimMemory();
    return other.GetConstantCount() == m_doc.GetExecSchema()->GetConstantCount();
}

bool CSchemaProcessing::CompareSimMemory(const CExecSchema& other)
{
    if (!MatchesSetList(other))
        return false;
    CExecSchema& schema = *m_doc.GetExecSchema();
    for (uint32_t i = 0; i < schema.GetConstantCount(); ++i)
        if (schema.GetConstantValue(i) != other.GetConstantValue(i))
            return false;
    return true;
}

bool CSchemaProcessing::LoadSimMemory(const CExecSchema& other)
{
    // An image of another schema has another SET list: its values belong to other constants, and
    // a constant it lacks would read as 0. Nothing is copied then.
    if (!MatchesSetList(other))
        return false;
    CExecSchema& schema = *m_doc.GetExecSchema();
    for (uint32_t i = 0; i < schema.GetConstantCount(); ++i) {
        const float value = other.GetConstantValue(i);
        if (schema.GetConstantValue(i) != value)
            schema.SetConstantValue(value, i);
    }
    // Runs after the whole copy, so each read-back finds the final constants in place.
    for (const auto& object : m_doc.Objects())
        if (CDisplayOperation* op = object->ToDisplayOperation())
            op->ReadBackSimValue();
    return true;
}

#include "app/SchemaImport.h"

#include "comm/SchemaExportJob.h"
#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"

bool CSchemaImport::Succeeded(const SchemaImportResult& result)
{
    if (result.m_error == 0)
        return true;
    ReportErrorById(result.m_error == kNoReply ? kImportNotEnabled : result.m_error);
    return false;
}

bool CSchemaImport::Check(const std::vector<uint8_t>& schemaFile)
{
    CSchemaDoc scratch;
    try {
        scratch.LoadFromBytes(schemaFile);
    } catch (const CSchemaFileError& e) {
        ReportErrorById(e.GetMessageId());
        return false;
    } catch (const std::exception&) {
        ReportErrorById(CSchemaFileError::kInvalidFormat);
        return false;
    }
    return true;
}

void CSchemaImport::Load(const std::vector<uint8_t>& schemaFile, CSchemaDoc& doc)
{
    doc.LoadFromBytes(schemaFile);
    doc.SetModifiedFlag();
}

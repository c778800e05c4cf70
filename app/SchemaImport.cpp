/*
 * Carries a finished import from its error code to a loaded document. Check reads the file into a
 * scratch document and turns exceptions into a report, whereas Load lets them through, so Check
 * belongs before it. CompareConstants comes last, since it pairs the controller's image with the
 * SET list of the loaded document.
 */
#include "app/SchemaImport.h"

#include "app/UserPrompts.h"
#include "comm/SchemaExportJob.h"
#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileError.h"
#include "schema/SchemaProcessing.h"
#include "simulation/ExecSchema.h"

#include <algorithm>
#include <limits>

bool CSchemaImport::Succeeded(const SchemaImportResult& result)
{
    if (result.m_error == 0)
        return true;
    // No reply (28749) is reported as 28781; every other code is reported unchanged.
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
        // Other standard exceptions, such as a failed allocation, carry no message id and are
        // reported as an invalid format.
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

ImportConstantsOutcome CSchemaImport::CompareConstants(const SchemaImportResult& result, CSchemaDoc& doc,
                                                       IUserPrompts& prompts)
{
    if (!result.m_withExecution || result.m_execution.empty())
        return ImportConstantsOutcome::NoImage;
    // The reader sizes the compiled schema from the image itself.
    CExecSchema image(0, 0);
    // Clamped because a plain cast to 16 bits would wrap: 70000 becomes 65535 instead of 4464, and
    // -1 becomes 0. It is set before the image is read.
    image.Image().controllerVersion = static_cast<uint16_t>(
        std::clamp(result.m_codeVersion, 0, static_cast<int>(std::numeric_limits<uint16_t>::max())));
    bool read = false;
    try {
        read = image.LoadFromBuffer(result.m_execution);
    } catch (const std::exception&) {
        read = false;
    }
    // An image whose SET list does not pair with the file's belongs to another schema: its values
    // would land on the wrong constants, so it is refused like a damaged one.
    if (!read || !doc.Processing().MatchesSetList(image)) {
        ReportErrorById(CSchemaFileError::kInvalidFormat);
        return ImportConstantsOutcome::Refused;
    }
    image.Start();
    if (doc.Processing().CompareSimMemory(image))
        return ImportConstantsOutcome::Equal;
    // Any answer but Current leaves the document's values untouched.
    if (prompts.AskImportConstants() != ImportConstantsAnswer::Current)
        return ImportConstantsOutcome::KeptOriginal;
    doc.Processing().LoadSimMemory(image);
    return ImportConstantsOutcome::TookCurrent;
}

/*
 * Runs the whole processing of a schema and keeps the account of its findings. Process resets the
 * counts, lets the checks report through ReportFinding, and builds the compiled schema only if no
 * error was counted. ReportFinding turns objects into index and type pairs, which
 * LocateMessageObjects later uses to find them again. The checks call IsMessageLimitReached to
 * learn when to stop.
 */
#include "schema/SchemaProcessing.h"

#include "platform/Reporting.h"
#include "platform/StringTable.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"

namespace {

constexpr int kTooManyMessages = 29183;

// Findings that count as warnings; every other finding is an error.
bool IsWarningId(int id)
{
    switch (id) {
    case 29185:
    case 29186:
    case 29187:
    case 29188:
    case 29189:
    case 29190:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CSchemaProcessing::IsUsedOperator(const CDisplayOperation& op)
{
    return op.CountConnectedPins() > 0 || op.AreAllPinsHidden();
}

bool CSchemaProcessing::Process(IWorkspaceQueries* node)
{
    m_errorCount = 0;
    m_warningCount = 0;
    m_messageLimitShown = false;
    // CheckWires passes over visited wires, so marks left from an earlier run would hide wires
    // from it.
    for (const auto& object : m_doc.Objects())
        object->SetVisited(false);

    NetworkOperatorList broadcasters;
    NetworkOperatorList receivers;
    // Has to come before the two network checks, because it fills their lists.
    CheckOperatorConnections(broadcasters, receivers);
    CheckBroadcasters(node, broadcasters);
    CheckReceivers(node, receivers);
    CheckWires();
    CheckAlgebraicLoops();

    // Only errors block the build; a schema with nothing but warnings is still compiled and marked
    // processed.
    if (m_errorCount == 0) {
        if (node != nullptr)
            m_doc.RegisterBroadcastSignals(*node);
        m_doc.RebuildMenuLists();
        BuildExecImage();
        LinkSimObjects();
        m_doc.GetExecSchema()->OrderBlocks();
        m_doc.SetProcessed(true);
    }
    return m_errorCount == 0;
}

void CSchemaProcessing::ReportFinding(int stringId, const std::vector<const CDisplayObject*>& objects)
{
    std::vector<std::pair<int, int>> located;
    for (const CDisplayObject* object : objects)
        located.emplace_back(m_doc.IndexOfObject(object), object->GetTypeId());
    ReportFinding(stringId, std::move(located));
}

void CSchemaProcessing::ReportFinding(int stringId, std::vector<std::pair<int, int>> objects)
{
    CMessageRecord record;
    record.m_documentPath = m_doc.GetPathName();
    record.m_stringId = stringId;
    record.m_text = LoadStringById(stringId);
    record.m_objects = std::move(objects);
    // The limit message itself is not counted, so it cannot turn a run that has only warnings into
    // a failed one.
    if (stringId != kTooManyMessages) {
        if (IsWarningId(stringId))
            ++m_warningCount;
        else
            ++m_errorCount;
    }
    MessageSink().AddMessageRecord(record);
}

bool CSchemaProcessing::IsMessageLimitReached()
{
    // Errors and warnings share the limit: 30 errors and 20 warnings reach 50.
    if (m_errorCount + m_warningCount < kMessageLimit)
        return false;
    if (!m_messageLimitShown) {
        m_messageLimitShown = true;
        // The vector type is spelled out because bare braces would fit both overloads of
        // ReportFinding.
        ReportFinding(kTooManyMessages, std::vector<std::pair<int, int>>{});
    }
    return true;
}

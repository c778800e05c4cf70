/*
 * Checks the schema, compiles it into an execution image and moves constant values between images.
 * A run goes through the operators' connections, the wires and the algebraic loops, each reporting
 * findings that raise the shared error and warning counts; only a run without errors goes on to
 * build. Building creates the blocks, links wires and inputs to value cells and then orders the
 * blocks. Comparing and loading simulation memory use the same build steps without the checks, and
 * a finding can later be traced back to its objects on the drawing.
 */
#include "schema/SchemaDoc.h"

#include "platform/Reporting.h"
#include "platform/StringTable.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/IWorkspaceQueries.h"
#include "schema/SchemaProcessing.h"
#include "simulation/ExecSchema.h"

#include <algorithm>

namespace {

constexpr int kObjectNotUsed = 29185;
constexpr int kUnconnectedInputsError = 28931;
constexpr int kUnconnectedOutput = 29187;
constexpr int kMultipleSources = 28932;
constexpr int kNoSourceToSink = 29188;
constexpr int kMixedSignalTypes = 28934;
constexpr int kWireContainsLoop = 28929;
constexpr int kAlgebraicLoop = 28930;
constexpr int kTooManyMessages = 29183;
constexpr int kCouldNotLocate = 29459;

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

bool IsUsedOperator(const CDisplayOperation& op)
{
    // An operator with all pins hidden has nothing to wire, so it counts as used even with no
    // connection and still gets a block.
    return op.CountConnectedPins() > 0 || op.AreAllPinsHidden();
}

} // namespace

void CSchemaDoc::ReportFinding(int stringId, const std::vector<const CDisplayObject*>& objects)
{
    // A record keeps positions and type ids, not pointers, so it can outlive the objects;
    // LocateMessageObjects checks both before it trusts an entry.
    std::vector<std::pair<int, int>> located;
    for (const CDisplayObject* object : objects)
        located.emplace_back(IndexOfObject(object), object->GetTypeId());
    ReportFinding(stringId, std::move(located));
}

void CSchemaDoc::ReportFinding(int stringId, std::vector<std::pair<int, int>> objects)
{
    CMessageRecord record;
    record.m_documentPath = m_pathName;
    record.m_stringId = stringId;
    record.m_text = LoadStringById(stringId);
    record.m_objects = std::move(objects);
    // The message announcing the limit is left out of the counts, so it turns no run of warnings
    // into a failed one.
    if (stringId != kTooManyMessages) {
        if (IsWarningId(stringId))
            ++m_warningCount;
        else
            ++m_errorCount;
    }
    MessageSink().AddMessageRecord(record);
}

bool CSchemaDoc::IsMessageLimitReached()
{
    // Asked before each object, not before each finding, so the total can pass the limit slightly:
    // a wire checked at one below it can add up to four findings and end three above.
    if (m_errorCount + m_warningCount < kMessageLimit)
        return false;
    // The flag goes up before the report, and the message appears once per run even though several
    // checks ask.
    if (!m_messageLimitShown) {
        m_messageLimitShown = true;
        ReportFinding(kTooManyMessages, std::vector<std::pair<int, int>>{});
    }
    return true;
}

void CSchemaDoc::CheckOperatorConnections()
{
    for (const auto& object : m_objects) {
        const CDisplayOperation* op = object->AsDisplayOperation();
        if (op == nullptr)
            continue;
        if (IsMessageLimitReached())
            return;
        // An operator yields at most one finding: a connection fault hides the unconnected output
        // warning, and an unused operator is not examined further.
        if (IsUsedOperator(*op)) {
            const int fault = op->CheckConnections();
            if (fault != 0)
                ReportFinding(fault, {op});
            else if (!op->AreVisibleOutputsConnected())
                ReportFinding(kUnconnectedOutput, {op});
        } else {
            ReportFinding(kObjectNotUsed, {op});
        }
    }
}

void CSchemaDoc::CheckWires()
{
    for (const auto& object : m_objects) {
        const CDisplaySignal* wire = object->AsDisplaySignal();
        // This relies on ProcessSchema having cleared all visited marks before the checks start; a
        // wire still marked from earlier work would go unchecked.
        if (wire == nullptr || wire->IsVisited())
            continue;
        if (IsMessageLimitReached())
            return;
        if (wire->HasMultipleSources())
            ReportFinding(kMultipleSources, {wire});
        else if (wire->HasOnlySinks())
            ReportFinding(kUnconnectedInputsError, {wire});
        if (!wire->JoinsSourceToSink())
            ReportFinding(kNoSourceToSink, {wire});
        if (wire->MixesSignalTypes())
            ReportFinding(kMixedSignalTypes, {wire});
        if (wire->ContainsLoop())
            ReportFinding(kWireContainsLoop, {wire});
    }
}

void CSchemaDoc::CheckAlgebraicLoops()
{
    std::vector<CDisplayOperation*> operators;
    for (const auto& object : m_objects)
        if (CDisplayOperation* op = object->ToDisplayOperation())
            operators.push_back(op);
    // The search below only succeeds from an operator on a loop; from any other it would merely
    // clear and set marks that nothing reads, so those passes are skipped.
    const std::vector<bool> onLoop = CSchemaProcessing::FindOperatorsOnLoops(operators);
    // Indexed like operators, not like m_objects. A true entry means that no search needs to start
    // from that operator any more.
    std::vector<bool> leftList(operators.size(), false);
    std::vector<std::pair<int, int>> marked;
    for (size_t i = 0; i < operators.size(); ++i) {
        if (leftList[i])
            continue;
        if (IsMessageLimitReached())
            return;
        leftList[i] = true;
        if (!onLoop[i])
            continue;
        // After a successful search the visited marks are read as the members of the loop, so
        // marks of the previous search must be gone first.
        for (const auto& object : m_objects)
            object->SetVisited(false);
        if (!operators[i]->IsInAlgebraicLoop())
            continue;
        marked.clear();
        // Here k is the position in the document, which is what a message record stores, so no
        // lookup is needed.
        for (size_t k = 0; k < m_objects.size(); ++k)
            if (m_objects[k]->IsVisited())
                marked.emplace_back(static_cast<int>(k), m_objects[k]->GetTypeId());
        ReportFinding(kAlgebraicLoop, marked);
        // Keeps one loop from being reported once per member: if operators 0, 2 and 5 are marked
        // by the search from 0, the searches from 2 and 5 are dropped.
        for (size_t k = i + 1; k < operators.size(); ++k)
            if (operators[k]->IsVisited())
                leftList[k] = true;
    }
}

bool CSchemaDoc::ProcessSchema(IWorkspaceQueries* /*node*/)
{
    m_errorCount = 0;
    m_warningCount = 0;
    m_messageLimitShown = false;
    for (const auto& object : m_objects)
        object->SetVisited(false);

    CheckOperatorConnections();
    // The broadcaster and receiver checks join here once those operator families exist; a node
    // is needed only by them.
    CheckWires();
    CheckAlgebraicLoops();

    // Warnings do not stop the build. The menu lists are rebuilt first because the image copies
    // them, and linking needs the blocks that BuildExecImage makes. A run with errors builds
    // nothing and keeps the earlier compiled schema.
    if (m_errorCount == 0) {
        RebuildMenuLists();
        BuildExecImage();
        LinkSimObjects();
        m_execSchema->OrderBlocks();
        m_processed = true;
    }
    return m_errorCount == 0;
}

void CSchemaDoc::BuildExecImage()
{
    // The blocks of the previous compiled schema go with it: nothing may keep pointing at them.
    uint32_t cells = 0;
    // The image is sized before anything is added: one cell per wire, plus one block and a cell
    // per output for each used operator. Three wires and two used operators with 1 and 2 outputs
    // give 6 cells and 2 blocks.
    uint32_t blocks = 0;
    for (const auto& object : m_objects) {
        if (CDisplaySignal* wire = object->ToDisplaySignal()) {
            wire->SetValueCell(nullptr);
            ++cells;
        } else if (CDisplayOperation* op = object->ToDisplayOperation()) {
            op->ReleaseSimObject();
            if (IsUsedOperator(*op)) {
                cells += static_cast<uint32_t>(op->GetOutputCount());
                ++blocks;
            }
        }
    }
    // The old blocks are freed before the new ones are made, so that their memory is reused.
    m_execSchema.reset();
    m_execSchema = std::make_unique<CExecSchema>(cells, blocks);
    // Options are copied in two passes: plain values now, the menu lists after the loop below,
    // since their entries point to blocks that do not exist yet.
    CopyOptionsToImage(false);
    for (const auto& object : m_objects) {
        if (const CDisplaySignal* wire = object->AsDisplaySignal()) {
            m_execSchema->AddCell(wire->GetValueCell());
            continue;
        }
        CDisplayOperation* op = object->ToDisplayOperation();
        if (op == nullptr || !IsUsedOperator(*op))
            continue;
        // Only a block count beyond the one counted above is refused, and the block is gone.
        if (std::unique_ptr<CExecBlock> block = op->CreateSimObject();
            block && !m_execSchema->AddBlock(std::move(block)))
            op->ReleaseSimObject();
    }
    CopyOptionsToImage(true);
}

void CSchemaDoc::LinkSimObjects()
{
    // Wires take their cells from their source operators first, so that LinkSimInputs runs with
    // them in place. A wire without a source operator keeps the null cell set by BuildExecImage.
    for (const auto& object : m_objects) {
        CDisplaySignal* wire = object->ToDisplaySignal();
        if (wire == nullptr)
            continue;
        CDisplayObject* source = wire->GetSourceOperator();
        const CDisplayOperation* op = source != nullptr ? source->AsDisplayOperation() : nullptr;
        if (op != nullptr)
            wire->SetValueCell(op->GetOutputValueCell(*wire));
    }
    for (const auto& object : m_objects)
        if (CDisplayOperation* op = object->ToDisplayOperation())
            op->LinkSimInputs();
}

void CSchemaDoc::CopyOptionsToImage(bool withLists)
{
    if (!m_execSchema)
        return;
    const CControllerOptions& o = m_options;
    ControllerImage& image = m_execSchema->Image();
    image.loopTimeMs = o.m_loopSamplingTime;
    image.setActivationMs = o.m_setActivationTime;
    image.setTimeoutMs = o.m_setModeTimeout;
    image.setRepeatDelayMs = o.m_setKeyRepeatDelay;
    image.setRepeatMs = o.m_setKeyRepeatTime;
    image.amRepeatDelayMs = o.m_amKeyRepeatDelay;
    image.amRepeatMs = o.m_amKeyRepeatTime;
    image.displayUpdateMs = o.m_displayUpdateTime;
    image.showAMState = o.m_showAMState ? 1 : 0;
    image.textBrightness = o.m_textBrightness;
    m_execSchema->SetEngineeringPassword(o.GetEngineeringPassword());
    // Bit 0x80 is always set and the three prompts take the low bits: erase and export on with
    // import off gives 0x80 + 0x01 + 0x04 = 0x85. This byte precedes the password in the record,
    // so the record has at least one character.
    const char flags = static_cast<char>(0x80 | (o.m_promptOnErase ? 0x01 : 0) |
                                         (o.m_promptOnImport ? 0x02 : 0) | (o.m_promptOnExport ? 0x04 : 0));
    m_execSchema->SetCommPasswordRecord(std::string(1, flags) + o.GetCommunicationsPassword());
    if (!withLists)
        return;
    // An operator without a block becomes a null entry instead of being left out, so list
    // positions match those in the options.
    const auto blockOf = [](const CDisplayOperation* op) {
        return op != nullptr ? op->GetExecBlock() : nullptr;
    };
    m_execSchema->SetConstantListSize(static_cast<uint32_t>(o.m_setMenuOperators.size()));
    for (uint32_t i = 0; i < o.m_setMenuOperators.size(); ++i)
        m_execSchema->SetConstantEntry(blockOf(o.m_setMenuOperators[i]), i);
    m_execSchema->SetAMListSize(static_cast<uint32_t>(o.m_amMenuOperators.size()));
    for (uint32_t i = 0; i < o.m_amMenuOperators.size(); ++i)
        m_execSchema->SetAMEntry(blockOf(o.m_amMenuOperators[i]), i);
    m_execSchema->CountOperatorAccessConstants();
}

void CSchemaDoc::PrepareSimMemory()
{
    // An existing image is reused, which keeps the constant values it holds. Otherwise one is
    // built without any checks and started.
    if (m_processed && m_execSchema)
        return;
    BuildExecImage();
    LinkSimObjects();
    m_execSchema->OrderBlocks();
    m_execSchema->Start();
    m_processed = true;
}

bool CSchemaDoc::CompareSimMemory(const CExecSchema& other)
{
    // May compile the document as a side effect. Constants are then compared by position and
    // exactly, without tolerance, and the first difference ends the comparison.
    PrepareSimMemory();
    for (uint32_t i = 0; i < m_execSchema->GetConstantCount(); ++i)
        if (m_execSchema->GetConstantValue(i) != other.GetConstantValue(i))
            return false;
    return true;
}

void CSchemaDoc::LoadSimMemory(const CExecSchema& other)
{
    PrepareSimMemory();
    for (uint32_t i = 0; i < m_execSchema->GetConstantCount(); ++i) {
        const float value = other.GetConstantValue(i);
        if (m_execSchema->GetConstantValue(i) != value)
            m_execSchema->SetConstantValue(value, i);
    }
    // The values so far sit only in the image; this step lets the operators take them over from
    // their blocks.
    for (const auto& object : m_objects)
        if (CDisplayOperation* op = object->ToDisplayOperation())
            op->ReadBackSimValue();
}

std::optional<CRect> CSchemaDoc::LocateMessageObjects(const CMessageRecord& record)
{
    DeselectAll();
    std::optional<CRect> united;
    for (const auto& [index, typeCode] : record.m_objects) {
        // The document may have changed since the record was made, so positions out of range,
        // including the -1 of an object not found, and objects of another type are skipped.
        if (index < 0 || static_cast<size_t>(index) >= m_objects.size())
            continue;
        CDisplayObject* object = m_objects[static_cast<size_t>(index)].get();
        if (object->GetTypeId() != typeCode)
            continue;
        object->Select();
        const CRect& b = object->GetBoundingRect();
        // Starts from the first match, not from an empty rectangle, which would pull the origin
        // in. Left 10, right 50 joined with left 30, right 80 gives 10 to 80.
        if (!united) {
            united = b;
        } else {
            united->left = std::min(united->left, b.left);
            united->top = std::min(united->top, b.top);
            united->right = std::max(united->right, b.right);
            united->bottom = std::max(united->bottom, b.bottom);
        }
    }
    if (!united)
        ReportErrorById(kCouldNotLocate);
    return united;
}

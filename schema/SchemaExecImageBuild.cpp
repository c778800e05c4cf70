/*
 * Builds the executable form of the schema from the document's objects. BuildExecImage walks the
 * object list twice: once to cut the old pointers and count, once to fill a CExecSchema of the
 * counted size, which the document then owns. LinkSimObjects joins wires and operator inputs to
 * output cells; it belongs after the build, whose first pass clears the wires' cells.
 * CopyOptionsToImage carries the controller options across and, on request, the two menu lists.
 */
#include "schema/SchemaProcessing.h"

#include "schema/ControllerOptions.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"

#include <memory>
#include <string>

void CSchemaProcessing::BuildExecImage()
{
    // The blocks of the previous compiled schema go with it: nothing may keep pointing at them.
    uint32_t cells = 0;
    // Both counts size the new schema. Two wires and one used operator with a single output give 3
    // cells and 1 block.
    uint32_t blocks = 0;
    for (const auto& object : m_doc.Objects()) {
        if (CDisplaySignal* wire = object->ToDisplaySignal()) {
            wire->SetValueCell(nullptr);
            ++cells;
        } else if (CDisplayOperation* op = object->ToDisplayOperation()) {
            // Released before the use test, because an operator that is no longer used may still
            // hold a block from an earlier build.
            op->ReleaseSimObject();
            if (IsUsedOperator(*op)) {
                cells += static_cast<uint32_t>(op->GetOutputCount());
                ++blocks;
            }
        }
    }
    // The old blocks are freed before the new ones are made, so that their memory is reused.
    m_doc.SetExecSchema(nullptr);
    m_doc.SetExecSchema(std::make_unique<CExecSchema>(cells, blocks));
    CExecSchema& schema = *m_doc.GetExecSchema();
    // The menu lists wait for the second call below: their entries are execution blocks, and none
    // has been created yet.
    CopyOptionsToImage(false);
    for (const auto& object : m_doc.Objects()) {
        if (const CDisplaySignal* wire = object->AsDisplaySignal()) {
            schema.AddCell(wire->GetValueCell());
            continue;
        }
        CDisplayOperation* op = object->ToDisplayOperation();
        // This must stay the same test as in the counting pass, or the blocks added would no
        // longer match the count the schema was made with.
        if (op == nullptr || !IsUsedOperator(*op))
            continue;
        // Only a block count beyond the one counted above is refused, and the block is gone.
        if (std::unique_ptr<CExecBlock> block = op->CreateSimObject();
            block && !schema.AddBlock(std::move(block)))
            op->ReleaseSimObject();
    }
    CopyOptionsToImage(true);
}

void CSchemaProcessing::LinkSimObjects()
{
    // A wire without a source, or whose source is not an operation, keeps the cell it has, which
    // is null straight after a build.
    for (const auto& object : m_doc.Objects()) {
        CDisplaySignal* wire = object->ToDisplaySignal();
        if (wire == nullptr)
            continue;
        CDisplayObject* source = wire->GetSourceOperator();
        const CDisplayOperation* op = source != nullptr ? source->AsDisplayOperation() : nullptr;
        if (op != nullptr)
            wire->SetValueCell(op->GetOutputValueCell(*wire));
    }
    // Inputs get a loop of their own, so that the wires' cells are set before the first operator
    // links, wherever the two stand in the object list.
    for (const auto& object : m_doc.Objects())
        if (CDisplayOperation* op = object->ToDisplayOperation())
            op->LinkSimInputs();
}

void CSchemaProcessing::CopyOptionsToImage(bool withLists)
{
    CExecSchema* schema = m_doc.GetExecSchema();
    if (schema == nullptr)
        return;
    const CControllerOptions& o = m_doc.GetControllerOptions();
    ControllerImage& image = schema->Image();
    // A file's options are kept as they were read; what a controller runs with stays within the
    // limits of the option pages, so a loop time of 0 cannot make a scan loop spin.
    image.loopTimeMs = o.UsableValue(CControllerOptions::kLoopTimeControl);
    image.setActivationMs = o.UsableValue(CControllerOptions::kSetActivationControl);
    image.setTimeoutMs = o.UsableValue(CControllerOptions::kSetTimeoutControl);
    image.setRepeatDelayMs = o.UsableValue(CControllerOptions::kSetRepeatDelayControl);
    image.setRepeatMs = o.UsableValue(CControllerOptions::kSetRepeatTimeControl);
    image.amRepeatDelayMs = o.UsableValue(CControllerOptions::kAMRepeatDelayControl);
    image.amRepeatMs = o.UsableValue(CControllerOptions::kAMRepeatTimeControl);
    image.displayUpdateMs = o.UsableValue(CControllerOptions::kDisplayUpdateControl);
    image.showAMState = o.m_showAMState ? 1 : 0;
    image.textBrightness = static_cast<uint8_t>(o.UsableValue(CControllerOptions::kTextBrightnessControl));
    schema->SetEngineeringPassword(o.GetEngineeringPassword());
    // Bit 0x80 is set whatever the options are, so the byte is never zero; prompting on erase and
    // export but not on import gives 0x80 | 0x01 | 0x04 = 0x85. The byte goes in front of the
    // password in one record.
    const char flags = static_cast<char>(0x80 | (o.m_promptOnErase ? 0x01 : 0) |
                                         (o.m_promptOnImport ? 0x02 : 0) | (o.m_promptOnExport ? 0x04 : 0));
    schema->SetCommPasswordRecord(std::string(1, flags) + o.GetCommunicationsPassword());
    if (!withLists)
        return;
    // A null list entry gives a null block instead of being skipped, so later entries keep their
    // positions.
    const auto blockOf = [](const CDisplayOperation* op) {
        return op != nullptr ? op->GetExecBlock() : nullptr;
    };
    schema->SetConstantListSize(static_cast<uint32_t>(o.m_setMenuOperators.size()));
    for (uint32_t i = 0; i < o.m_setMenuOperators.size(); ++i)
        schema->SetConstantEntry(blockOf(o.m_setMenuOperators[i]), i);
    schema->SetAMListSize(static_cast<uint32_t>(o.m_amMenuOperators.size()));
    for (uint32_t i = 0; i < o.m_amMenuOperators.size(); ++i)
        schema->SetAMEntry(blockOf(o.m_amMenuOperators[i]), i);
    schema->CountOperatorAccessConstants();
}

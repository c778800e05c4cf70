/*
 * Checks the operator descriptor tables against the objects made from them. One test walks the
 * rows of the logic, math, delay, system, probe and hardware tables, has the factory make an
 * object for each type code, and compares what that object reports with its row. The operators
 * must be registered before the factory is asked for one. The other test needs no factory: it
 * feeds hand-made rows to the rule that settles an input count.
 */
#include "operators/DisplayDelay.h"
#include "operators/DisplayHardware.h"
#include "operators/DisplayHardwareSystem.h"
#include "operators/DisplayProbe.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/ArchiveException.h"
#include "platform/StringTable.h"
#include "res/ArtworkTable.h"
#include "schema/DisplayObjectFactory.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Hands out addresses, not copies, because the test below checks that an instance refers to the
// very same row.
std::vector<const OperatorDescriptor*> EveryRow()
{
    std::vector<const OperatorDescriptor*> rows;
    for (auto table : {LogicOperatorDescriptors(), MathOperatorDescriptors(), DelayOperatorDescriptors(),
                       SystemOperatorDescriptors(), ProbeOperatorDescriptors()})
        for (const OperatorDescriptor& row : table)
            rows.push_back(&row);
    // Hardware rows wrap the descriptor in a larger record, so they cannot join the braced list
    // above, which needs one element type.
    for (const HardwareDescriptor& row : HardwareOperatorDescriptors())
        rows.push_back(&row.op);
    return rows;
}

} // namespace

// A row is all a type needs: the factory makes it from the row, and the instance answers with
// that very row, its pins and its pictures.
TEST(OperatorTables, EveryRowIsRegisteredAndItsInstanceReadsItsOwnRow)
{
    RegisterAllOperators();
    std::set<int> codes;
    for (const OperatorDescriptor* row : EveryRow()) {
        SCOPED_TRACE(row->typeCode);
        EXPECT_TRUE(codes.insert(row->typeCode).second) << "type code in two rows";
        EXPECT_NE(row->Pictures(), nullptr);
        EXPECT_FALSE(LoadStringById(row->statusTextId).empty());

        DisplayObjectCreateArgs args;
        args.number = 1;
        std::unique_ptr<CDisplayObject> object = CreateDisplayObject(row->typeCode, args);
        ASSERT_NE(object, nullptr);
        CDisplayOperation* op = object->ToDisplayOperation();
        ASSERT_NE(op, nullptr);
        // Compares addresses: a copy of the row with equal values would fail here.
        EXPECT_EQ(&op->Descriptor(), row);
        EXPECT_EQ(op->GetTypeId(), row->typeCode);
        EXPECT_EQ(op->GetTypeName(), row->typeName);
        EXPECT_EQ(op->GetInputCount(), static_cast<int>(row->pins.inputs));
        EXPECT_EQ(op->GetOutputCount(), static_cast<int>(row->pins.outputs));
        EXPECT_EQ(op->AreInputsEditable(), row->pins.InputsEditable());
        EXPECT_EQ(op->GetRotationMode(), row->rotationMode);
        op->PlaceAt({100, 100});
        EXPECT_EQ(op->GetOutlineKind(), row->pins.outline);
        for (int i = 0; i < op->GetInputCount(); ++i)
            EXPECT_EQ(op->Pins()[static_cast<size_t>(i)].m_side, row->pins.inputSide) << "input " << i;
        // Outputs follow the inputs in the pin list, so the first output sits at the index equal
        // to the input count.
        for (size_t j = row->pins.inputs; j < op->Pins().size(); ++j)
            EXPECT_EQ(op->Pins()[j].m_side, row->pins.outputSide) << "output " << j;
    }
}

// The header's input count is taken within the row's range and refused outside it; a fixed count
// ignores the header.
TEST(OperatorTables, HeaderInputCountsFollowTheRowsRange)
{
    const OperatorDescriptor editable{.pins = {.inputs = 2, .minInputs = 2, .maxInputs = 6}};
    const OperatorDescriptor fixed{.pins = {.inputs = 1}};
    // Zero takes the row's own count, here 2. Both ends of the range are allowed, so 6 passes
    // while 1 and 7 throw.
    EXPECT_EQ(InputCountFromHeader(editable, 0), 2u);
    EXPECT_EQ(InputCountFromHeader(editable, 6), 6u);
    EXPECT_THROW(InputCountFromHeader(editable, 1), CArchiveException);
    EXPECT_THROW(InputCountFromHeader(editable, 7), CArchiveException);
    EXPECT_EQ(InputCountFromHeader(fixed, 9), 1u);
}

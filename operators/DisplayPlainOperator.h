#pragma once

#include "operators/OperatorTable.h"
#include "schema/DisplayOperation.h"

#include <cstdint>

// An operator with one output, its inputs on the left and the output on the right, that mirrors
// its pins when rotated and stores only the fields of the operator base. Everything else comes
// from its row of the logic or math table.
class CDisplayPlainOperator : public CDisplayOperation
{
public:
    static constexpr uint32_t kMinEditableInputs = 2;
    static constexpr uint32_t kMaxEditableInputs = 6;
    static constexpr uint32_t kInsertedInputs = 2;

    CDisplayPlainOperator(const OperatorDescriptor& descriptor, uint32_t inputs)
        : CDisplayOperation(descriptor, inputs)
    {
    }
    explicit CDisplayPlainOperator(const OperatorDescriptor& descriptor)
        : CDisplayOperation(descriptor, descriptor.pins.inputs)
    {
    }
};

// The pins of a plain operator: the inputs on the left, the one output on the right.
constexpr OperatorPins PlainPins(uint16_t signalType, uint32_t inputs, OutlineKind outline)
{
    return {.inputs = inputs,
            .outputs = 1,
            .signalType = signalType,
            .inputSide = SIDE_LEFT,
            .outputSide = SIDE_RIGHT,
            .outline = outline};
}

// The same for the classes whose input count the user edits (inserted with 2).
constexpr OperatorPins EditablePlainPins(uint16_t signalType, OutlineKind outline)
{
    OperatorPins pins = PlainPins(signalType, CDisplayPlainOperator::kInsertedInputs, outline);
    pins.minInputs = CDisplayPlainOperator::kMinEditableInputs;
    pins.maxInputs = CDisplayPlainOperator::kMaxEditableInputs;
    return pins;
}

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

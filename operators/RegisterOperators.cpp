#include "operators/RegisterOperators.h"

#include "operators/DisplayDelay.h"
#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "operators/RegisterHardwareOperators.h"
#include "platform/ArchiveException.h"
#include "schema/DisplayObjectFactory.h"

#include <memory>
#include <string>

namespace {

// The input count of operators whose count the user edits comes from the object header of a file,
// or is 0 from an insert command that leaves it to the class. A count outside 2..6 cannot come from
// a sound file and must not size a pin array.
uint32_t EditableInputCount(int typeCode, uint32_t inputs)
{
    if (inputs == 0)
        return CDisplayPlainOperator::kInsertedInputs;
    if (inputs < CDisplayPlainOperator::kMinEditableInputs ||
        inputs > CDisplayPlainOperator::kMaxEditableInputs)
        throw CArchiveException(CArchiveException::badIndex, "operator " + std::to_string(typeCode) +
                                                                 " with " + std::to_string(inputs) +
                                                                 " inputs");
    return inputs;
}

template <class T> void RegisterFixed()
{
    RegisterDisplayObjectType(T::kTypeCode,
                              [](const DisplayObjectCreateArgs&) { return std::make_unique<T>(); });
}

template <class T> void RegisterWithInputs()
{
    RegisterDisplayObjectType(T::kTypeCode, [](const DisplayObjectCreateArgs& args) {
        return std::make_unique<T>(EditableInputCount(T::kTypeCode, args.inputs));
    });
}

} // namespace

void RegisterLogicOperators()
{
    RegisterWithInputs<CDisplayANDGate>();
    RegisterWithInputs<CDisplayORGate>();
    RegisterWithInputs<CDisplayNANDGate>();
    RegisterWithInputs<CDisplayNORGate>();
    RegisterFixed<CDisplayXORGate>();
    RegisterFixed<CDisplayXNORGate>();
    RegisterFixed<CDisplayNOTGate>();
    RegisterFixed<CDisplayRSFlipFlop>();
}

void RegisterMathOperators()
{
    RegisterWithInputs<CDisplayAddition>();
    RegisterWithInputs<CDisplaySubtraction>();
    RegisterWithInputs<CDisplayMultiplication>();
    RegisterFixed<CDisplayDivision>();
    RegisterFixed<CDisplayPower>();
    RegisterFixed<CDisplayExponential>();
    RegisterFixed<CDisplayNaturalLog>();
    RegisterFixed<CDisplayAbsoluteValue>();
}

void RegisterDelayOperator()
{
    // The stored fields supply the pin signal type.
    RegisterDisplayObjectType(CDisplayDelay::kTypeCode, [](const DisplayObjectCreateArgs&) {
        return std::make_unique<CDisplayDelay>(0);
    });
}

void RegisterBuiltOperators()
{
    RegisterLogicOperators();
    RegisterMathOperators();
    RegisterDelayOperator();
    RegisterHardwareOperators();
    RegisterProbeOperators();
}

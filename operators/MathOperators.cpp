/*
 * Holds the descriptor table for the analog math operators and the constructors that bind each
 * class to its row. Construction goes from the class's type code through the row lookup to the
 * plain operator base, which receives the row and, for addition, subtraction and multiplication,
 * an input count. Nothing else is overridden here, so an operator's differences from its siblings
 * lie in its row. Absolute Value is the one row that requires version 170 instead of 100.
 */
#include "operators/MathOperators.h"
#include "operators/ArtworkDrawing.h"

#include "simulation/ExecMathBlocks.h"

namespace {

// The type code is also the string id of the status text. No math operator prints a print
// picture when numbered.
constexpr OperatorDescriptor kMathOperators[] = {
    {.typeCode = CDisplayAddition::kTypeCode,
     .typeName = "Addition",
     .statusTextId = CDisplayAddition::kTypeCode,
     .helpContextId = 102,
     .memory = {.base = 9, .perInput = 4},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_ANALOG, OutlineKind::triangle),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayAddition>,
     .makeBlock = &MakeTableBlock<CExecAddition>,
     .art = DrawAdditionArt},
    {.typeCode = CDisplaySubtraction::kTypeCode,
     .typeName = "Subtraction",
     .statusTextId = CDisplaySubtraction::kTypeCode,
     .helpContextId = 202,
     .memory = {.base = 7, .perInput = 3},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_ANALOG, OutlineKind::triangle),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplaySubtraction>,
     .makeBlock = &MakeTableBlock<CExecSubtraction>,
     .art = DrawSubtractionArt},
    {.typeCode = CDisplayMultiplication::kTypeCode,
     .typeName = "Multiplication",
     .statusTextId = CDisplayMultiplication::kTypeCode,
     .helpContextId = 162,
     .memory = {.base = 6, .perInput = 3},
     .requiredVersion = 100,
     .pins = EditablePlainPins(SIGNAL_ANALOG, OutlineKind::triangle),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayMultiplication>,
     .makeBlock = &MakeTableBlock<CExecMultiplication>,
     .art = DrawMultiplicationArt},
    {.typeCode = CDisplayDivision::kTypeCode,
     .typeName = "Division",
     .statusTextId = CDisplayDivision::kTypeCode,
     .helpContextId = 145,
     .memory = {.base = 3},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_ANALOG, 2, OutlineKind::triangle),
     .connection = ConnectionRule::bothInputs,
     .create = &CreateTableOperator<CDisplayDivision>,
     .makeBlock = &MakeTableBlock<CExecDivision>,
     .art = DrawDivisionArt},
    {.typeCode = CDisplayAbsoluteValue::kTypeCode,
     .typeName = "Absolute Value",
     .statusTextId = CDisplayAbsoluteValue::kTypeCode,
     .helpContextId = 101,
     .memory = {.base = 2},
     .requiredVersion = 170,
     .pins = PlainPins(SIGNAL_ANALOG, 1, OutlineKind::rectangle),
     .create = &CreateTableOperator<CDisplayAbsoluteValue>,
     .makeBlock = &MakeTableBlock<CExecAbsoluteValue>,
     .art = DrawAbsoluteValueArt},
    {.typeCode = CDisplayPower::kTypeCode,
     .typeName = "Power",
     .statusTextId = CDisplayPower::kTypeCode,
     .helpContextId = 184,
     .memory = {.base = 16},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_ANALOG, 2, OutlineKind::triangle),
     .connection = ConnectionRule::bothInputs,
     .create = &CreateTableOperator<CDisplayPower>,
     .makeBlock = &MakeTableBlock<CExecPower>,
     .art = DrawPowerArt},
    {.typeCode = CDisplayExponential::kTypeCode,
     .typeName = "Exponential",
     .statusTextId = CDisplayExponential::kTypeCode,
     .helpContextId = 150,
     .memory = {.base = 14},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_ANALOG, 1, OutlineKind::triangle),
     .create = &CreateTableOperator<CDisplayExponential>,
     .makeBlock = &MakeTableBlock<CExecExponential>,
     .art = DrawExponentialArt},
    {.typeCode = CDisplayNaturalLog::kTypeCode,
     .typeName = "Natural Logarithm",
     .statusTextId = CDisplayNaturalLog::kTypeCode,
     .helpContextId = 171,
     .memory = {.base = 11},
     .requiredVersion = 100,
     .pins = PlainPins(SIGNAL_ANALOG, 1, OutlineKind::triangle),
     .create = &CreateTableOperator<CDisplayNaturalLog>,
     .makeBlock = &MakeTableBlock<CExecNaturalLog>,
     .art = DrawNaturalLogArt},
};

// Finds a row by its type code and not by its position: Absolute Value, code 8279, stands before
// Power, code 8276. The result is dereferenced untested, so a class needs its row in the table
// before an object of it can be constructed.
const OperatorDescriptor& MathRow(int typeCode)
{
    return *FindDescriptor(kMathOperators, typeCode);
}

} // namespace

// Gives a view of the static table without copying it. The view remains valid for the whole run,
// and changes to the table show up here with no further edit.
std::span<const OperatorDescriptor> MathOperatorDescriptors()
{
    return kMathOperators;
}

// The input count goes to the base class unchecked here, together with the row. This and the next
// two constructors match the rows that use EditablePlainPins; a row with a fixed count belongs to
// a constructor without the argument.
CDisplayAddition::CDisplayAddition(uint32_t inputs) : CDisplayPlainOperator(MathRow(kTypeCode), inputs) {}
CDisplaySubtraction::CDisplaySubtraction(uint32_t inputs) : CDisplayPlainOperator(MathRow(kTypeCode), inputs)
{
}
CDisplayMultiplication::CDisplayMultiplication(uint32_t inputs)
    : CDisplayPlainOperator(MathRow(kTypeCode), inputs)
{
}
// From here on the constructors take no count, because PlainPins in the row fixes it: two inputs
// for division and power, one for the exponential, the logarithm and the absolute value.
CDisplayDivision::CDisplayDivision() : CDisplayPlainOperator(MathRow(kTypeCode)) {}
CDisplayPower::CDisplayPower() : CDisplayPlainOperator(MathRow(kTypeCode)) {}
CDisplayExponential::CDisplayExponential() : CDisplayPlainOperator(MathRow(kTypeCode)) {}
CDisplayNaturalLog::CDisplayNaturalLog() : CDisplayPlainOperator(MathRow(kTypeCode)) {}
// The constructor is like its neighbours; the version requirement of 170 comes from the row alone.
CDisplayAbsoluteValue::CDisplayAbsoluteValue() : CDisplayPlainOperator(MathRow(kTypeCode)) {}

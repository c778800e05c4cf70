/*
 * Builds the execution block that simulates a plain logic or math operator. CreateSimObject picks
 * the block class from the operator's type code, loads its starting output values and stores the
 * plain pointer in m_execBlock. A type code outside the switch yields null, and that null is
 * stored too.
 */
#include "operators/DisplayPlainOperator.h"

#include "operators/LogicOperators.h"
#include "operators/MathOperators.h"
#include "simulation/ExecLogicGates.h"
#include "simulation/ExecMathBlocks.h"

namespace {

// Returns a new block that no one owns yet, or null for an unlisted code. The input count reaches
// just the AND, OR, NAND and NOR gates and addition, subtraction and multiplication; the other
// blocks are constructed without it.
CExecBlock* NewPlainBlock(int typeCode, uint32_t inputs)
{
    switch (typeCode) {
    case CDisplayANDGate::kTypeCode:
        return new CExecANDGate(inputs);
    case CDisplayORGate::kTypeCode:
        return new CExecORGate(inputs);
    case CDisplayNANDGate::kTypeCode:
        return new CExecNANDGate(inputs);
    case CDisplayNORGate::kTypeCode:
        return new CExecNORGate(inputs);
    case CDisplayXORGate::kTypeCode:
        return new CExecXORGate();
    case CDisplayXNORGate::kTypeCode:
        return new CExecXNORGate();
    case CDisplayNOTGate::kTypeCode:
        return new CExecNOTGate();
    case CDisplayRSFlipFlop::kTypeCode:
        return new CExecRSFlipFlop();
    case CDisplayAddition::kTypeCode:
        return new CExecAddition(inputs);
    case CDisplaySubtraction::kTypeCode:
        return new CExecSubtraction(inputs);
    case CDisplayMultiplication::kTypeCode:
        return new CExecMultiplication(inputs);
    case CDisplayDivision::kTypeCode:
        return new CExecDivision();
    case CDisplayPower::kTypeCode:
        return new CExecPower();
    case CDisplayExponential::kTypeCode:
        return new CExecExponential();
    case CDisplayNaturalLog::kTypeCode:
        return new CExecNaturalLog();
    case CDisplayAbsoluteValue::kTypeCode:
        return new CExecAbsoluteValue();
    default:
        return nullptr;
    }
}

} // namespace

// The compiled schema takes the block over when it is added; the operator keeps a plain pointer.
void CDisplayPlainOperator::CreateSimObject()
{
    CExecBlock* block = NewPlainBlock(m_traits.typeCode, m_inputCount);
    if (block != nullptr) {
        // The block decides how many outputs are set: with two outputs and one stored value 5,
        // output 0 starts at 5 and output 1 at 0, while surplus stored values are ignored.
        for (uint32_t j = 0; j < block->GetOutputCount(); ++j)
            block->SetInitialValue(j < m_initialValues.size() ? m_initialValues[j] : 0.0f, j);
    }
    m_execBlock = block;
}

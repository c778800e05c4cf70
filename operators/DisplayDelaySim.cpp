#include "operators/DisplayDelay.h"

#include "platform/FloatToInt.h"
#include "simulation/ExecDelay.h"

// The compiled schema takes the block over when it is added; the operator keeps a plain pointer.
void CDisplayDelay::CreateSimObject()
{
    auto* block = new CExecDelay(FloatToUInt16(m_delayMultiple));
    block->SetInitialValue(m_initialValues.empty() ? 0.0f : m_initialValues[0], 0);
    m_execBlock = block;
}

/*
 * Builds the simulation block of a delay and hands its ownership to the caller, keeping only a
 * plain pointer in m_execBlock.
 */
#include "operators/DisplayDelay.h"

#include "platform/FloatToInt.h"
#include "simulation/ExecDelay.h"

static_assert(CDisplayDelay::kMaxMultiple == CExecDelay::kMaxDelaySamples,
              "an image reader must accept every delay the operator can ask for");

std::unique_ptr<CExecBlock> CDisplayDelay::CreateSimObject()
{
    auto block = std::make_unique<CExecDelay>(FloatToUInt16(m_delayMultiple));
    block->SetInitialValue(InitialOutput(), 0);
    m_execBlock = block.get();
    return block;
}

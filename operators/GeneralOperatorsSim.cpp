/*
 * Turns display operators into simulation blocks: each CreateSimObject makes a block, gives it the
 * operator's settings and hands ownership to the caller. The operator itself keeps only a plain
 * pointer in m_execBlock, which is good for as long as the owner keeps the block alive. Most of
 * the methods go through Keep, which also sets the first output's initial value, while the two
 * analog-digital converters set up their blocks directly.
 */
#include "operators/BinaryConversionOperators.h"
#include "operators/DisplayADConvert.h"
#include "operators/DisplayCounter.h"
#include "operators/DisplayRampProfile.h"
#include "operators/DisplaySigSelect.h"
#include "operators/GeneralOperators.h"
#include "platform/Archive.h"
#include "simulation/ExecBitBlocks.h"
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecComparisonBlocks.h"
#include "simulation/ExecRampProfile.h"
#include "simulation/ExecSwitchBlocks.h"

namespace {
constexpr uint16_t kNewestController = 30000;

// A block made here takes the operator's first initial output value, as most classes give it.
template <class Block>
Block& Keep(std::unique_ptr<CExecBlock>& owner, std::unique_ptr<Block> block,
            const std::vector<float>& initial, CExecBlock*& execBlock)
{
    // The reference is to the block itself, which does not move when its unique_ptr does, so
    // callers can go on configuring it after ownership has passed to owner.
    Block& b = *block;
    // An operator without initial values starts its first output at 0.
    b.SetInitialValue(initial.empty() ? 0.0f : initial[0], 0);
    // The plain pointer has to be read before the move below, which leaves block empty.
    execBlock = block.get();
    owner = std::move(block);
    return b;
}
} // namespace

std::unique_ptr<CExecBlock> CDisplayADConvert::CreateSimObject()
{
    // The conversion runs as the comparator family's high/low alarm: -Z, +Z, no delay, off at first.
    auto block = std::make_unique<CExecHighLowAlarm>();
    block->SetInitialValue(0.0f, 0);
    block->m_delaySec = 0.0f;
    block->m_lowAlarm = -m_limit;
    block->m_highAlarm = m_limit;
    m_execBlock = block.get();
    return block;
}

std::unique_ptr<CExecBlock> CDisplayDAConvert::CreateSimObject()
{
    auto block = std::make_unique<CExecDAConvert>();
    m_execBlock = block.get();
    return block;
}

std::unique_ptr<CExecBlock> CDisplayDemux::CreateSimObject()
{
    std::unique_ptr<CExecBlock> owner;
    Keep(owner, std::make_unique<CExecDemux>(), m_initialValues, m_execBlock);
    return owner;
}

std::unique_ptr<CExecBlock> CDisplayDecimalToBinary::CreateSimObject()
{
    std::unique_ptr<CExecBlock> owner;
    // Keep returns the concrete block type, which is what allows SetRange here; owner knows only
    // the base type.
    Keep(owner, std::make_unique<CExecDecimalToBinary>(), m_initialValues, m_execBlock)
        .SetRange(m_minimum, m_maximum);
    return owner;
}

std::unique_ptr<CExecBlock> CDisplayBinaryToDecimal::CreateSimObject()
{
    std::unique_ptr<CExecBlock> owner;
    Keep(owner, std::make_unique<CExecBinaryToDecimal>(), m_initialValues, m_execBlock)
        .SetRange(m_minimum, m_maximum);
    return owner;
}

std::unique_ptr<CExecBlock> CDisplayCounter::CreateSimObject()
{
    std::unique_ptr<CExecBlock> owner;
    Keep(owner, std::make_unique<CExecCounter>(), m_initialValues, m_execBlock)
        .SetLimits(m_minimum, m_maximum);
    return owner;
}

std::unique_ptr<CExecBlock> CDisplaySigSelect::CreateSimObject()
{
    std::unique_ptr<CExecBlock> owner;
    Keep(owner, std::make_unique<CExecSigSelect>(m_inputCount), m_initialValues, m_execBlock)
        .SetSelectHigh(m_selectHigh);
    return owner;
}

std::unique_ptr<CExecBlock> CDisplayRampProfile::CreateSimObject()
{
    std::unique_ptr<CExecBlock> owner;
    CExecRampProfile& block = Keep(owner, std::make_unique<CExecRampProfile>(), m_initialValues, m_execBlock);
    // Keep sets output 0 only, so the second output gets its initial value here, or 0 when the
    // list has fewer than two entries.
    block.SetInitialValue(m_initialValues.size() > 1 ? m_initialValues[1] : 0.0f, 1);
    for (size_t i = 0; i < kPoints; ++i)
        block.SetPoint(i, m_points[i].t, m_points[i].y);
    return owner;
}

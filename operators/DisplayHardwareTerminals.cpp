/*
 * Turns each terminal of the diagram into the execution block for the same channel. Every
 * CreateSimObject here keeps one order: build the block from the operator's channel and settings,
 * pass its plain pointer to SetExecBlock, then return the owning pointer. The three input
 * terminals also send the block through WithInitialOutput first, while the outputs and the relay
 * set no start value.
 */
#include "operators/DisplayHardwareTerminals.h"

#include "simulation/ExecHardwareTerminals.h"

namespace {
// The block's start value is the operator's initial output.
template <class Block>
std::unique_ptr<CExecBlock> WithInitialOutput(std::unique_ptr<Block> block, const std::vector<float>& initial)
{
    // Only the first element counts, and an empty list starts at zero: {4.5, 9} gives 4.5 and {}
    // gives 0. The second argument is the index of the output.
    block->SetInitialValue(initial.empty() ? 0.0f : initial[0], 0);
    return block;
}
} // namespace

CDisplayAnalogInput::CDisplayAnalogInput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTypeCode, channelCode)
{
}

std::unique_ptr<CExecBlock> CDisplayAnalogInput::CreateSimObject()
{
    auto block = WithInitialOutput(
        std::make_unique<CExecAnalogInput>(m_channelCode, m_zeroValue, m_spanValue), m_initialValues);
    SetExecBlock(block.get());
    return block;
}

CDisplayDigitalInput::CDisplayDigitalInput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTypeCode, channelCode)
{
}

std::unique_ptr<CExecBlock> CDisplayDigitalInput::CreateSimObject()
{
    // One block class serves both digital kinds of input; the ExecType passed here tells this
    // block from the one CDisplayUnivDigIn makes.
    auto block = WithInitialOutput(
        std::make_unique<CExecDigitalInput>(ExecType::kDigitalInput, m_channelCode, m_hysteresis),
        m_initialValues);
    SetExecBlock(block.get());
    return block;
}

CDisplayUnivDigIn::CDisplayUnivDigIn(uint16_t channelCode) : CDisplayHardwareTerminal(kTypeCode, channelCode)
{
}

std::unique_ptr<CExecBlock> CDisplayUnivDigIn::CreateSimObject()
{
    auto block = WithInitialOutput(
        std::make_unique<CExecDigitalInput>(ExecType::kUnivDigIn, m_channelCode, m_hysteresis),
        m_initialValues);
    SetExecBlock(block.get());
    return block;
}

CDisplayAnalogOutput::CDisplayAnalogOutput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTypeCode, channelCode)
{
}

std::unique_ptr<CExecBlock> CDisplayAnalogOutput::CreateSimObject()
{
    auto block = std::make_unique<CExecAnalogOutput>(m_channelCode, m_zeroValue, m_spanValue);
    SetExecBlock(block.get());
    return block;
}

CDisplayDigitalOutput::CDisplayDigitalOutput(uint16_t channelCode)
    : CDisplayHardwareTerminal(kTypeCode, channelCode)
{
}

std::unique_ptr<CExecBlock> CDisplayDigitalOutput::CreateSimObject()
{
    auto block = std::make_unique<CExecDigitalOutput>(m_channelCode, m_hysteresis);
    SetExecBlock(block.get());
    return block;
}

CDisplayRelay::CDisplayRelay(uint16_t channelCode) : CDisplayHardwareTerminal(kTypeCode, channelCode) {}

std::unique_ptr<CExecBlock> CDisplayRelay::CreateSimObject()
{
    auto block = std::make_unique<CExecRelay>(m_channelCode, m_hysteresis);
    SetExecBlock(block.get());
    return block;
}

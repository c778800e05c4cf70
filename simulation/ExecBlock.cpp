/*
 * Lays out the cells and input links that an execution block runs on, and gives the default start,
 * stream and lookup behaviour. A block reads its inputs through links to other blocks' cells and
 * keeps its results in cells of its own. Reset puts the initial values into the outputs before the
 * first Step, so a block that reads back its own output starts from them.
 */
#include "simulation/ExecBlock.h"

#include "platform/Archive.h"

#include <algorithm>
#include <new>

namespace {
// Eight hours in milliseconds, the span after which a shifted time stamp wraps.
constexpr uint32_t kWrapMs = 28'800'000;
}

CExecBlock::CExecBlock(uint16_t typeCode, uint32_t inputCount, uint32_t outputCount)
    : m_inputCount(inputCount), m_outputCount(outputCount), m_typeCode(typeCode)
{
    const size_t linkBytes = sizeof(const ExecValueCell*) * inputCount;
    // Two cells per output, current and initial. With 8-byte pointers, 3 inputs and 1 output take
    // 24 + 8 = 32 bytes and just fit inline; 3 inputs and 8 outputs take 88 and go to the heap.
    const size_t total = linkBytes + 2 * sizeof(ExecValueCell) * outputCount;
    std::byte* storage = total > kInlineBytes ? new std::byte[total] : m_inline;
    // Links first: they need the stricter alignment.
    m_inputs = reinterpret_cast<const ExecValueCell**>(storage);
    m_outputs = reinterpret_cast<ExecValueCell*>(storage + linkBytes);
    for (uint32_t i = 0; i < inputCount; ++i)
        new (&m_inputs[i]) const ExecValueCell*(nullptr);
    for (uint32_t i = 0; i < 2 * outputCount; ++i)
        new (&m_outputs[i]) ExecValueCell(0.0f);
}

CExecBlock::~CExecBlock()
{
    // The links sit at the start of the storage, so their address tells whether it came from the
    // heap.
    auto* storage = reinterpret_cast<std::byte*>(m_inputs);
    if (storage != m_inline)
        delete[] storage;
}

void CExecBlock::Reset(uint32_t nowMs)
{
    for (uint32_t i = 0; i < m_outputCount; ++i)
        SetOut(i, Initial(i));
    Step(nowMs);
}

void CExecBlock::ShiftTimeBase(uint32_t /*oldBaseMs*/, uint32_t /*newBaseMs*/) {}

void CExecBlock::Write(CArchive& ar, uint16_t /*producerVersion*/, uint16_t controllerVersion) const
{
    // Producer version 0 makes a versioned count depend on the controller version alone. The
    // minimum keeps an override from reaching past the cells.
    const uint32_t n = std::min(GetStoredOutputCount(0, controllerVersion), m_outputCount);
    for (uint32_t i = 0; i < n; ++i)
        ar.WriteFloat(Initial(i));
}

void CExecBlock::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    const uint32_t n = std::min(GetStoredOutputCount(producerVersion, controllerVersion), m_outputCount);
    for (uint32_t i = 0; i < n; ++i) {
        const float value = ar.ReadFloat();
        SetInitial(i, value);
        // The current output is set too, so the value can be read before Reset runs.
        SetOut(i, value);
    }
}

void CExecBlock::ConnectInput(const ExecValueCell* source, uint32_t index)
{
    if (index < m_inputCount)
        m_inputs[index] = source;
}

uint32_t CExecBlock::GetStoredInputCount(uint16_t /*producerVersion*/, uint16_t /*controllerVersion*/) const
{
    return m_inputCount;
}

uint32_t CExecBlock::GetStoredOutputCount(uint16_t /*producerVersion*/, uint16_t /*controllerVersion*/) const
{
    return m_outputCount;
}

bool CExecBlock::UsesCell(const ExecValueCell* cell) const
{
    for (uint32_t i = 0; i < m_inputCount; ++i) {
        if (m_inputs[i] == cell)
            return true;
    }
    return false;
}

bool CExecBlock::OwnsCell(const ExecValueCell* cell) const
{
    return FindOutput(cell) >= 0;
}

int CExecBlock::FindOutput(const ExecValueCell* cell) const
{
    if (cell == nullptr || m_outputCount == 0)
        return -1;
    for (uint32_t i = 0; i < m_outputCount; ++i) {
        // Compares addresses, not values; the initial-value cells behind the outputs are not
        // searched.
        if (&m_outputs[i] == cell)
            return static_cast<int>(i);
    }
    return -1;
}

void CExecBlock::SetInitialValue(float value, uint32_t index)
{
    if (index < m_outputCount)
        SetInitial(index, value);
}

uint32_t CExecBlock::VersionedCount(uint16_t producerVersion, uint16_t controllerVersion, uint32_t fullCount,
                                    uint32_t oldCount, uint16_t controllerThreshold, uint16_t producerLimit)
{
    if (producerVersion == 0)
        return controllerVersion < controllerThreshold ? oldCount : fullCount;
    return producerVersion <= producerLimit ? oldCount : fullCount;
}

uint32_t CExecBlock::ShiftTimeStamp(uint32_t stampMs, uint32_t oldBaseMs, uint32_t newBaseMs)
{
    // With an old base of 28,799,000 and a new one of 1,000 the clock wrapped during the pause,
    // which gives 2,000 ms.
    const uint32_t paused = newBaseMs >= oldBaseMs ? newBaseMs - oldBaseMs : newBaseMs - oldBaseMs + kWrapMs;
    uint32_t t = stampMs + paused;
    if (t > kWrapMs)
        t -= kWrapMs;
    return t;
}

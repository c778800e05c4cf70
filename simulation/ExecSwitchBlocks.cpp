#include "simulation/ExecSwitchBlocks.h"

#include "platform/Archive.h"

namespace {
// The three select inputs 0, 1 and 2 as a number 0..7, input 0 the most significant bit.
uint32_t SelectIndex(bool bit2, bool bit1, bool bit0)
{
    return (bit2 ? 4u : 0u) + (bit1 ? 2u : 0u) + (bit0 ? 1u : 0u);
}
} // namespace

void CExecABSwitch::Step(uint32_t /*nowMs*/)
{
    SetOut(0, IsOn(In(0)) ? In(2) : In(1));
}

void CExecDemux::Step(uint32_t /*nowMs*/)
{
    const uint32_t index = SelectIndex(IsOn(In(0)), IsOn(In(1)), IsOn(In(2)));
    const float data = In(3);
    for (uint32_t j = 0; j < GetOutputCount(); ++j)
        SetOut(j, j == index ? data : 0.0f);
}

void CExecMux::Step(uint32_t /*nowMs*/)
{
    const uint32_t input = 3 + SelectIndex(IsOn(In(0)), IsOn(In(1)), IsOn(In(2)));
    SetOut(0, IsConnected(input) ? In(input) : 0.0f);
}

void CExecDAConvert::Reset(uint32_t nowMs)
{
    Step(nowMs);
}

void CExecDAConvert::Step(uint32_t /*nowMs*/)
{
    SetOut(0, In(0));
}

void CExecSigSelect::Step(uint32_t /*nowMs*/)
{
    // A selector read from an image without inputs has nothing to choose from.
    if (GetInputCount() == 0) {
        SetOut(0, 0.0f);
        return;
    }
    float y = In(0);
    for (uint32_t i = 1; i < GetInputCount(); ++i) {
        const float c = In(i);
        if (m_selectHigh ? (y < c || y != y) : y > c)
            y = c;
    }
    SetOut(0, y);
}

void CExecSigSelect::Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const
{
    CExecBlock::Write(ar, producerVersion, controllerVersion);
    ar.WriteU16(m_selectHigh ? 1 : 0);
}

void CExecSigSelect::Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion)
{
    CExecBlock::Read(ar, producerVersion, controllerVersion);
    m_selectHigh = ar.ReadU16() != 0;
}

#pragma once

#include "simulation/ExecBlock.h"

// The blocks that route values without keeping any: the A/B switch, the multiplexer and
// demultiplexer, the min/max selector and the D/A pass-through. Select inputs count as bits:
// input 0 is the most significant of the three.

// Input 0 on selects B (input 2), off selects A (input 1).
class CExecABSwitch final : public CExecBlock
{
public:
    CExecABSwitch() : CExecBlock(ExecType::kABSwitch, 3, 1) {}
    void Step(uint32_t nowMs) override;
};

// Input 3 goes to the selected output; every other output is 0.0.
class CExecDemux final : public CExecBlock
{
public:
    CExecDemux() : CExecBlock(ExecType::kDemux, 4, 8) {}
    void Step(uint32_t nowMs) override;
};

// The selected data input (3 to 10); 0.0 when that input is unconnected.
class CExecMux final : public CExecBlock
{
public:
    CExecMux() : CExecBlock(ExecType::kMux, 11, 1) {}
    void Step(uint32_t nowMs) override;
};

// The output follows the input, from the first scan on: its initial value is never shown. Its
// execution type is 0, so 0 must never stand for "no block".
class CExecDAConvert final : public CExecBlock
{
public:
    CExecDAConvert() : CExecBlock(ExecType::kDAConvert, 1, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
};

// The lowest or the highest of its inputs. A NaN is passed over when the highest is wanted.
class CExecSigSelect final : public CExecBlock
{
public:
    explicit CExecSigSelect(uint32_t inputCount, bool selectHigh = true)
        : CExecBlock(ExecType::kSigSelect, inputCount, 1), m_selectHigh(selectHigh)
    {
    }
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    bool GetSelectHigh() const { return m_selectHigh; }
    void SetSelectHigh(bool high) { m_selectHigh = high; }

private:
    bool m_selectHigh;
};

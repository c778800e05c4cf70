#pragma once

#include "simulation/ExecBlock.h"

// The blocks that turn values into eight bits and back, and the binary counter. Bit 0 is the
// least significant; a bit is on when its value is.

// The stored range of the two conversions: two floats after the base part.
void WriteExecBitRange(CArchive& ar, float minValue, float maxValue);
void ReadExecBitRange(CArchive& ar, float& minValue, float& maxValue);

// What the two conversions share: the range from minValue (bit pattern 0) to maxValue (pattern
// 255).
template <uint16_t TypeCode, uint32_t Inputs, uint32_t Outputs> class CExecBitRangeBlock : public CExecBlock
{
public:
    CExecBitRangeBlock() : CExecBlock(TypeCode, Inputs, Outputs) {}

    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override
    {
        CExecBlock::Write(ar, producerVersion, controllerVersion);
        WriteExecBitRange(ar, m_minValue, m_maxValue);
    }
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override
    {
        CExecBlock::Read(ar, producerVersion, controllerVersion);
        ReadExecBitRange(ar, m_minValue, m_maxValue);
    }

    void SetRange(float minValue, float maxValue)
    {
        m_minValue = minValue;
        m_maxValue = maxValue;
    }
    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }

protected:
    float m_minValue = 0.0f;
    float m_maxValue = 255.0f;
};

// The value scaled from minValue..maxValue onto 0..255, rounded half up, as eight bit outputs.
class CExecDecimalToBinary final : public CExecBitRangeBlock<ExecType::kDecimalToBinary, 1, 8>
{
public:
    void Step(uint32_t nowMs) override;
};

// Eight bit inputs as a value between minValue (pattern 0) and maxValue (pattern 255).
class CExecBinaryToDecimal final : public CExecBitRangeBlock<ExecType::kBinaryToDecimal, 8, 1>
{
public:
    void Step(uint32_t nowMs) override;
};

// Counts rising edges of input 0 between minCount and maxCount, wrapping at either end; input 1
// (optional) resets to minCount, input 2 on counts up. The count starts from the byte that the
// initial output values spell.
class CExecCounter final : public CExecBlock
{
public:
    CExecCounter() : CExecBlock(ExecType::kCounter, 3, 8) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void SetLimits(uint8_t minCount, uint8_t maxCount)
    {
        m_minCount = minCount;
        m_maxCount = maxCount;
    }
    uint8_t GetMinCount() const { return m_minCount; }
    uint8_t GetMaxCount() const { return m_maxCount; }
    uint8_t GetCount() const { return m_count; }

private:
    uint8_t m_minCount = 0;
    uint8_t m_maxCount = 255;
    bool m_lastClock = false;
    uint8_t m_count = 0;
};

#pragma once

#include "schema/DisplayOperation.h"

// The conversions between an analog value and eight bits. Both map the range from minimum (bit
// pattern 0) to maximum (pattern 255) and share one property set.

class CDisplayDecimalToBinary : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8312;
    CDisplayDecimalToBinary();

    int LayOutInputPins(uint16_t side) override;
    // Files before version 198 hold four obsolete bytes ahead of the range.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;

    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    // The property rule: a maximum below the minimum reports 28691 and stores nothing.
    PropertyApplyResult ApplyRange(double minimum, double maximum);

private:
    float m_minimum = 0.0f;
    float m_maximum = 255.0f;
};

class CDisplayBinaryToDecimal : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8313;
    CDisplayBinaryToDecimal();

    // The eight inputs spread evenly over the side: input i at (i + 1) / 9 of its height.
    int LayOutInputPins(uint16_t side) override;
    bool FitsBodyByBaseLayout() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;

    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    PropertyApplyResult ApplyRange(double minimum, double maximum);

private:
    float m_minimum = 0.0f;
    float m_maximum = 255.0f;
};

#pragma once

#include "schema/DisplayOperation.h"

// The conversions between an analog value and eight bits. Both map the range from minimum (bit
// pattern 0) to maximum (pattern 255) and share that one property set, kept in their common base.
class CDisplayBitRangeOperation : public CDisplayOperation
{
public:
    // Files before version 198 hold four obsolete bytes ahead of the range of the classes that
    // say so.
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    // "Object name", "Minimum (0) value" and "Maximum (255) value", applied together.
    const IOperatorProperties& Properties() const override;

    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    // The property rule: a maximum below the minimum reports 28691 and stores nothing.
    PropertyApplyResult ApplyRange(double minimum, double maximum);

protected:
    CDisplayBitRangeOperation(const OperatorDescriptor& descriptor, uint32_t inputs, bool paddedInOldFiles)
        : CDisplayOperation(descriptor, inputs), m_paddedInOldFiles(paddedInOldFiles)
    {
    }

    float m_minimum = 0.0f;
    float m_maximum = 255.0f;

private:
    bool m_paddedInOldFiles;
};

class CDisplayDecimalToBinary : public CDisplayBitRangeOperation
{
public:
    static constexpr int kTypeCode = 8312;
    CDisplayDecimalToBinary();

    int LayOutInputPins(uint16_t side) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

class CDisplayBinaryToDecimal : public CDisplayBitRangeOperation
{
public:
    static constexpr int kTypeCode = 8313;
    CDisplayBinaryToDecimal();

    // The eight inputs spread evenly over the side: input i at (i + 1) / 9 of its height.
    int LayOutInputPins(uint16_t side) override;
    bool FitsBodyByBaseLayout() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
};

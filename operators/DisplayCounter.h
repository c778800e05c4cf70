#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>

// A binary counter of clock edges between a minimum and a maximum (0..255), its count on eight
// digital outputs.
class CDisplayCounter : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8320;
    CDisplayCounter();

    // Files before version 198 hold four obsolete bytes ahead of the limits.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;

    uint8_t GetMinimum() const { return m_minimum; }
    uint8_t GetMaximum() const { return m_maximum; }
    // The property rule: minimum above maximum reports 28691; either outside 0..255 reports 28715;
    // otherwise both are stored, truncated.
    PropertyApplyResult ApplyLimits(double minimum, double maximum);

private:
    uint8_t m_minimum = 0;
    uint8_t m_maximum = 255;
};

#pragma once

#include "schema/DisplayOperation.h"

// An analog input that becomes a digital output: on while the value's magnitude reaches the
// conversion limit Z. It compiles into a high/low alarm with limits -Z and +Z and no delay.
class CDisplayADConvert : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8310;
    static constexpr float kDefaultLimit = 0.01f;

    CDisplayADConvert();

    int LayOutInputPins(uint16_t side) override;
    int LayOutOutputPins(uint16_t side) override;
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    // "Object name" and "Conversion limit Z" (a Z below 0 reports 28705 and is invalid).
    const IOperatorProperties& Properties() const override;

    float GetLimit() const { return m_limit; }
    void SetLimit(float limit) { m_limit = limit; }

private:
    float m_limit = kDefaultLimit;
};

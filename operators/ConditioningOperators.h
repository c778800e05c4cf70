#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>
#include <span>
#include <string>

// The signal-conditioning family's table, one row per class (the characterizer, limiter and rate
// limiter have headers of their own).
std::span<const OperatorDescriptor> ConditioningOperatorDescriptors();
// The row of one of the family's type codes.
const OperatorDescriptor& ConditioningRow(int typeCode);

// y = x * multiplier + offset, held within the output range; the unit texts are for the reader.
class CDisplayUnitConversion : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8240;

    CDisplayUnitConversion();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    float m_multiplier = 1.0f;
    float m_offset = 0.0f;
    float m_minOutput = -3.4e38f;
    float m_maxOutput = 3.4e38f;
    std::string m_inputUnit;
    std::string m_outputUnit;
};

// The average of the last 1 to 50 samples.
class CDisplayMovingAverage : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8242;
    static constexpr uint16_t kDefaultSamples = 20;
    static constexpr int kMinSamples = 1;
    static constexpr int kMaxSamples = 50;

    CDisplayMovingAverage();
    // Three words per sample and six of its own.
    int GetMemorySize() const override;
    // A stored count outside 1..50 is a damaged file.
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    // Truncated; outside 1..50 (or not a number) reports 28712 and leaves the count.
    PropertyApplyResult ApplySampleCount(double value);
    uint16_t GetSampleCount() const { return m_samples; }

private:
    uint16_t m_samples = kDefaultSamples;
};

// Passes the signal while the digital control input is off and holds it while it is on. Both
// inputs must be wired.
class CDisplayTrackHold : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8243;

    CDisplayTrackHold();
    // The base layout, with the control input (the second) digital.
    int LayOutInputPins(uint16_t side) override;
};

class CDisplayBias : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8246;

    CDisplayBias();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    float m_bias = 0.0f;
};

class CDisplayGain : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8247;

    CDisplayGain();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;

    float m_gain = 1.0f;
};

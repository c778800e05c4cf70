#pragma once

#include "simulation/ExecBlock.h"

#include <array>
#include <cstdint>
#include <memory>

class CExecBlockFactory;

// The signal-conditioning blocks: they scale, limit, shape, hold and rate-limit one analog signal.
// Their parameters are set by the operator that creates them or read from an image.

// y = x * multiplier + offset, then held within [minOutput, maxOutput] (the maximum tested first).
class CExecUnitConversion final : public CExecBlock
{
public:
    CExecUnitConversion() : CExecBlock(ExecType::kUnitConversion, 1, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    float m_multiplier = 1.0f;
    float m_offset = 0.0f;
    float m_minOutput = -kExecMaxValue;
    float m_maxOutput = kExecMaxValue;
};

// A piecewise-linear curve through 21 points. Where no interval holds x (the x-coordinates out
// of order) the output keeps its value.
class CExecCharacterizer final : public CExecBlock
{
public:
    static constexpr size_t kPoints = 21;

    CExecCharacterizer() : CExecBlock(ExecType::kCharacterizer, 1, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    std::array<float, kPoints> m_pointX{};
    std::array<float, kPoints> m_pointY{};
};

// Input 0 passes while the hold command (input 1) was off on the previous scan.
class CExecTrackHold final : public CExecBlock
{
public:
    CExecTrackHold() : CExecBlock(ExecType::kTrackHold, 2, 1) {}
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    bool IsHolding() const { return m_holding; }

private:
    bool m_holding = false;
};

// The signal held within the limits; connected inputs 1 and 2 replace the low and high limit.
// Older controllers store only the signal's link.
class CExecLimiter final : public CExecBlock
{
public:
    CExecLimiter() : CExecBlock(ExecType::kLimiter, 3, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;

    float m_lowLimit = 0.0f;
    float m_highLimit = 0.0f;
};

// The signal followed at no more than the rise and fall rates (units per second); connected inputs
// 1 and 2 replace the rates. Older controllers store only the signal's link.
class CExecRateLimit final : public CExecBlock
{
public:
    CExecRateLimit() : CExecBlock(ExecType::kRateLimit, 3, 1) {}
    // y = x from nowMs on; no Step.
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    // The fall rate is stored before the rise rate.
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;
    uint32_t GetLastStepMs() const { return m_lastStepMs; }

    float m_riseRate = 0.0f;
    float m_fallRate = 0.0f;

private:
    uint32_t m_lastStepMs = 0;
};

class CExecBias final : public CExecBlock
{
public:
    CExecBias() : CExecBlock(ExecType::kBias, 1, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    float m_bias = 0.0f;
};

class CExecGain final : public CExecBlock
{
public:
    CExecGain() : CExecBlock(ExecType::kGain, 1, 1) {}
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    float m_gain = 1.0f;
};

// The limiter's and rate limiter's stored links: one below controller version 174.
inline constexpr uint16_t kLimitInputsControllerVersion = 174;
inline constexpr uint16_t kLimitInputsProducerLimit = 194;

void RegisterExecConditioningBlocks(CExecBlockFactory& factory);

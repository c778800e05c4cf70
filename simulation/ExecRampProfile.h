#pragma once

#include "simulation/ExecBlock.h"

#include <array>

// A time profile through eleven (t, y) points, t in seconds. While input 1 (run) is on the
// profile plays from its start and output 1 goes on at its end; while it is off output 0 tracks
// input 0. A connected input 2 starts the profile where it first passes that value.
class CExecRampProfile final : public CExecBlock
{
public:
    static constexpr size_t kPoints = 11;

    CExecRampProfile() : CExecBlock(ExecType::kRampProfile, 3, 2) {}

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;
    // Controllers before 180 have no start-value input.
    uint32_t GetStoredInputCount(uint16_t producerVersion, uint16_t controllerVersion) const override;

    void SetPoint(size_t index, float t, float y);
    float GetPointT(size_t index) const { return m_pointT[index]; }
    float GetPointY(size_t index) const { return m_pointY[index]; }

private:
    void StartProfile(uint32_t nowMs);
    // Milliseconds into the profile where it first passes v (the start value).
    int64_t OffsetForValue(float v) const;

    std::array<float, kPoints> m_pointT{};
    std::array<float, kPoints> m_pointY{};
    bool m_running = false;
    uint32_t m_startMs = 0;
    float m_minY = 0.0f;
    float m_maxY = 0.0f;
    size_t m_minIndex = 0;
    size_t m_maxIndex = 0;
};

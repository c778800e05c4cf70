#pragma once

#include "simulation/ExecBlock.h"

#include <cstdint>
#include <memory>

class CExecBlockFactory;

// The average of the last windowSize inputs (of those received so far until the window fills).
class CExecMovingAverage final : public CExecBlock
{
public:
    // The operator offers 1 to 50 samples; an image holding another size is damaged.
    static constexpr uint16_t kMinWindow = 1;
    static constexpr uint16_t kMaxWindow = 50;

    explicit CExecMovingAverage(uint16_t windowSize = kMinWindow);

    // Every entry 0.0, no samples yet, the output the current input; no Step.
    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    // A stored size outside 1..50 throws CArchiveException.
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    // Replaces the window by n entries of 0.0. An empty window passes the input through.
    void SetWindow(uint16_t n);
    uint16_t GetWindowSize() const { return m_windowSize; }
    uint16_t GetSampleCount() const { return m_sampleCount; }

private:
    std::unique_ptr<float[]> m_window;
    uint16_t m_windowSize = 0;
    uint16_t m_sampleCount = 0;
};

void RegisterExecMovingAverage(CExecBlockFactory& factory);

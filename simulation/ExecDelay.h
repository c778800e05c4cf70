#pragma once

#include "simulation/ExecBlock.h"

#include <vector>

class CExecBlockFactory;

// A delay of delaySamples scans: the output at scan k is the input of scan k - n (0.0 before
// the first samples arrive). It is also where the ordering closes a feedback loop: placing a
// loop block ahead of it shortens it by one sample, once, so that the loop keeps its delay.
class CExecDelay final : public CExecBlock
{
public:
    // The most samples a delay operator asks for: its multiple of the loop time is at most 100,
    // whatever the loop time (up to 8 h), and files in seconds convert into the same range. An
    // image holding more is damaged; it would make every Reset allocate up to 65,535 samples.
    static constexpr uint16_t kMaxDelaySamples = 100;

    explicit CExecDelay(uint16_t delaySamples = 1);

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    void ClearLoopCut() override { m_shortened = false; }
    void CutLoop() override;

    uint16_t GetDelaySamples() const { return m_delaySamples; }
    void SetDelaySamples(uint16_t samples) { m_delaySamples = samples; }
    bool IsShortened() const { return m_shortened; }

private:
    uint16_t m_delaySamples;
    bool m_shortened = false;
    // Ring of the last delaySamples inputs; m_newest is where entry 0 (the latest input) lies.
    std::vector<float> m_history;
    uint32_t m_newest = 0;
};

void RegisterExecDelay(CExecBlockFactory& factory);

#pragma once

#include "simulation/ExecBlock.h"

#include <string>

// Records an event under the operator's name on a rising edge of its digital input, once the
// trigger delay has passed. The event log belongs to the controller: in a simulation the block
// only keeps the pending state.
class CExecEventLogTrigger final : public CExecBlock
{
public:
    static constexpr uint32_t kDefaultDelayMs = 100;

    CExecEventLogTrigger() : CExecBlock(ExecType::kEventLogTrigger, 1, 0) {}
    void SetEvent(std::string text, uint32_t id, uint32_t delayMs);

    void Reset(uint32_t nowMs) override;
    void Step(uint32_t nowMs) override;
    void ShiftTimeBase(uint32_t oldBaseMs, uint32_t newBaseMs) override;
    void Write(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) const override;
    void Read(CArchive& ar, uint16_t producerVersion, uint16_t controllerVersion) override;

    const std::string& EventText() const { return m_eventText; }
    uint32_t EventId() const { return m_eventId; }
    uint32_t TriggerDelayMs() const { return m_triggerDelayMs; }
    bool IsPending() const { return m_pending; }

private:
    uint32_t m_triggerDelayMs = kDefaultDelayMs;
    float m_lastInput = 0.0f;
    std::string m_eventText;
    uint32_t m_eventId = 0;
    bool m_pending = false;
    uint32_t m_triggerStartMs = 0;
};

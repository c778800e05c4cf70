#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>
#include <span>

// The event-log trigger's table: one row.
std::span<const OperatorDescriptor> EventLogTriggerDescriptors();

// Makes the controller record an event under the operator's name when its digital input rises.
// It carries a time-based unique id: every new trigger, copy and pasted trigger takes a fresh one.
// Rotation turns its one input clockwise around the body; it has one picture, never mirrored.
class CDisplayEventLogTrigger : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8352;
    static constexpr uint32_t kDefaultDelayMs = 100;
    static constexpr double kMaxDelayMs = 28'800'000.0;

    // renewIdOnLoad: the trigger is being pasted, so the id read from the clipboard is replaced.
    explicit CDisplayEventLogTrigger(bool renewIdOnLoad = false);

    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    // The base copy and the delay, with a fresh id.
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    // The event-log block with the id, the name and the delay; null when no such block is
    // registered with the execution-type factory.
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    bool HasFlippedPicture() const override { return false; }
    const IOperatorProperties& Properties() const override;

    // The property rule: not >= 0 reports 28702, above 28,800,000 ms 28723; else truncated.
    PropertyApplyResult ApplyTriggerDelay(double value);

    uint32_t GetUniqueId() const { return m_uniqueId; }
    uint32_t GetTriggerDelayMs() const { return m_triggerDelayMs; }
    void SetTriggerDelayMs(uint32_t ms) { m_triggerDelayMs = ms; }

private:
    uint32_t m_uniqueId;
    uint32_t m_triggerDelayMs = kDefaultDelayMs;
    bool m_renewIdOnLoad;
};

#pragma once

#include "schema/DisplayOperation.h"
#include "schema/SchemaFileRules.h"

#include <cstdint>
#include <span>
#include <string>

class CArchive;

// The delay's table: one row for both kinds.
std::span<const OperatorDescriptor> DelayOperatorDescriptors();

// The delay element: its output follows its input a number of loop samples later. It comes in an
// analog and a digital kind (its pin signal type) and is drawn reversed, the input on the right and
// the output on the left. Feedback loops through a delay are allowed.
class CDisplayDelay : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = SchemaFileRules::kDelayTypeCode;
    static constexpr float kDefaultMultiple = 1.0f;
    static constexpr int kMinMultiple = 1;
    static constexpr int kMaxMultiple = 100;

    // pinSignalType: SIGNAL_ANALOG or SIGNAL_DIGITAL; the file reader passes 0 and the stored
    // fields supply it.
    explicit CDisplayDelay(uint16_t pinSignalType);

    // Two words per delayed sample and three of its own.
    int GetMemorySize() const override;
    void Serialize(CArchive& ar) override;
    // A delay of the truncated multiple of samples, with the initial output.
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    // Files before version 100 stored the delay in seconds: it becomes the number of loop samples,
    // truncated and kept within 1..100. A loop time of 0 cannot convert anything and leaves one
    // sample.
    void ConvertDelayFromSeconds(uint32_t loopTimeMs) override;
    bool BreaksAlgebraicLoop() const override { return true; }

    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    float GetDelayMultiple() const { return m_delayMultiple; }
    void SetDelayMultiple(float multiple) { m_delayMultiple = multiple; }
    // The multiple as the whole number of samples the controller uses (truncated).
    int GetDelayScans() const;
    // The property rule for a typed-in multiple: truncated to an integer; outside 1..100 reports
    // 28718 and is invalid (nothing stored); else stores it.
    PropertyApplyResult ApplyDelayMultiple(double value);

    // "Object name", "Time delay multiple" and the initial output: "Initial condition" (analog)
    // or "Initial state" (digital, drop list "Low", "High"). An invalid multiple leaves the
    // initial value taken.
    const IOperatorProperties& Properties() const override;

    // Sets the operator's pin signal type and that of both its pins.
    void SetPinSignalType(uint16_t pinSignalType) override;
    bool IsDigital() const { return m_pinSignalType == SIGNAL_DIGITAL; }

private:
    float InitialOutput() const { return m_initialValues.empty() ? 0.0f : m_initialValues[0]; }
    PropertyApplyResult SetInitialOutput(float value);

    float m_delayMultiple = kDefaultMultiple;
};

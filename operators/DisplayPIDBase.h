#pragma once

#include "operators/CheckedFieldsOperation.h"
#include "operators/DisplayFixedPinOperation.h"

#include <cstdint>
#include <span>

class CArchive;

// The fields of the PID, PI and PD operators that the property dialog checks together.
struct PIDOperatorFields
{
    bool amPanelAccess = true;
    bool directActing = false;
    bool bumpless = true;
    bool derivOnMeasure = true;
    float outMin = 0.0f;
    float outMax = 100.0f;
    float manualIncrement = 1.0f;
    float manualResetTime = 0.5f; // minutes
    float alpha = 0.1f;
    bool useAlphanumerics = true;
    int32_t digits = 2;
    bool operator==(const PIDOperatorFields&) const = default;
};

// The PID, PI and PD operators: one execution block (the PID controller), different visible
// inputs. The controller is an entry of the front panel's A/M menu when its panel access is set.
class CDisplayPIDBase : public CCheckedFieldsOperation<CDisplayFixedPinOperation, PIDOperatorFields>
{
public:
    static constexpr int kMaxDigits = 20;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    bool IsAMMenuCandidate() const override { return m_fields.amPanelAccess; }

    // The PI controller has no derivative properties.
    bool HasDerivativeProperties() const { return m_hasDerivative; }

    // Checks and stores what the dialog typed (see CheckedPropertyTable).
    PropertyApplyResult CommitTypedFields();

protected:
    CDisplayPIDBase(const OperatorDescriptor& descriptor, std::span<const FixedPin> pins,
                    const char* defaultName, bool hasDerivative);

private:
    bool m_hasDerivative;
};

// The pins of the three: set point and process value on the left, gain, rate time and reset
// time on the bottom; the output and the digital A/M state on the right. The PI hides the rate
// time, the PD the reset time.
class CDisplayPIDControl : public CDisplayPIDBase
{
public:
    static constexpr int kTypeCode = 8224;
    CDisplayPIDControl();
};

class CDisplayPIControl : public CDisplayPIDBase
{
public:
    static constexpr int kTypeCode = 8225;
    CDisplayPIControl();
};

class CDisplayPDControl : public CDisplayPIDBase
{
public:
    static constexpr int kTypeCode = 8226;
    CDisplayPDControl();
};

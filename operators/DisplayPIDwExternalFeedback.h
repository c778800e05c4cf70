#pragma once

#include "operators/CheckedFieldsOperation.h"
#include "operators/DisplayFixedPinOperation.h"

class CArchive;

struct PIDwExternalFeedbackFields
{
    bool directActing = false;
    bool derivOnMeasure = true;
    float outMin = 0.0f;
    float outMax = 100.0f;
    float alpha = 0.1f;
    bool operator==(const PIDwExternalFeedbackFields&) const = default;
};

// The PID controller with external feedback: set point, process value, external feedback and
// the digital track command on the left; gain, rate time and reset time on the bottom.
class CDisplayPIDwExternalFeedback
    : public CCheckedFieldsOperation<CDisplayFixedPinOperation, PIDwExternalFeedbackFields>
{
public:
    static constexpr int kTypeCode = 8229;

    CDisplayPIDwExternalFeedback();

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    // Checks and stores what the dialog typed (see CheckedPropertyTable).
    PropertyApplyResult CommitTypedFields();
};

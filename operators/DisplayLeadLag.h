#pragma once

#include "operators/CheckedFieldsOperation.h"
#include "operators/DisplayFixedPinOperation.h"

class CArchive;

struct LeadLagFields
{
    float outMin = 0.0f;
    float outMax = 100.0f;
    bool operator==(const LeadLagFields&) const = default;
};

// The lead-lag controller: signal and the digital enable on the left; gain, lead time and lag
// time on the bottom; its only own fields are the output range.
class CDisplayLeadLag : public CCheckedFieldsOperation<CDisplayFixedPinOperation, LeadLagFields>
{
public:
    static constexpr int kTypeCode = 8227;

    CDisplayLeadLag();

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    // Checks and stores what the dialog typed (see CheckedPropertyTable).
    PropertyApplyResult CommitTypedFields();
};

#pragma once

#include "operators/DisplayFixedPinOperation.h"

class CArchive;

// The lead-lag controller: signal and the digital enable on the left; gain, lead time and lag
// time on the bottom; its only own fields are the output range.
class CDisplayLeadLag : public CDisplayFixedPinOperation
{
public:
    static constexpr int kTypeCode = 8227;

    struct Fields
    {
        float outMin = 0.0f;
        float outMax = 100.0f;
        bool operator==(const Fields&) const = default;
    };

    CDisplayLeadLag();

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;

    const Fields& GetFields() const { return m_fields; }
    void SetFields(const Fields& fields) { m_fields = fields; }

    Fields CurrentFields() const { return m_fields; }
    Fields& TypedFields() { return m_typed; }
    PropertyApplyResult CommitTypedFields();

private:
    Fields m_fields;
    Fields m_typed;
};

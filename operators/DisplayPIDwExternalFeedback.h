#pragma once

#include "operators/DisplayFixedPinOperation.h"

class CArchive;

// The PID controller with external feedback: set point, process value, external feedback and
// the digital track command on the left; gain, rate time and reset time on the bottom.
class CDisplayPIDwExternalFeedback : public CDisplayFixedPinOperation
{
public:
    static constexpr int kTypeCode = 8229;

    struct Fields
    {
        bool directActing = false;
        bool derivOnMeasure = true;
        float outMin = 0.0f;
        float outMax = 100.0f;
        float alpha = 0.1f;
        bool operator==(const Fields&) const = default;
    };

    CDisplayPIDwExternalFeedback();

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

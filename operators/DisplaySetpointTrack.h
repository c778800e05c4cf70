#pragma once

#include "operators/CheckedFieldsOperation.h"
#include "operators/DisplayFixedPinOperation.h"

class CArchive;

struct SetpointTrackFields
{
    float initialValue = 1.0f; // kept in the operator's initial-value list
    int32_t access = 0;        // 0 none, 1 operator level, 2 engineer level
    float minimum = 0.0f;
    float maximum = 100.0f;
    float increment = 1.0f;
    int32_t digits = 2;
    bool operator==(const SetpointTrackFields&) const = default;
};

// The set-point tracking companion: the value to track and the digital track command on the
// left, the set point on the right. It cannot rotate. With front-panel access it is an entry of
// the SET menu, and after a simulator memory load it takes its block's value as its initial value.
class CDisplaySetpointTrack : public CCheckedFieldsOperation<CDisplayFixedPinOperation, SetpointTrackFields>
{
public:
    static constexpr int kTypeCode = 8228;
    static constexpr int kMaxDigits = 20;
    static constexpr int32_t kEngineerLevel = 2;

    CDisplaySetpointTrack();

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    const IOperatorProperties& Properties() const override;
    bool CanRotatePins() const override { return false; }
    bool HasFlippedPicture() const override { return false; }
    bool IsSetMenuCandidate() const override { return m_fields.access > 0; }
    void ReadBackSimValue() override;

    // The initial value lives in the operator's initial-value list.
    Fields GetFields() const { return CurrentFields(); }
    void SetFields(const Fields& fields);

    Fields CurrentFields() const;
    // Checks and stores what the dialog typed (see CheckedPropertyTable).
    PropertyApplyResult CommitTypedFields();
};

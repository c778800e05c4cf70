#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>

// The min/max selector: the lowest or the highest of 2 to 6 analog inputs.
class CDisplaySigSelect : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8308;
    static constexpr uint32_t kInsertedInputs = 2;

    explicit CDisplaySigSelect(uint32_t inputs = kInsertedInputs);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    // "Object name", "Signal select" and "Number of inputs".
    const IOperatorProperties& Properties() const override;
    // "HIGH" or "LOW" inside the triangle.
    void DrawExtras(DrawContext& dc, CPoint scrollOrigin) override;

    bool GetSelectHigh() const { return m_selectHigh; }
    void SetSelectHigh(bool high) { m_selectHigh = high; }
    // The property rule for a typed-in number of inputs: truncated; the current count changes
    // nothing; outside 2..6 reports 28697; a refused change (an input wired: 28698) is invalid.
    PropertyApplyResult ApplyInputCount(double value);

private:
    bool m_selectHigh = true;
};

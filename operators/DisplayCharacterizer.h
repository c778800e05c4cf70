#pragma once

#include "schema/DisplayOperation.h"

#include <array>
#include <string>

// A piecewise-linear curve through 21 breakpoints with ascending x. Each breakpoint is edited as
// one text "x, y".
class CDisplayCharacterizer : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8241;
    static constexpr size_t kPoints = 21;
    static constexpr int kNotSequentialMessage = 28695;

    CDisplayCharacterizer();
    void Serialize(CArchive& ar) override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    // The name, then one text per breakpoint; the breakpoints are applied together.
    const IOperatorProperties& Properties() const override;

    // The dialog's text of a breakpoint: x and y with 6 significant digits.
    std::string PointText(size_t index) const;
    // Splits at the first comma into x and y, each by its leading number; without a comma both
    // take the one value.
    static std::pair<float, float> ParsePointText(const std::string& text);

    std::array<float, kPoints> m_pointX{};
    std::array<float, kPoints> m_pointY{};
};

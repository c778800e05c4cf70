/*
 * Holds one high-or-low flag on top of the base operator and carries it through archiving,
 * copying, property editing and drawing. The property table is the way in for edits: its rows
 * receive the operator as an argument, store the flag directly and send a new input count through
 * ApplyInputCount. That method filters the number first and then leaves the final decision to the
 * base's SetInputCount.
 */
#include "operators/DisplaySigSelect.h"

#include "operators/GeneralOperators.h"
#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

namespace {
constexpr int kPinCountRangeMessage = 28697;
constexpr uint32_t kMinInputs = 2;
constexpr uint32_t kMaxInputs = 6;
// Built from the same two constants that ApplyInputCount checks, so the stated range and the
// enforced one move together. The operator's row in the family table repeats 2 and 6 as plain
// numbers and has to follow any change here.
constexpr PropertyLimits kSelectInputCountLimits = property_limits::WholeBetween(kMinInputs, kMaxInputs);
// The system's 6-point label, raised to the 10 pixels every operator label takes for legibility.
constexpr int kSelectLabelHeight = 10;

const std::vector<std::string> kSelectChoices{"Low Signal", "High Signal"};
} // namespace

CDisplaySigSelect::CDisplaySigSelect(uint32_t inputs)
    : CDisplayOperation(GeneralOperatorRow(kTypeCode), inputs)
{
}

void CDisplaySigSelect::Serialize(CArchive& ar)
{
    // The base part comes first in both directions and the flag follows as one 32-bit word;
    // another order or width would misread archives already written.
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteU32(m_selectHigh ? 1 : 0);
    else
        m_selectHigh = ar.ReadU32() != 0;
}

CDisplayOperation& CDisplaySigSelect::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // A source of another class gives only its base part, and the flag here keeps its present
    // value.
    if (const auto* same = dynamic_cast<const CDisplaySigSelect*>(&other))
        m_selectHigh = same->m_selectHigh;
    return *this;
}

PropertyApplyResult CDisplaySigSelect::ApplyInputCount(double value)
{
    const int32_t count = FloatToInt32(value);
    // Compared after the conversion, so 3.7 typed on a three-input operator becomes 3 and counts
    // as unchanged.
    if (count == static_cast<int32_t>(m_inputCount))
        return PropertyApplyResult::unchanged;
    // The bounds are cast to signed so that -1 compares as below 2 and not as a huge unsigned
    // number.
    if (count < static_cast<int32_t>(kMinInputs) || count > static_cast<int32_t>(kMaxInputs)) {
        ReportErrorById(kPinCountRangeMessage);
        return PropertyApplyResult::invalid;
    }
    // A wired input refuses the change and reports 28698 itself.
    return SetInputCount(static_cast<uint32_t>(count)) ? PropertyApplyResult::changed
                                                       : PropertyApplyResult::invalid;
}

const IOperatorProperties& CDisplaySigSelect::Properties() const
{
    using Row = OperatorProperty<CDisplaySigSelect>;
    // Built on the first call and shared by all selectors, which works because the lambdas capture
    // nothing.
    static const OperatorPropertyTable<CDisplaySigSelect> table{
        NameProperty<CDisplaySigSelect>(),
        Row{.kind = PropertyKind::choice,
            .label = "Signal select",
            .listing = "Signal select:  ",
            .getIndex = [](const CDisplaySigSelect& op) { return op.m_selectHigh ? 1 : 0; },
            .setIndex = [](CDisplaySigSelect& op,
                           int index) { return StoreIfDifferent(op.m_selectHigh, index > 0); },
            .choices = [](const CDisplaySigSelect&) { return kSelectChoices; }},
        Row{.kind = PropertyKind::number,
            .label = "Number of inputs",
            .listing = "Number of inputs:  ",
            .precision = 0,
            .getNumber = [](const CDisplaySigSelect& op) { return static_cast<double>(op.m_inputCount); },
            .setNumber = [](CDisplaySigSelect& op, double value) { return op.ApplyInputCount(value); },
            .limits = &kSelectInputCountLimits},
    };
    return table;
}

void CDisplaySigSelect::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    CRect r = OutlineRect();
    r.Offset(-scrollOrigin.x, -scrollOrigin.y);
    const bool inputsOnRight = !m_pins.empty() && m_pins[0].m_side == SIDE_RIGHT;
    const int32_t middle = r.top + r.Height() / 2;
    // The text box is centred on the outline: with a top of 100 and a height of 41, middle is 120
    // and the box runs from 115 to 125. The left inset grows from 3 to 13 when the first pin
    // stands on the right.
    const CRect text{r.left + (inputsOnRight ? 13 : 3), middle - kSelectLabelHeight / 2, r.right - 3,
                     middle - kSelectLabelHeight / 2 + kSelectLabelHeight};
    dc.SetFont("Small Fonts", kSelectLabelHeight);
    dc.SetTextColour(kBlackColour);
    dc.DrawText(m_selectHigh ? "HIGH" : "LOW", text, TextAlign::left);
}

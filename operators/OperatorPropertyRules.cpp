/*
 * Applies typed property values to operator fields: a value is tested first and stored only if it
 * passes, so a refused one reports a message and leaves the field as it was. The result tells the
 * caller whether something changed. AdoptSimBlock separately prepares a new execution block.
 */
#include "operators/OperatorPropertyRules.h"

#include "platform/Reporting.h"
#include "simulation/ExecBlock.h"

namespace property_rules {

PropertyApplyResult StoreFloat(float& field, double value)
{
    return StoreIfDifferent(field, static_cast<float>(value));
}

PropertyApplyResult StoreNonNegative(float& field, double value, int negativeMessage)
{
    if (!kNonNegativeLimits.MeetsLower(value)) {
        ReportErrorById(negativeMessage);
        return PropertyApplyResult::invalid;
    }
    return StoreFloat(field, value);
}

PropertyApplyResult StoreTimeSec(float& field, double value, int negativeMessage)
{
    if (!kTimeSecLimits.MeetsLower(value)) {
        ReportErrorById(negativeMessage);
        return PropertyApplyResult::invalid;
    }
    if (!kTimeSecLimits.MeetsUpper(value)) {
        ReportErrorById(kTimeTooLongMessage);
        return PropertyApplyResult::invalid;
    }
    return StoreFloat(field, value);
}

PropertyApplyResult StoreOrderedPair(float& low, float& high, double lowValue, double highValue)
{
    // Both bounds are narrowed before the comparison, so the test sees what will be stored:
    // 1.00000001 and 1.0 both become 1.0f and pass as equal.
    const auto lo = static_cast<float>(lowValue);
    const auto hi = static_cast<float>(highValue);
    // Written as a negated >= so that a NaN in either bound is refused too.
    if (!(hi >= lo)) {
        ReportErrorById(kMinAboveMaxMessage);
        return PropertyApplyResult::invalid;
    }
    return Combine(StoreIfDifferent(low, lo), StoreIfDifferent(high, hi));
}

PropertyApplyResult StorePinShown(PinRecord& pin, bool shown)
{
    if (pin.IsVisible() == shown)
        return PropertyApplyResult::unchanged;
    if (!shown && pin.m_link != nullptr) {
        ReportErrorById(kConnectedPinHiddenMessage);
        return PropertyApplyResult::invalid;
    }
    pin.m_visible = shown ? 1 : 0;
    return PropertyApplyResult::changed;
}

std::unique_ptr<CExecBlock> AdoptSimBlock(CDisplayOperation& op, std::unique_ptr<CExecBlock> block)
{
    // The block's output count drives the loop: three outputs with the single value 1.0 start at
    // 1, 0 and 0, and surplus values are ignored.
    const std::vector<float>& initial = op.InitialValues();
    for (uint32_t j = 0; j < block->GetOutputCount(); ++j)
        block->SetInitialValue(j < initial.size() ? initial[j] : 0.0f, j);
    // The operator gets a plain pointer while ownership goes back to the caller, so the pointer is
    // good only as long as the caller keeps the block.
    op.SetExecBlock(block.get());
    return block;
}

const std::vector<std::string>& LowHighChoices()
{
    static const std::vector<std::string> choices{"Low", "High"};
    return choices;
}

} // namespace property_rules

#pragma once

#include "schema/OperatorProperties.h"

#include <memory>
#include <string>
#include <vector>

class CExecBlock;

// Property rules and rows that several operator families share: plain numbers, ordered pairs,
// time limits, the initial state and optional pins.
namespace property_rules {

inline constexpr int kMinAboveMaxMessage = 28691;
inline constexpr int kDeadbandNegativeMessage = 28701;
inline constexpr int kTimeNegativeMessage = 28702;
inline constexpr int kRateNegativeMessage = 28704;
inline constexpr int kHysteresisNegativeMessage = 28708;
inline constexpr int kTimeTooLongMessage = 28723;
inline constexpr int kConnectedPinHiddenMessage = 28725;
// Time properties in seconds stop at 8 hours.
inline constexpr double kMaxTimeSec = 28'800.0;
inline constexpr PropertyLimits kTimeSecLimits = property_limits::Between(0.0, kMaxTimeSec, "s");
inline constexpr PropertyLimits kNonNegativeLimits = property_limits::AtLeast(0.0);

// Stores the value as a single; another value is a change.
PropertyApplyResult StoreFloat(float& field, double value);
// Not >= 0 (NaN included) reports the message and leaves the field (kNonNegativeLimits).
PropertyApplyResult StoreNonNegative(float& field, double value, int negativeMessage);
// As above, and above 8 hours reports 28723 (kTimeSecLimits).
PropertyApplyResult StoreTimeSec(float& field, double value, int negativeMessage);
// high must be >= low, else 28691 and neither changes.
PropertyApplyResult StoreOrderedPair(float& low, float& high, double lowValue, double highValue);
// Shows or hides an optional pin; hiding a connected pin reports 28725 and keeps it shown.
PropertyApplyResult StorePinShown(PinRecord& pin, bool shown);

// Gives a new execution block the operator's initial output values and remembers it as the
// operator's block; returns it for the compiled schema.
std::unique_ptr<CExecBlock> AdoptSimBlock(CDisplayOperation& op, std::unique_ptr<CExecBlock> block);

const std::vector<std::string>& LowHighChoices();

} // namespace property_rules

// A number row kept in a float field, applied through one of the rules above.
template <class Op, float Op::*field,
          PropertyApplyResult (*apply)(float&, double) = &property_rules::StoreFloat>
OperatorProperty<Op> FloatProperty(const char* label, const char* listing, int precision = 6)
{
    return {.kind = PropertyKind::number,
            .label = label,
            .listing = listing,
            .precision = precision,
            .getNumber = [](const Op& op) { return static_cast<double>(op.*field); },
            .setNumber = [](Op& op, double value) { return apply(op.*field, value); },
            // A plain store takes any number; a checking rule's row names its limits (Limited).
            .limits = apply == &property_rules::StoreFloat ? &kAnyNumberLimits : nullptr};
}

// Two float fields applied together as a lower and an upper bound (28691 when reversed).
template <class Op, float Op::*low, float Op::*high>
OperatorProperty<Op> OrderedPairProperty(const char* lowLabel, const char* lowListing, const char* highLabel,
                                         const char* highListing)
{
    return {.kind = PropertyKind::range,
            .label = lowLabel,
            .listing = lowListing,
            .upperLabel = highLabel,
            .upperListing = highListing,
            .getNumber = [](const Op& op) { return static_cast<double>(op.*low); },
            .getUpper = [](const Op& op) { return static_cast<double>(op.*high); },
            .setRange =
                [](Op& op, double lower, double upper) {
                    return property_rules::StoreOrderedPair(op.*low, op.*high, lower, upper);
                },
            .limits = &kRangeMinimumLimits,
            .upperLimits = &kRangeMaximumLimits};
}

// "Initial state": the first output's initial value as the drop list "Low" (0.0) or "High" (1.0).
template <class Op> OperatorProperty<Op> InitialStateProperty()
{
    return {
        .kind = PropertyKind::choice,
        .label = "Initial state",
        .listing = "Initial state:  ",
        .getIndex =
            [](const Op& op) { return !op.InitialValues().empty() && op.InitialValues()[0] != 0.0f ? 1 : 0; },
        .setIndex =
            [](Op& op, int index) {
                std::vector<float>& values = op.InitialValues();
                if (values.empty())
                    values.push_back(0.0f);
                values[0] = index == 1 ? 1.0f : 0.0f;
                return PropertyApplyResult::changed;
            },
        .choices = [](const Op&) { return property_rules::LowHighChoices(); }};
}

// A check box that shows or hides the optional input at position pin.
template <class Op, size_t pin> OperatorProperty<Op> PinShownProperty(const char* label, const char* listing)
{
    return {
        .kind = PropertyKind::check,
        .label = label,
        .listing = listing,
        .getIndex = [](const Op& op) { return pin < op.Pins().size() && op.Pins()[pin].IsVisible() ? 1 : 0; },
        .setIndex =
            [](Op& op, int value) {
                return pin < op.Pins().size() ? property_rules::StorePinShown(op.Pins()[pin], value != 0)
                                              : PropertyApplyResult::unchanged;
            }};
}

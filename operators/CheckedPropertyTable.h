#pragma once

#include "operators/ControlMessages.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// The properties of a class whose apply step checks several values together and in a fixed
// order (a range before the increment that must fit in it, an early end on some refusals). The
// dialog rows only collect the typed values; the operator's commit then checks and stores them in
// its own order. Op provides:
//   Fields CurrentFields() const;            the values as they are
//   Fields& TypedFields();                   where the rows put what was typed
//   PropertyApplyResult CommitTypedFields(); checks and stores the typed values
template <class Op> class CheckedPropertyTable final : public IOperatorProperties
{
public:
    CheckedPropertyTable(std::initializer_list<OperatorProperty<Op>> rows) : m_table(rows) {}
    // Rows joined from groups that several classes share.
    explicit CheckedPropertyTable(std::vector<OperatorProperty<Op>> rows) : m_table(std::move(rows)) {}

    PropertyList Build(const CDisplayOperation& op) const override { return m_table.Build(op); }
    std::vector<std::string> Listing(const CDisplayOperation& op) const override
    {
        return m_table.Listing(op);
    }

    std::vector<const PropertyLimits*> ControlLimits(const CDisplayOperation& op) const override
    {
        return m_table.ControlLimits(op);
    }

    PropertyApplyResult Apply(CDisplayOperation& base, PropertyList& list) const override
    {
        Op& op = static_cast<Op&>(base);
        op.TypedFields() = op.CurrentFields();
        const PropertyApplyResult rows = m_table.Apply(op, list);
        return Combine(rows, op.CommitTypedFields());
    }

private:
    OperatorPropertyTable<Op> m_table;
};

// A number row of a checked field (float or int; an int takes the typed number truncated and
// saturated).
template <class Op, auto member>
OperatorProperty<Op> CheckedNumber(const char* label, const char* listing, int precision = 6)
{
    return {.kind = PropertyKind::number,
            .label = label,
            .listing = listing,
            .precision = precision,
            .getNumber = [](const Op& op) { return static_cast<double>(op.CurrentFields().*member); },
            .setNumber =
                [](Op& op, double value) {
                    auto& field = op.TypedFields().*member;
                    using T = std::remove_reference_t<decltype(field)>;
                    if constexpr (std::is_integral_v<T>)
                        field = FloatToInt<T>(value);
                    else
                        field = static_cast<T>(value);
                    return PropertyApplyResult::unchanged;
                }};
}

// A check-box row of a checked flag.
template <class Op, auto member> OperatorProperty<Op> CheckedFlag(const char* label, const char* listing)
{
    return {.kind = PropertyKind::check,
            .label = label,
            .listing = listing,
            .getIndex = [](const Op& op) { return (op.CurrentFields().*member) ? 1 : 0; },
            .setIndex =
                [](Op& op, int value) {
                    op.TypedFields().*member = value != 0;
                    return PropertyApplyResult::unchanged;
                }};
}

// Stores a value that passed its check; a different value is a change.
template <class T> void StoreChecked(T& field, const T& value, PropertyApplyResult& result)
{
    if (field == value)
        return;
    field = value;
    result = Combine(result, PropertyApplyResult::changed);
}

// Stores a typed minimum and maximum together; a maximum below the minimum refuses both (28691,
// "Minimum value is greater than maximum value") and returns false.
inline bool CommitRange(float& minimum, float& maximum, float typedMin, float typedMax,
                        PropertyApplyResult& result)
{
    if (typedMax < typedMin) {
        ReportErrorById(control_messages::kMinAboveMax);
        return false;
    }
    StoreChecked(minimum, typedMin, result);
    StoreChecked(maximum, typedMax, result);
    return true;
}

// The significant digits a controller block shows.
inline constexpr PropertyLimits kDigitsLimits = property_limits::WholeBetween(0, 20);

// The derivative filter's alpha of the PID blocks.
inline constexpr PropertyLimits kAlphaLimits = property_limits::AtLeast(0.0);

// Stores typed display digits within 0 to 20; outside reports 28714 ("Number of significant digits
// must be in range: 0-20") and returns false: the classes end their checks there.
inline bool CommitDigits(int32_t& digits, int32_t typed, PropertyApplyResult& result)
{
    if (!kDigitsLimits.Admits(typed)) {
        ReportErrorById(control_messages::kDigitsOutOfRange);
        return false;
    }
    StoreChecked(digits, typed, result);
    return true;
}

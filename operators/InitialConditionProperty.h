#pragma once

#include "schema/OperatorProperties.h"

// The initial value of output 0 (0.0 when a damaged object has none).
inline float InitialCondition(const CDisplayOperation& op)
{
    return op.InitialValues().empty() ? 0.0f : op.InitialValues()[0];
}

// The number row of the initial value of output 0, taken as typed.
template <class Op> OperatorProperty<Op> InitialConditionProperty(const char* label, const char* listing)
{
    return {.kind = PropertyKind::number,
            .label = label,
            .listing = listing,
            .getNumber = [](const Op& op) { return static_cast<double>(InitialCondition(op)); },
            .setNumber =
                [](Op& op, double value) {
                    auto& values = op.InitialValues();
                    if (values.empty())
                        values.push_back(0.0f);
                    return StoreIfDifferent(values[0], static_cast<float>(value));
                },
            .limits = &kAnyNumberLimits};
}

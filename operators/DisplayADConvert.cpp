/*
 * Implements an operator with one analog input, one digital output and a single float limit. The
 * base lays out the pins and this code then sets their signal types, while Serialize, CopyFrom and
 * the property row carry the limit.
 */
#include "operators/DisplayADConvert.h"

#include "operators/GeneralOperators.h"
#include "operators/GeneralPinLayout.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

namespace {
constexpr int kLimitNotPositiveMessage = 28705;
}

CDisplayADConvert::CDisplayADConvert() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 1) {}

int CDisplayADConvert::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    // Must follow the base call, which lays out the pin. Index 0 is the single input.
    general_pins::Retype(m_pins, 0, 1, SIGNAL_ANALOG);
    return n;
}

int CDisplayADConvert::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    // The output comes after the one input, hence index 1.
    general_pins::Retype(m_pins, 1, 1, SIGNAL_DIGITAL);
    return n;
}

void CDisplayADConvert::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteFloat(m_limit);
    else
        m_limit = ar.ReadFloat();
}

CDisplayOperation& CDisplayADConvert::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CDisplayADConvert*>(&other))
        m_limit = same->m_limit;
    return *this;
}

namespace {
// The property row points to this, and the setter reads its lower bound from it, so both use one
// limit.
constexpr PropertyLimits kConversionLimitLimits = property_limits::AtLeast(0.0);
} // namespace

const IOperatorProperties& CDisplayADConvert::Properties() const
{
    using Row = OperatorProperty<CDisplayADConvert>;
    static const OperatorPropertyTable<CDisplayADConvert> table{
        NameProperty<CDisplayADConvert>(),
        Row{.kind = PropertyKind::number,
            .label = "Conversion limit Z",
            .listing = "Conversion limit Z: ",
            .precision = 6,
            .getNumber = [](const CDisplayADConvert& op) { return static_cast<double>(op.m_limit); },
            .setNumber =
                [](CDisplayADConvert& op, double value) {
                    // Zero is accepted and only values below it are refused: -0.5 reports the
                    // message and leaves the limit unchanged.
                    if (value < kConversionLimitLimits.lower) {
                        ReportErrorById(kLimitNotPositiveMessage);
                        return PropertyApplyResult::invalid;
                    }
                    // Narrowed before the comparison, so an entered 0.01 matches the stored
                    // default 0.01f; as doubles the two would differ.
                    return StoreIfDifferent(op.m_limit, static_cast<float>(value));
                },
            .limits = &kConversionLimitLimits},
    };
    return table;
}

#include "operators/BinaryConversionOperators.h"

#include "operators/GeneralOperators.h"
#include "operators/GeneralPinLayout.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

namespace {
constexpr int kMinAboveMaxMessage = 28691;
// Files before this version hold four obsolete bytes ahead of the decimal-to-binary range.
constexpr uint32_t kFirstVersionWithoutPadding = 198;

// The rule both conversions share.
PropertyApplyResult ApplyBinaryRange(float& minimum, float& maximum, double newMin, double newMax)
{
    if (newMax < newMin) {
        ReportErrorById(kMinAboveMaxMessage);
        return PropertyApplyResult::invalid;
    }
    const PropertyApplyResult a = StoreIfDifferent(minimum, static_cast<float>(newMin));
    return Combine(a, StoreIfDifferent(maximum, static_cast<float>(newMax)));
}

void SerializeBinaryRange(CArchive& ar, float& minimum, float& maximum)
{
    if (ar.IsStoring()) {
        ar.WriteFloat(minimum);
        ar.WriteFloat(maximum);
        return;
    }
    const float readMin = ar.ReadFloat();
    const float readMax = ar.ReadFloat();
    minimum = readMin;
    maximum = readMax;
}

// "Object name", "Minimum (0) value" and "Maximum (255) value", applied together.
template <class Op> const IOperatorProperties& BinaryRangeProperties()
{
    using Row = OperatorProperty<Op>;
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        Row{.kind = PropertyKind::range,
            .label = "Minimum (0) value",
            .listing = "Minimum (0) value:  ",
            .precision = 6,
            .upperLabel = "Maximum (255) value",
            .upperListing = "Maximum (255) value:  ",
            .getNumber = [](const Op& op) { return static_cast<double>(op.GetMinimum()); },
            .getUpper = [](const Op& op) { return static_cast<double>(op.GetMaximum()); },
            .setRange = [](Op& op, double lower, double upper) { return op.ApplyRange(lower, upper); }},
    };
    return table;
}
} // namespace

CDisplayDecimalToBinary::CDisplayDecimalToBinary() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 1) {}

int CDisplayDecimalToBinary::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    general_pins::Retype(m_pins, 0, 1, SIGNAL_ANALOG);
    return n;
}

void CDisplayDecimalToBinary::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsLoading() && ar.GetObjectSchema() < kFirstVersionWithoutPadding)
        ar.ReadU32();
    SerializeBinaryRange(ar, m_minimum, m_maximum);
}

CDisplayOperation& CDisplayDecimalToBinary::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CDisplayDecimalToBinary*>(&other)) {
        m_minimum = same->m_minimum;
        m_maximum = same->m_maximum;
    }
    return *this;
}

const IOperatorProperties& CDisplayDecimalToBinary::Properties() const
{
    return BinaryRangeProperties<CDisplayDecimalToBinary>();
}

PropertyApplyResult CDisplayDecimalToBinary::ApplyRange(double minimum, double maximum)
{
    return ApplyBinaryRange(m_minimum, m_maximum, minimum, maximum);
}

CDisplayBinaryToDecimal::CDisplayBinaryToDecimal() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 8) {}

int CDisplayBinaryToDecimal::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    const CRect& b = m_bounds;
    const int64_t height = int64_t{b.bottom} - b.top;
    for (size_t i = 0; i < m_inputCount && i < m_pins.size(); ++i)
        m_pins[i].m_y = static_cast<int32_t>(b.top + height * static_cast<int64_t>(i + 1) / 9);
    return n;
}

int CDisplayBinaryToDecimal::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    general_pins::Retype(m_pins, m_inputCount, 1, SIGNAL_ANALOG);
    return n;
}

void CDisplayBinaryToDecimal::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    SerializeBinaryRange(ar, m_minimum, m_maximum);
}

CDisplayOperation& CDisplayBinaryToDecimal::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CDisplayBinaryToDecimal*>(&other)) {
        m_minimum = same->m_minimum;
        m_maximum = same->m_maximum;
    }
    return *this;
}

const IOperatorProperties& CDisplayBinaryToDecimal::Properties() const
{
    return BinaryRangeProperties<CDisplayBinaryToDecimal>();
}

PropertyApplyResult CDisplayBinaryToDecimal::ApplyRange(double minimum, double maximum)
{
    return ApplyBinaryRange(m_minimum, m_maximum, minimum, maximum);
}

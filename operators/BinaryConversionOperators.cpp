/*
 * Implements the two conversions between an analog value and eight bits as drawn operators. The
 * common base stores, copies and edits the minimum and maximum, while the derived classes choose
 * the pin counts and adjust the pins. Their layout overrides run the base layout first and then
 * change the pins it has placed.
 */
#include "operators/BinaryConversionOperators.h"

#include "operators/GeneralOperators.h"
#include "operators/GeneralPinLayout.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

namespace {
constexpr int kMinAboveMaxMessage = 28691;
constexpr uint32_t kFirstVersionWithoutPadding = 198;
} // namespace

void CDisplayBitRangeOperation::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteFloat(m_minimum);
        ar.WriteFloat(m_maximum);
        return;
    }
    // The unused value must still be consumed, or the minimum would be read from it and every
    // later field would shift by four bytes.
    if (m_paddedInOldFiles && ar.GetObjectSchema() < kFirstVersionWithoutPadding)
        ar.ReadU32();
    const float minimum = ar.ReadFloat();
    const float maximum = ar.ReadFloat();
    // Assigned only after both reads, so a read that throws leaves the previous range whole.
    m_minimum = minimum;
    m_maximum = maximum;
}

CDisplayOperation& CDisplayBitRangeOperation::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // The cast is to the common base, so the range also carries over between the two conversion
    // classes; for another operator only the base part is copied.
    if (const auto* same = dynamic_cast<const CDisplayBitRangeOperation*>(&other)) {
        m_minimum = same->m_minimum;
        m_maximum = same->m_maximum;
    }
    return *this;
}

PropertyApplyResult CDisplayBitRangeOperation::ApplyRange(double minimum, double maximum)
{
    // Equal bounds pass. The test comes before either store, so a refused pair leaves both fields
    // as they were.
    if (maximum < minimum) {
        ReportErrorById(kMinAboveMaxMessage);
        return PropertyApplyResult::invalid;
    }
    const PropertyApplyResult a = StoreIfDifferent(m_minimum, static_cast<float>(minimum));
    return Combine(a, StoreIfDifferent(m_maximum, static_cast<float>(maximum)));
}

const IOperatorProperties& CDisplayBitRangeOperation::Properties() const
{
    using Op = CDisplayBitRangeOperation;
    using Row = OperatorProperty<Op>;
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        Row{.kind = PropertyKind::range,
            .label = "Minimum (0) value",
            .listing = "Minimum (0) value:  ",
            .precision = 6,
            .upperLabel = "Maximum (255) value",
            .upperListing = "Maximum (255) value:  ",
            .getNumber = [](const Op& op) { return static_cast<double>(op.m_minimum); },
            .getUpper = [](const Op& op) { return static_cast<double>(op.m_maximum); },
            .setRange = [](Op& op, double lower, double upper) { return op.ApplyRange(lower, upper); },
            .limits = &kRangeMinimumLimits,
            .upperLimits = &kRangeMaximumLimits},
    };
    return table;
}

CDisplayDecimalToBinary::CDisplayDecimalToBinary()
    : CDisplayBitRangeOperation(GeneralOperatorRow(kTypeCode), 1, true)
{
}

int CDisplayDecimalToBinary::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    // The single input carries the analog value; the output pins keep the type from the descriptor
    // row.
    general_pins::Retype(m_pins, 0, 1, SIGNAL_ANALOG);
    return n;
}

CDisplayBinaryToDecimal::CDisplayBinaryToDecimal()
    : CDisplayBitRangeOperation(GeneralOperatorRow(kTypeCode), 8, false)
{
}

int CDisplayBinaryToDecimal::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutInputPins(side);
    const CRect& b = m_bounds;
    const int64_t height = int64_t{b.bottom} - b.top;
    // Dividing by 9 leaves equal gaps at both ends: with top 0 and height 90 the inputs stand at
    // 10, 20 and so on to 80. The 64-bit height keeps the product from overflowing.
    for (size_t i = 0; i < m_inputCount && i < m_pins.size(); ++i)
        m_pins[i].m_y = static_cast<int32_t>(b.top + height * static_cast<int64_t>(i + 1) / 9);
    return n;
}

int CDisplayBinaryToDecimal::LayOutOutputPins(uint16_t side)
{
    const int n = CDisplayOperation::LayOutOutputPins(side);
    // Outputs follow the inputs in m_pins, so the one output has index m_inputCount.
    general_pins::Retype(m_pins, m_inputCount, 1, SIGNAL_ANALOG);
    return n;
}

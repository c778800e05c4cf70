/*
 * Holds a counter operator's two byte limits and moves them between the file, the property dialog
 * and copies. Typed values go from the range row in Properties to ApplyLimits, which checks the
 * pair before storing it. Serialize does not use that path: it takes the low byte of each stored
 * integer.
 */
#include "operators/DisplayCounter.h"

#include "operators/GeneralOperators.h"
#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

namespace {
constexpr int kMinAboveMaxMessage = 28691;
constexpr int kOutOfByteRangeMessage = 28715;
constexpr uint32_t kFirstVersionWithoutPadding = 198;

constexpr PropertyLimits kCounterMinimumLimits =
    property_limits::Between(0.0, 255.0, "", "not above the maximum");
constexpr PropertyLimits kCounterMaximumLimits =
    property_limits::Between(0.0, 255.0, "", "not below the minimum");

bool InByteRange(double value)
{
    // One set of bounds serves both limits because both allow 0..255; if they ever differ, the
    // maximum needs its own test.
    return kCounterMinimumLimits.Admits(value);
}
} // namespace

CDisplayCounter::CDisplayCounter() : CDisplayOperation(GeneralOperatorRow(kTypeCode), 3) {}

void CDisplayCounter::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_minimum);
        ar.WriteU32(m_maximum);
        return;
    }
    // Dropping these bytes lines the archive up with the limits that follow; storing never writes
    // them.
    if (ar.GetObjectSchema() < kFirstVersionWithoutPadding)
        ar.ReadU32();
    // Each limit is the low byte of a 32-bit integer.
    const uint32_t minimum = ar.ReadU32();
    const uint32_t maximum = ar.ReadU32();
    // A stored 300 (0x12C) gives 44 (0x2C).
    m_minimum = static_cast<uint8_t>(minimum & 0xFF);
    m_maximum = static_cast<uint8_t>(maximum & 0xFF);
}

CDisplayOperation& CDisplayCounter::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* same = dynamic_cast<const CDisplayCounter*>(&other)) {
        m_minimum = same->m_minimum;
        m_maximum = same->m_maximum;
    }
    return *this;
}

PropertyApplyResult CDisplayCounter::ApplyLimits(double minimum, double maximum)
{
    // Compared before truncation and before the byte test: 10.6 with 10.2 is refused though both
    // would store 10, and 300 with 200 reports 28691, not 28715.
    if (minimum > maximum) {
        ReportErrorById(kMinAboveMaxMessage);
        return PropertyApplyResult::invalid;
    }
    if (!InByteRange(minimum) || !InByteRange(maximum)) {
        ReportErrorById(kOutOfByteRangeMessage);
        return PropertyApplyResult::invalid;
    }
    // Nothing is stored until both values have passed, so a refusal leaves the old pair whole.
    const PropertyApplyResult a = StoreIfDifferent(m_minimum, FloatToUInt8(minimum));
    return Combine(a, StoreIfDifferent(m_maximum, FloatToUInt8(maximum)));
}

const IOperatorProperties& CDisplayCounter::Properties() const
{
    using Row = OperatorProperty<CDisplayCounter>;
    // One range row carries both limits, so ApplyLimits gets them together and can compare them.
    static const OperatorPropertyTable<CDisplayCounter> table{
        NameProperty<CDisplayCounter>(),
        Row{.kind = PropertyKind::range,
            .label = "Minimum value (0-255)",
            .listing = "Minimum value (0-255):  ",
            .precision = 6,
            .upperLabel = "Maximum value (0-255)",
            .upperListing = "Maximum value (0-255):  ",
            .getNumber = [](const CDisplayCounter& op) { return static_cast<double>(op.m_minimum); },
            .getUpper = [](const CDisplayCounter& op) { return static_cast<double>(op.m_maximum); },
            .setRange = [](CDisplayCounter& op, double lower,
                           double upper) { return op.ApplyLimits(lower, upper); },
            .limits = &kCounterMinimumLimits,
            .upperLimits = &kCounterMaximumLimits},
    };
    return table;
}

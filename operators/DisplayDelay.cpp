/*
 * Describes the delay operator and keeps its one setting, the multiple of loop samples, together
 * with its signal type and initial output. The multiple is stored as a float but counted in whole
 * samples: typed values pass through ApplyDelayMultiple, and old files through
 * ConvertDelayFromSeconds after Serialize has read their seconds. The signal type decides which of
 * the two initial-value rows Properties shows.
 */
#include "operators/DisplayDelay.h"
#include "operators/ArtworkDrawing.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/OperatorProperties.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kDelayMultipleRangeMessage = 28718;

// The insert commands say which kind of delay they want; a delay read from a file gets its pin
// signal type from the stored fields (the reader passes 0).
std::unique_ptr<CDisplayObject> CreateDelay(const OperatorDescriptor&, const DisplayObjectCreateArgs& args)
{
    return std::make_unique<CDisplayDelay>(args.pinKind);
}

// Drawn reversed: the input on the right, the output on the left.
constexpr OperatorDescriptor kDelayOperators[] = {
    {.typeCode = CDisplayDelay::kTypeCode,
     .typeName = "Analog Delay",
     .digitalTypeName = "Digital Delay",
     .statusTextId = CDisplayDelay::kTypeCode,
     .helpContextId = 140,
     .requiredVersion = 100,
     .pins = {.inputs = 1, .outputs = 1, .inputSide = SIDE_RIGHT, .outputSide = SIDE_LEFT},
     .listingLines = 3,
     .create = &CreateDelay,
     .art = DrawDelayArt},
};

// The order matters: index 0 is 0.0 and index 1 is 1.0 in the "Initial state" row's functions.
const std::vector<std::string> kDelayLowHigh{"Low", "High"};
} // namespace

std::span<const OperatorDescriptor> DelayOperatorDescriptors()
{
    return kDelayOperators;
}

CDisplayDelay::CDisplayDelay(uint16_t pinSignalType) : CDisplayOperation(kDelayOperators[0], 1)
{
    // The descriptor row serves both kinds and so states no signal type; the pins get theirs here,
    // once the base has been constructed.
    SetPinSignalType(pinSignalType);
}

int CDisplayDelay::GetDelayScans() const
{
    return FloatToInt32(m_delayMultiple);
}

int CDisplayDelay::GetMemorySize() const
{
    // A damaged file may hold any multiple; the size saturates rather than overflows.
    const long long size = 2LL * GetDelayScans() + 3;
    // A multiple of 5 takes 13 words and 100 takes 203. The sum is 64-bit because doubling a large
    // count would overflow an int.
    return static_cast<int>(std::clamp<long long>(size, INT_MIN, INT_MAX));
}

void CDisplayDelay::SetPinSignalType(uint16_t pinSignalType)
{
    // Each pin carries its own copy of the type, so both must change together or IsDigital would
    // disagree with the pins.
    m_pinSignalType = pinSignalType;
    for (PinRecord& pin : m_pins)
        pin.m_signalType = pinSignalType;
}

void CDisplayDelay::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_pinSignalType);
        ar.WriteFloat(m_delayMultiple);
        return;
    }
    const uint32_t type = ar.ReadU32();
    // Tested before the type is stored, which also makes the narrowing to 16 bits lossless.
    if (type != SIGNAL_ANALOG && type != SIGNAL_DIGITAL)
        throw CArchiveException(CArchiveException::badIndex,
                                "delay operator with pin signal type " + std::to_string(type));
    SetPinSignalType(static_cast<uint16_t>(type));
    m_delayMultiple = ar.ReadFloat();
}

void CDisplayDelay::ConvertDelayFromSeconds(uint32_t loopTimeMs)
{
    // Converts in place: m_delayMultiple holds seconds on entry and samples on return, so a second
    // call would convert the result again.
    int scans = kMinMultiple;
    if (loopTimeMs != 0) {
        // Single precision, like the stored value, so that 0.7 s at 100 ms gives 7 and not 6.
        const float samples = m_delayMultiple * 1000.0f / static_cast<float>(loopTimeMs);
        // At 100 ms, 0.25 s makes 2.5 and gives 2, 0.05 s is raised to 1, and 30 s makes 300 and
        // is cut to 100.
        scans = std::clamp<int>(FloatToInt16(samples), kMinMultiple, kMaxMultiple);
    }
    m_delayMultiple = static_cast<float>(scans);
}

CDisplayOperation& CDisplayDelay::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* delay = dynamic_cast<const CDisplayDelay*>(&other))
        m_delayMultiple = delay->m_delayMultiple;
    return *this;
}

PropertyApplyResult CDisplayDelay::ApplyDelayMultiple(double value)
{
    const int multiple = FloatToInt32(value);
    // Only NaN differs from itself. The range is tested after truncation, so 100.9 is taken as 100
    // while 0.9 becomes 0 and is refused.
    if (value != value || multiple < kMinMultiple || multiple > kMaxMultiple) {
        ReportErrorById(kDelayMultipleRangeMessage);
        return PropertyApplyResult::invalid;
    }
    // The stored float may have a fraction from a file, so typing 2 over 2.5 counts as a change.
    if (m_delayMultiple == static_cast<float>(multiple))
        return PropertyApplyResult::unchanged;
    m_delayMultiple = static_cast<float>(multiple);
    return PropertyApplyResult::changed;
}

PropertyApplyResult CDisplayDelay::SetInitialOutput(float value)
{
    // The list may be empty, which InitialOutput reads as 0; it grows to one entry here, and any
    // further entries are kept.
    m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 1), 0.0f);
    m_initialValues[0] = value;
    return PropertyApplyResult::changed;
}

namespace {
constexpr PropertyLimits kDelayMultipleLimits =
    property_limits::WholeBetween(CDisplayDelay::kMinMultiple, CDisplayDelay::kMaxMultiple, "scans");
} // namespace

const IOperatorProperties& CDisplayDelay::Properties() const
{
    using Row = OperatorProperty<CDisplayDelay>;
    // Built once, on the first call, and shared by all delays, so its functions take the operator
    // as an argument. IsDigital shows exactly one of the two initial-value rows.
    static const OperatorPropertyTable<CDisplayDelay> table{
        NameProperty<CDisplayDelay>(),
        Row{.kind = PropertyKind::number,
            .label = "Time delay multiple",
            .listing = "Time delay multiple:  ",
            .precision = 3,
            .getNumber = [](const CDisplayDelay& op) { return static_cast<double>(op.m_delayMultiple); },
            .setNumber = [](CDisplayDelay& op, double value) { return op.ApplyDelayMultiple(value); },
            .limits = &kDelayMultipleLimits},
        // Both kinds list their initial output as the "Initial condition".
        Row{.kind = PropertyKind::choice,
            .label = "Initial state",
            .listing = "Initial condition:  ",
            .shown = [](const CDisplayDelay& op) { return op.IsDigital(); },
            .getIndex = [](const CDisplayDelay& op) { return op.InitialOutput() != 0.0f ? 1 : 0; },
            .setIndex = [](CDisplayDelay& op,
                           int index) { return op.SetInitialOutput(index == 1 ? 1.0f : 0.0f); },
            .choices = [](const CDisplayDelay&) { return kDelayLowHigh; }},
        Row{.kind = PropertyKind::number,
            .label = "Initial condition",
            .listing = "Initial condition:  ",
            .shown = [](const CDisplayDelay& op) { return !op.IsDigital(); },
            .getNumber = [](const CDisplayDelay& op) { return static_cast<double>(op.InitialOutput()); },
            .setNumber = [](CDisplayDelay& op,
                            double value) { return op.SetInitialOutput(static_cast<float>(value)); },
            .limits = &kAnyNumberLimits},
    };
    return table;
}

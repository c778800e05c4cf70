/*
 * Holds the table rows of the signal-conditioning family and the behaviour of its simpler
 * operators. A constructor looks up its row by type code and hands it to CDisplayOperation. After
 * that, settings travel by parallel routes: Serialize to and from an archive, CopyFrom between
 * operators, CreateSimObject into an execution block, and Properties for editing and listing. A
 * new setting has to be added to each route that concerns it, or it is lost there. The
 * characterizer, limiter and rate limiter have only their rows here.
 */
#include "operators/ConditioningOperators.h"
#include "operators/ArtworkDrawing.h"

#include "operators/DisplayCharacterizer.h"
#include "operators/LimitingOperators.h"
#include "operators/OperatorPropertyRules.h"
#include "operators/OperatorTable.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "simulation/ExecConditioningBlocks.h"
#include "simulation/ExecMovingAverage.h"

#include <string>

namespace {

using namespace property_rules;

constexpr int kSampleCountMessage = 28712;

// Being constexpr, this lets the table stay a compile-time constant. The outline is the one thing
// that varies: a triangle for bias and gain, a rectangle for the others.
constexpr OperatorPins OneSignalPins(OutlineKind outline)
{
    return {.inputs = 1,
            .outputs = 1,
            .signalType = SIGNAL_ANALOG,
            .inputSide = SIDE_LEFT,
            .outputSide = SIDE_RIGHT,
            .outline = outline};
}

constexpr OperatorPins ThreeInputPins()
{
    // Starts from the one-signal layout and changes the count alone, so sides and signal type stay
    // the same in both.
    OperatorPins pins = OneSignalPins(OutlineKind::rectangle);
    pins.inputs = 3;
    return pins;
}

// Every conditioning operator needs controller version 100; the type code is also the string id
// of the status text.
constexpr OperatorDescriptor kConditioningOperators[] = {
    {.typeCode = CDisplayUnitConversion::kTypeCode,
     .typeName = "Unit Conversion",
     .statusTextId = CDisplayUnitConversion::kTypeCode,
     .helpContextId = 220,
     .memory = {.base = 3},
     .requiredVersion = 100,
     .pins = OneSignalPins(OutlineKind::rectangle),
     .listingLines = 7,
     .create = &CreateTableOperator<CDisplayUnitConversion>,
     .art = DrawUnitConversionArt},
    {.typeCode = CDisplayCharacterizer::kTypeCode,
     .typeName = "Characterizer",
     .statusTextId = CDisplayCharacterizer::kTypeCode,
     .helpContextId = 120,
     .memory = {.base = 46},
     .requiredVersion = 100,
     .pins = OneSignalPins(OutlineKind::rectangle),
     .listingLines = 22,
     .create = &CreateTableOperator<CDisplayCharacterizer>,
     .art = DrawCharacterizerArt},
    {.typeCode = CDisplayMovingAverage::kTypeCode,
     .typeName = "Moving Average",
     .statusTextId = CDisplayMovingAverage::kTypeCode,
     .helpContextId = 160,
     .requiredVersion = 100,
     .pins = OneSignalPins(OutlineKind::rectangle),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayMovingAverage>,
     .art = DrawMovingAverageArt},
    {.typeCode = CDisplayTrackHold::kTypeCode,
     .typeName = "Track & Hold",
     .statusTextId = CDisplayTrackHold::kTypeCode,
     .helpContextId = 212,
     .memory = {.base = 3},
     .requiredVersion = 100,
     .pins = {.inputs = 2,
              .outputs = 1,
              .signalType = SIGNAL_ANALOG,
              .inputSide = SIDE_LEFT,
              .outputSide = SIDE_RIGHT},
     .listingLines = 1,
     .connection = ConnectionRule::bothInputs,
     .create = &CreateTableOperator<CDisplayTrackHold>,
     .makeBlock = &MakeTableBlock<CExecTrackHold>,
     .art = DrawTrackHoldArt},
    {.typeCode = CDisplayLimiter::kTypeCode,
     .typeName = "Limiter",
     .statusTextId = CDisplayLimiter::kTypeCode,
     .helpContextId = 156,
     .memory = {.base = 5},
     .requiredVersion = 100,
     .pins = ThreeInputPins(),
     .listingLines = 5,
     .create = &CreateTableOperator<CDisplayLimiter>,
     .art = DrawLimiterArt},
    {.typeCode = CDisplayRateLimit::kTypeCode,
     .typeName = "Rate Limiter",
     .statusTextId = CDisplayRateLimit::kTypeCode,
     .helpContextId = 191,
     .memory = {.base = 10},
     .requiredVersion = 100,
     .pins = ThreeInputPins(),
     .listingLines = 5,
     .create = &CreateTableOperator<CDisplayRateLimit>,
     .art = DrawRateLimitArt},
    {.typeCode = CDisplayBias::kTypeCode,
     .typeName = "Bias",
     .statusTextId = CDisplayBias::kTypeCode,
     .helpContextId = 111,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins = OneSignalPins(OutlineKind::triangle),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayBias>,
     .art = DrawBiasArt},
    {.typeCode = CDisplayGain::kTypeCode,
     .typeName = "Gain",
     .statusTextId = CDisplayGain::kTypeCode,
     .helpContextId = 151,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins = OneSignalPins(OutlineKind::triangle),
     .listingLines = 2,
     .create = &CreateTableOperator<CDisplayGain>,
     .art = DrawGainArt},
};

} // namespace

// The span views the static table, so it stays valid for the whole run and nothing is copied.
std::span<const OperatorDescriptor> ConditioningOperatorDescriptors()
{
    return kConditioningOperators;
}

const OperatorDescriptor& ConditioningRow(int typeCode)
{
    // The code must be one of the table's, because the lookup result is dereferenced directly.
    // CDisplayCharacterizer also calls this from its own constructor.
    return *FindDescriptor(kConditioningOperators, typeCode);
}

// The 1 repeats the input count of the row and has to change with it.
CDisplayUnitConversion::CDisplayUnitConversion() : CDisplayOperation(ConditioningRow(kTypeCode), 1) {}

void CDisplayUnitConversion::Serialize(CArchive& ar)
{
    // The base part comes first in both directions, so the operator's own data starts at the same
    // place when written and when read.
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // The order is the file format: four floats, then two counted strings. The reads below
        // follow it exactly, and a swap on one side would silently exchange values.
        ar.WriteFloat(m_multiplier);
        ar.WriteFloat(m_offset);
        ar.WriteFloat(m_minOutput);
        ar.WriteFloat(m_maxOutput);
        ar.WriteCountedU32(m_inputUnit);
        ar.WriteCountedU32(m_outputUnit);
        return;
    }
    m_multiplier = ar.ReadFloat();
    m_offset = ar.ReadFloat();
    m_minOutput = ar.ReadFloat();
    m_maxOutput = ar.ReadFloat();
    // A length beyond the bytes that remain is a damaged file (the reader throws).
    m_inputUnit = ar.ReadCountedU32();
    m_outputUnit = ar.ReadCountedU32();
}

CDisplayOperation& CDisplayUnitConversion::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // The cast gives null for another kind of operator; then only the base part is copied and
    // these six settings keep their values.
    if (const auto* unit = dynamic_cast<const CDisplayUnitConversion*>(&other)) {
        m_multiplier = unit->m_multiplier;
        m_offset = unit->m_offset;
        m_minOutput = unit->m_minOutput;
        m_maxOutput = unit->m_maxOutput;
        m_inputUnit = unit->m_inputUnit;
        m_outputUnit = unit->m_outputUnit;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayUnitConversion::CreateSimObject()
{
    // Only the four numbers reach the block, since the unit texts play no part in the calculation.
    // With multiplier 1.8 and offset 32, an input of 100 gives 212, or 200 if the maximum output
    // is 200.
    auto block = std::make_unique<CExecUnitConversion>();
    block->m_multiplier = m_multiplier;
    block->m_offset = m_offset;
    block->m_minOutput = m_minOutput;
    block->m_maxOutput = m_maxOutput;
    // Ownership moves on here, so the parameters have to be set before this call and the local
    // pointer must not be used after it.
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayUnitConversion::Properties() const
{
    using Op = CDisplayUnitConversion;
    // Built on the first call and shared by all unit conversions: the rows hold member pointers,
    // not values of one operator. Name, multiplier, offset, two output limits and two units make
    // the seven listing lines declared in the table row.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        FloatProperty<Op, &Op::m_multiplier>("Multiplier", "Multiplier: "),
        FloatProperty<Op, &Op::m_offset>("Offset", "Offset: "),
        OrderedPairProperty<Op, &Op::m_minOutput, &Op::m_maxOutput>(
            "Min output value", "Minimum output: ", "Max output value", "Maximum output: "),
        TextProperty<Op, &Op::m_inputUnit>("Input signal unit", "Input signal unit: "),
        TextProperty<Op, &Op::m_outputUnit>("Output signal unit", "Output signal unit: "),
    };
    return table;
}

CDisplayMovingAverage::CDisplayMovingAverage() : CDisplayOperation(ConditioningRow(kTypeCode), 1) {}

// Replaces a fixed size, which is why the table row gives no memory entry. The default 20 samples
// take 66 words, and the limits 1 and 50 take 9 and 156.
int CDisplayMovingAverage::GetMemorySize() const
{
    return 3 * m_samples + 6;
}

void CDisplayMovingAverage::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // The count is stored as 32 bits although the field has 16, so the reader has to take 32
        // bits too.
        ar.WriteU32(m_samples);
        return;
    }
    // Kept in a local at full width until it has been checked. Narrowed first, a damaged 65556
    // would turn into a valid-looking 20. The field also keeps its old count when the exception is
    // thrown.
    const uint32_t samples = ar.ReadU32();
    // The count sizes the block's window and divides its sum: 0 or a huge count is damage.
    if (samples < kMinSamples || samples > kMaxSamples)
        throw CArchiveException(CArchiveException::badIndex,
                                "moving average of " + std::to_string(samples) + " samples");
    // Loses nothing, as the value is at most 50 here.
    m_samples = static_cast<uint16_t>(samples);
}

CDisplayOperation& CDisplayMovingAverage::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* average = dynamic_cast<const CDisplayMovingAverage*>(&other))
        m_samples = average->m_samples;
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayMovingAverage::CreateSimObject()
{
    // The count goes in through the constructor because it sizes the window, so a later change of
    // m_samples needs a new block.
    return AdoptSimBlock(*this, std::make_unique<CExecMovingAverage>(m_samples));
}

PropertyApplyResult CDisplayMovingAverage::ApplySampleCount(double value)
{
    const int samples = FloatToInt32(value);
    // Only a NaN differs from itself, and its converted integer means nothing, so it is tested
    // separately. The range test sees the truncated number: 50.9 is accepted as 50, while 0.9
    // becomes 0 and is refused.
    if (value != value || samples < kMinSamples || samples > kMaxSamples) {
        ReportErrorById(kSampleCountMessage);
        return PropertyApplyResult::invalid;
    }
    // The only assignment on this path, so a refused value leaves the count as it was.
    return StoreIfDifferent(m_samples, static_cast<uint16_t>(samples));
}

namespace {
// The property row keeps a pointer to this, so it needs static storage. It uses the same two
// constants as ApplySampleCount, which keeps the advertised range and the enforced one equal.
constexpr PropertyLimits kSampleCountLimits =
    property_limits::WholeBetween(CDisplayMovingAverage::kMinSamples, CDisplayMovingAverage::kMaxSamples);
} // namespace

const IOperatorProperties& CDisplayMovingAverage::Properties() const
{
    using Op = CDisplayMovingAverage;
    // The count row is written out because the value is an integer with its own check and message.
    // It is edited as a double through ApplySampleCount but listed as a whole number.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        OperatorProperty<Op>{.kind = PropertyKind::number,
                             .label = "Number of Samples",
                             .listing = "Number of samples:  ",
                             .getNumber = [](const Op& op) { return static_cast<double>(op.m_samples); },
                             .setNumber = [](Op& op, double value) { return op.ApplySampleCount(value); },
                             .listText = [](const Op& op) { return std::to_string(op.m_samples); },
                             .limits = &kSampleCountLimits},
    };
    return table;
}

// The operator has no settings of its own, so it needs no Serialize or CopyFrom here, and its
// table row names the execution block through makeBlock.
CDisplayTrackHold::CDisplayTrackHold() : CDisplayOperation(ConditioningRow(kTypeCode), 2) {}

int CDisplayTrackHold::LayOutInputPins(uint16_t side)
{
    // The base has to run first: it lays out the pins with the row's analog type, and only then
    // can one be changed.
    const int placed = CDisplayOperation::LayOutInputPins(side);
    // Inputs come first in the list, so index 1 is the control input. The size test avoids
    // touching a pin that was not laid out.
    if (m_pins.size() > 1)
        m_pins[1].m_signalType = SIGNAL_DIGITAL;
    return placed;
}

CDisplayBias::CDisplayBias() : CDisplayOperation(ConditioningRow(kTypeCode), 1) {}

// One float follows the base part, and the same order holds for reading.
void CDisplayBias::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteFloat(m_bias);
    else
        m_bias = ar.ReadFloat();
}

CDisplayOperation& CDisplayBias::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // Another kind of operator yields null here, and the bias is then left alone.
    if (const auto* bias = dynamic_cast<const CDisplayBias*>(&other))
        m_bias = bias->m_bias;
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayBias::CreateSimObject()
{
    auto block = std::make_unique<CExecBias>();
    block->m_bias = m_bias;
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayBias::Properties() const
{
    using Op = CDisplayBias;
    // Name and bias give the two listing lines that the table row declares.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        FloatProperty<Op, &Op::m_bias>("Bias", "Bias:  "),
    };
    return table;
}

// Gain follows the bias operator step by step with a different field, so a change to the handling
// of one usually belongs in the other.
CDisplayGain::CDisplayGain() : CDisplayOperation(ConditioningRow(kTypeCode), 1) {}

void CDisplayGain::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    // An existing file holds exactly one float here; another setting would need a version check to
    // keep such files readable.
    if (ar.IsStoring())
        ar.WriteFloat(m_gain);
    else
        m_gain = ar.ReadFloat();
}

CDisplayOperation& CDisplayGain::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* gain = dynamic_cast<const CDisplayGain*>(&other))
        m_gain = gain->m_gain;
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayGain::CreateSimObject()
{
    auto block = std::make_unique<CExecGain>();
    // The block takes a copy of the value, so a gain edited later does not reach a block already
    // made.
    block->m_gain = m_gain;
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayGain::Properties() const
{
    using Op = CDisplayGain;
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        FloatProperty<Op, &Op::m_gain>("Gain", "Gain:  "),
    };
    return table;
}

/*
 * Defines the operators that turn analog inputs into a digital switching signal: a high/low alarm,
 * a threshold and the family of two-input comparators. A constant table describes each operator
 * for creation, pins and drawing, and the constructors look up their row in it by type code. Each
 * class saves, copies and edits its own settings, and CreateSimObject hands them to a newly made
 * execution block. CDisplayComparator does this once for its whole family and gets the particular
 * block from MakeComparatorBlock.
 */
#include "operators/ComparatorOperators.h"
#include "operators/ArtworkDrawing.h"

#include "operators/OperatorPropertyRules.h"
#include "operators/OperatorTable.h"
#include "platform/Archive.h"

namespace {

using namespace property_rules;

// The row has one signal type for all pins, so the output starts as analog here too;
// CDisplaySwitchingOperator::LayOutOutputPins makes it digital.
constexpr OperatorPins SwitchingPins(uint32_t inputs, OutlineKind outline)
{
    return {.inputs = inputs,
            .outputs = 1,
            .signalType = SIGNAL_ANALOG,
            .inputSide = SIDE_LEFT,
            .outputSide = SIDE_RIGHT,
            .outline = outline};
}

// Each comparator row differs in its code, names and help id; the block comes from the class.
constexpr OperatorDescriptor ComparatorRow(int typeCode, const char* typeName, int helpId,
                                           OperatorDescriptor::Creator create, PaintArt art)
{
    // The 4 listing lines agree with the name, initial state, dead band and switch delay in
    // CDisplayComparator::Properties. With an ordered pair counted as two, the same holds for the
    // 5 of the alarm and the 6 of the threshold, so a property added to one of those tables
    // affects this number as well.
    return {.typeCode = typeCode,
            .typeName = typeName,
            .statusTextId = typeCode,
            .helpContextId = helpId,
            .memory = {.base = 9},
            .requiredVersion = 100,
            .pins = SwitchingPins(2, OutlineKind::triangle),
            .listingLines = 4,
            .connection = ConnectionRule::bothInputs,
            .create = create,
            .art = art};
}

// The type code is also the string id of the status text.
constexpr OperatorDescriptor kComparatorOperators[] = {
    {.typeCode = CDisplayHighLowAlarm::kTypeCode,
     .typeName = "High/Low Alarm",
     .statusTextId = CDisplayHighLowAlarm::kTypeCode,
     .helpContextId = 152,
     .memory = {.base = 9},
     .requiredVersion = 100,
     .pins = SwitchingPins(1, OutlineKind::rectangle),
     .listingLines = 5,
     .create = &CreateTableOperator<CDisplayHighLowAlarm>,
     .art = DrawHighLowAlarmArt},
    ComparatorRow(CDisplayCompEqual::kTypeCode, "Equality", 121, &CreateTableOperator<CDisplayCompEqual>, DrawCompEqualArt),
    ComparatorRow(CDisplayCompNotEqual::kTypeCode, "Inequality", 126,
                  &CreateTableOperator<CDisplayCompNotEqual>, DrawCompNotEqualArt),
    ComparatorRow(CDisplayCompGreater::kTypeCode, "Greater", 122, &CreateTableOperator<CDisplayCompGreater>, DrawCompGreaterArt),
    ComparatorRow(CDisplayCompGEQ::kTypeCode, "Greater-Equal", 123, &CreateTableOperator<CDisplayCompGEQ>, DrawCompGEQArt),
    ComparatorRow(CDisplayCompLess::kTypeCode, "Less", 124, &CreateTableOperator<CDisplayCompLess>, DrawCompLessArt),
    ComparatorRow(CDisplayCompLEQ::kTypeCode, "Less-Equal", 125, &CreateTableOperator<CDisplayCompLEQ>, DrawCompLEQArt),
    {.typeCode = CDisplayThreshold::kTypeCode,
     .typeName = "Thresholding",
     .statusTextId = CDisplayThreshold::kTypeCode,
     .helpContextId = 210,
     .memory = {.base = 9},
     .requiredVersion = 100,
     .pins = SwitchingPins(1, OutlineKind::rectangle),
     .listingLines = 6,
     .create = &CreateTableOperator<CDisplayThreshold>,
     .art = DrawThresholdArt},
};

const OperatorDescriptor& ComparatorRowOf(int typeCode)
{
    // The result is dereferenced at once, so the code must have a row in the table. A new operator
    // class needs its row there before an object of it can be constructed.
    return *FindDescriptor(kComparatorOperators, typeCode);
}

constexpr PropertyLimits kUnlimitedDelayLimits = property_limits::AtLeast(0.0, "s");
// These four limits set no numeric bound, since alarms and thresholds may be any number, negative
// ones included. Their text states the order that the two values of a pair must keep.
constexpr PropertyLimits kLowAlarmLimits = property_limits::AnyNumber("", "not above the high alarm");
constexpr PropertyLimits kHighAlarmLimits = property_limits::AnyNumber("", "not below the low alarm");
constexpr PropertyLimits kLowThresholdLimits = property_limits::AnyNumber("", "not above the high threshold");
constexpr PropertyLimits kHighThresholdLimits = property_limits::AnyNumber("", "not below the low threshold");

// These small store functions give FloatProperty the form it takes as a template argument, a field
// and a typed value, and fix which message goes with the rule. Hysteresis and delay share the time
// rule and differ only in that message.
PropertyApplyResult StoreHysteresis(float& field, double value)
{
    return StoreTimeSec(field, value, kHysteresisNegativeMessage);
}

PropertyApplyResult StoreDelay(float& field, double value)
{
    return StoreTimeSec(field, value, kTimeNegativeMessage);
}

// The assertion ties the lower limit shown for the row to the one of the non-negative rule, so
// changing one of them alone stops the build.
PropertyApplyResult StoreUnlimitedDelay(float& field, double value)
{
    // The same lower limit as every time; no upper one.
    static_assert(kUnlimitedDelayLimits.lower == kNonNegativeLimits.lower);
    return StoreNonNegative(field, value, kTimeNegativeMessage);
}

// A dead band is measured in units of the input, not in seconds, so it takes the non-negative rule
// without the upper limit of a time.
PropertyApplyResult StoreDeadBand(float& field, double value)
{
    return StoreNonNegative(field, value, kDeadbandNegativeMessage);
}

} // namespace

std::span<const OperatorDescriptor> ComparatorOperatorDescriptors()
{
    return kComparatorOperators;
}

int CDisplaySwitchingOperator::LayOutOutputPins(uint16_t side)
{
    // The base has to run first, as it places the outputs with the analog type of the row;
    // retyping before that would be lost or find no pins.
    const int placed = CDisplayOperation::LayOutOutputPins(side);
    // Inputs come first in m_pins, so starting at m_inputCount leaves them analog. With two inputs
    // and one output only index 2 is changed.
    for (size_t i = m_inputCount; i < m_pins.size(); ++i)
        m_pins[i].m_signalType = SIGNAL_DIGITAL;
    return placed;
}

CDisplayHighLowAlarm::CDisplayHighLowAlarm() : CDisplaySwitchingOperator(ComparatorRowOf(kTypeCode)) {}

void CDisplayHighLowAlarm::Serialize(CArchive& ar)
{
    // The base part leads in both directions. Fields have no tags in the file, so the order of the
    // reads must equal that of the writes: hysteresis, low alarm, high alarm.
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteFloat(m_hysteresisSec);
        ar.WriteFloat(m_lowAlarm);
        ar.WriteFloat(m_highAlarm);
        return;
    }
    // Older files have no hysteresis value. Reading one anyway would take the low alarm in its
    // place, so the read is skipped and the field keeps the value it already has.
    if (ar.GetObjectSchema() >= kFirstHysteresisVersion)
        m_hysteresisSec = ar.ReadFloat();
    m_lowAlarm = ar.ReadFloat();
    m_highAlarm = ar.ReadFloat();
}

CDisplayOperation& CDisplayHighLowAlarm::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // A source of another class yields null here; then only the base part is copied and the alarm
    // settings stay.
    if (const auto* alarm = dynamic_cast<const CDisplayHighLowAlarm*>(&other)) {
        m_lowAlarm = alarm->m_lowAlarm;
        m_highAlarm = alarm->m_highAlarm;
        m_hysteresisSec = alarm->m_hysteresisSec;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayHighLowAlarm::CreateSimObject()
{
    auto block = std::make_unique<CExecHighLowAlarm>();
    // The hysteresis of the dialog is a time, and it becomes the delay of the block.
    block->m_delaySec = m_hysteresisSec;
    block->m_lowAlarm = m_lowAlarm;
    block->m_highAlarm = m_highAlarm;
    // The block receives copies of the settings, so later edits in the dialog do not reach it
    // through these fields. Ownership passes on with the move, and block must not be used
    // afterwards.
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayHighLowAlarm::Properties() const
{
    using Op = CDisplayHighLowAlarm;
    // One table serves all objects of the class: it is built on the first call and holds member
    // pointers and functions, not values. The low and high alarm form one row because their order
    // can only be checked with both values at hand.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        InitialStateProperty<Op>(),
        Limited(OrderedPairProperty<Op, &Op::m_lowAlarm, &Op::m_highAlarm>(
                    "Low alarm", "Low alarm:  ", "High alarm", "High alarm:  "),
                kLowAlarmLimits, &kHighAlarmLimits),
        Limited(FloatProperty<Op, &Op::m_hysteresisSec, &StoreHysteresis>("Hysteresis (sec)",
                                                                          "Hysteresis (sec):  "),
                kTimeSecLimits),
    };
    return table;
}

CDisplayThreshold::CDisplayThreshold() : CDisplaySwitchingOperator(ComparatorRowOf(kTypeCode)) {}

void CDisplayThreshold::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // Both thresholds come before both delays. The reads below follow the same order without a
        // version test, so a field added here would need one to keep existing files readable.
        ar.WriteFloat(m_lowThreshold);
        ar.WriteFloat(m_highThreshold);
        ar.WriteFloat(m_lowDelaySec);
        ar.WriteFloat(m_highDelaySec);
        return;
    }
    m_lowThreshold = ar.ReadFloat();
    m_highThreshold = ar.ReadFloat();
    m_lowDelaySec = ar.ReadFloat();
    m_highDelaySec = ar.ReadFloat();
}

CDisplayOperation& CDisplayThreshold::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // All four settings are copied together, so the copy takes over a pair of thresholds that
    // already belongs together.
    if (const auto* threshold = dynamic_cast<const CDisplayThreshold*>(&other)) {
        m_lowThreshold = threshold->m_lowThreshold;
        m_highThreshold = threshold->m_highThreshold;
        m_lowDelaySec = threshold->m_lowDelaySec;
        m_highDelaySec = threshold->m_highDelaySec;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayThreshold::CreateSimObject()
{
    auto block = std::make_unique<CExecThreshold>();
    block->m_lowThreshold = m_lowThreshold;
    block->m_highThreshold = m_highThreshold;
    block->m_lowDelaySec = m_lowDelaySec;
    block->m_highDelaySec = m_highDelaySec;
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayThreshold::Properties() const
{
    using Op = CDisplayThreshold;
    // The two delays follow different rules: the low delay has the usual time limits, while the
    // high delay has only the lower limit of zero. In each row the store function and the limits
    // given to Limited describe the same rule and have to be changed together.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        InitialStateProperty<Op>(),
        Limited(OrderedPairProperty<Op, &Op::m_lowThreshold, &Op::m_highThreshold>(
                    "Low threshold", "Low threshold:  ", "High threshold", "High threshold:  "),
                kLowThresholdLimits, &kHighThresholdLimits),
        Limited(
            FloatProperty<Op, &Op::m_lowDelaySec, &StoreDelay>("Low delay (sec)", "Low delay (sec):  ", 3),
            kTimeSecLimits),
        Limited(FloatProperty<Op, &Op::m_highDelaySec, &StoreUnlimitedDelay>("High delay (sec)",
                                                                             "High delay (sec):  ", 3),
                kUnlimitedDelayLimits),
    };
    return table;
}

// The type code selects the descriptor row and with it the name, help id, creator and art; the
// settings are the same for the whole family.
CDisplayComparator::CDisplayComparator(int typeCode) : CDisplaySwitchingOperator(ComparatorRowOf(typeCode)) {}

void CDisplayComparator::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // Dead band first, then switch delay, the same for each comparator, so one reader serves
        // them all.
        ar.WriteFloat(m_deadBand);
        ar.WriteFloat(m_switchDelaySec);
        return;
    }
    m_deadBand = ar.ReadFloat();
    m_switchDelaySec = ar.ReadFloat();
}

CDisplayOperation& CDisplayComparator::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // The cast tests for the family and not for one comparison, so the dead band and delay also
    // carry over from, say, a Greater to a Less operator.
    if (const auto* comparator = dynamic_cast<const CDisplayComparator*>(&other)) {
        m_deadBand = comparator->m_deadBand;
        m_switchDelaySec = comparator->m_switchDelaySec;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayComparator::CreateSimObject()
{
    // MakeComparatorBlock decides which comparison the block performs. The shared settings are
    // filled in here, so a new comparator does not have to repeat them.
    std::unique_ptr<CExecComparator> block = MakeComparatorBlock();
    block->m_deadBand = m_deadBand;
    block->m_delaySec = m_switchDelaySec;
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayComparator::Properties() const
{
    using Op = CDisplayComparator;
    // The row types name CDisplayComparator itself, so one table covers every comparison. The dead
    // band may be any size from zero up, while the delay keeps the usual time limits.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        InitialStateProperty<Op>(),
        Limited(FloatProperty<Op, &Op::m_deadBand, &StoreDeadBand>("Dead band", "Dead band:  "),
                kNonNegativeLimits),
        Limited(FloatProperty<Op, &Op::m_switchDelaySec, &StoreDelay>("Switch delay (sec)",
                                                                      "Switch delay (sec):  ", 3),
                kTimeSecLimits),
    };
    return table;
}

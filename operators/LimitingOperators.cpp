/*
 * Implements the limiter and the rate limiter, two blocks with a signal input, two optional inputs
 * and an output. The base class lays out the pins and converts old files; the derived classes
 * supply the places of the optional inputs, the two stored numbers, their property rows and the
 * simulation block. Loading an old file takes two steps that depend on each other: ReadPins cuts
 * the pin list down to what the file holds, and FixUpAfterLoad later brings it back to four pins
 * in index order.
 */
#include "operators/LimitingOperators.h"

#include "operators/ConditioningOperators.h"
#include "operators/OperatorPropertyRules.h"
#include "platform/Archive.h"
#include "schema/DisplaySignal.h"
#include "simulation/ExecConditioningBlocks.h"

#include <algorithm>

namespace {

using namespace property_rules;

// Must stay ascending, because RestoreHiddenInputs inserts at these positions one after the other:
// pins 0, 3 become 0, 1, 3 and then 0, 1, 2, 3.
constexpr uint32_t kOptionalInputs[] = {1, 2};
// Serves both as the output's position in m_pins and as its m_pinIndex, so the two have to agree.
constexpr uint32_t kOutputIndex = 3;

constexpr PropertyLimits kRateLimits = property_limits::AtLeast(kNonNegativeLimits.lower, "units per second");
// The number itself is unbounded here. The bound is the other limit, which varies by object, so
// only the text can name it.
constexpr PropertyLimits kLowLimitLimits = property_limits::AnyNumber("", "not above the high limit");
constexpr PropertyLimits kHighLimitLimits = property_limits::AnyNumber("", "not below the low limit");

PropertyApplyResult StoreRate(float& field, double value)
{
    return StoreNonNegative(field, value, kRateNegativeMessage);
}

} // namespace

CDisplayLimitingOperator::CDisplayLimitingOperator(const OperatorDescriptor& descriptor)
    : CDisplayOperation(descriptor, descriptor.pins.inputs)
{
}

// The bounds include the margin for the bottom pins, which is taken off first: a body 40 high
// above that margin gives top + 20.
int32_t CDisplayLimitingOperator::MiddleY() const
{
    return m_bounds.top + (m_bounds.Height() - kPinMargin) / 2;
}

int CDisplayLimitingOperator::LayOutInputPins(uint16_t side)
{
    // The optional inputs stand on the bottom, whichever side the signal input takes.
    m_bounds.bottom = OutlineRect().bottom + kPinMargin;
    // Any side other than SIDE_RIGHT is laid out as if the signal came from the left.
    const bool mirrored = side == SIDE_RIGHT;
    const size_t n = std::min<size_t>(m_inputCount, m_pins.size());
    for (size_t i = 0; i < n; ++i) {
        PinRecord& pin = m_pins[i];
        pin.m_direction = PIN_INPUT;
        pin.m_signalType = m_pinSignalType;
        pin.m_pinIndex = static_cast<uint32_t>(i);
        if (i == 0) {
            pin.SetPoint(
                {mirrored ? m_bounds.right - kPinFarInset : m_bounds.left + kPinNearInset, MiddleY()});
            pin.m_side = side;
            pin.m_visible = 1;
        } else {
            // Shown or hidden as the user left them.
            pin.SetPoint({OptionalInputX(static_cast<int>(i), m_bounds.left, m_bounds.Width(), mirrored),
                          m_bounds.bottom - kPinFarInset});
            pin.m_side = SIDE_BOTTOM;
        }
    }
    return static_cast<int>(n);
}

int CDisplayLimitingOperator::LayOutOutputPins(uint16_t side)
{
    // The base places the outputs first; only their height is then replaced, to level them with
    // the signal input. This relies on the outputs following the inputs in m_pins.
    const int placed = CDisplayOperation::LayOutOutputPins(side);
    for (size_t i = m_inputCount; i < m_pins.size(); ++i)
        m_pins[i].m_y = MiddleY();
    return placed;
}

int CDisplayLimitingOperator::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    // Keeps the signal input and the output, so that the base reads the two stored pins into the
    // right records. Without this the second stored pin would meet optional input 1.
    if (ar.GetObjectSchema() <= kLastTwoPinVersion && m_pins.size() > kOutputIndex)
        m_pins = {m_pins[0], m_pins[kOutputIndex]};
    return CDisplayOperation::ReadPins(ar, table);
}

int CDisplayLimitingOperator::FixUpAfterLoad(uint32_t fileVersion)
{
    // Versions up to 194 get the missing inputs back, 195 to 197 have theirs moved, and from 198
    // on the pins stay as read.
    const int result = CDisplayOperation::FixUpAfterLoad(fileVersion);
    if (fileVersion <= kLastTwoPinVersion)
        RestoreHiddenInputs();
    else if (fileVersion <= kLastOldPlacesVersion)
        MoveOldOptionalInputs();
    return result;
}

void CDisplayLimitingOperator::RestoreHiddenInputs()
{
    // Anything but the signal input and the output is not what such a file holds.
    if (m_pins.size() != 2)
        return;
    m_pins[1].m_pinIndex = kOutputIndex;
    for (uint32_t index : kOptionalInputs) {
        PinRecord pin;
        pin.m_direction = PIN_INPUT;
        pin.m_signalType = SIGNAL_ANALOG;
        pin.m_side = SIDE_BOTTOM;
        pin.m_pinIndex = index;
        pin.m_visible = 0;
        m_pins.insert(m_pins.begin() + index, pin);
    }
    // The bounds must be rebuilt before the places are set, since these come from the new width:
    // 60 wide gives offsets 20 and 40. A later LayOutInputPins replaces them with OptionalInputX.
    RebuildBoundsFromPins();
    const int32_t w = m_bounds.Width();
    m_pins[1].SetPoint({m_bounds.left + w / 3, m_bounds.bottom - kPinFarInset});
    m_pins[2].SetPoint({m_bounds.left + 2 * w / 3, m_bounds.bottom - kPinFarInset});
}

void CDisplayLimitingOperator::MoveOldOptionalInputs()
{
    const bool mirrored = !m_pins.empty() && m_pins[0].m_side == SIDE_RIGHT;
    for (PinRecord& pin : m_pins) {
        // In these files the output can carry index 1, the same as the first optional input; only
        // the direction tells them apart.
        if (pin.m_pinIndex == 1 && pin.m_direction != PIN_INPUT) {
            pin.m_pinIndex = kOutputIndex;
            continue;
        }
        if (pin.m_direction != PIN_INPUT || (pin.m_pinIndex != 1 && pin.m_pinIndex != 2))
            continue;
        // The old point is needed after the move, to find the wire's vertices there and bring them
        // along. Otherwise the wire would end beside its pin.
        const CPoint before = pin.Point();
        pin.m_x = OptionalInputX(static_cast<int>(pin.m_pinIndex), m_bounds.left, m_bounds.Width(), mirrored);
        if (pin.m_link != nullptr)
            if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
                wire->MoveVerticesAt(before, pin.Point());
    }
    // Kept in index order, so that the output is found after the inputs.
    std::stable_sort(m_pins.begin(), m_pins.end(),
                     [](const PinRecord& a, const PinRecord& b) { return a.m_pinIndex < b.m_pinIndex; });
}

CDisplayLimiter::CDisplayLimiter() : CDisplayLimitingOperator(ConditioningRow(kTypeCode)) {}

// At width 60 the offsets are 20 and 36, or 24 and 40 when mirrored. The pair of places is
// reflected, but the low limit stays left of the high limit.
int32_t CDisplayLimiter::OptionalInputX(int index, int32_t left, int32_t width, bool mirrored) const
{
    if (index == 1)
        return left + (mirrored ? 2 * width / 5 : width / 3);
    return left + (mirrored ? 2 * width / 3 : 3 * width / 5);
}

void CDisplayLimiter::Serialize(CArchive& ar)
{
    // The two numbers follow the base's data without any tag, so reading must keep the order of
    // writing: low, then high.
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteFloat(m_lowLimit);
        ar.WriteFloat(m_highLimit);
        return;
    }
    m_lowLimit = ar.ReadFloat();
    m_highLimit = ar.ReadFloat();
}

CDisplayOperation& CDisplayLimiter::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    // Another kind of operator has no limits to give, so this object then keeps its own.
    if (const auto* limiter = dynamic_cast<const CDisplayLimiter*>(&other)) {
        m_lowLimit = limiter->m_lowLimit;
        m_highLimit = limiter->m_highLimit;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayLimiter::CreateSimObject()
{
    // The block receives the limits as they stand now. They are set before the move, which gives
    // the block away.
    auto block = std::make_unique<CExecLimiter>();
    block->m_lowLimit = m_lowLimit;
    block->m_highLimit = m_highLimit;
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayLimiter::Properties() const
{
    using Op = CDisplayLimiter;
    // Built on the first call and shared by all limiters; the rows reach the values through member
    // pointers, so the table holds no object's data.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        Limited(OrderedPairProperty<Op, &Op::m_lowLimit, &Op::m_highLimit>(
                    "Low limit", "Low limit:  ", "High limit", "High limit:  "),
                kLowLimitLimits, &kHighLimitLimits),
        PinShownProperty<Op, 1>("Display low limit pin", "Display low-limit input:  "),
        PinShownProperty<Op, 2>("Display high limit pin", "Display high-limit input:  "),
    };
    return table;
}

CDisplayRateLimit::CDisplayRateLimit() : CDisplayLimitingOperator(ConditioningRow(kTypeCode)) {}

// At width 60 the offsets are 20 and 30, or 30 and 40 when mirrored, with the rise rate always on
// the left.
int32_t CDisplayRateLimit::OptionalInputX(int index, int32_t left, int32_t width, bool mirrored) const
{
    if (index == 1)
        return left + (mirrored ? width / 2 : width / 3);
    return left + (mirrored ? 2 * width / 3 : width / 2);
}

void CDisplayRateLimit::Serialize(CArchive& ar)
{
    // As in the limiter, order is the only thing that identifies the values: rise, then fall.
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteFloat(m_riseRate);
        ar.WriteFloat(m_fallRate);
        return;
    }
    m_riseRate = ar.ReadFloat();
    m_fallRate = ar.ReadFloat();
}

CDisplayOperation& CDisplayRateLimit::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* rate = dynamic_cast<const CDisplayRateLimit*>(&other)) {
        m_riseRate = rate->m_riseRate;
        m_fallRate = rate->m_fallRate;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayRateLimit::CreateSimObject()
{
    auto block = std::make_unique<CExecRateLimit>();
    block->m_riseRate = m_riseRate;
    block->m_fallRate = m_fallRate;
    return AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayRateLimit::Properties() const
{
    using Op = CDisplayRateLimit;
    // Both rates go through StoreRate, so they share one check and one message.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        Limited(FloatProperty<Op, &Op::m_riseRate, &StoreRate>("Rise rate limit (unit/sec)",
                                                               "Rise rate limit (unit/sec):  "),
                kRateLimits),
        Limited(FloatProperty<Op, &Op::m_fallRate, &StoreRate>("Fall rate limit (unit/sec)",
                                                               "Fall rate limit (unit/sec):  "),
                kRateLimits),
        PinShownProperty<Op, 1>("Display rise rate pin", "Display rise-rate input:  "),
        PinShownProperty<Op, 2>("Display fall rate pin", "Display fall-rate input:  "),
    };
    return table;
}

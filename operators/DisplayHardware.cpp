/*
 * Implements the common behaviour of operators bound to one hardware channel: channel naming, the
 * stored form, copying, the property rows and the text drawn on the symbol. The flags in
 * m_hardware decide which optional fields a class stores and shows, so Serialize and the property
 * table both consult them. Values typed by a user pass through the Apply methods, which report
 * whether anything changed, while loading and copying assign the members directly. Derived
 * displays call these methods first and then add their own fields, pins and texts.
 */
#include "operators/DisplayHardware.h"

#include "operators/OperatorPropertyRules.h"

#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/ArtworkBlock.h"
#include "schema/DisplaySignal.h"
#include "schema/OperatorProperties.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kTimeNegativeMessage = 28702;
constexpr int kTimeTooLongMessage = 28723;
// Files up to this version stored no initial state for digital inputs and no hysteresis for
// universal digital inputs.
constexpr uint32_t kLastVersionWithoutDigitalFields = 100;
constexpr int kDigitalInputTypeCode = 8210;
constexpr int kUnivDigInTypeCode = 8211;

// The order is the property index: 0 stands for an initial value of 0.0 and 1 for 1.0.
const std::vector<std::string> kLowHigh{"Low", "High"};

constexpr PropertyLimits kHysteresisLimits =
    property_limits::Between(0.0, CDisplayHardware::kMaxHysteresisSec, "s");

// A scaling bound of the classes that offer scaling; another value is a change.
template <float CDisplayHardware::*field>
OperatorProperty<CDisplayHardware> ScalingProperty(const char* label, const char* listing)
{
    // The lambdas capture nothing, because the field is a template argument. One static table can
    // therefore serve every object of the class.
    return {.kind = PropertyKind::number,
            .label = label,
            .listing = listing,
            .shown = [](const CDisplayHardware& op) { return op.HasScaling(); },
            .getNumber = [](const CDisplayHardware& op) { return static_cast<double>(op.*field); },
            .setNumber =
                [](CDisplayHardware& op, double value) {
                    const auto v = static_cast<float>(value);
                    // Compared after narrowing to float and before the store. Entering 0.1 twice
                    // is thus unchanged the second time, although the double 0.1 differs from the
                    // stored float.
                    const bool differs = v != op.*field;
                    op.*field = v;
                    return ChangedIf(differs);
                },
            .limits = &kAnyNumberLimits};
}
} // namespace

// m_hardware is a reference into the descriptor, so the descriptor must outlive the operator. The
// channel goes through SetChannelCode again in the body because that call also gives a numbered
// terminal its name.
CDisplayHardware::CDisplayHardware(const HardwareDescriptor& descriptor, uint16_t channelCode)
    : CDisplayOperation(descriptor.op, descriptor.op.pins.inputs), m_hardware(descriptor.hardware),
      m_channelCode(channelCode)
{
    SetChannelCode(channelCode);
}

void CDisplayHardware::SetChannelCode(uint16_t channelCode)
{
    // Must be stored before the name is built, since GetChannelNumber reads the member. With a
    // base of 0x100, code 0x103 would give the number 3.
    m_channelCode = channelCode;
    // Classes without a name format, and operators that have no channel yet, keep the name they
    // have.
    if (m_hardware.nameFormat != nullptr && channelCode != kNoHardwareChannel) {
        char text[64];
        // The format must take exactly one int. snprintf cuts the result at 63 characters plus the
        // terminator.
        std::snprintf(text, sizeof text, m_hardware.nameFormat, GetChannelNumber());
        SetName(text);
    }
}

void CDisplayHardware::SetInitialValue(float value)
{
    m_initialValue = value;
    // The output's start value follows, so that the block starts where the property says.
    if (!m_initialValues.empty())
        m_initialValues[0] = value;
}

// The stream carries no field markers, so the reads below must mirror the writes in order and in
// condition: channel, initial value, zero and span, hysteresis. A new field needs its own version
// test, or older files would be read out of step.
void CDisplayHardware::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    const uint32_t version = ar.GetObjectSchema();
    const int type = GetTypeId();
    if (ar.IsStoring()) {
        ar.WriteU32(m_channelCode);
        if (m_hardware.hasInitial)
            ar.WriteFloat(m_initialValue);
        if (m_hardware.hasScaling) {
            ar.WriteFloat(m_zeroValue);
            ar.WriteFloat(m_spanValue);
        }
        if (m_hardware.hasHysteresis)
            ar.WriteFloat(m_hysteresis);
        return;
    }
    const uint16_t channel = static_cast<uint16_t>(ar.ReadU32() & 0xFFFF);
    // A digital input (8210) from version 100 has no initial value in the stream and gets 0, while
    // from version 101 it is read. Other classes with an initial value read it at any version.
    float initial = 0.0f;
    if (m_hardware.hasInitial &&
        !(type == kDigitalInputTypeCode && version <= kLastVersionWithoutDigitalFields))
        initial = ar.ReadFloat();
    // Classes without scaling keep their present bounds, whereas a missing initial value or
    // hysteresis becomes 0.
    float zero = m_zeroValue;
    float span = m_spanValue;
    if (m_hardware.hasScaling) {
        zero = ar.ReadFloat();
        span = ar.ReadFloat();
    }
    float hysteresis = 0.0f;
    if (m_hardware.hasHysteresis &&
        !(type == kUnivDigInTypeCode && version <= kLastVersionWithoutDigitalFields))
        hysteresis = ar.ReadFloat();
    // The stored name stays; only the channel is taken (SetChannelCode would rename).
    m_channelCode = channel;
    m_initialValue = initial;
    m_zeroValue = zero;
    m_spanValue = span;
    m_hysteresis = hysteresis;
}

// m_hardware is a reference and stays that of the target. The channel is assigned directly, so
// copying does not generate a new name. A source outside this family supplies only the base
// fields.
CDisplayOperation& CDisplayHardware::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* hw = dynamic_cast<const CDisplayHardware*>(&other)) {
        m_channelCode = hw->m_channelCode;
        m_initialValue = hw->m_initialValue;
        m_zeroValue = hw->m_zeroValue;
        m_spanValue = hw->m_spanValue;
        m_hysteresis = hw->m_hysteresis;
    }
    return *this;
}

PropertyApplyResult CDisplayHardware::ApplyHysteresis(double seconds)
{
    // The bounds are tested one at a time because each has its own message: -1 reports 28702 and
    // 30000 reports 28723. The stored value is touched only after both tests.
    if (seconds < kHysteresisLimits.lower) {
        ReportErrorById(kTimeNegativeMessage);
        return PropertyApplyResult::invalid;
    }
    if (!kHysteresisLimits.MeetsUpper(seconds)) {
        ReportErrorById(kTimeTooLongMessage);
        return PropertyApplyResult::invalid;
    }
    return StoreIfDifferent(m_hysteresis, static_cast<float>(seconds));
}

const IOperatorProperties& CDisplayHardware::Properties() const
{
    using Row = OperatorProperty<CDisplayHardware>;
    // Built once and shared by all objects, so the rows must not depend on one instance; shown
    // picks the rows for the operator at hand. The two initial-value rows edit the same member
    // under opposite conditions, so at most one of them appears.
    static const OperatorPropertyTable<CDisplayHardware> table{
        NameProperty<CDisplayHardware, NameChange::whenDifferent>(),
        Row{.kind = PropertyKind::choice,
            .label = "Initial state",
            .listing = "Initial state:  ",
            .shown =
                [](const CDisplayHardware& op) { return op.HasInitialValue() && op.IsDigitalTerminal(); },
            .getIndex = [](const CDisplayHardware& op) { return op.m_initialValue != 0.0f ? 1 : 0; },
            .setIndex = [](CDisplayHardware& op,
                           int index) { return op.ApplyInitialValue(index == 1 ? 1.0f : 0.0f); },
            .choices = [](const CDisplayHardware&) { return kLowHigh; }},
        Row{.kind = PropertyKind::number,
            .label = "Initial condition",
            .listing = "Initial condition:  ",
            .shown =
                [](const CDisplayHardware& op) { return op.HasInitialValue() && !op.IsDigitalTerminal(); },
            .getNumber = [](const CDisplayHardware& op) { return static_cast<double>(op.m_initialValue); },
            .setNumber = [](CDisplayHardware& op,
                            double value) { return op.ApplyInitialValue(static_cast<float>(value)); },
            .limits = &kAnyNumberLimits},
        ScalingProperty<&CDisplayHardware::m_zeroValue>("0% value", "0% value:  "),
        ScalingProperty<&CDisplayHardware::m_spanValue>("100% value", "100% value:  "),
        Row{.kind = PropertyKind::number,
            .label = "Hysteresis (sec)",
            .listing = "Hysteresis (sec):  ",
            .shown = [](const CDisplayHardware& op) { return op.HasHysteresis(); },
            .getNumber = [](const CDisplayHardware& op) { return static_cast<double>(op.m_hysteresis); },
            .setNumber = [](CDisplayHardware& op, double value) { return op.ApplyHysteresis(value); },
            .limits = &kHysteresisLimits},
    };
    return table;
}

// The comparison has to come before SetInitialValue, which overwrites the old value and also
// updates the output's start value.
PropertyApplyResult CDisplayHardware::ApplyInitialValue(float value)
{
    const bool differs = value != m_initialValue;
    SetInitialValue(value);
    return ChangedIf(differs);
}

PropertyApplyResult CDisplayHardware::SetPinShown(size_t index, bool shown)
{
    if (index >= m_pins.size())
        return PropertyApplyResult::unchanged;
    return property_rules::StorePinShown(m_pins[index], shown);
}

void CDisplayHardware::DrawStripText(DrawContext& dc, CPoint scrollOrigin, const std::string& text,
                                     int stripHeight, bool top, bool bold)
{
    // Subtracting the scroll origin turns document coordinates into view coordinates: an outline
    // at x = 500 scrolled by 200 is drawn at 300.
    CRect body = OutlineRect();
    body.Offset(-scrollOrigin.x, -scrollOrigin.y);
    DrawArtStripText(dc, body, text, stripHeight, top, bold);
}

void CDisplayHardware::DrawPlaceText(DrawContext& dc, CPoint scrollOrigin, const std::string& text)
{
    // Without pins the layout is treated as bottom-sided, which puts the text centred along the
    // top. Pins on the left push it to the right end, and pins on the right push it to the left.
    const uint16_t side = m_pins.empty() ? SIDE_BOTTOM : m_pins[0].m_side;
    CRect body = OutlineRect();
    body.Offset(-scrollOrigin.x, -scrollOrigin.y);
    const TextAlign align = side == SIDE_LEFT    ? TextAlign::right
                            : side == SIDE_RIGHT ? TextAlign::left
                                                 : TextAlign::center;
    DrawArtStripText(dc, body, text, kArtStripHeight, side != SIDE_TOP, false, align);
}

void CDisplayHardware::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    if (m_hardware.nameFormat == nullptr)
        return;
    DrawStripText(dc, scrollOrigin, std::to_string(GetChannelNumber()), m_hardware.numberStripHeight, false,
                  false);
}

// Runs after the pins have been laid out anew; before holds their old points under the same
// indexes. Only wire vertices are moved here.
void CDisplayHardware::MovePinsWithWires(const std::vector<CPoint>& before)
{
    // The two lists may differ in length, so only indexes present in both are visited.
    const size_t n = std::min(before.size(), m_pins.size());
    for (size_t i = 0; i < n; ++i) {
        PinRecord& pin = m_pins[i];
        // Unconnected pins have no wire to move, and pins still at their old point need no change.
        if (pin.m_link == nullptr || pin.IsAt(before[i]))
            continue;
        if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
            wire->MoveVerticesAt(before[i], pin.Point());
    }
}

#include "operators/DisplayHardware.h"

#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "schema/DisplaySignal.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kTimeNegativeMessage = 28702;
constexpr int kTimeTooLongMessage = 28723;
constexpr int kConnectedPinHiddenMessage = 28725;
// Files up to this version stored no initial state for digital inputs and no hysteresis for
// universal digital inputs.
constexpr uint32_t kLastVersionWithoutDigitalFields = 100;
constexpr int kDigitalInputTypeCode = 8210;
constexpr int kUnivDigInTypeCode = 8211;
constexpr int kSmallFontHeight = 8; // 6 points on a 96-dpi surface
constexpr int kSemiboldFontHeight = 11;

const std::vector<std::string> kLowHigh{"Low", "High"};

std::string FormatValue(double value)
{
    return CObjPropEditNum::FormatValue(value, 6);
}
} // namespace

CDisplayHardware::CDisplayHardware(const Traits& traits, uint16_t channelCode, uint32_t inputs,
                                   uint32_t outputs, uint16_t pinSignalType)
    : CDisplayOperation(inputs, outputs, pinSignalType), m_traits(traits), m_channelCode(channelCode)
{
    SetTypeId(traits.typeCode);
    SetListingLineCount(traits.listingLines);
    SetChannelCode(channelCode);
}

void CDisplayHardware::SetChannelCode(uint16_t channelCode)
{
    m_channelCode = channelCode;
    if (m_traits.nameFormat != nullptr && channelCode != kNoHardwareChannel) {
        char text[64];
        std::snprintf(text, sizeof text, m_traits.nameFormat, GetChannelNumber());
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

void CDisplayHardware::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    const uint32_t version = ar.GetObjectSchema();
    const int type = GetTypeId();
    if (ar.IsStoring()) {
        ar.WriteU32(m_channelCode);
        if (m_traits.hasInitial)
            ar.WriteFloat(m_initialValue);
        if (m_traits.hasScaling) {
            ar.WriteFloat(m_zeroValue);
            ar.WriteFloat(m_spanValue);
        }
        if (m_traits.hasHysteresis)
            ar.WriteFloat(m_hysteresis);
        return;
    }
    const uint16_t channel = static_cast<uint16_t>(ar.ReadU32() & 0xFFFF);
    float initial = 0.0f;
    if (m_traits.hasInitial &&
        !(type == kDigitalInputTypeCode && version <= kLastVersionWithoutDigitalFields))
        initial = ar.ReadFloat();
    float zero = m_zeroValue;
    float span = m_spanValue;
    if (m_traits.hasScaling) {
        zero = ar.ReadFloat();
        span = ar.ReadFloat();
    }
    float hysteresis = 0.0f;
    if (m_traits.hasHysteresis &&
        !(type == kUnivDigInTypeCode && version <= kLastVersionWithoutDigitalFields))
        hysteresis = ar.ReadFloat();
    // The stored name stays; only the channel is taken (SetChannelCode would rename).
    m_channelCode = channel;
    m_initialValue = initial;
    m_zeroValue = zero;
    m_spanValue = span;
    m_hysteresis = hysteresis;
}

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

PropertyList CDisplayHardware::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropEditStr>("Object name", GetName()));
    if (m_traits.hasInitial) {
        if (IsDigitalTerminal())
            list.push_back(std::make_unique<CObjPropCombo>("Initial state", m_initialValue != 0.0f ? 1 : 0,
                                                           kLowHigh, true));
        else
            list.push_back(std::make_unique<CObjPropEditNum>("Initial condition", m_initialValue, 6));
    }
    if (m_traits.hasScaling) {
        list.push_back(std::make_unique<CObjPropEditNum>("0% value", m_zeroValue, 6));
        list.push_back(std::make_unique<CObjPropEditNum>("100% value", m_spanValue, 6));
    }
    if (m_traits.hasHysteresis)
        list.push_back(std::make_unique<CObjPropEditNum>("Hysteresis (sec)", m_hysteresis, 6));
    return list;
}

int CDisplayHardware::ApplyHysteresis(double seconds)
{
    if (seconds < 0.0) {
        ReportErrorById(kTimeNegativeMessage);
        return 2;
    }
    if (!(seconds <= kMaxHysteresisSec)) {
        ReportErrorById(kTimeTooLongMessage);
        return 2;
    }
    const float value = static_cast<float>(seconds);
    if (value == m_hysteresis)
        return 0;
    m_hysteresis = value;
    return 1;
}

int CDisplayHardware::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* name = ToObjPropEditStr(FindProperty(properties, "Object name")); name && name->IsApplied()) {
        changed = changed || name->GetText() != GetName();
        SetName(name->GetText());
    }
    if (auto* state = ToObjPropCombo(FindProperty(properties, "Initial state"));
        state && state->IsApplied()) {
        const float value = state->GetSelected() == 1 ? 1.0f : 0.0f;
        changed = changed || value != m_initialValue;
        SetInitialValue(value);
    }
    if (auto* initial = ToObjPropEditNum(FindProperty(properties, "Initial condition"));
        initial && initial->IsApplied()) {
        const float value = static_cast<float>(initial->GetValue());
        changed = changed || value != m_initialValue;
        SetInitialValue(value);
    }
    if (auto* zero = ToObjPropEditNum(FindProperty(properties, "0% value")); zero && zero->IsApplied()) {
        const float value = static_cast<float>(zero->GetValue());
        changed = changed || value != m_zeroValue;
        m_zeroValue = value;
    }
    if (auto* span = ToObjPropEditNum(FindProperty(properties, "100% value")); span && span->IsApplied()) {
        const float value = static_cast<float>(span->GetValue());
        changed = changed || value != m_spanValue;
        m_spanValue = value;
    }
    if (auto* hysteresis = ToObjPropEditNum(FindProperty(properties, "Hysteresis (sec)"));
        hysteresis && hysteresis->IsApplied()) {
        const int r = ApplyHysteresis(hysteresis->GetValue());
        invalid = invalid || r == 2;
        changed = changed || r == 1;
    }
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayHardware::GetPropertyListing() const
{
    std::vector<std::string> lines{"Object name: " + GetName()};
    if (m_traits.hasInitial) {
        if (IsDigitalTerminal())
            lines.push_back(std::string("Initial state:  ") + (m_initialValue != 0.0f ? "High" : "Low"));
        else
            lines.push_back("Initial condition:  " + FormatValue(m_initialValue));
    }
    if (m_traits.hasScaling) {
        lines.push_back("0% value:  " + FormatValue(m_zeroValue));
        lines.push_back("100% value:  " + FormatValue(m_spanValue));
    }
    if (m_traits.hasHysteresis)
        lines.push_back("Hysteresis (sec):  " + FormatValue(m_hysteresis));
    return lines;
}

bool CDisplayHardware::SetPinShown(size_t index, bool shown, bool& changed)
{
    if (index >= m_pins.size())
        return true;
    PinRecord& pin = m_pins[index];
    if (pin.IsVisible() == shown)
        return true;
    if (!shown && pin.m_link != nullptr) {
        ReportErrorById(kConnectedPinHiddenMessage);
        return false;
    }
    pin.m_visible = shown ? 1 : 0;
    changed = true;
    return true;
}

void CDisplayHardware::DrawStripText(DrawContext& dc, CPoint scrollOrigin, const std::string& text,
                                     int stripHeight, bool top, bool semibold)
{
    CRect body = OutlineRect();
    body.Offset(-scrollOrigin.x, -scrollOrigin.y);
    const CRect strip = top ? CRect{body.left, body.top, body.right, body.top + stripHeight}
                            : CRect{body.left, body.bottom - stripHeight, body.right, body.bottom};
    if (semibold)
        dc.SetFont("MS Sans Serif", kSemiboldFontHeight, true);
    else
        dc.SetFont("Small Fonts", kSmallFontHeight);
    dc.SetTextColour(kBlackColour);
    dc.DrawText(text, strip, TextAlign::center);
}

void CDisplayHardware::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    if (m_traits.nameFormat == nullptr)
        return;
    constexpr int kRelayTypeCode = 8213;
    const int strip = GetTypeId() == kRelayTypeCode ? 16 : 12;
    DrawStripText(dc, scrollOrigin, std::to_string(GetChannelNumber()), strip, false, false);
}

void CDisplayHardware::MovePinsWithWires(const std::vector<CPoint>& before)
{
    const size_t n = std::min(before.size(), m_pins.size());
    for (size_t i = 0; i < n; ++i) {
        PinRecord& pin = m_pins[i];
        if (pin.m_link == nullptr || pin.IsAt(before[i]))
            continue;
        if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
            wire->MoveVerticesAt(before[i], pin.Point());
    }
}

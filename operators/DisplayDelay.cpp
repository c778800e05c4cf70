#include "operators/DisplayDelay.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int kDelayMultipleRangeMessage = 28718;
} // namespace

CDisplayDelay::CDisplayDelay(uint16_t pinSignalType) : CDisplayOperation(1, 1, pinSignalType)
{
    SetTypeId(kTypeCode);
    SetRotationMode(0);
    SetListingLineCount(3);
}

std::string CDisplayDelay::GetTypeName() const
{
    return IsDigital() ? "Digital Delay" : "Analog Delay";
}

int CDisplayDelay::GetDelayScans() const
{
    return FloatToInt32(m_delayMultiple);
}

int CDisplayDelay::GetMemorySize() const
{
    // A damaged file may hold any multiple; the size saturates rather than overflows.
    const long long size = 2LL * GetDelayScans() + 3;
    return static_cast<int>(std::clamp<long long>(size, INT_MIN, INT_MAX));
}

void CDisplayDelay::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, SIDE_RIGHT, SIDE_LEFT);
}

void CDisplayDelay::SetPinSignalType(uint16_t pinSignalType)
{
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
    if (type != SIGNAL_ANALOG && type != SIGNAL_DIGITAL)
        throw CArchiveException(CArchiveException::badIndex,
                                "delay operator with pin signal type " + std::to_string(type));
    SetPinSignalType(static_cast<uint16_t>(type));
    m_delayMultiple = ar.ReadFloat();
}

void CDisplayDelay::ConvertDelayFromSeconds(uint32_t loopTimeMs)
{
    int scans = kMinMultiple;
    if (loopTimeMs != 0) {
        // Single precision, like the stored value, so that 0.7 s at 100 ms gives 7 and not 6.
        const float samples = m_delayMultiple * 1000.0f / static_cast<float>(loopTimeMs);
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

int CDisplayDelay::ApplyDelayMultiple(double value)
{
    const int multiple = FloatToInt32(value);
    if (value != value || multiple < kMinMultiple || multiple > kMaxMultiple) {
        ReportErrorById(kDelayMultipleRangeMessage);
        return 2;
    }
    if (m_delayMultiple == static_cast<float>(multiple))
        return 0;
    m_delayMultiple = static_cast<float>(multiple);
    return 1;
}

namespace {
const std::vector<std::string> kDelayLowHigh{"Low", "High"};

std::string FormatGeneral(double value, int precision)
{
    return CObjPropEditNum::FormatValue(value, precision);
}
} // namespace

PropertyList CDisplayDelay::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropEditStr>("Object name", GetName()));
    list.push_back(std::make_unique<CObjPropEditNum>("Time delay multiple", m_delayMultiple, 3));
    const float initial = m_initialValues.empty() ? 0.0f : m_initialValues[0];
    if (IsDigital())
        list.push_back(std::make_unique<CObjPropCombo>("Initial state", initial != 0.0f ? 1 : 0, kDelayLowHigh, true));
    else
        list.push_back(std::make_unique<CObjPropEditNum>("Initial condition", initial, 6));
    return list;
}

int CDisplayDelay::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* name = ToObjPropEditStr(FindProperty(properties, "Object name")); name && name->IsApplied()) {
        SetName(name->GetText());
        changed = true;
    }
    if (auto* multiple = ToObjPropEditNum(FindProperty(properties, "Time delay multiple"));
        multiple && multiple->IsApplied()) {
        const int r = ApplyDelayMultiple(multiple->GetValue());
        invalid = r == 2;
        changed = changed || r == 1;
    }
    m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 1), 0.0f);
    if (auto* state = ToObjPropCombo(FindProperty(properties, "Initial state")); state && state->IsApplied()) {
        m_initialValues[0] = state->GetSelected() == 1 ? 1.0f : 0.0f;
        changed = true;
    }
    if (auto* initial = ToObjPropEditNum(FindProperty(properties, "Initial condition")); initial && initial->IsApplied()) {
        m_initialValues[0] = static_cast<float>(initial->GetValue());
        changed = true;
    }
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayDelay::GetPropertyListing() const
{
    const float initial = m_initialValues.empty() ? 0.0f : m_initialValues[0];
    std::vector<std::string> lines{"Object name: " + GetName(),
                                   "Time delay multiple:  " + FormatGeneral(m_delayMultiple, 6)};
    lines.push_back("Initial condition:  " +
                    (IsDigital() ? std::string(initial != 0.0f ? "High" : "Low") : FormatGeneral(initial, 6)));
    return lines;
}

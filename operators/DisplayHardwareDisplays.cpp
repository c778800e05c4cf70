#include "operators/DisplayHardwareDisplays.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "simulation/ExecHardwareDisplays.h"

#include <algorithm>

namespace {
constexpr int kMinAboveMaxMessage = 28691;
constexpr int kUnconnectedInputsError = 28931;
constexpr int kBargraphBrightnessMessage = 29442;
constexpr int kNumericBrightnessMessage = 29443;
constexpr int kAlphaBrightnessMessage = 29444;
constexpr int kSamplesMessage = 28712;
constexpr int kDigitsMessage = 28714;
constexpr int kTimeNegativeMessage = 28702;
constexpr int kTimeTooLongMessage = 28723;
constexpr int kPriorityMessage = 28700;

// Files up to these versions lack the fields (and pins) added later.
constexpr uint32_t kLastBargraphWithoutReference = 92;
constexpr uint32_t kLastNumericWithoutSamples = 94;
constexpr uint32_t kLastAlphaWithoutNumber = 98;

const std::vector<std::string> kAlignments{"Above", "Center", "Below"};
const std::vector<std::string> kLines{"Top", "Middle", "Bottom"};
const std::vector<std::string> kJustifications{"Left", "Center", "Right"};
const std::vector<std::string> kPresentations{"Steady", "Flash", "Fade"};

std::string FormatValue(double value)
{
    return CObjPropEditNum::FormatValue(value, 6);
}

const char* YesNo(bool on)
{
    return on ? "Yes" : "No";
}

// A name from a list by a stored code, or "" for a code outside it (a damaged file).
std::string NameOf(const std::vector<std::string>& names, int index)
{
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                   : std::string();
}

// The brightness rule shared by the displays: 0 to 15; 1 changed, 0 unchanged, 2 refused.
template <class T> int ApplyBrightness(T& field, double value, int message)
{
    if (!(value >= 0.0 && value < 16.0)) {
        ReportErrorById(message);
        return 2;
    }
    const T v = static_cast<T>(FloatToInt32(value));
    if (v == field)
        return 0;
    field = v;
    return 1;
}

int ApplyTimeMs(uint32_t& field, double value)
{
    if (value < 0.0) {
        ReportErrorById(kTimeNegativeMessage);
        return 2;
    }
    if (!(value <= CDisplayAlphaNumeric::kMaxTimeMs)) {
        ReportErrorById(kTimeTooLongMessage);
        return 2;
    }
    const uint32_t v = FloatToUInt32(value);
    if (v == field)
        return 0;
    field = v;
    return 1;
}

void Merge(int r, bool& changed, bool& invalid)
{
    changed = changed || r == 1;
    invalid = invalid || r == 2;
}

// Places pin i of n along the side at (i + 1) / (n + 1) of its length, keeping its distance from
// the edge that the base layout gave it.
void SpreadAlongSide(std::vector<PinRecord>& pins, size_t n, const CRect& b, uint16_t side)
{
    const bool alongY = side == SIDE_LEFT || side == SIDE_RIGHT;
    const int64_t start = alongY ? b.top : b.left;
    const int64_t length =
        std::max<int64_t>(alongY ? int64_t{b.bottom} - b.top : int64_t{b.right} - b.left, 0);
    for (size_t i = 0; i < n && i < pins.size(); ++i) {
        const auto along =
            static_cast<int32_t>(start + length * static_cast<int64_t>(i + 1) / static_cast<int64_t>(n + 1));
        if (alongY)
            pins[i].m_y = along;
        else
            pins[i].m_x = along;
    }
}
} // namespace

// Bargraph

const CDisplayHardware::Traits CDisplayBargraph::kTraits{
    8215, "Bargraph Display", nullptr, 0, 0x800, 0x801, false, true, false, 6, 49, 100, 110};

CDisplayBargraph::CDisplayBargraph(uint16_t channelCode)
    : CDisplayHardware(kTraits, channelCode, 3, 0, SIGNAL_ANALOG)
{
}

void CDisplayBargraph::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, SIDE_LEFT, 0);
}

int CDisplayBargraph::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayHardware::LayOutInputPins(side);
    if (m_pins.size() > 2)
        m_pins[2].m_signalType = SIGNAL_DIGITAL;
    return n;
}

void CDisplayBargraph::Serialize(CArchive& ar)
{
    CDisplayHardware::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_alignment);
        ar.WriteU32(m_brightness);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    uint16_t alignment = 0;
    if (version > kLastBargraphWithoutReference)
        alignment = static_cast<uint16_t>(ar.ReadU32());
    m_brightness = static_cast<uint16_t>(ar.ReadU32());
    m_alignment = alignment;
}

int CDisplayBargraph::FixUpAfterLoad(uint32_t fileVersion)
{
    const int r = CDisplayHardware::FixUpAfterLoad(fileVersion);
    if (fileVersion > kLastBargraphWithoutReference || m_pins.size() < 2)
        return r;
    // The stored two pins were the value and the blinking input; the reference comes first now.
    std::vector<PinRecord> pins{PinRecord{}, m_pins[0], m_pins[1]};
    m_pins = std::move(pins);
    const std::vector<CPoint> before{CPoint{}, m_pins[1].Point(), m_pins[2].Point()};
    const uint16_t side = m_pins[1].m_side != 0 ? m_pins[1].m_side : SIDE_LEFT;
    LayOutInputPins(side);
    for (size_t i = 1; i < 3; ++i)
        m_pins[i].m_visible = 1;
    MovePinsWithWires(before);
    RebuildBoundsFromPins();
    return r;
}

int CDisplayBargraph::CheckConnections() const
{
    if (m_pins.size() < 2 || m_pins[1].m_link == nullptr)
        return kUnconnectedInputsError;
    return CDisplayHardware::CheckConnections();
}

void CDisplayBargraph::CreateSimObject()
{
    auto* block = new CExecBargraph(m_channelCode);
    block->SetAlignment(m_alignment);
    block->SetScaling(m_zeroValue, m_spanValue);
    block->SetBrightness(m_brightness);
    SetExecBlock(block);
}

CDisplayOperation& CDisplayBargraph::CopyFrom(const CDisplayOperation& other)
{
    CDisplayHardware::CopyFrom(other);
    if (const auto* b = dynamic_cast<const CDisplayBargraph*>(&other)) {
        m_alignment = b->m_alignment;
        m_brightness = b->m_brightness;
    }
    return *this;
}

PropertyList CDisplayBargraph::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropCombo>("Alignment", m_alignment, kAlignments, true));
    list.push_back(std::make_unique<CObjPropEditNum>("Minimum value", m_zeroValue, 6));
    list.push_back(std::make_unique<CObjPropEditNum>("Maximum value", m_spanValue, 6));
    list.push_back(std::make_unique<CObjPropEditNum>("Brightness (0-15)", m_brightness, 0));
    list.push_back(std::make_unique<CObjPropBool>("Display reference input", IsPinShown(0) ? 1 : 0));
    list.push_back(std::make_unique<CObjPropBool>("Display blinking input", IsPinShown(2) ? 1 : 0));
    return list;
}

int CDisplayBargraph::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* a = ToObjPropCombo(FindProperty(properties, "Alignment")); a && a->IsApplied()) {
        const int index = a->GetSelected();
        if (index >= 0 && index < 3 && static_cast<uint16_t>(index) != m_alignment) {
            m_alignment = static_cast<uint16_t>(index);
            changed = true;
        }
    }
    auto* minimum = ToObjPropEditNum(FindProperty(properties, "Minimum value"));
    auto* maximum = ToObjPropEditNum(FindProperty(properties, "Maximum value"));
    if ((minimum && minimum->IsApplied()) || (maximum && maximum->IsApplied())) {
        const float lo =
            minimum && minimum->IsApplied() ? static_cast<float>(minimum->GetValue()) : m_zeroValue;
        const float hi =
            maximum && maximum->IsApplied() ? static_cast<float>(maximum->GetValue()) : m_spanValue;
        if (hi < lo) {
            ReportErrorById(kMinAboveMaxMessage);
            invalid = true;
        } else if (lo != m_zeroValue || hi != m_spanValue) {
            m_zeroValue = lo;
            m_spanValue = hi;
            changed = true;
        }
    }
    if (auto* b = ToObjPropEditNum(FindProperty(properties, "Brightness (0-15)")); b && b->IsApplied())
        Merge(ApplyBrightness(m_brightness, b->GetValue(), kBargraphBrightnessMessage), changed, invalid);
    if (auto* ref = ToObjPropBool(FindProperty(properties, "Display reference input"));
        ref && ref->IsApplied())
        invalid = !SetPinShown(0, ref->GetValue() != 0, changed) || invalid;
    if (auto* blink = ToObjPropBool(FindProperty(properties, "Display blinking input"));
        blink && blink->IsApplied())
        invalid = !SetPinShown(2, blink->GetValue() != 0, changed) || invalid;
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayBargraph::GetPropertyListing() const
{
    return {"Alignment: " + NameOf(kAlignments, m_alignment),
            "Minimum value:  " + FormatValue(m_zeroValue),
            "Maximum value:  " + FormatValue(m_spanValue),
            "Brightness (0-15):  " + std::to_string(m_brightness),
            std::string("Display reference input:  ") + YesNo(IsPinShown(0)),
            std::string("Display blinking input:  ") + YesNo(IsPinShown(2))};
}

void CDisplayBargraph::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    DrawStripText(dc, scrollOrigin, m_channelCode == 0x800 ? "L" : "R", 16, true, true);
}

// Numeric display

const CDisplayHardware::Traits CDisplayNumeric::kTraits{
    8216, "Numeric Display", nullptr, 0, 0x900, 0x902, false, false, false, 4, 47, 100, 174};

CDisplayNumeric::CDisplayNumeric(uint16_t channelCode)
    : CDisplayHardware(kTraits, channelCode, 2, 0, SIGNAL_ANALOG)
{
}

void CDisplayNumeric::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, SIDE_BOTTOM, 0);
}

int CDisplayNumeric::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayHardware::LayOutInputPins(side);
    if (m_pins.size() > 1)
        m_pins[1].m_signalType = SIGNAL_DIGITAL;
    return n;
}

void CDisplayNumeric::Serialize(CArchive& ar)
{
    CDisplayHardware::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_decimalPoint);
        ar.WriteU32(m_brightness);
        ar.WriteU32(m_samples);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    const auto decimalPoint = static_cast<uint8_t>(ar.ReadU32());
    const auto brightness = static_cast<uint8_t>(ar.ReadU32());
    uint16_t samples = 1;
    if (version > kLastNumericWithoutSamples)
        samples = static_cast<uint16_t>(ar.ReadU32());
    m_decimalPoint = decimalPoint;
    m_brightness = brightness;
    m_samples = samples;
}

void CDisplayNumeric::CreateSimObject()
{
    auto* block = new CExecNumeric(m_channelCode);
    block->SetFormat(m_decimalPoint);
    block->SetBrightness(m_brightness);
    // A damaged file may hold 0 samples; the average needs at least one.
    block->SetSampleCount(std::max<uint16_t>(m_samples, 1));
    SetExecBlock(block);
}

CDisplayOperation& CDisplayNumeric::CopyFrom(const CDisplayOperation& other)
{
    CDisplayHardware::CopyFrom(other);
    if (const auto* n = dynamic_cast<const CDisplayNumeric*>(&other)) {
        m_decimalPoint = n->m_decimalPoint;
        m_brightness = n->m_brightness;
        m_samples = n->m_samples;
    }
    return *this;
}

std::vector<std::string> CDisplayNumeric::DecimalPointChoices() const
{
    const int digits = m_channelCode == kRightDisplay ? 3 : 4;
    std::vector<std::string> choices{"Floating"};
    for (int d = 1; d <= digits; ++d)
        choices.push_back("After Digit " + std::to_string(d));
    choices.push_back("No Decimal Point");
    return choices;
}

std::string CDisplayNumeric::DecimalPointText() const
{
    const int noPoint = m_channelCode == kRightDisplay ? 4 : 5;
    if (m_decimalPoint == 0)
        return "Floating";
    if (m_decimalPoint >= noPoint)
        return "No decimal point";
    return "After digit " + std::to_string(m_decimalPoint);
}

PropertyList CDisplayNumeric::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropCombo>("Decimal Point position", m_decimalPoint,
                                                   DecimalPointChoices(), true));
    list.push_back(std::make_unique<CObjPropEditNum>("Number of samples", m_samples, 0));
    list.push_back(std::make_unique<CObjPropEditNum>("Brightness (0-15)", m_brightness, 0));
    list.push_back(std::make_unique<CObjPropBool>("Display blinking input", IsPinShown(1) ? 1 : 0));
    return list;
}

int CDisplayNumeric::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* dp = ToObjPropCombo(FindProperty(properties, "Decimal Point position"));
        dp && dp->IsApplied()) {
        const int index = dp->GetSelected();
        if (index >= 0 && static_cast<size_t>(index) < DecimalPointChoices().size() &&
            index != m_decimalPoint) {
            m_decimalPoint = static_cast<uint8_t>(index);
            changed = true;
        }
    }
    if (auto* s = ToObjPropEditNum(FindProperty(properties, "Number of samples")); s && s->IsApplied()) {
        const double value = s->GetValue();
        if (!(value >= 1.0 && value < kMaxSamples + 1.0)) {
            ReportErrorById(kSamplesMessage);
            invalid = true;
        } else if (FloatToUInt16(value) != m_samples) {
            m_samples = FloatToUInt16(value);
            changed = true;
        }
    }
    if (auto* b = ToObjPropEditNum(FindProperty(properties, "Brightness (0-15)")); b && b->IsApplied())
        Merge(ApplyBrightness(m_brightness, b->GetValue(), kNumericBrightnessMessage), changed, invalid);
    if (auto* blink = ToObjPropBool(FindProperty(properties, "Display blinking input"));
        blink && blink->IsApplied())
        invalid = !SetPinShown(1, blink->GetValue() != 0, changed) || invalid;
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayNumeric::GetPropertyListing() const
{
    return {"Decimal point position: " + DecimalPointText(),
            "Number of samples:  " + std::to_string(m_samples),
            "Brightness (0-15):  " + std::to_string(m_brightness),
            std::string("Display blinking input:  ") + YesNo(IsPinShown(1))};
}

void CDisplayNumeric::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    const char* text = m_channelCode == 0x900 ? "TOP" : m_channelCode == 0x901 ? "BOT" : "RIGHT";
    DrawStripText(dc, scrollOrigin, text, 12, true, false);
}

// Alphanumeric display

const CDisplayHardware::Traits CDisplayAlphaNumeric::kTraits{
    8217, "Alpha-Numeric Display", nullptr, 0, 0xA00, 0xA02, false, false, false, 13, 80, 104, 103};

CDisplayAlphaNumeric::CDisplayAlphaNumeric(uint16_t channelCode)
    : CDisplayHardware(kTraits, channelCode, 2, 0, SIGNAL_DIGITAL)
{
    SetName("Message");
}

void CDisplayAlphaNumeric::PlaceAt(CPoint origin)
{
    PlaceShape(origin, OutlineKind::rectangle, SIDE_BOTTOM, 0);
}

int CDisplayAlphaNumeric::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayHardware::LayOutInputPins(side);
    SpreadAlongSide(m_pins, std::min<size_t>(2, m_inputCount), m_bounds, side);
    if (m_pins.size() > 1)
        m_pins[1].m_signalType = SIGNAL_ANALOG;
    return n;
}

void CDisplayAlphaNumeric::Serialize(CArchive& ar)
{
    CDisplayHardware::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCountedU32(m_trailingText);
        ar.WriteU32(m_digits);
        ar.WriteU32(m_brightness);
        ar.WriteU32(m_justification);
        ar.WriteU32(m_presentation);
        ar.WriteU32(m_repeatCount);
        ar.WriteU32(m_entryTimeMs);
        ar.WriteU32(m_holdTimeMs);
        ar.WriteU32(m_priority);
        return;
    }
    if (ar.GetObjectSchema() <= kLastAlphaWithoutNumber)
        return;
    std::string trailing = ar.ReadCountedU32(kMaxTextLength);
    const uint32_t digits = ar.ReadU32();
    const uint32_t brightness = ar.ReadU32();
    const uint32_t justification = ar.ReadU32();
    const uint32_t presentation = ar.ReadU32();
    const uint32_t repeat = ar.ReadU32();
    const uint32_t entry = ar.ReadU32();
    const uint32_t hold = ar.ReadU32();
    const uint32_t priority = ar.ReadU32();
    m_trailingText = std::move(trailing);
    m_digits = digits;
    m_brightness = static_cast<uint8_t>(brightness);
    m_justification = static_cast<uint8_t>(justification);
    m_presentation = static_cast<uint8_t>(presentation);
    m_repeatCount = static_cast<uint8_t>(std::min<uint32_t>(repeat, 255));
    m_entryTimeMs = entry;
    m_holdTimeMs = hold;
    m_priority = static_cast<uint8_t>(priority);
}

int CDisplayAlphaNumeric::FixUpAfterLoad(uint32_t fileVersion)
{
    const int r = CDisplayHardware::FixUpAfterLoad(fileVersion);
    if (fileVersion > kLastAlphaWithoutNumber || m_pins.size() < 2)
        return r;
    // Only the message-enable input was stored; the number input joins it on the same side.
    const std::vector<CPoint> before{m_pins[0].Point(), m_pins[1].Point()};
    m_pins[1] = PinRecord{};
    const uint16_t side = m_pins[0].m_side != 0 ? m_pins[0].m_side : SIDE_BOTTOM;
    LayOutInputPins(side);
    m_pins[0].m_visible = 1;
    MovePinsWithWires(before);
    RebuildBoundsFromPins();
    return r;
}

void CDisplayAlphaNumeric::CreateSimObject()
{
    auto* block = new CExecAlphaNumeric(m_channelCode);
    block->SetLeadingText(GetName());
    block->SetTrailingText(m_trailingText);
    block->SetDigits(static_cast<uint16_t>(std::min<uint32_t>(m_digits, kMaxDigits)));
    block->SetJustification(m_justification);
    block->SetPresentation(m_presentation);
    block->SetRepeatCount(m_repeatCount);
    block->SetEntryTimeMs(m_entryTimeMs);
    block->SetHoldTimeMs(m_holdTimeMs);
    block->SetPriority(m_priority);
    block->SetBrightness(m_brightness);
    SetExecBlock(block);
}

CDisplayOperation& CDisplayAlphaNumeric::CopyFrom(const CDisplayOperation& other)
{
    CDisplayHardware::CopyFrom(other);
    if (const auto* a = dynamic_cast<const CDisplayAlphaNumeric*>(&other)) {
        m_trailingText = a->m_trailingText;
        m_digits = a->m_digits;
        m_justification = a->m_justification;
        m_presentation = a->m_presentation;
        m_repeatCount = a->m_repeatCount;
        m_entryTimeMs = a->m_entryTimeMs;
        m_holdTimeMs = a->m_holdTimeMs;
        m_priority = a->m_priority;
        m_brightness = a->m_brightness;
    }
    return *this;
}

PropertyList CDisplayAlphaNumeric::BuildProperties() const
{
    constexpr int kTextExtra = 256;
    PropertyList list;
    list.push_back(std::make_unique<CObjPropEditStr>("Text before number", GetName(), kTextExtra));
    list.push_back(std::make_unique<CObjPropEditStr>("Text after number", m_trailingText, kTextExtra));
    list.push_back(std::make_unique<CObjPropEditNum>("# sig. digits to display", m_digits, 0));
    list.push_back(std::make_unique<CObjPropCombo>("Target line", m_channelCode - 0xA00, kLines, true));
    list.push_back(
        std::make_unique<CObjPropCombo>("Justification", m_justification - 'p', kJustifications, true));
    list.push_back(
        std::make_unique<CObjPropCombo>("Presentation", m_presentation - 0x80, kPresentations, true));
    list.push_back(std::make_unique<CObjPropEditNum>("Number repeat (0-255)", m_repeatCount, 0));
    list.push_back(std::make_unique<CObjPropEditNum>("Entry time (msec)", m_entryTimeMs, 0));
    list.push_back(std::make_unique<CObjPropEditNum>("Hold time (msec)", m_holdTimeMs, 0));
    list.push_back(std::make_unique<CObjPropEditNum>("Priority (1-3)", m_priority, 0));
    list.push_back(std::make_unique<CObjPropEditNum>("Brightness (0-15)", m_brightness, 0));
    list.push_back(std::make_unique<CObjPropBool>("Display enable input", IsPinShown(0) ? 1 : 0));
    list.push_back(std::make_unique<CObjPropBool>("Display analog input", IsPinShown(1) ? 1 : 0));
    return list;
}

int CDisplayAlphaNumeric::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* t = ToObjPropEditStr(FindProperty(properties, "Text before number")); t && t->IsApplied()) {
        changed = changed || t->GetText() != GetName();
        SetName(t->GetText());
    }
    if (auto* t = ToObjPropEditStr(FindProperty(properties, "Text after number")); t && t->IsApplied()) {
        changed = changed || t->GetText() != m_trailingText;
        m_trailingText = t->GetText();
    }
    if (auto* d = ToObjPropEditNum(FindProperty(properties, "# sig. digits to display"));
        d && d->IsApplied()) {
        const double value = d->GetValue();
        if (!(value >= 0.0 && value < kMaxDigits + 1.0)) {
            ReportErrorById(kDigitsMessage);
            invalid = true;
        } else if (FloatToUInt32(value) != m_digits) {
            m_digits = FloatToUInt32(value);
            changed = true;
        }
    }
    const auto applyChoice = [&](const char* label, size_t count, auto&& store) {
        if (auto* c = ToObjPropCombo(FindProperty(properties, label)); c && c->IsApplied()) {
            const int index = c->GetSelected();
            if (index >= 0 && static_cast<size_t>(index) < count)
                changed = store(index) || changed;
        }
    };
    applyChoice("Target line", kLines.size(), [&](int i) {
        const auto code = static_cast<uint16_t>(0xA00 + i);
        const bool differs = code != m_channelCode;
        m_channelCode = code;
        return differs;
    });
    applyChoice("Justification", kJustifications.size(), [&](int i) {
        const auto code = static_cast<uint8_t>('p' + i);
        const bool differs = code != m_justification;
        m_justification = code;
        return differs;
    });
    applyChoice("Presentation", kPresentations.size(), [&](int i) {
        const auto code = static_cast<uint8_t>(0x80 + i);
        const bool differs = code != m_presentation;
        m_presentation = code;
        return differs;
    });
    if (auto* r = ToObjPropEditNum(FindProperty(properties, "Number repeat (0-255)")); r && r->IsApplied()) {
        // Counts beyond the byte are held at 255 (endless).
        const auto value = static_cast<uint8_t>(std::clamp<int32_t>(FloatToInt32(r->GetValue()), 0, 255));
        changed = changed || value != m_repeatCount;
        m_repeatCount = value;
    }
    if (auto* e = ToObjPropEditNum(FindProperty(properties, "Entry time (msec)")); e && e->IsApplied())
        Merge(ApplyTimeMs(m_entryTimeMs, e->GetValue()), changed, invalid);
    if (auto* h = ToObjPropEditNum(FindProperty(properties, "Hold time (msec)")); h && h->IsApplied())
        Merge(ApplyTimeMs(m_holdTimeMs, h->GetValue()), changed, invalid);
    if (auto* p = ToObjPropEditNum(FindProperty(properties, "Priority (1-3)")); p && p->IsApplied()) {
        const double value = p->GetValue();
        if (!(value >= 1.0 && value < 4.0)) {
            ReportErrorById(kPriorityMessage);
            invalid = true;
        } else if (FloatToUInt8(value) != m_priority) {
            m_priority = FloatToUInt8(value);
            changed = true;
        }
    }
    if (auto* b = ToObjPropEditNum(FindProperty(properties, "Brightness (0-15)")); b && b->IsApplied())
        Merge(ApplyBrightness(m_brightness, b->GetValue(), kAlphaBrightnessMessage), changed, invalid);
    if (auto* en = ToObjPropBool(FindProperty(properties, "Display enable input")); en && en->IsApplied())
        invalid = !SetPinShown(0, en->GetValue() != 0, changed) || invalid;
    if (auto* an = ToObjPropBool(FindProperty(properties, "Display analog input")); an && an->IsApplied())
        invalid = !SetPinShown(1, an->GetValue() != 0, changed) || invalid;
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayAlphaNumeric::GetPropertyListing() const
{
    return {"Text before number: " + GetName(),
            "Text after number: " + m_trailingText,
            "Significant digits to display:  " + std::to_string(m_digits),
            "Target line:  " + NameOf(kLines, m_channelCode - 0xA00),
            "Justification:  " + NameOf(kJustifications, m_justification - 'p'),
            "Presentation:  " + NameOf(kPresentations, m_presentation - 0x80),
            "Number repeat (0-255):  " + std::to_string(m_repeatCount),
            "Entry time (msec):  " + std::to_string(m_entryTimeMs),
            "Hold time (msec):  " + std::to_string(m_holdTimeMs),
            "Priority (1-3):  " + std::to_string(m_priority),
            "Brightness (0-15):  " + std::to_string(m_brightness),
            std::string("Display message-enable input:  ") + YesNo(IsPinShown(0)),
            std::string("Display analog input:  ") + YesNo(IsPinShown(1))};
}

/*
 * Implements the bargraph, numeric and alphanumeric displays on top of the common hardware
 * operator. Each class lays out its pins, stores its settings after the base fields, offers them
 * in a property table and passes them to a simulation block. Edited values go through the helpers
 * at the top, which check the range, report a message on refusal and tell the caller whether the
 * field changed. Files from before a pin was added are converted in FixUpAfterLoad, which
 * rearranges the pins and then drags the attached wires along. Pin indexes are shared knowledge
 * between layout, fix-up, property rows and drawn labels, so they must change together.
 */
#include "operators/DisplayHardwareDisplays.h"

#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/ArtworkBlock.h"
#include "schema/OperatorProperties.h"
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
// The bargraph writes "L" or "R" in a taller strip than the other displays' texts.
constexpr int kBargraphStripHeight = 16;

// Files up to these versions lack the fields (and pins) added later.
constexpr uint32_t kLastBargraphWithoutReference = 92;
// The version named here is the last one without the field: 94 has no sample count in the stream,
// 95 has one.
constexpr uint32_t kLastNumericWithoutSamples = 94;
constexpr uint32_t kLastAlphaWithoutNumber = 98;

// The position in this list is the stored alignment code, so reordering the entries would change
// the meaning of existing files.
const std::vector<std::string> kAlignments{"Above", "Center", "Below"};
// Stored as 0xA00 plus the index, so "Middle" is channel 0xA01.
const std::vector<std::string> kLines{"Top", "Middle", "Bottom"};
// Stored as 'p' plus the index, so "Left", "Center" and "Right" are 'p', 'q' and 'r'.
const std::vector<std::string> kJustifications{"Left", "Center", "Right"};
// Stored as 0x80 plus the index, so "Fade" is 0x82.
const std::vector<std::string> kPresentations{"Steady", "Flash", "Fade"};

// The brightness rule shared by the displays: 0 to 15.
constexpr PropertyLimits kBrightnessLimits = property_limits::WholeBetween(0, 15);
constexpr PropertyLimits kTimeMsLimits =
    property_limits::Between(0.0, CDisplayAlphaNumeric::kMaxTimeMs, "ms");
constexpr PropertyLimits kSamplesLimits = property_limits::WholeBetween(1, CDisplayNumeric::kMaxSamples);
constexpr PropertyLimits kAlphaDigitsLimits =
    property_limits::WholeBetween(0, CDisplayAlphaNumeric::kMaxDigits);
constexpr PropertyLimits kPriorityLimits = property_limits::WholeBetween(1, 3);
// Unlike the other limits, an entry outside this range is not refused but pulled to the nearer
// bound by the row that uses it.
constexpr PropertyLimits kRepeatLimits = property_limits::HeldWithin(0, 255, "", "255 repeats endlessly");

// The displays keep brightness in integers of different widths, hence the template. The range test
// comes before the cast, so a value such as 300 is refused with the caller's message and never
// wraps in a byte.
template <class T> PropertyApplyResult ApplyBrightness(T& field, double value, int message)
{
    if (!kBrightnessLimits.Admits(value)) {
        ReportErrorById(message);
        return PropertyApplyResult::invalid;
    }
    return StoreIfDifferent(field, static_cast<T>(FloatToInt32(value)));
}

// Too low and too high have separate messages, so the bounds are tested one after the other. The
// negative case must be gone before the conversion to an unsigned number.
PropertyApplyResult ApplyTimeMs(uint32_t& field, double value)
{
    if (value < kTimeMsLimits.lower) {
        ReportErrorById(kTimeNegativeMessage);
        return PropertyApplyResult::invalid;
    }
    if (!kTimeMsLimits.MeetsUpper(value)) {
        ReportErrorById(kTimeTooLongMessage);
        return PropertyApplyResult::invalid;
    }
    return StoreIfDifferent(field, FloatToUInt32(value));
}

// The "Brightness (0-15)" row of a display whose brightness is in field.
template <class Op, auto field, int message> OperatorProperty<Op> BrightnessProperty()
{
    // The member and the message number are template arguments, which lets the lambdas work
    // without captures. Each display thus gets its own message from the same row.
    return {.kind = PropertyKind::number,
            .label = "Brightness (0-15)",
            .listing = "Brightness (0-15):  ",
            .precision = 0,
            .getNumber = [](const Op& op) { return static_cast<double>(op.*field); },
            .setNumber = [](Op& op, double value) { return ApplyBrightness(op.*field, value, message); },
            .limits = &kBrightnessLimits};
}

// A whole number typed into the dialog, accepted within its limits.
template <class T>
PropertyApplyResult ApplyCount(T& field, double value, const PropertyLimits& limits, int message)
{
    // The limits must fit the type of the field, because the cast below would silently drop higher
    // bits. A refused value leaves the field as it was.
    if (!limits.Admits(value)) {
        ReportErrorById(message);
        return PropertyApplyResult::invalid;
    }
    return StoreIfDifferent(field, static_cast<T>(FloatToUInt32(value)));
}

// A drop-list choice stored as code + index; an index outside the list changes nothing.
template <class T> PropertyApplyResult ApplyChoice(T& field, int index, size_t count, int firstCode)
{
    // The negative test comes first, since -1 converted to size_t would be a huge number. No
    // message is reported, as a drop list without a selection is not an entry error.
    if (index < 0 || static_cast<size_t>(index) >= count)
        return PropertyApplyResult::unchanged;
    // For the justification, firstCode 'p' and index 2 give 'r'. The comparison must precede the
    // store, or every choice would count as unchanged.
    const bool differs = static_cast<T>(firstCode + index) != field;
    field = static_cast<T>(firstCode + index);
    return ChangedIf(differs);
}

// Places pin i of n along the side at (i + 1) / (n + 1) of its length, keeping its distance from
// the edge that the base layout gave it.
void SpreadAlongSide(std::vector<PinRecord>& pins, size_t n, const CRect& b, uint16_t side)
{
    // Pins on the left or right side vary in y, those on the top or bottom in x. The other
    // coordinate is left alone.
    const bool alongY = side == SIDE_LEFT || side == SIDE_RIGHT;
    const int64_t start = alongY ? b.top : b.left;
    // Computed in 64 bits so that neither the difference nor the product below can overflow.
    // Inverted bounds count as length 0, which puts the pins at the start of the side.
    const int64_t length =
        std::max<int64_t>(alongY ? int64_t{b.bottom} - b.top : int64_t{b.right} - b.left, 0);
    for (size_t i = 0; i < n && i < pins.size(); ++i) {
        // Multiplying before dividing keeps the precision. With two pins on a side from 0 to 100
        // they land at 33 and 66, since the division truncates.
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

CDisplayBargraph::CDisplayBargraph(uint16_t channelCode)
    : CDisplayHardware(HardwareRow(kTypeCode), channelCode)
{
}

// Pin 0 is the reference, pin 1 the value and pin 2 the blinking input. The blinking input is made
// digital after the base layout, so that this type is the one that remains.
int CDisplayBargraph::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayHardware::LayOutInputPins(side);
    if (m_pins.size() > 2)
        m_pins[2].m_signalType = SIGNAL_DIGITAL;
    return n;
}

// Alignment precedes brightness in the stream, so its version test must stay in front of the
// brightness read. Up to version 92 the alignment is absent and becomes 0, "Above".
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

// Converts the two-pin form of versions up to 92 into the present three pins. Newer files, and
// operators with fewer than two pins, are left as the base class made them.
int CDisplayBargraph::FixUpAfterLoad(uint32_t fileVersion)
{
    const int r = CDisplayHardware::FixUpAfterLoad(fileVersion);
    if (fileVersion > kLastBargraphWithoutReference || m_pins.size() < 2)
        return r;
    // The stored two pins were the value and the blinking input; the reference comes first now.
    std::vector<PinRecord> pins{PinRecord{}, m_pins[0], m_pins[1]};
    // From here on the old pin 0 is pin 1 and the old pin 1 is pin 2, each with its link. The
    // indexes below are the new ones.
    m_pins = std::move(pins);
    // The old points must be saved before the layout overwrites them. The blank first entry keeps
    // this list in step with m_pins.
    const std::vector<CPoint> before{CPoint{}, m_pins[1].Point(), m_pins[2].Point()};
    // A side of 0 means that none was stored, and the left side is taken instead.
    const uint16_t side = m_pins[1].m_side != 0 ? m_pins[1].m_side : SIDE_LEFT;
    LayOutInputPins(side);
    // Only the two inputs that existed before are made visible; the new reference input is not
    // switched on here.
    for (size_t i = 1; i < 3; ++i)
        m_pins[i].m_visible = 1;
    // Needs the new pin positions, so it follows the layout. The bounds are rebuilt last, from the
    // final pins.
    MovePinsWithWires(before);
    RebuildBoundsFromPins();
    return r;
}

int CDisplayBargraph::CheckConnections() const
{
    // The value input is the one that must be wired. An open reference or blinking input does not
    // raise this error.
    if (m_pins.size() < 2 || m_pins[1].m_link == nullptr)
        return kUnconnectedInputsError;
    return CDisplayHardware::CheckConnections();
}

// The caller owns the returned block, while SetExecBlock is given only a raw pointer to it. That
// pointer is good only as long as the caller keeps the block alive.
std::unique_ptr<CExecBlock> CDisplayBargraph::CreateSimObject()
{
    auto block = std::make_unique<CExecBargraph>(m_channelCode);
    block->SetAlignment(m_alignment);
    block->SetScaling(m_zeroValue, m_spanValue);
    block->SetBrightness(m_brightness);
    SetExecBlock(block.get());
    return block;
}

// Channel and scaling are copied by the base class. If the source is not a bargraph, alignment and
// brightness keep their values.
CDisplayOperation& CDisplayBargraph::CopyFrom(const CDisplayOperation& other)
{
    CDisplayHardware::CopyFrom(other);
    if (const auto* b = dynamic_cast<const CDisplayBargraph*>(&other)) {
        m_alignment = b->m_alignment;
        m_brightness = b->m_brightness;
    }
    return *this;
}

const IOperatorProperties& CDisplayBargraph::Properties() const
{
    using Row = OperatorProperty<CDisplayBargraph>;
    // The table replaces the base one rather than extending it, so the name row is not offered
    // here. The zero and span values appear as the minimum and maximum of one range row.
    static const OperatorPropertyTable<CDisplayBargraph> table{
        Row{.kind = PropertyKind::choice,
            .label = "Alignment",
            .listing = "Alignment: ",
            .getIndex = [](const CDisplayBargraph& op) { return static_cast<int>(op.m_alignment); },
            .setIndex = [](CDisplayBargraph& op,
                           int index) { return ApplyChoice(op.m_alignment, index, kAlignments.size(), 0); },
            .choices = [](const CDisplayBargraph&) { return kAlignments; }},
        // The bounds are checked together: the maximum may not lie below the minimum.
        Row{.kind = PropertyKind::range,
            .label = "Minimum value",
            .listing = "Minimum value:  ",
            .upperLabel = "Maximum value",
            .upperListing = "Maximum value:  ",
            .getNumber = [](const CDisplayBargraph& op) { return static_cast<double>(op.m_zeroValue); },
            .getUpper = [](const CDisplayBargraph& op) { return static_cast<double>(op.m_spanValue); },
            .setRange =
                [](CDisplayBargraph& op, double lower, double upper) {
                    // Both bounds are narrowed first, so the order test and the comparison with
                    // the stored values work on exactly what would be kept.
                    const auto lo = static_cast<float>(lower);
                    const auto hi = static_cast<float>(upper);
                    // Equal bounds pass: 5 and 5 are accepted, while 10 and 5 report 28691 and
                    // leave both values alone.
                    if (hi < lo) {
                        ReportErrorById(kMinAboveMaxMessage);
                        return PropertyApplyResult::invalid;
                    }
                    if (lo == op.m_zeroValue && hi == op.m_spanValue)
                        return PropertyApplyResult::unchanged;
                    // Both bounds are stored in one call, so the operator never holds a new
                    // minimum beside an old maximum.
                    op.SetScaling(lo, hi);
                    return PropertyApplyResult::changed;
                },
            .limits = &kRangeMinimumLimits,
            .upperLimits = &kRangeMaximumLimits},
        BrightnessProperty<CDisplayBargraph, &CDisplayBargraph::m_brightness, kBargraphBrightnessMessage>(),
        PinShownProperty<CDisplayBargraph, 0>("Display reference input", "Display reference input:  "),
        PinShownProperty<CDisplayBargraph, 2>("Display blinking input", "Display blinking input:  "),
    };
    return table;
}

void CDisplayBargraph::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    // Channel 0x800 is marked "L" and any other code "R". The strip lies along the top, unlike the
    // number strip of the terminals.
    DrawStripText(dc, scrollOrigin, m_channelCode == 0x800 ? "L" : "R", kBargraphStripHeight, true, true);
}

// Numeric display

CDisplayNumeric::CDisplayNumeric(uint16_t channelCode) : CDisplayHardware(HardwareRow(kTypeCode), channelCode)
{
}

// Pin 0 carries the number and pin 1 the blinking input, which is set to digital once the base
// layout is done.
int CDisplayNumeric::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayHardware::LayOutInputPins(side);
    if (m_pins.size() > 1)
        m_pins[1].m_signalType = SIGNAL_DIGITAL;
    return n;
}

// The sample count was added at the end of the record, so older files simply stop before it. They
// load with 1, which means no averaging over several samples.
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

// Hands the settings to a new simulation block. Ownership goes to the caller, and the operator
// registers a raw pointer through SetExecBlock.
std::unique_ptr<CExecBlock> CDisplayNumeric::CreateSimObject()
{
    auto block = std::make_unique<CExecNumeric>(m_channelCode);
    block->SetFormat(m_decimalPoint);
    block->SetBrightness(m_brightness);
    // A damaged file may hold 0 samples; the average needs at least one.
    block->SetSampleCount(std::max<uint16_t>(m_samples, 1));
    SetExecBlock(block.get());
    return block;
}

// The base part is copied for any source, the numeric settings only from another numeric display.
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

// The position in the returned list is the stored code, with 0 for floating. The right display has
// three digits and so five choices, 0 to 4; the others have four digits and six choices, 0 to 5.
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
    // One more than the digit count used in DecimalPointChoices, and the two must stay in step.
    // Code 4 therefore reads "No decimal point" on the right display but "After digit 4" on the
    // others.
    const int noPoint = m_channelCode == kRightDisplay ? 4 : 5;
    if (m_decimalPoint == 0)
        return "Floating";
    // Codes above the last choice, as a file may hold, also read as no decimal point.
    if (m_decimalPoint >= noPoint)
        return "No decimal point";
    return "After digit " + std::to_string(m_decimalPoint);
}

const IOperatorProperties& CDisplayNumeric::Properties() const
{
    using Row = OperatorProperty<CDisplayNumeric>;
    static const OperatorPropertyTable<CDisplayNumeric> table{
        Row{.kind = PropertyKind::choice,
            .label = "Decimal Point position",
            .listing = "Decimal point position: ",
            .getIndex = [](const CDisplayNumeric& op) { return static_cast<int>(op.m_decimalPoint); },
            .setIndex =
                [](CDisplayNumeric& op, int index) {
                    // The count is asked of the object, because it depends on the channel: index 5
                    // is accepted on a four-digit display and ignored on the right one.
                    return ApplyChoice(op.m_decimalPoint, index, op.DecimalPointChoices().size(), 0);
                },
            .choices = [](const CDisplayNumeric& op) { return op.DecimalPointChoices(); },
            .listText = [](const CDisplayNumeric& op) { return op.DecimalPointText(); }},
        Row{.kind = PropertyKind::number,
            .label = "Number of samples",
            .listing = "Number of samples:  ",
            .precision = 0,
            .getNumber = [](const CDisplayNumeric& op) { return static_cast<double>(op.m_samples); },
            .setNumber =
                [](CDisplayNumeric& op, double value) {
                    // Fractions and counts outside the limits are refused with 28712 instead of
                    // being rounded or held at a bound.
                    return ApplyCount(op.m_samples, value, kSamplesLimits, kSamplesMessage);
                },
            .limits = &kSamplesLimits},
        BrightnessProperty<CDisplayNumeric, &CDisplayNumeric::m_brightness, kNumericBrightnessMessage>(),
        PinShownProperty<CDisplayNumeric, 1>("Display blinking input", "Display blinking input:  "),
    };
    return table;
}

void CDisplayNumeric::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    static constexpr const char* kPinLabels[] = {"IN", "BLK"};
    // Codes other than 0x900 and 0x901 are labelled "RIGHT". The labels in kPinLabels follow the
    // pin order, input first and blinking second.
    const char* text = m_channelCode == 0x900 ? "TOP" : m_channelCode == 0x901 ? "BOT" : "RIGHT";
    DrawPlaceText(dc, scrollOrigin, text);
    DrawPinLabels(dc, scrollOrigin, kPinLabels);
}

// Alphanumeric display

CDisplayAlphaNumeric::CDisplayAlphaNumeric(uint16_t channelCode)
    : CDisplayHardware(HardwareRow(kTypeCode), channelCode)
{
    // The name is also the text shown before the number, since CreateSimObject passes it on as the
    // leading text. A new display thus starts out showing "Message".
    SetName("Message");
}

void CDisplayAlphaNumeric::DrawExtras(DrawContext& dc, CPoint scrollOrigin)
{
    static constexpr const char* kPinLabels[] = {"EN", "IN"};
    // Codes other than 0xA00 and 0xA02 are labelled "MID LINE".
    const char* text = m_channelCode == 0xA00 ? "TOP LINE" : m_channelCode == 0xA02 ? "BOT LINE" : "MID LINE";
    DrawPlaceText(dc, scrollOrigin, text);
    DrawPinLabels(dc, scrollOrigin, kPinLabels);
}

// Pin 0 enables the message and pin 1 brings the number.
int CDisplayAlphaNumeric::LayOutInputPins(uint16_t side)
{
    const int n = CDisplayHardware::LayOutInputPins(side);
    // Has to follow the base layout, whose distance from the edge it keeps while it replaces the
    // position along the side. At most the first two pins are spread.
    SpreadAlongSide(m_pins, std::min<size_t>(2, m_inputCount), m_bounds, side);
    if (m_pins.size() > 1)
        m_pins[1].m_signalType = SIGNAL_ANALOG;
    return n;
}

// The nine fields were added together after version 98, so one test covers them all. Reads and
// writes must keep the same order, because the stream has nothing that tells one field from the
// next.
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
    // In such old files the base fields are the whole record. Reading on would consume data that
    // belongs to the next object, so the members keep the values they have.
    if (ar.GetObjectSchema() <= kLastAlphaWithoutNumber)
        return;
    // The length limit bounds what a stored count can make the reader take in.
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
    // Kept as stored, even above kMaxDigits; CreateSimObject applies that limit when the value is
    // used.
    m_digits = digits;
    m_brightness = static_cast<uint8_t>(brightness);
    m_justification = static_cast<uint8_t>(justification);
    m_presentation = static_cast<uint8_t>(presentation);
    // Limited before the narrowing, because a plain cast would turn 256 into 0. Larger counts
    // become 255, which repeats endlessly.
    m_repeatCount = static_cast<uint8_t>(std::min<uint32_t>(repeat, 255));
    m_entryTimeMs = entry;
    m_holdTimeMs = hold;
    m_priority = static_cast<uint8_t>(priority);
}

// Gives files up to version 98 their number input. The enable input keeps its record and link, and
// pin 1 is replaced by a fresh one.
int CDisplayAlphaNumeric::FixUpAfterLoad(uint32_t fileVersion)
{
    const int r = CDisplayHardware::FixUpAfterLoad(fileVersion);
    if (fileVersion > kLastAlphaWithoutNumber || m_pins.size() < 2)
        return r;
    // Only the message-enable input was stored; the number input joins it on the same side.
    const std::vector<CPoint> before{m_pins[0].Point(), m_pins[1].Point()};
    m_pins[1] = PinRecord{};
    // Falls back to the bottom when no side was stored. The bargraph uses the left side in the
    // same case.
    const uint16_t side = m_pins[0].m_side != 0 ? m_pins[0].m_side : SIDE_BOTTOM;
    LayOutInputPins(side);
    // Only the enable input is made visible here, as it is the one the old file had.
    m_pins[0].m_visible = 1;
    // The layout has just moved the enable pin along its side, so its wire end must follow from
    // the saved point before the bounds are rebuilt.
    MovePinsWithWires(before);
    RebuildBoundsFromPins();
    return r;
}

std::unique_ptr<CExecBlock> CDisplayAlphaNumeric::CreateSimObject()
{
    auto block = std::make_unique<CExecAlphaNumeric>(m_channelCode);
    block->SetLeadingText(GetName());
    block->SetTrailingText(m_trailingText);
    // The limit is applied on the 32-bit value, before the cast to 16 bits could cut off high
    // bits: 65537 becomes kMaxDigits and not 1.
    block->SetDigits(static_cast<uint16_t>(std::min<uint32_t>(m_digits, kMaxDigits)));
    block->SetJustification(m_justification);
    block->SetPresentation(m_presentation);
    block->SetRepeatCount(m_repeatCount);
    block->SetEntryTimeMs(m_entryTimeMs);
    block->SetHoldTimeMs(m_holdTimeMs);
    block->SetPriority(m_priority);
    block->SetBrightness(m_brightness);
    // Registers the block with the operator while the local pointer still owns it; the return then
    // passes ownership to the caller.
    SetExecBlock(block.get());
    return block;
}

// A new setting must be added here as well as in Serialize and CreateSimObject, or copies would
// lose it.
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

const IOperatorProperties& CDisplayAlphaNumeric::Properties() const
{
    using Row = OperatorProperty<CDisplayAlphaNumeric>;
    using Alpha = CDisplayAlphaNumeric;
    constexpr int kTextExtra = 256;
    // The target line row writes m_channelCode directly, without SetChannelCode. Choosing another
    // line therefore never renames the operator, which matters because the name is the leading
    // text. The lists subtract the base code for display and ApplyChoice adds it again.
    static const OperatorPropertyTable<CDisplayAlphaNumeric> table{
        // The name is the text before the number.
        NameProperty<Alpha, NameChange::whenDifferent>("Text before number",
                                                       "Text before number: ", kTextExtra),
        TextProperty<Alpha, &Alpha::m_trailingText>("Text after number", "Text after number: ", kTextExtra),
        Row{.kind = PropertyKind::number,
            .label = "# sig. digits to display",
            .listing = "Significant digits to display:  ",
            .precision = 0,
            .getNumber = [](const Alpha& op) { return static_cast<double>(op.m_digits); },
            .setNumber =
                [](Alpha& op, double value) {
                    // The limits start at 0, so zero digits is a valid entry.
                    return ApplyCount(op.m_digits, value, kAlphaDigitsLimits, kDigitsMessage);
                },
            .limits = &kAlphaDigitsLimits},
        Row{.kind = PropertyKind::choice,
            .label = "Target line",
            .listing = "Target line:  ",
            .getIndex = [](const Alpha& op) { return op.m_channelCode - 0xA00; },
            .setIndex = [](Alpha& op,
                           int index) { return ApplyChoice(op.m_channelCode, index, kLines.size(), 0xA00); },
            .choices = [](const Alpha&) { return kLines; }},
        Row{.kind = PropertyKind::choice,
            .label = "Justification",
            .listing = "Justification:  ",
            .getIndex = [](const Alpha& op) { return op.m_justification - 'p'; },
            .setIndex =
                [](Alpha& op, int index) {
                    // The base 'p' must match the one subtracted in getIndex: index 1, "Center",
                    // is stored as 'q' and read back as 1.
                    return ApplyChoice(op.m_justification, index, kJustifications.size(), 'p');
                },
            .choices = [](const Alpha&) { return kJustifications; }},
        Row{.kind = PropertyKind::choice,
            .label = "Presentation",
            .listing = "Presentation:  ",
            .getIndex = [](const Alpha& op) { return op.m_presentation - 0x80; },
            .setIndex =
                [](Alpha& op, int index) {
                    // Index 1, "Flash", is stored as 0x81.
                    return ApplyChoice(op.m_presentation, index, kPresentations.size(), 0x80);
                },
            .choices = [](const Alpha&) { return kPresentations; }},
        Row{.kind = PropertyKind::number,
            .label = "Number repeat (0-255)",
            .listing = "Number repeat (0-255):  ",
            .precision = 0,
            .getNumber = [](const Alpha& op) { return static_cast<double>(op.m_repeatCount); },
            .setNumber =
                [](Alpha& op, double value) {
                    // Counts beyond the byte are held at 255 (endless).
                    const auto count = static_cast<uint8_t>(
                        std::clamp<int32_t>(FloatToInt32(value), static_cast<int32_t>(kRepeatLimits.lower),
                                            static_cast<int32_t>(kRepeatLimits.upper)));
                    // Compared after the clamping, so typing 300 when 255 is already stored counts
                    // as unchanged.
                    const bool differs = count != op.m_repeatCount;
                    op.m_repeatCount = count;
                    return ChangedIf(differs);
                },
            .limits = &kRepeatLimits},
        Row{.kind = PropertyKind::number,
            .label = "Entry time (msec)",
            .listing = "Entry time (msec):  ",
            .precision = 0,
            .getNumber = [](const Alpha& op) { return static_cast<double>(op.m_entryTimeMs); },
            .setNumber = [](Alpha& op, double value) { return ApplyTimeMs(op.m_entryTimeMs, value); },
            .limits = &kTimeMsLimits},
        Row{.kind = PropertyKind::number,
            .label = "Hold time (msec)",
            .listing = "Hold time (msec):  ",
            .precision = 0,
            .getNumber = [](const Alpha& op) { return static_cast<double>(op.m_holdTimeMs); },
            .setNumber = [](Alpha& op, double value) { return ApplyTimeMs(op.m_holdTimeMs, value); },
            .limits = &kTimeMsLimits},
        Row{.kind = PropertyKind::number,
            .label = "Priority (1-3)",
            .listing = "Priority (1-3):  ",
            .precision = 0,
            .getNumber = [](const Alpha& op) { return static_cast<double>(op.m_priority); },
            .setNumber =
                [](Alpha& op, double value) {
                    // An entry outside 1 to 3 is refused: 4 reports 28700 and the old priority
                    // stays.
                    return ApplyCount(op.m_priority, value, kPriorityLimits, kPriorityMessage);
                },
            .limits = &kPriorityLimits},
        BrightnessProperty<CDisplayAlphaNumeric, &CDisplayAlphaNumeric::m_brightness,
                           kAlphaBrightnessMessage>(),
        PinShownProperty<CDisplayAlphaNumeric, 0>("Display enable input", "Display message-enable input:  "),
        PinShownProperty<CDisplayAlphaNumeric, 1>("Display analog input", "Display analog input:  "),
    };
    return table;
}

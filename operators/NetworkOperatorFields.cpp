/*
 * Shared helpers for the fields of network operators: reading them from an archive with range
 * checks, upgrading two-pin stations to three pins, committing typed values, and supplying their
 * texts. The readers throw an archive exception on a bad value, whereas the commit functions
 * report a message and return false, so that the user can correct the entry. Station code here
 * relies on pin order: position 0 is the main input, and positions 1 and 2 are the two that can be
 * hidden.
 */
#include "operators/NetworkOperatorFields.h"

#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/ArtworkBlock.h"
#include "schema/DisplaySignal.h"
#include "schema/ObjectProperty.h"

namespace network_fields {

namespace {
// 8 points at 96 dpi.
constexpr int kOperatorTextHeight = 11;

// Joins what and detail with a space: "Block" and "with display digits 25" give "Block with
// display digits 25". It does not return, so callers need no code after it for the failed case.
[[noreturn]] void Damaged(const char* what, const std::string& detail)
{
    throw CArchiveException(CArchiveException::badIndex, std::string(what) + " " + detail);
}

// Both limits are allowed values. The value is checked as a signed number, so a negative one is
// refused before any caller narrows it.
int32_t ReadInRange(CArchive& ar, int32_t low, int32_t high, const char* what, const char* field)
{
    const int32_t value = ar.ReadI32();
    if (value < low || value > high)
        Damaged(what, std::string("with ") + field + " " + std::to_string(value));
    return value;
}
} // namespace

std::string ReadLimitedString(CArchive& ar, const char* what)
{
    // The length is tested after the string has been read; exactly kMaxQualifierLength bytes still
    // pass.
    std::string text = ar.ReadString();
    if (text.size() > kMaxQualifierLength)
        Damaged(what, "of " + std::to_string(text.size()) + " bytes");
    return text;
}

std::string ReadLabel(CArchive& ar)
{
    // Here the limit is handed to the archive reader itself instead of being tested afterwards.
    return ar.ReadCountedU32(kMaxLabelLength);
}

int32_t ReadAccessLevel(CArchive& ar, const char* what)
{
    // Three levels, 0 to 2, as many as AccessChoices lists.
    return ReadInRange(ar, 0, 2, what, "front-panel access");
}

int32_t ReadDigits(CArchive& ar, const char* what)
{
    return ReadInRange(ar, 0, 20, what, "display digits");
}

uint8_t ReadProfile(CArchive& ar, const char* what)
{
    // The range check comes before the cast, so a value such as 256 is refused instead of wrapping
    // to 0.
    return static_cast<uint8_t>(ReadInRange(ar, 0, 1, what, "transfer profile"));
}

uint32_t ReadTimeMs(CArchive& ar, const char* what)
{
    const uint32_t value = ar.ReadU32();
    if (value > kMaxTimeMs)
        Damaged(what, "of " + std::to_string(value) + " ms");
    return value;
}

// Call it after the pin has moved, with the position it had before. An unlinked or unmoved pin
// needs nothing, and a link that is not a display signal is left alone.
void MoveWireEnd(PinRecord& pin, CPoint before)
{
    if (pin.m_link == nullptr || pin.IsAt(before))
        return;
    if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
        wire->MoveVerticesAt(before, pin.Point());
}

void ConvertToThreePins(std::vector<PinRecord>& pins, const CRect& bounds, int direction, bool mixed,
                        const char* damaged)
{
    // Checked before anything is changed, so a refused station keeps its pins as they were read.
    if (pins.size() != 2 || pins[0].m_direction != direction || pins[1].m_direction != direction)
        throw CArchiveException(CArchiveException::badIndex, damaged);
    const int32_t top = bounds.top;
    const int32_t h = bounds.bottom - bounds.top;
    for (PinRecord& pin : pins) {
        // The old point must be saved before m_y changes, or the wire end could not be found.
        const CPoint before = pin.Point();
        if (pin.m_pinIndex == 0) {
            // With top 100 and height 40 the old pins go to 110 and 130, and the new middle one to
            // 120.
            pin.m_y = top + h / 4;
        } else if (pin.m_pinIndex == 1) {
            pin.m_y = top + 3 * h / 4;
            // Renumbering the second pin frees index 1 for the middle pin.
            pin.m_pinIndex = 2;
        }
        MoveWireEnd(pin, before);
    }
    PinRecord middle;
    middle.m_x = pins[0].m_x;
    middle.m_y = top + 2 * h / 4;
    middle.m_direction = static_cast<uint16_t>(direction);
    middle.m_signalType = SIGNAL_DIGITAL;
    middle.m_pinIndex = 1;
    middle.m_side = pins[0].m_side;
    middle.m_visible = mixed ? 1 : 0;
    // Inserted between the two so that vector positions agree with pin indices; the checks and
    // commits below address pins by position.
    pins.insert(pins.begin() + 1, middle);
}

// The error takes precedence: it covers too few inputs or pins and an unlinked first pin. The
// warning is for an unlinked second or third pin that is visible; hidden ones may stay unlinked.
int CheckStationInputs(const std::vector<PinRecord>& pins, uint32_t inputs)
{
    if (inputs < 3 || pins.size() < 3 || pins[0].m_link == nullptr)
        return kUnconnectedInputsError;
    for (size_t i = 1; i < 3; ++i)
        if (pins[i].m_link == nullptr && pins[i].IsVisible())
            return kUnconnectedInputsWarning;
    return 0;
}

bool CommitRate(float& rate, float typed, PropertyApplyResult& result)
{
    // A refused rate leaves both rate and result untouched.
    if (!kRateLimits.MeetsLower(typed)) {
        ReportErrorById(kRateNotPositive);
        return false;
    }
    StoreChecked(rate, typed, result);
    return true;
}

bool CommitTimeMs(uint32_t& field, double typed, PropertyApplyResult& result)
{
    // Both limits are tested on the double, because converting a negative or too large value to an
    // unsigned integer would not preserve it.
    if (!kTimeMsLimits.MeetsLower(typed)) {
        ReportErrorById(property_rules::kTimeNegativeMessage);
        return false;
    }
    if (!kTimeMsLimits.MeetsUpper(typed)) {
        ReportErrorById(property_rules::kTimeTooLongMessage);
        return false;
    }
    StoreChecked(field, FloatToInt<uint32_t>(typed), result);
    return true;
}

bool CommitStationPins(std::vector<PinRecord>& pins, bool stateShown, bool manualShown, PropertyApplyResult& result)
{
    bool accepted = true;
    const bool shown[] = {stateShown, manualShown};
    // Pin 1 takes stateShown and pin 2 manualShown, hence the i - 1. A refused pin does not stop
    // the loop, so the other one is still stored and counted in result.
    for (size_t i = 1; i < 3 && i < pins.size(); ++i) {
        const PropertyApplyResult r = property_rules::StorePinShown(pins[i], shown[i - 1]);
        if (r == PropertyApplyResult::invalid)
            accepted = false;
        else
            result = Combine(result, r);
    }
    return accepted;
}

void DrawOperatorText(DrawContext& dc, const std::string& text, const CRect& rect, TextAlign align)
{
    // Returns before the font and text colour are set, so empty text leaves the drawing context
    // unchanged.
    if (text.empty())
        return;
    dc.SetFont(kArtLabelFace, kOperatorTextHeight);
    dc.SetTextColour(kArtInk);
    dc.DrawText(text, rect, align);
}

bool FitsWidth(DrawContext& dc, const std::string& text, int width)
{
    // Measures with the face and height that DrawOperatorText uses, so change them together. A
    // text exactly as wide as the space fits.
    return dc.MeasureText(text, kArtLabelFace, kOperatorTextHeight).x <= width;
}

std::string FormatSignificant(float value)
{
    return CObjPropEditNum::FormatValue(value, 6);
}

std::optional<std::string> OptionalLabel(const std::string& label)
{
    // Turns an empty label into no value, so callers can test for a label without comparing
    // strings.
    if (label.empty())
        return std::nullopt;
    return label;
}

const char* BroadcastTypeText(uint8_t kind)
{
    // Kinds other than 2 and 3, including 0, read as analog; ReceiverTypeText follows the same
    // rule.
    switch (kind) {
    case 2:
        return "Digital broadcast";
    case 3:
        return "Mixed (analog/digital) broadcast";
    default:
        return "Analog broadcast";
    }
}

const char* ReceiverTypeText(uint8_t kind)
{
    switch (kind) {
    case 2:
        return "Digital receiver";
    case 3:
        return "Mixed (analog/digital) receiver";
    default:
        return "Analog receiver";
    }
}

const char* MediumText(uint8_t medium)
{
    return medium == 1 ? "RS-232" : "RS-485";
}

// A position in this list is not a value for MediumText: RS-232 is at position 0 here, while
// MediumText gives that name to 1.
const std::vector<std::string>& MediumChoices()
{
    static const std::vector<std::string> choices{"RS-232", "RS-485"};
    return choices;
}

const std::vector<std::string>& PriorityChoices()
{
    static const std::vector<std::string> choices{"CRITICAL", "NON-CRITICAL"};
    return choices;
}

// Like the other lists here, built on first use and returned by reference, so it stays valid and
// the order of its entries fixes their indices.
const std::vector<std::string>& AccessChoices()
{
    static const std::vector<std::string> choices{"None", "Operator Level", "Engineer Level"};
    return choices;
}

const std::vector<std::string>& AutoManualChoices()
{
    static const std::vector<std::string> choices{"Auto", "Manual"};
    return choices;
}

const std::vector<std::string>& ProfileChoices()
{
    static const std::vector<std::string> choices{"Exponential", "Linear"};
    return choices;
}

const std::vector<std::string>& SimulationModeChoices()
{
    static const std::vector<std::string> choices{"Use ORBILAN Network", "Use Virtual PC Network"};
    return choices;
}

int LowHighIndex(float value)
{
    return LowHighToIndex(value);
}

} // namespace network_fields

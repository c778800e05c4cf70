#pragma once

#include "operators/CheckedPropertyTable.h"
#include "operators/OperatorPropertyRules.h"
#include "schema/OperatorProperties.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class DrawContext;

// What the network, constant and A/M operators share: the checks of their stored fields, the
// property rows of their dialogs and the texts they draw over their pictures.
namespace network_fields {

inline constexpr int kUnconnectedInputsError = 28931;
inline constexpr int kUnconnectedInputsWarning = 29186;
inline constexpr int kRateNotPositive = 28707; // "Decay rate must be positive"
inline constexpr uint32_t kMaxTimeMs = 28'800'000;
inline constexpr PropertyLimits kTimeMsLimits = property_limits::Between(0.0, kMaxTimeMs, "ms");
// A transfer rate must be positive; 0 is refused.
inline constexpr PropertyLimits kRateLimits = property_limits::Above(0.0);
// A constant's value must lie within its minimum and maximum as they stand after the same OK.
inline constexpr PropertyLimits kConstantValueLimits =
    property_limits::AnyNumber("", "from the minimum value to the maximum value");
// The mappings are taken as typed: a 0% mapping above the 100% one sends the signal upside down.
inline constexpr PropertyLimits kMappingLimits =
    property_limits::AnyNumber("", "any number; either mapping may be the larger");
inline constexpr uint32_t kMaxLabelLength = 255;
inline constexpr uint32_t kMaxQualifierLength = 1024;

// Readers: a value out of its range is a damaged file (CArchiveException), never a stored value.
std::string ReadLimitedString(CArchive& ar, const char* what);
std::string ReadLabel(CArchive& ar);
int32_t ReadAccessLevel(CArchive& ar, const char* what);
int32_t ReadDigits(CArchive& ar, const char* what);
uint8_t ReadProfile(CArchive& ar, const char* what);
uint32_t ReadTimeMs(CArchive& ar, const char* what);

// Moves the vertex of the pin's wire from where the pin stood to where it stands now.
void MoveWireEnd(PinRecord& pin, CPoint before);
// An older file's two pins of one direction (value and enable) become the three-pin layout: they
// move to the quarter marks and a digital part, shown for the mixed kind, takes the middle. Pins
// other than exactly those two are a damaged file (damaged names it).
void ConvertToThreePins(std::vector<PinRecord>& pins, const CRect& bounds, int direction, bool mixed,
                        const char* damaged);
// Input 0 unlinked: 28931; input 1 or 2 unlinked and shown: 29186.
int CheckStationInputs(const std::vector<PinRecord>& pins, uint32_t inputs);

// Apply steps: false (and the message) when refused.
bool CommitRate(float& rate, float typed, PropertyApplyResult& result);
bool CommitTimeMs(uint32_t& field, double typed, PropertyApplyResult& result);
// "Display A/M state input" (input 1) and "Display manual input" (input 2).
bool CommitStationPins(std::vector<PinRecord>& pins, bool stateShown, bool manualShown,
                       PropertyApplyResult& result);

// Texts over the pictures: 8-point "MS Sans Serif", single line, vertically centred.
void DrawOperatorText(DrawContext& dc, const std::string& text, const CRect& rect, TextAlign align);
bool FitsWidth(DrawContext& dc, const std::string& text, int width);
std::string FormatSignificant(float value);
// A label for an execution block: none when empty.
std::optional<std::string> OptionalLabel(const std::string& label);

const char* BroadcastTypeText(uint8_t kind);
const char* ReceiverTypeText(uint8_t kind);
const char* MediumText(uint8_t medium);
const std::vector<std::string>& MediumChoices();
const std::vector<std::string>& PriorityChoices();
const std::vector<std::string>& AccessChoices();
const std::vector<std::string>& AutoManualChoices();
const std::vector<std::string>& ProfileChoices();
const std::vector<std::string>& SimulationModeChoices();
// The drop-list entry of a value: its integer part non-zero selects the second.
int LowHighIndex(float value);

template <class Op> bool AnalogOnly(const Op& op)
{
    return !op.IsDigital();
}
template <class Op> bool DigitalOnly(const Op& op)
{
    return op.IsDigital();
}

// Rows that collect what was typed into the operator's typed fields; its commit checks them.
template <class Op, auto member>
OperatorProperty<Op> TypedText(const char* label, const char* listing, bool (*shown)(const Op&) = nullptr)
{
    return {.kind = PropertyKind::text,
            .label = label,
            .listing = listing,
            .shown = shown,
            .getText = [](const Op& op) { return std::string(op.CurrentFields().*member); },
            .setText =
                [](Op& op, const std::string& text) {
                    op.TypedFields().*member = text;
                    return PropertyApplyResult::unchanged;
                }};
}

template <class Op, auto member>
OperatorProperty<Op> TypedNumber(const char* label, const char* listing, bool (*shown)(const Op&) = nullptr,
                                 int precision = 6)
{
    OperatorProperty<Op> row = CheckedNumber<Op, member>(label, listing, precision);
    row.shown = shown;
    return row;
}

template <class Op, auto member> OperatorProperty<Op> TypedFlag(const char* label, const char* listing)
{
    return CheckedFlag<Op, member>(label, listing);
}

// A time in milliseconds: typed as a number, listed as a whole number.
template <class Op, auto member>
OperatorProperty<Op> TypedTime(const char* label, const char* listing, bool (*shown)(const Op&) = nullptr)
{
    OperatorProperty<Op> row = CheckedNumber<Op, member>(label, listing, 6);
    row.shown = shown;
    row.setNumber = [](Op& op, double value) {
        op.TypedFields().*member = value;
        return PropertyApplyResult::unchanged;
    };
    row.listText = [](const Op& op) {
        return std::to_string(static_cast<uint64_t>(op.CurrentFields().*member));
    };
    row.limits = &kTimeMsLimits; // what CommitTimeMs accepts
    return row;
}

// A drop list over a byte or integer field, with its own mapping of index and value.
template <class Op, auto member, int (*toIndex)(double), double (*fromIndex)(int),
          const std::vector<std::string>& (*list)()>
OperatorProperty<Op> TypedChoice(const char* label, const char* listing, bool (*shown)(const Op&) = nullptr)
{
    return {.kind = PropertyKind::choice,
            .label = label,
            .listing = listing,
            .shown = shown,
            .getIndex = [](const Op& op) { return toIndex(static_cast<double>(op.CurrentFields().*member)); },
            .setIndex =
                [](Op& op, int index) {
                    auto& field = op.TypedFields().*member;
                    field = static_cast<std::remove_reference_t<decltype(field)>>(fromIndex(index));
                    return PropertyApplyResult::unchanged;
                },
            .choices = [](const Op&) { return list(); }};
}

inline int MediumToIndex(double medium)
{
    return medium == 1.0 ? 0 : 1;
}
inline double MediumFromIndex(int index)
{
    return index == 0 ? 1.0 : 0.0;
}
inline int PriorityToIndex(double priority)
{
    return priority != 0.0 ? 0 : 1;
}
inline double PriorityFromIndex(int index)
{
    return index == 0 ? 1.0 : 0.0;
}
inline int PlainIndex(double value)
{
    return static_cast<int>(value);
}
inline double PlainValue(int index)
{
    return index;
}
inline int LowHighToIndex(double value)
{
    return static_cast<int64_t>(value) != 0 ? 1 : 0;
}
inline double LowHighValue(int index)
{
    return index > 0 ? 1.0 : 0.0;
}
inline double ProfileValue(int index)
{
    return index > 0 ? 1.0 : 0.0;
}
// Simulation mode 1 (network) is the first entry; a stored byte other than 0 counts as 1.
inline int SimulationModeToIndex(double mode)
{
    return mode != 0.0 ? 0 : 1;
}
inline double SimulationModeFromIndex(int index)
{
    return index == 0 ? 1.0 : 0.0;
}

template <class Op> OperatorProperty<Op> MediumRow()
{
    return TypedChoice<Op, &Op::Fields::medium, MediumToIndex, MediumFromIndex, MediumChoices>(
        "Communication Medium", "Communication medium: ");
}

template <class Op> OperatorProperty<Op> PriorityRow()
{
    return TypedChoice<Op, &Op::Fields::priority, PriorityToIndex, PriorityFromIndex, PriorityChoices>(
        "Broadcast Priority", "Broadcast priority: ");
}

template <class Op> OperatorProperty<Op> AccessRow()
{
    return TypedChoice<Op, &Op::Fields::access, PlainIndex, PlainValue, AccessChoices>("Front panel access",
                                                                                      "Front panel access: ");
}

template <class Op, auto member>
OperatorProperty<Op> LowHighRow(const char* label, const char* listing, bool (*shown)(const Op&))
{
    return TypedChoice<Op, member, LowHighToIndex, LowHighValue, property_rules::LowHighChoices>(label, listing, shown);
}

template <class Op, auto member> OperatorProperty<Op> AutoManualRow()
{
    return TypedChoice<Op, member, LowHighToIndex, LowHighValue, AutoManualChoices>("Initial state",
                                                                                    "Initial state:  ");
}

template <class Op> OperatorProperty<Op> ProfileRow()
{
    return TypedChoice<Op, &Op::Fields::profile, PlainIndex, ProfileValue, ProfileChoices>("Transfer profile",
                                                                                          "Transfer profile:  ");
}

template <class Op> OperatorProperty<Op> SimulationModeRow()
{
    return TypedChoice<Op, &Op::Fields::simulationMode, SimulationModeToIndex, SimulationModeFromIndex,
                       SimulationModeChoices>("Simulation mode", "Simulation mode: ",
                                              [](const Op& op) { return op.IsHMIMode(); });
}

// "YES" or "NO", as the remote operators list their faceplate flag.
template <class Op, auto member> OperatorProperty<Op> TypedFlagUpper(const char* label, const char* listing)
{
    OperatorProperty<Op> row = CheckedFlag<Op, member>(label, listing);
    row.listText = [](const Op& op) { return std::string((op.CurrentFields().*member) ? "YES" : "NO"); };
    return row;
}

template <class Op> using PropertyRows = std::vector<OperatorProperty<Op>>;

// "0% Mapping" and "100% Mapping", shown for the analog pin type.
template <class Op> PropertyRows<Op> MappingRows(bool (*shown)(const Op&))
{
    using Fields = typename Op::Fields;
    return {
        Limited(TypedNumber<Op, &Fields::map0>("0% Mapping", "0% Mapping: ", shown), kMappingLimits),
        Limited(TypedNumber<Op, &Fields::map100>("100% Mapping", "100% Mapping: ", shown), kMappingLimits),
    };
}

// One list of rows from groups in order.
template <class Op> PropertyRows<Op> JoinRows(std::initializer_list<PropertyRows<Op>> groups)
{
    PropertyRows<Op> rows;
    for (const PropertyRows<Op>& group : groups)
        rows.insert(rows.end(), group.begin(), group.end());
    return rows;
}

// The settings an A/M station and a remote A/M button list alike, from the initial state to the
// lock.
template <class Op> PropertyRows<Op> StationSettingRows()
{
    using Fields = typename Op::Fields;
    return {
        AutoManualRow<Op, &Fields::initialState>(),
        // The initial value is taken as typed, not tested against the range.
        Limited(TypedNumber<Op, &Fields::initialValue>("Initial value", "Initial value:  "), kAnyNumberLimits),
        Limited(TypedNumber<Op, &Fields::minimum>("Minimum value", "Minimum value:  "), kRangeMinimumLimits),
        Limited(TypedNumber<Op, &Fields::maximum>("Maximum value", "Maximum value:  "), kRangeMaximumLimits),
        Limited(TypedNumber<Op, &Fields::increment>("Increment magnitude", "Increment magnitude:  "),
                kAnyNumberLimits),
        TypedFlag<Op, &Fields::bumpless>("Bumpless transfer", "Bumpless transfer enabled:  "),
        ProfileRow<Op>(),
        Limited(TypedNumber<Op, &Fields::rate>("Transfer rate", "Transfer rate:  "), kRateLimits),
        TypedFlag<Op, &Fields::alphanumerics>("Use alphanumerics", "Use alphanumerics:  "),
        Limited(TypedNumber<Op, &Fields::digits>("# sig. digits to display", "Significant digits to display:  ",
                                                 nullptr, 0),
                kDigitsLimits),
        TypedFlag<Op, &Fields::lock>("Lock in manual state", "Lock in manual state:  "),
    };
}

// The two station inputs and the manual input's activation; the state input's listing text is
// the station's own.
template <class Op> PropertyRows<Op> StationInputRows(const char* stateListing)
{
    using Fields = typename Op::Fields;
    return {
        TypedFlag<Op, &Fields::stateShown>("Display A/M state input", stateListing),
        TypedFlag<Op, &Fields::manualShown>("Display manual input", "Display A/M increment input:  "),
        Limited(TypedNumber<Op, &Fields::threshold>("Manual input activation threshold",
                                                    "Manual input activation threshold:  "),
                kAnyNumberLimits),
        TypedTime<Op, &Fields::activationTime>("Manual input activation time (msec)",
                                               "Manual input activation time (msec):  "),
    };
}

// The SET-menu settings a constant and a remote constant list alike, from the digital value to
// the labels.
template <class Op> PropertyRows<Op> ConstantSettingRows()
{
    using Fields = typename Op::Fields;
    return {
        LowHighRow<Op, &Fields::value>("Constant value", "Constant value: ", DigitalOnly<Op>),
        AccessRow<Op>(),
        Limited(TypedNumber<Op, &Fields::minimum>("Minimum value", "Minimum value: ", AnalogOnly<Op>),
                kRangeMinimumLimits),
        Limited(TypedNumber<Op, &Fields::maximum>("Maximum value", "Maximum value: ", AnalogOnly<Op>),
                kRangeMaximumLimits),
        Limited(TypedNumber<Op, &Fields::increment>("Increment magnitude", "Increment magnitude: ", AnalogOnly<Op>),
                kAnyNumberLimits),
        Limited(TypedNumber<Op, &Fields::digits>("# sig. digits to display", "Significant digits to display: ",
                                                 AnalogOnly<Op>, 0),
                kDigitsLimits),
        TypedText<Op, &Fields::lowLabel>("Low state label", "Low state label: ", DigitalOnly<Op>),
        TypedText<Op, &Fields::highLabel>("High state label", "High state label: ", DigitalOnly<Op>),
    };
}

} // namespace network_fields

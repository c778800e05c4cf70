/*
 * Implements the schema blocks of the PID, PI and PD controllers, which differ in type code,
 * default name, visible pins and whether derivative settings apply. The settings live in m_fields:
 * Serialize stores and loads them, and CreateSimObject copies them into a CExecPIDControl for the
 * simulation. Edits come in through m_typed, from which CommitTypedFields moves the accepted
 * values into m_fields. An execution block gets its settings when CreateSimObject builds it, so a
 * later commit here leaves that block as it was.
 */
#include "operators/DisplayPIDBase.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlMessages.h"
#include "operators/ControlOperatorTable.h"
#include "operators/InitialConditionProperty.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/Reporting.h"
#include "simulation/ExecPIDControl.h"

#include <algorithm>
#include <string>

using namespace control_messages;

namespace {
// Files up to 92 stored the bumpless flag and manual reset time without meaning; the display
// fields arrived with 98.
constexpr uint32_t kLastIgnoredBumplessVersion = 92;
constexpr uint32_t kFirstDisplayFieldsVersion = 98;
// Slots of the initial values, used for m_initialValues here and for SetInitialValue on the
// execution block, so both sides must agree on them.
constexpr uint32_t kInitialCondition = 0;
constexpr uint32_t kInitialState = 1;

// The PI and PD lists below pick entries by position, so inserting or reordering a pin here means
// adapting their indices too.
constexpr FixedPin kPIDPins[] = {
    {.side = SIDE_LEFT, .pixels = 26},                                // set point
    {.side = SIDE_LEFT, .pixels = 10},                                // process value
    {.side = SIDE_BOTTOM, .quarters = 1},                             // gain
    {.side = SIDE_BOTTOM, .quarters = 2},                             // rate time
    {.side = SIDE_BOTTOM, .quarters = 3},                             // reset time
    {.side = SIDE_RIGHT, .pixels = 10},                               // output
    {.side = SIDE_RIGHT, .pixels = 26, .signalType = SIGNAL_DIGITAL}, // A/M state
};

// Takes the pin by value, so the entry of kPIDPins it was copied from stays visible.
constexpr FixedPin WithHidden(FixedPin pin, bool hidden)
{
    pin.visible = !hidden;
    return pin;
}

// The rate time is hidden rather than left out, which keeps the output at index 5 and the A/M
// state at index 6 in all three lists.
constexpr FixedPin kPIPins[] = {kPIDPins[0], kPIDPins[1], kPIDPins[2], WithHidden(kPIDPins[3], true),
                                kPIDPins[4], kPIDPins[5], kPIDPins[6]};
constexpr FixedPin kPDPins[] = {
    kPIDPins[0], kPIDPins[1], kPIDPins[2], kPIDPins[3], WithHidden(kPIDPins[4], true),
    kPIDPins[5], kPIDPins[6]};

// The order carries meaning: index 0 is stored as the initial value 0.0 and index 1 as 1.0.
const std::vector<std::string> kStateChoices{"Auto", "Manual"};

// The upper bound depends on two other fields and cannot be a constant here; CommitTypedFields
// makes that comparison.
constexpr PropertyLimits kManualIncrementLimits =
    property_limits::AnyNumber("", "at most the maximum output minus the minimum output");
constexpr PropertyLimits kManualResetTimeLimits = property_limits::Above(0.0, "min");

bool ReadFlag(CArchive& ar)
{
    return ar.ReadU32() != 0;
}

void WriteFlag(CArchive& ar, bool on)
{
    ar.WriteU32(on ? 1 : 0);
}
} // namespace

CDisplayPIDBase::CDisplayPIDBase(const OperatorDescriptor& descriptor, std::span<const FixedPin> pins,
                                 const char* defaultName, bool hasDerivative)
    : CCheckedFieldsOperation(descriptor, pins), m_hasDerivative(hasDerivative)
{
    SetName(defaultName);
}

CDisplayPIDControl::CDisplayPIDControl() : CDisplayPIDBase(ControlRow(kTypeCode), kPIDPins, "PID Block", true)
{
}
CDisplayPIControl::CDisplayPIControl() : CDisplayPIDBase(ControlRow(kTypeCode), kPIPins, "PI Block", false) {}
CDisplayPDControl::CDisplayPDControl() : CDisplayPIDBase(ControlRow(kTypeCode), kPDPins, "PD Block", true) {}

// The archive holds no field names, so the reads must follow the order and widths of the writes
// exactly. A new field needs a version test on the reading side, as the display fields have.
void CDisplayPIDBase::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        WriteFlag(ar, m_fields.directActing);
        WriteFlag(ar, m_fields.amPanelAccess);
        WriteFlag(ar, m_fields.bumpless);
        WriteFlag(ar, m_fields.derivOnMeasure);
        ar.WriteFloat(m_fields.outMin);
        ar.WriteFloat(m_fields.outMax);
        ar.WriteFloat(m_fields.manualIncrement);
        ar.WriteFloat(m_fields.manualResetTime);
        ar.WriteFloat(m_fields.alpha);
        WriteFlag(ar, m_fields.useAlphanumerics);
        ar.WriteI32(m_fields.digits);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    // Loading fills a local copy that starts from the defaults. Fields an old file lacks, or whose
    // stored value is ignored, keep those defaults, and an exception on the way leaves m_fields as
    // it was.
    Fields f;
    f.directActing = ReadFlag(ar);
    f.amPanelAccess = ReadFlag(ar);
    // Read whatever the version, since the flag takes up space in old files too and skipping it
    // would shift every later field.
    const bool bumpless = ReadFlag(ar);
    f.derivOnMeasure = ReadFlag(ar);
    f.outMin = ar.ReadFloat();
    f.outMax = ar.ReadFloat();
    f.manualIncrement = ar.ReadFloat();
    const float manualResetTime = ar.ReadFloat();
    f.alpha = ar.ReadFloat();
    // A version 92 file ends up with bumpless on and 0.5 minutes whatever it stored; from version
    // 93 the stored values count.
    if (version > kLastIgnoredBumplessVersion) {
        f.bumpless = bumpless;
        f.manualResetTime = manualResetTime;
    }
    // A version 97 file ends before these two fields and shows 2 digits with alphanumerics on, the
    // defaults.
    if (version >= kFirstDisplayFieldsVersion) {
        f.useAlphanumerics = ReadFlag(ar);
        f.digits = ar.ReadI32();
        // 0 and 20 both load; 21 or -1 throws before m_fields is assigned.
        if (f.digits < 0 || f.digits > kMaxDigits)
            throw CArchiveException(CArchiveException::badIndex,
                                    "controller block showing " + std::to_string(f.digits) + " digits");
    }
    m_fields = f;
}

std::unique_ptr<CExecBlock> CDisplayPIDBase::CreateSimObject()
{
    auto block = std::make_unique<CExecPIDControl>();
    block->SetInitialValue(InitialCondition(*this), kInitialCondition);
    // With fewer than two initial values the block starts at 0.0, which is the Auto state.
    block->SetInitialValue(kInitialState < m_initialValues.size() ? m_initialValues[kInitialState] : 0.0f,
                           kInitialState);
    block->SetName(m_name);
    CExecPIDControl::Settings s;
    s.directActing = m_fields.directActing;
    s.bumpless = m_fields.bumpless;
    s.derivOnMeasure = m_fields.derivOnMeasure;
    s.useAlphanumerics = m_fields.useAlphanumerics;
    s.outMin = m_fields.outMin;
    s.outMax = m_fields.outMax;
    s.manualIncrement = m_fields.manualIncrement;
    s.alpha = m_fields.alpha;
    s.manualResetTime = m_fields.manualResetTime;
    // Clamped before the narrowing: a digits value of -1 would otherwise turn into 65535.
    s.digits = static_cast<uint16_t>(std::clamp(m_fields.digits, 0, kMaxDigits));
    block->SetSettings(s);
    // A plain pointer to a block the caller owns from the return on, so it is good for use just as
    // long as the caller keeps the block.
    m_execBlock = block.get();
    return block;
}

// Commits field by field, not all or nothing. A refused range, increment or reset time keeps its
// old value and the remaining fields are still tried, while refused digits or a refused alpha end
// the commit at once. Values stored before a refusal stay stored.
PropertyApplyResult CDisplayPIDBase::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields& typed = m_typed;
    R result = R::unchanged;
    StoreChecked(m_fields.amPanelAccess, typed.amPanelAccess, result);
    if (!CommitRange(m_fields.outMin, m_fields.outMax, typed.outMin, typed.outMax, result))
        result = R::invalid;
    // Against the range now held: the typed one when it was accepted, else the previous one.
    if (typed.manualIncrement > m_fields.outMax - m_fields.outMin) {
        ReportErrorById(kIncrementBeyondRange);
        result = R::invalid;
    } else {
        StoreChecked(m_fields.manualIncrement, typed.manualIncrement, result);
    }
    StoreChecked(m_fields.bumpless, typed.bumpless, result);
    if (!kManualResetTimeLimits.Admits(typed.manualResetTime)) {
        ReportErrorById(kResetTimeNotPositive);
        result = R::invalid;
    } else {
        StoreChecked(m_fields.manualResetTime, typed.manualResetTime, result);
    }
    StoreChecked(m_fields.useAlphanumerics, typed.useAlphanumerics, result);
    if (!CommitDigits(m_fields.digits, typed.digits, result))
        return R::invalid; // the fields after it stay as they were
    StoreChecked(m_fields.directActing, typed.directActing, result);
    // The PI controller skips both fields, so an alpha it does not show can never make its commit
    // fail.
    if (m_hasDerivative) {
        StoreChecked(m_fields.derivOnMeasure, typed.derivOnMeasure, result);
        // Tested after the derivative flag is stored, so a refused alpha does not undo that flag.
        if (typed.alpha < kAlphaLimits.lower) {
            ReportErrorById(kAlphaNegative);
            return R::invalid;
        }
        StoreChecked(m_fields.alpha, typed.alpha, result);
    }
    return result;
}

const IOperatorProperties& CDisplayPIDBase::Properties() const
{
    using Op = CDisplayPIDBase;
    using Row = OperatorProperty<Op>;
    // Built on the first call and shared by all three operator classes, which is why each row
    // receives the operator as an argument and must not capture one.
    static const CheckedPropertyTable<Op> table{
        NameProperty<Op>(),
        InitialConditionProperty<Op>("Initial condition", "Initial condition: "),
        Row{.kind = PropertyKind::choice,
            .label = "Initial state",
            .listing = "",
            .getIndex = [](const Op& op) { return op.m_initialValues[kInitialState] != 0.0f ? 1 : 0; },
            .setIndex =
                [](Op& op, int index) {
                    return StoreIfDifferent(op.m_initialValues[kInitialState], index == 1 ? 1.0f : 0.0f);
                },
            .choices = [](const Op&) { return kStateChoices; }},
        CheckedFlag<Op, &Fields::amPanelAccess>("A/M panel access", "A/M panel access: "),
        Limited(CheckedNumber<Op, &Fields::outMin>("Minimum output", "Minimum output: "),
                kRangeMinimumLimits),
        Limited(CheckedNumber<Op, &Fields::outMax>("Maximum output", "Maximum output: "),
                kRangeMaximumLimits),
        Limited(
            CheckedNumber<Op, &Fields::manualIncrement>("Manual increment", "Manual increment magnitude: "),
            kManualIncrementLimits),
        CheckedFlag<Op, &Fields::bumpless>("Bumpless transfer", "Bumpless transfer enabled:  "),
        Limited(CheckedNumber<Op, &Fields::manualResetTime>("Manual reset time", "Manual reset time: "),
                kManualResetTimeLimits),
        CheckedFlag<Op, &Fields::useAlphanumerics>("Use alphanumerics", "Use alphanumerics:  "),
        Limited(CheckedNumber<Op, &Fields::digits>("# sig. digits to display",
                                                   "Significant digits to display: ", 0),
                kDigitsLimits),
        CheckedFlag<Op, &Fields::directActing>("Direct acting", "Direct acting:  "),
        [] {
            // Starts from the standard checked row and adds a condition, so the row is tied to
            // operators with derivative properties and the PI can share the table.
            Row row =
                CheckedFlag<Op, &Fields::derivOnMeasure>("Derivative on measure", "Derivative on measure:  ");
            row.shown = [](const Op& op) { return op.HasDerivativeProperties(); };
            return row;
        }(),
        [] {
            Row row = Limited(CheckedNumber<Op, &Fields::alpha>("Alpha", "Alpha: "), kAlphaLimits);
            row.shown = [](const Op& op) { return op.HasDerivativeProperties(); };
            return row;
        }(),
    };
    return table;
}

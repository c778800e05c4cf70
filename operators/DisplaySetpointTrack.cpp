/*
 * Keeps the set point's fields, loads and stores them, passes them to the simulation block and
 * checks what is typed in the dialog. The initial value in use is the first entry of
 * m_initialValues, not the copy in m_fields, so readers go through CurrentFields or
 * InitialCondition. Typed values are gathered in m_typed, and CommitTypedFields then checks them
 * and moves them into the operator. During a simulation m_execBlock points to the block, from
 * which ReadBackSimValue can fetch the current output.
 */
#include "operators/DisplaySetpointTrack.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlMessages.h"
#include "operators/ControlOperatorTable.h"
#include "operators/InitialConditionProperty.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/Reporting.h"
#include "simulation/ExecSetpointTrack.h"

#include <algorithm>
#include <string>

using namespace control_messages;

namespace {
// Files before 190 have no access field; files up to 97 no digits field.
constexpr uint32_t kFirstAccessVersion = 190;
constexpr uint32_t kLastVersionWithoutDigits = 97;

constexpr FixedPin kPins[] = {
    {.side = SIDE_LEFT, .quarters = 1},                               // value to track
    {.side = SIDE_LEFT, .quarters = 3, .signalType = SIGNAL_DIGITAL}, // track command
    {.side = SIDE_RIGHT, .quarters = 2},                              // set point
};

// The position in this list is the stored access value, 0 to kEngineerLevel, so reordering it
// would change the meaning of existing files.
const std::vector<std::string> kAccessChoices{"None", "Operator Level", "Engineer Level"};
} // namespace

CDisplaySetpointTrack::CDisplaySetpointTrack() : CCheckedFieldsOperation(ControlRow(kTypeCode), kPins)
{
    SetName("Set Point");
    m_initialValues.assign(1, m_fields.initialValue);
}

CDisplaySetpointTrack::Fields CDisplaySetpointTrack::CurrentFields() const
{
    Fields f = m_fields;
    // ReadBackSimValue and CommitTypedFields write only to the list, and Serialize resets the copy
    // in m_fields to its default, so that copy can be out of date.
    f.initialValue = InitialCondition(*this);
    return f;
}

void CDisplaySetpointTrack::SetFields(const Fields& fields)
{
    m_fields = fields;
    // Keeps the length of the list, or makes it 1 if it was empty, and clears every entry before
    // the first is set.
    m_initialValues.assign(std::max<size_t>(m_initialValues.size(), 1), 0.0f);
    m_initialValues[0] = fields.initialValue;
}

void CDisplaySetpointTrack::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // The reading branch below must follow this order. The initial value is not among these
        // fields.
        ar.WriteI32(m_fields.access);
        ar.WriteFloat(m_fields.increment);
        ar.WriteFloat(m_fields.minimum);
        ar.WriteFloat(m_fields.maximum);
        ar.WriteI32(m_fields.digits);
        return;
    }
    const uint32_t version = ar.GetObjectSchema();
    // Starts from the defaults, which stand for whatever the file lacks: version 97 gets access 0
    // and 2 digits, version 150 only access 0. Since m_fields is assigned at the end, a refused
    // file leaves it unchanged.
    Fields f;
    if (version >= kFirstAccessVersion) {
        f.access = ar.ReadI32();
        if (f.access < 0 || f.access > kEngineerLevel)
            throw CArchiveException(CArchiveException::badIndex,
                                    "set point with front-panel access " + std::to_string(f.access));
    }
    f.increment = ar.ReadFloat();
    f.minimum = ar.ReadFloat();
    f.maximum = ar.ReadFloat();
    if (version > kLastVersionWithoutDigits) {
        f.digits = ar.ReadI32();
        if (f.digits < 0 || f.digits > kMaxDigits)
            throw CArchiveException(CArchiveException::badIndex,
                                    "set point showing " + std::to_string(f.digits) + " digits");
    }
    m_fields = f;
}

std::unique_ptr<CExecBlock> CDisplaySetpointTrack::CreateSimObject()
{
    auto block = std::make_unique<CExecSetpointTrack>();
    block->SetInitialValue(InitialCondition(*this), 0);
    block->SetName(m_name);
    block->SetIncrement(m_fields.increment);
    block->SetRange(m_fields.minimum, m_fields.maximum);
    // Clamped before the cast because SetFields takes any number: -1 would otherwise become 65535
    // as a uint16_t.
    block->SetDigits(static_cast<uint16_t>(std::clamp(m_fields.digits, 0, kMaxDigits)));
    block->SetAccessLevel(static_cast<uint16_t>(std::clamp(m_fields.access, 0, kEngineerLevel)));
    // The caller owns the block; this pointer only observes it and must be cleared before the
    // block is freed.
    m_execBlock = block.get();
    return block;
}

void CDisplaySetpointTrack::ReadBackSimValue()
{
    // Without a block, an output or a list entry to write to, the initial value stays as it is.
    if (m_execBlock != nullptr && m_execBlock->GetOutputCount() > 0 && !m_initialValues.empty())
        m_initialValues[0] = m_execBlock->GetOutputValue(0);
}

PropertyApplyResult CDisplaySetpointTrack::CommitTypedFields()
{
    using R = PropertyApplyResult;
    const Fields typed = m_typed;
    R result = R::unchanged;
    // Needs no range check, because the access row has already clamped the index.
    StoreChecked(m_fields.access, typed.access, result);
    // The range goes first because the initial value is tested against it. With 0 to 100 held and
    // a maximum of 50 and an initial value of 80 typed, the new range is kept and the 80 is
    // refused.
    if (!CommitRange(m_fields.minimum, m_fields.maximum, typed.minimum, typed.maximum, result))
        result = R::invalid;
    // Against the range now held: the typed one when it was accepted, else the previous one.
    if (typed.initialValue < m_fields.minimum || typed.initialValue > m_fields.maximum) {
        ReportErrorById(kValueOutOfRange);
        result = R::invalid;
    } else {
        // Makes sure that entry 0 exists; entries already in the list keep their values.
        m_initialValues.resize(std::max<size_t>(m_initialValues.size(), 1), 0.0f);
        StoreChecked(m_initialValues[0], typed.initialValue, result);
    }
    StoreChecked(m_fields.increment, typed.increment, result);
    // A refusal here does not undo the fields stored above; each one is accepted or refused on its
    // own.
    if (!CommitDigits(m_fields.digits, typed.digits, result))
        return R::invalid;
    return result;
}

namespace {
// The real bounds are the operator's own minimum and maximum, which a constant cannot hold, so
// only the text states them and CommitTypedFields does the test.
constexpr PropertyLimits kInitialValueLimits =
    property_limits::AnyNumber("", "from the minimum value to the maximum value");
} // namespace

const IOperatorProperties& CDisplaySetpointTrack::Properties() const
{
    using Op = CDisplaySetpointTrack;
    using Row = OperatorProperty<Op>;
    static const CheckedPropertyTable<Op> table{
        NameProperty<Op>(),
        Limited(CheckedNumber<Op, &Fields::initialValue>("Initial value", "Initial value: "),
                kInitialValueLimits),
        Row{.kind = PropertyKind::choice,
            .label = "Front panel access",
            .listing = "Front panel access: ",
            .getIndex = [](const Op& op) { return static_cast<int>(op.m_fields.access); },
            .setIndex =
                [](Op& op, int index) {
                    // Goes to m_typed, not m_fields, and is held within 0 to 2: an index of -1
                    // becomes 0.
                    op.m_typed.access = std::clamp(index, 0, static_cast<int>(kEngineerLevel));
                    // Nothing in the operator's stored fields has changed yet; CommitTypedFields
                    // reports the outcome.
                    return PropertyApplyResult::unchanged;
                },
            .choices = [](const Op&) { return kAccessChoices; }},
        Limited(CheckedNumber<Op, &Fields::minimum>("Minimum value", "Minimum value: "), kRangeMinimumLimits),
        Limited(CheckedNumber<Op, &Fields::maximum>("Maximum value", "Maximum value: "), kRangeMaximumLimits),
        Limited(CheckedNumber<Op, &Fields::increment>("Increment magnitude", "Increment magnitude: "),
                kAnyNumberLimits),
        Limited(CheckedNumber<Op, &Fields::digits>("# sig. digits to display",
                                                   "Significant digits to display: ", 0),
                kDigitsLimits),
    };
    return table;
}

/*
 * Implements the PID controller block that takes an external feedback signal and a track command
 * as inputs. It follows the same path as the other controller blocks: Serialize stores and loads
 * m_fields, CommitTypedFields moves checked values from m_typed into m_fields, and CreateSimObject
 * copies them into a new CExecPIDwExternalFeedback. Commits change m_fields alone, so an execution
 * block built earlier keeps the settings it was given.
 */
#include "operators/DisplayPIDwExternalFeedback.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlMessages.h"
#include "operators/ControlOperatorTable.h"
#include "operators/InitialConditionProperty.h"
#include "platform/Archive.h"
#include "platform/Reporting.h"
#include "simulation/ExecPIDwExternalFeedback.h"

using namespace control_messages;

namespace {
// The left pins sit 16 pixels apart at 10, 26, 42 and 58, but the list runs in pin order, with the
// set point ahead of the process value above it.
constexpr FixedPin kPins[] = {
    {.side = SIDE_LEFT, .pixels = 26},                               // set point
    {.side = SIDE_LEFT, .pixels = 10},                               // process value
    {.side = SIDE_LEFT, .pixels = 42},                               // external feedback
    {.side = SIDE_LEFT, .pixels = 58, .signalType = SIGNAL_DIGITAL}, // track command
    {.side = SIDE_BOTTOM, .quarters = 1},                            // gain
    {.side = SIDE_BOTTOM, .quarters = 2},                            // rate time
    {.side = SIDE_BOTTOM, .quarters = 3},                            // reset time
    {.side = SIDE_RIGHT, .pixels = 10},                              // output
};
} // namespace

CDisplayPIDwExternalFeedback::CDisplayPIDwExternalFeedback()
    : CCheckedFieldsOperation(ControlRow(kTypeCode), kPins)
{
    SetName("PID Block");
}

// Five fields without a version test, so reads and writes must keep the same order, and an added
// field needs a schema check before it is read.
void CDisplayPIDwExternalFeedback::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_fields.directActing ? 1 : 0);
        ar.WriteU32(m_fields.derivOnMeasure ? 1 : 0);
        ar.WriteFloat(m_fields.outMin);
        ar.WriteFloat(m_fields.outMax);
        ar.WriteFloat(m_fields.alpha);
        return;
    }
    // Gathered in a local copy, so a read that throws leaves the current settings whole.
    Fields f;
    f.directActing = ar.ReadU32() != 0;
    f.derivOnMeasure = ar.ReadU32() != 0;
    f.outMin = ar.ReadFloat();
    f.outMax = ar.ReadFloat();
    f.alpha = ar.ReadFloat();
    m_fields = f;
}

std::unique_ptr<CExecBlock> CDisplayPIDwExternalFeedback::CreateSimObject()
{
    auto block = std::make_unique<CExecPIDwExternalFeedback>();
    block->SetInitialValue(InitialCondition(*this), 0);
    block->SetDirectActing(m_fields.directActing);
    block->SetDerivOnMeasure(m_fields.derivOnMeasure);
    block->SetRange(m_fields.outMin, m_fields.outMax);
    block->SetAlpha(m_fields.alpha);
    // Taken before the return hands ownership to the caller; the pointer kept here does not keep
    // the block alive.
    m_execBlock = block.get();
    return block;
}

// A refused range keeps the old limits but does not stop the two flags from being stored. Alpha
// comes last, so refusing it leaves the accepted range and flags in place even though the call
// returns invalid.
PropertyApplyResult CDisplayPIDwExternalFeedback::CommitTypedFields()
{
    PropertyApplyResult result = PropertyApplyResult::unchanged;
    if (!CommitRange(m_fields.outMin, m_fields.outMax, m_typed.outMin, m_typed.outMax, result))
        result = PropertyApplyResult::invalid;
    StoreChecked(m_fields.directActing, m_typed.directActing, result);
    StoreChecked(m_fields.derivOnMeasure, m_typed.derivOnMeasure, result);
    // An alpha equal to the lower limit is accepted; the test refuses just the values below it.
    if (m_typed.alpha < kAlphaLimits.lower) {
        ReportErrorById(kAlphaNegative);
        return PropertyApplyResult::invalid;
    }
    StoreChecked(m_fields.alpha, m_typed.alpha, result);
    return result;
}

const IOperatorProperties& CDisplayPIDwExternalFeedback::Properties() const
{
    using Op = CDisplayPIDwExternalFeedback;
    // One table serves every instance for the life of the program, so it holds accessors and no
    // operator's values.
    static const CheckedPropertyTable<Op> table{
        NameProperty<Op>(),
        InitialConditionProperty<Op>("Initial condition", "Initial condition: "),
        Limited(CheckedNumber<Op, &Fields::outMin>("Minimum output", "Minimum output: "),
                kRangeMinimumLimits),
        Limited(CheckedNumber<Op, &Fields::outMax>("Maximum output", "Maximum output: "),
                kRangeMaximumLimits),
        CheckedFlag<Op, &Fields::directActing>("Direct acting", "Direct acting:  "),
        CheckedFlag<Op, &Fields::derivOnMeasure>("Derivative on measure", "Derivative on measure:  "),
        Limited(CheckedNumber<Op, &Fields::alpha>("Alpha", "Alpha: "), kAlphaLimits),
    };
    return table;
}

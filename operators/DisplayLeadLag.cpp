/*
 * Holds the output range of the lead-lag controller and carries it between file, dialog and
 * simulation. Serialize moves the two limits to and from the archive, CommitTypedFields takes them
 * over from the typed copy, and CreateSimObject hands the stored ones to the execution block. The
 * pins stand at fixed places listed in one array.
 */
#include "operators/DisplayLeadLag.h"

#include "operators/CheckedPropertyTable.h"
#include "operators/ControlOperatorTable.h"
#include "operators/InitialConditionProperty.h"
#include "platform/Archive.h"
#include "simulation/ExecLeadLag.h"

namespace {
constexpr FixedPin kPins[] = {
    {.side = SIDE_LEFT, .pixels = 7},                                // signal
    {.side = SIDE_LEFT, .pixels = 22, .signalType = SIGNAL_DIGITAL}, // enable
    {.side = SIDE_BOTTOM, .quarters = 1},                            // gain
    {.side = SIDE_BOTTOM, .quarters = 2},                            // lead time
    {.side = SIDE_BOTTOM, .quarters = 3},                            // lag time
    {.side = SIDE_RIGHT, .pixels = 8},                               // output
};
} // namespace

CDisplayLeadLag::CDisplayLeadLag() : CCheckedFieldsOperation(ControlRow(kTypeCode), kPins) {}

void CDisplayLeadLag::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteFloat(m_fields.outMin);
        ar.WriteFloat(m_fields.outMax);
        return;
    }
    // Both limits are read before either is stored, so a read that throws leaves the old range
    // whole.
    Fields f;
    f.outMin = ar.ReadFloat();
    f.outMax = ar.ReadFloat();
    m_fields = f;
}

std::unique_ptr<CExecBlock> CDisplayLeadLag::CreateSimObject()
{
    auto block = std::make_unique<CExecLeadLag>();
    block->SetInitialValue(InitialCondition(*this), 0);
    block->SetRange(m_fields.outMin, m_fields.outMax);
    m_execBlock = block.get();
    return block;
}

PropertyApplyResult CDisplayLeadLag::CommitTypedFields()
{
    PropertyApplyResult result = PropertyApplyResult::unchanged;
    // The limits go in as a pair; a refusal returns invalid whatever result holds by then.
    if (!CommitRange(m_fields.outMin, m_fields.outMax, m_typed.outMin, m_typed.outMax, result))
        return PropertyApplyResult::invalid;
    return result;
}

const IOperatorProperties& CDisplayLeadLag::Properties() const
{
    using Op = CDisplayLeadLag;
    // Built on the first call and shared by all lead-lag operators, so a row must not hold
    // anything that belongs to a single one.
    static const CheckedPropertyTable<Op> table{
        NameProperty<Op>(),
        InitialConditionProperty<Op>("Initial condition", "Initial condition: "),
        Limited(CheckedNumber<Op, &Fields::outMin>("Minimum output", "Minimum output: "),
                kRangeMinimumLimits),
        Limited(CheckedNumber<Op, &Fields::outMax>("Maximum output", "Maximum output: "),
                kRangeMaximumLimits),
    };
    return table;
}

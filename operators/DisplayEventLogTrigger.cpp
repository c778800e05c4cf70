/*
 * Describes the event-log trigger and manages its delay and its unique id. The id is drawn at
 * construction, replaced by the stored one on an ordinary load, and drawn again for a paste or a
 * copy, so that two triggers do not share one. CreateSimObject passes the name, id and delay on to
 * the simulation block, and typed delays enter through ApplyTriggerDelay.
 */
#include "operators/DisplayEventLogTrigger.h"
#include "operators/ArtworkDrawing.h"
#include "simulation/ExecEventLogTrigger.h"

#include "operators/OperatorPropertyRules.h"
#include "platform/Archive.h"
#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "platform/UniqueId.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecBlockFactory.h"

#include <string>

namespace {

constexpr uint16_t kNewestControllerVersion = 30000;

std::unique_ptr<CDisplayObject> CreateTrigger(const OperatorDescriptor&, const DisplayObjectCreateArgs& args)
{
    // A document that holds only a selection marks a paste; without a document the trigger keeps
    // the id it reads.
    const bool pasting = args.document != nullptr && args.document->IsSelectionOnly();
    return std::make_unique<CDisplayEventLogTrigger>(pasting);
}

constexpr OperatorDescriptor kTriggerOperators[] = {
    {.typeCode = CDisplayEventLogTrigger::kTypeCode,
     .typeName = "Event Log Trigger",
     .statusTextId = CDisplayEventLogTrigger::kTypeCode,
     .helpContextId = 0,
     .memory = {.base = 1},
     .requiredVersion = 100,
     .pins =
         {.inputs = 1, .outputs = 0, .signalType = SIGNAL_DIGITAL, .inputSide = SIDE_LEFT, .outputSide = 0},
     .rotationMode = 1,
     .listingLines = 2,
     .create = &CreateTrigger,
     .art = DrawEventLogTriggerArt},
};

} // namespace

std::span<const OperatorDescriptor> EventLogTriggerDescriptors()
{
    return kTriggerOperators;
}

CDisplayEventLogTrigger::CDisplayEventLogTrigger(bool renewIdOnLoad)
    : CDisplayOperation(kTriggerOperators[0], 1), m_uniqueId(NewUniqueId()), m_renewIdOnLoad(renewIdOnLoad)
{
}

void CDisplayEventLogTrigger::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_uniqueId);
        ar.WriteU32(m_triggerDelayMs);
        return;
    }
    // The id is read even when a paste discards it, because the delay comes after it in the
    // archive.
    const uint32_t id = ar.ReadU32();
    m_triggerDelayMs = ar.ReadU32();
    // A pasted trigger is a copy, and every copy takes a fresh id.
    m_uniqueId = m_renewIdOnLoad ? NewUniqueId() : id;
}

CDisplayOperation& CDisplayEventLogTrigger::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* trigger = dynamic_cast<const CDisplayEventLogTrigger*>(&other))
        m_triggerDelayMs = trigger->m_triggerDelayMs;
    // Outside the type test on purpose: the id changes whatever the source is, and the source's id
    // is never taken over.
    m_uniqueId = NewUniqueId();
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayEventLogTrigger::CreateSimObject()
{
    auto block = std::make_unique<CExecEventLogTrigger>();
    // The name is cut to 65,535 characters; substr leaves a shorter or empty name as it is.
    block->SetEvent(m_name.substr(0, UINT16_MAX), m_uniqueId, m_triggerDelayMs);
    return property_rules::AdoptSimBlock(*this, std::move(block));
}

namespace {
// Shared by the property row and ApplyTriggerDelay, so the dialog's bounds and the check cannot
// drift apart. The upper bound is 8 hours.
constexpr PropertyLimits kTriggerDelayLimits =
    property_limits::Between(0.0, CDisplayEventLogTrigger::kMaxDelayMs, "ms");
} // namespace

PropertyApplyResult CDisplayEventLogTrigger::ApplyTriggerDelay(double value)
{
    // The two bounds are tested one by one because each has its own message.
    if (!kTriggerDelayLimits.MeetsLower(value)) {
        ReportErrorById(property_rules::kTimeNegativeMessage);
        return PropertyApplyResult::invalid;
    }
    if (!kTriggerDelayLimits.MeetsUpper(value)) {
        ReportErrorById(property_rules::kTimeTooLongMessage);
        return PropertyApplyResult::invalid;
    }
    // Both bounds have passed, so the value fits 32 bits: 1500.9 is stored as 1500, and typing
    // 1500.2 after that changes nothing.
    return StoreIfDifferent(m_triggerDelayMs, FloatToUInt32(value));
}

const IOperatorProperties& CDisplayEventLogTrigger::Properties() const
{
    using Op = CDisplayEventLogTrigger;
    // The listing prints the delay straight from the integer, while the dialog gets it as a
    // double.
    static const OperatorPropertyTable<Op> table{
        NameProperty<Op>(),
        OperatorProperty<Op>{
            .kind = PropertyKind::number,
            .label = "Trigger Delay (msec)",
            .listing = "Trigger delay (msec): ",
            .getNumber = [](const Op& op) { return static_cast<double>(op.m_triggerDelayMs); },
            .setNumber = [](Op& op, double value) { return op.ApplyTriggerDelay(value); },
            .listText = [](const Op& op) { return std::to_string(op.m_triggerDelayMs); },
            .limits = &kTriggerDelayLimits},
    };
    return table;
}

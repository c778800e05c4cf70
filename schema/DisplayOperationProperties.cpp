/*
 * Describes an operator's editable properties in one static table and draws on it for the property
 * dialog, the text listing and the printout. Values coming back from the dialog are applied
 * through the same table. OnPropertiesApplied then carries the edit on to the document, the
 * network and an optional view hook, and finally drops the document pointer, so a document must be
 * set again before a later edit can be passed on.
 */
#include "schema/DisplayOperation.h"
#include "schema/NetworkEditHooks.h"

#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"
#include "schema/SchemaDoc.h"

namespace {
constexpr int kPinCountRangeMessage = 28697;
constexpr uint32_t kMaxEditableOutputs = 6;
// The setter checks against the same object that the row publishes through its limits field, so
// the two cannot drift apart.
constexpr PropertyLimits kOutputCountLimits = property_limits::WholeBetween(1, kMaxEditableOutputs);

// A function-local static is built on first use, so the hook can be set whatever the order in
// which globals elsewhere are initialised.
std::function<void(CSchemaDoc&)>& ViewUpdateHook()
{
    static std::function<void(CSchemaDoc&)> hook;
    return hook;
}
} // namespace

const IOperatorProperties& CDisplayOperation::Properties() const
{
    using Row = OperatorProperty<CDisplayOperation>;
    using R = PropertyApplyResult;
    // Built on the first call and shared by every operator: the lambdas capture nothing and get
    // the operator as an argument, so a row must not hold per-object state.
    static const OperatorPropertyTable<CDisplayOperation> table{
        NameProperty<CDisplayOperation>(),
        Row{.kind = PropertyKind::number,
            .label = "Number of inputs",
            .listing = "Number of inputs: ",
            .precision = 0,
            .shown = [](const CDisplayOperation& op) { return op.AreInputsEditable(); },
            .getNumber = [](const CDisplayOperation& op) { return static_cast<double>(op.m_inputCount); },
            .setNumber = [](CDisplayOperation& op, double value) { return op.ApplyInputCountValue(value); },
            .limits = &kInputCountLimits},
        Row{.kind = PropertyKind::number,
            .label = "Number of outputs",
            .listing = "Number of outputs: ",
            .precision = 0,
            .shown = [](const CDisplayOperation& op) { return op.AreOutputsEditable(); },
            .getNumber = [](const CDisplayOperation& op) { return static_cast<double>(op.m_outputCount); },
            .setNumber =
                [](CDisplayOperation& op, double value) {
                    // No operator edits its outputs yet; the count still must not size a huge pin array.
                    if (!kOutputCountLimits.Admits(value)) {
                        ReportErrorById(kPinCountRangeMessage);
                        return R::invalid;
                    }
                    // The limits check comes before the conversion: a value such as 7 is reported
                    // and never reaches FloatToInt.
                    return op.SetOutputCount(FloatToInt<uint32_t>(value)) ? R::changed : R::invalid;
                },
            .limits = &kOutputCountLimits},
    };
    return table;
}

PropertyList CDisplayOperation::BuildProperties() const
{
    return Properties().Build(*this);
}

void CDisplayOperation::ShowProperties()
{
    if (ReshowPropertyDialog())
        return;
    // Without a host nothing opens and m_propertyDialog stays as it was, so a later call tries
    // again.
    if (IPropertyDialogHost* host = GetPropertyDialogHost())
        m_propertyDialog = host->Open(*this, BuildProperties());
}

PropertyApplyResult CDisplayOperation::ApplyProperties(PropertyList& properties)
{
    return Properties().Apply(*this, properties);
}

std::vector<std::string> CDisplayOperation::GetPropertyListing() const
{
    return Properties().Listing(*this);
}

void CDisplayOperation::PrintProperties(DrawContext& dc, CRect& rect, int lineHeight) const
{
    for (const std::string& line : GetPropertyListing()) {
        dc.DrawText(line, rect, TextAlign::left);
        // The caller's rectangle itself moves: three lines at a lineHeight of 12 leave it 36
        // lower.
        rect.Offset(0, lineHeight);
    }
}

void CDisplayOperation::OnPropertiesApplied()
{
    if (!m_document)
        return;
    m_document->SetModifiedFlag(true);
    m_document->SetProcessed(false);
    // A publisher takes its document's qualifier, and the workspace its changed signal.
    OnNetworkOperatorEdited(*this, *m_document);
    if (ViewUpdateHook())
        ViewUpdateHook()(*m_document);
    m_document = nullptr;
}

void CDisplayOperation::ClosePropertyDialog()
{
    m_propertyDialog.reset();
}

bool CDisplayOperation::ReshowPropertyDialog()
{
    if (!m_propertyDialog)
        return false;
    m_propertyDialog->Raise();
    return true;
}

void CDisplayOperation::SetViewUpdateHook(std::function<void(CSchemaDoc&)> hook)
{
    ViewUpdateHook() = std::move(hook);
}

void CDisplayOperation::SetPinSignalType(uint16_t pinSignalType)
{
    m_pinSignalType = pinSignalType;
    for (PinRecord& pin : m_pins)
        pin.m_signalType = pinSignalType;
}

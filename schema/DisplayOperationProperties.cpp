#include "schema/DisplayOperation.h"

#include "platform/FloatToInt.h"
#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"

namespace {
constexpr int kPinCountRangeMessage = 28697;
constexpr uint32_t kMaxEditableOutputs = 6;

std::function<void(CSchemaDoc&)>& ViewUpdateHook()
{
    static std::function<void(CSchemaDoc&)> hook;
    return hook;
}
} // namespace

PropertyList CDisplayOperation::BuildProperties() const
{
    PropertyList list;
    list.push_back(std::make_unique<CObjPropEditStr>("Object name", m_name));
    if (AreInputsEditable())
        list.push_back(std::make_unique<CObjPropEditNum>("Number of inputs", m_inputCount, 0));
    if (AreOutputsEditable())
        list.push_back(std::make_unique<CObjPropEditNum>("Number of outputs", m_outputCount, 0));
    return list;
}

void CDisplayOperation::ShowProperties()
{
    if (ReshowPropertyDialog())
        return;
    if (IPropertyDialogHost* host = GetPropertyDialogHost())
        m_propertyDialog = host->Open(*this, BuildProperties());
}

int CDisplayOperation::ApplyProperties(PropertyList& properties)
{
    bool changed = false;
    bool invalid = false;
    if (auto* name = ToObjPropEditStr(FindProperty(properties, "Object name")); name && name->IsApplied()) {
        m_name = name->GetText();
        changed = true;
    }
    if (auto* inputs = ToObjPropEditNum(FindProperty(properties, "Number of inputs"));
        inputs && inputs->IsApplied() && AreInputsEditable()) {
        const int r = ApplyInputCountValue(inputs->GetValue());
        invalid = invalid || r == 2;
        changed = changed || r == 1;
    }
    if (auto* outputs = ToObjPropEditNum(FindProperty(properties, "Number of outputs"));
        outputs && outputs->IsApplied() && AreOutputsEditable()) {
        // No operator edits its outputs yet; the count still must not size a huge pin array.
        const double value = outputs->GetValue();
        if (!(value >= 1.0 && value < kMaxEditableOutputs + 1.0)) {
            ReportErrorById(kPinCountRangeMessage);
            return 2;
        }
        if (!SetOutputCount(FloatToInt<uint32_t>(value)))
            return 2;
        changed = true;
    }
    return invalid ? 2 : changed ? 1 : 0;
}

std::vector<std::string> CDisplayOperation::GetPropertyListing() const
{
    std::vector<std::string> lines{"Object name: " + m_name};
    if (AreInputsEditable())
        lines.push_back("Number of inputs: " + std::to_string(m_inputCount));
    if (AreOutputsEditable())
        lines.push_back("Number of outputs: " + std::to_string(m_outputCount));
    return lines;
}

void CDisplayOperation::PrintProperties(DrawContext& dc, CRect& rect, int lineHeight) const
{
    for (const std::string& line : GetPropertyListing()) {
        dc.DrawText(line, rect, TextAlign::left);
        rect.Offset(0, lineHeight);
    }
}

void CDisplayOperation::OnPropertiesApplied()
{
    if (!m_document)
        return;
    m_document->SetModifiedFlag(true);
    m_document->SetProcessed(false);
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

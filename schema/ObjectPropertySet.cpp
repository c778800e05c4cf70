/*
 * Holds the one dialog host pointer, null until set, and carries out the dialog's OK on an
 * operator's property list.
 */
#include "schema/ObjectPropertySet.h"

#include "schema/DisplayOperation.h"

namespace {
IPropertyDialogHost* g_host = nullptr;
} // namespace

void SetPropertyDialogHost(IPropertyDialogHost* host)
{
    g_host = host;
}

IPropertyDialogHost* GetPropertyDialogHost()
{
    return g_host;
}

PropertyOkOutcome ApplyPropertyDialog(CDisplayOperation& owner, PropertyList& properties,
                                      PropertyApplyResult* result)
{
    // Must precede the apply step, since OperatorPropertyTable::Apply skips controls not marked
    // applied.
    for (auto& p : properties)
        p->SetApplied(true);
    const PropertyApplyResult r = owner.ApplyProperties(properties);
    if (result)
        *result = r;
    // OnPropertiesApplied is not run here, even if other values were already stored.
    if (r == PropertyApplyResult::invalid)
        return PropertyOkOutcome::stayOpen;
    if (r == PropertyApplyResult::changed)
        owner.OnPropertiesApplied();
    return PropertyOkOutcome::close;
}

CObjectProperty* FindProperty(PropertyList& properties, const std::string& label)
{
    for (auto& p : properties)
        if (p->GetLabel() == label)
            return p.get();
    return nullptr;
}

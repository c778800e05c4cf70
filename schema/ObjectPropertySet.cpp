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

PropertyOkOutcome ApplyPropertyDialog(CDisplayOperation& owner, PropertyList& properties, int* result)
{
    for (auto& p : properties)
        p->SetApplied(true);
    const int r = owner.ApplyProperties(properties);
    if (result)
        *result = r;
    if (r == 2)
        return PropertyOkOutcome::stayOpen;
    if (r == 1)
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

#pragma once

#include "schema/DisplayOperation.h"
#include "schema/ui/PropertyDialog.h"

#include <wx/toplevel.h>

// The property dialog on screen, if one is: it is parentless, so it is found among the
// top-level windows.
inline CPropertyDialog* ShownPropertyDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CPropertyDialog*>(w); d && d->IsShown())
            return d;
    return nullptr;
}

// Opens the operator's property dialog (placed at the origin) and returns it.
inline CPropertyDialog* OpenPropertiesOf(CDisplayOperation& op)
{
    op.PlaceAt({0, 0});
    op.ShowProperties();
    return ShownPropertyDialog();
}

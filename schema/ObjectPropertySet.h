#pragma once

#include "schema/ObjectProperty.h"

#include <memory>
#include <vector>

class CDisplayOperation;

using PropertyList = std::vector<std::unique_ptr<CObjectProperty>>;

// An open property dialog as the operator sees it. Destroying the handle closes the window; the
// window side defers its own destruction, so closing from inside the dialog's OK is safe.
class IPropertyDialog
{
public:
    virtual ~IPropertyDialog() = default;
    // Restores the window and brings it to the top.
    virtual void Raise() = 0;
};

// Opens property dialogs; the window layer installs one at start-up. Without one (headless
// programs and tests) no dialog opens.
class IPropertyDialogHost
{
public:
    virtual ~IPropertyDialogHost() = default;
    virtual std::unique_ptr<IPropertyDialog> Open(CDisplayOperation& owner, PropertyList properties) = 0;
};

void SetPropertyDialogHost(IPropertyDialogHost* host);
IPropertyDialogHost* GetPropertyDialogHost();

// What the dialog does after OK once its controls were exchanged into the properties.
enum class PropertyOkOutcome
{
    stayOpen, // the operator refused a value (result 2) and has said why
    close,    // results 0 and 1; the operator's dialog is to be closed
};

// The dialog's OK: every property is marked applied, the operator applies the list, and a
// result of 1 runs OnPropertiesApplied. Returns what the dialog does next; result receives the
// operator's answer (0, 1 or 2).
PropertyOkOutcome ApplyPropertyDialog(CDisplayOperation& owner, PropertyList& properties,
                                      int* result = nullptr);

// Finds the first property of a label (operators read their values back by position or label).
CObjectProperty* FindProperty(PropertyList& properties, const std::string& label);

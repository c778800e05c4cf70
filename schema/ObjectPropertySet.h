#pragma once

#include "schema/ObjectProperty.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class CDisplayOperation;
struct PropertyLimits;

using PropertyList = std::vector<std::unique_ptr<CObjectProperty>>;

// What applying an operator's properties did.
enum class PropertyApplyResult
{
    unchanged = 0,
    changed = 1,
    invalid = 2, // reported; the dialog stays open, the other applied values stay
};

// The result of several properties together: invalid outweighs changed, changed unchanged.
constexpr PropertyApplyResult Combine(PropertyApplyResult a, PropertyApplyResult b)
{
    return std::max(a, b);
}

// The declared properties of an operator class, seen from the operator base: the dialog's list,
// the apply step and the printed listing all derive from the one declaration.
class IOperatorProperties
{
public:
    virtual ~IOperatorProperties() = default;
    virtual PropertyList Build(const CDisplayOperation& op) const = 0;
    // Applies every applied control of a list that Build made.
    virtual PropertyApplyResult Apply(CDisplayOperation& op, PropertyList& list) const = 0;
    virtual std::vector<std::string> Listing(const CDisplayOperation& op) const = 0;
    // The declared limits of each control of the list Build makes, in its order (null where a
    // control has none); empty when the class declares none.
    virtual std::vector<const PropertyLimits*> ControlLimits(const CDisplayOperation& /*op*/) const
    {
        return {};
    }
};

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
    stayOpen, // the operator refused a value and has said why
    close,    // unchanged or changed; the operator's dialog is to be closed
};

// The dialog's OK: every property is marked applied, the operator applies the list, and a
// change runs OnPropertiesApplied. Returns what the dialog does next; result receives the
// operator's answer.
PropertyOkOutcome ApplyPropertyDialog(CDisplayOperation& owner, PropertyList& properties,
                                      PropertyApplyResult* result = nullptr);

// Finds the first property of a label.
CObjectProperty* FindProperty(PropertyList& properties, const std::string& label);

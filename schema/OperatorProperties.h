#pragma once

#include "schema/DisplayOperation.h"
#include "schema/ObjectPropertySet.h"
#include "schema/PropertyLimits.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

constexpr PropertyApplyResult ChangedIf(bool differs)
{
    return differs ? PropertyApplyResult::changed : PropertyApplyResult::unchanged;
}

// Stores the value when it differs from the field's.
template <class T> PropertyApplyResult StoreIfDifferent(T& field, T value)
{
    if (value == field)
        return PropertyApplyResult::unchanged;
    field = value;
    return PropertyApplyResult::changed;
}

enum class PropertyKind
{
    text,   // free text (CObjPropEditStr)
    number, // a number (CObjPropEditNum)
    check,  // a check box (CObjPropBool)
    choice, // a drop list (CObjPropCombo), exchanged as the selected index
    range,  // two numbers, lower and upper, applied together so that they can be checked together
    // free text with a list of suggestions (an editable CObjPropCombo), exchanged as the text
    editableChoice,
    // a line of the printed listing only (listText), not in the dialog
    listingOnly,
};

// One property of an operator class, declared once: the dialog's control, the apply step and the
// listing line all come from it. Only the accessors of the row's kind are set.
template <class Op> struct OperatorProperty
{
    PropertyKind kind = PropertyKind::text;
    const char* label = "";
    // The listing line's text before the value ("Object name: ").
    const char* listing = "";
    // number and range: significant digits in the dialog; 0 shows and lists a whole number,
    // anything else is listed with 6.
    int precision = 6;
    // text: the extra integer the control carries for the operator.
    int textExtra = 0;
    // range: the upper bound's label and listing text.
    const char* upperLabel = nullptr;
    const char* upperListing = nullptr;
    // Whether the operator shows the property now; null: always.
    bool (*shown)(const Op&) = nullptr;

    std::string (*getText)(const Op&) = nullptr;
    PropertyApplyResult (*setText)(Op&, const std::string&) = nullptr;
    // number, and the lower bound of a range.
    double (*getNumber)(const Op&) = nullptr;
    PropertyApplyResult (*setNumber)(Op&, double) = nullptr;
    // check (0 or 1) and choice (the selected index).
    int (*getIndex)(const Op&) = nullptr;
    PropertyApplyResult (*setIndex)(Op&, int) = nullptr;
    std::vector<std::string> (*choices)(const Op&) = nullptr;
    double (*getUpper)(const Op&) = nullptr;
    // Receives the exchanged bound, or the current one when only the other was applied.
    PropertyApplyResult (*setRange)(Op&, double lower, double upper) = nullptr;
    // The listing's value text where it differs from what the dialog shows.
    std::string (*listText)(const Op&) = nullptr;
    // number and range: what the apply step accepts (the lower bound's for a range).
    const PropertyLimits* limits = nullptr;
    // range: what the upper bound accepts.
    const PropertyLimits* upperLimits = nullptr;
};

// The row with the limits its apply step checks (and, for a range, those of its upper bound).
template <class Op>
OperatorProperty<Op> Limited(OperatorProperty<Op> row, const PropertyLimits& limits,
                             const PropertyLimits* upperLimits = nullptr)
{
    row.limits = &limits;
    row.upperLimits = upperLimits;
    return row;
}

// How an applied name counts.
enum class NameChange
{
    always,        // applying the name is a change even when the text is the same
    whenDifferent, // only another text is a change
};

// The row of the operator's name: "Object name" for most classes.
template <class Op, NameChange rule = NameChange::always>
OperatorProperty<Op> NameProperty(const char* label = "Object name",
                                  const char* listing = "Object name: ", int textExtra = 0)
{
    return {.kind = PropertyKind::text,
            .label = label,
            .listing = listing,
            .textExtra = textExtra,
            .getText = [](const Op& op) { return std::string(op.GetName()); },
            .setText =
                [](Op& op, const std::string& text) {
                    const bool differs = text != op.GetName();
                    op.SetName(text);
                    return rule == NameChange::always ? PropertyApplyResult::changed : ChangedIf(differs);
                }};
}

// A row of free text kept in a field of the operator; another text is a change.
template <class Op, std::string Op::*field>
OperatorProperty<Op> TextProperty(const char* label, const char* listing, int textExtra = 0)
{
    return {.kind = PropertyKind::text,
            .label = label,
            .listing = listing,
            .textExtra = textExtra,
            .getText = [](const Op& op) { return op.*field; },
            .setText =
                [](Op& op, const std::string& text) {
                    const bool differs = text != op.*field;
                    op.*field = text;
                    return ChangedIf(differs);
                }};
}

namespace operator_properties {
// The shared parts of the table below, kept out of the template.
std::string ListNumber(double value, int precision);
std::string ListChoice(const std::vector<std::string>& choices, int index);
const char* ListCheck(int value);
// The control at position index when it carries the label; null otherwise.
CObjectProperty* ControlAt(PropertyList& list, size_t index, const char* label);
} // namespace operator_properties

// The declared properties of one operator class, in dialog order. The operator returns its table
// from Properties(); the table is only ever handed an operator of its class (or one derived).
template <class Op> class OperatorPropertyTable final : public IOperatorProperties
{
public:
    OperatorPropertyTable(std::initializer_list<OperatorProperty<Op>> rows) : m_rows(rows) {}
    explicit OperatorPropertyTable(std::vector<OperatorProperty<Op>> rows) : m_rows(std::move(rows)) {}

    PropertyList Build(const CDisplayOperation& base) const override
    {
        const Op& op = static_cast<const Op&>(base);
        PropertyList list;
        for (const OperatorProperty<Op>& row : m_rows) {
            if (row.shown != nullptr && !row.shown(op))
                continue;
            switch (row.kind) {
            case PropertyKind::text:
                list.push_back(std::make_unique<CObjPropEditStr>(row.label, row.getText(op), row.textExtra));
                break;
            case PropertyKind::number:
                list.push_back(
                    std::make_unique<CObjPropEditNum>(row.label, row.getNumber(op), row.precision));
                break;
            case PropertyKind::check:
                list.push_back(std::make_unique<CObjPropBool>(row.label, row.getIndex(op)));
                break;
            case PropertyKind::choice:
                list.push_back(
                    std::make_unique<CObjPropCombo>(row.label, row.getIndex(op), row.choices(op), true));
                break;
            case PropertyKind::range:
                list.push_back(
                    std::make_unique<CObjPropEditNum>(row.label, row.getNumber(op), row.precision));
                list.push_back(
                    std::make_unique<CObjPropEditNum>(row.upperLabel, row.getUpper(op), row.precision));
                break;
            case PropertyKind::editableChoice:
                list.push_back(
                    std::make_unique<CObjPropCombo>(row.label, -1, row.choices(op), false, row.getText(op)));
                break;
            case PropertyKind::listingOnly:
                break;
            }
        }
        return list;
    }

    PropertyApplyResult Apply(CDisplayOperation& base, PropertyList& list) const override
    {
        using namespace operator_properties;
        Op& op = static_cast<Op&>(base);
        PropertyApplyResult result = PropertyApplyResult::unchanged;
        size_t index = 0;
        for (const OperatorProperty<Op>& row : m_rows) {
            if ((row.shown != nullptr && !row.shown(op)) || row.kind == PropertyKind::listingOnly)
                continue;
            CObjectProperty* control = ControlAt(list, index++, row.label);
            if (row.kind == PropertyKind::range) {
                auto* lower = ToObjPropEditNum(control);
                auto* upper = ToObjPropEditNum(ControlAt(list, index++, row.upperLabel));
                const bool lowerApplied = lower != nullptr && lower->IsApplied();
                const bool upperApplied = upper != nullptr && upper->IsApplied();
                if (lowerApplied || upperApplied)
                    result =
                        Combine(result, row.setRange(op, lowerApplied ? lower->GetValue() : row.getNumber(op),
                                                     upperApplied ? upper->GetValue() : row.getUpper(op)));
                continue;
            }
            if (control == nullptr || !control->IsApplied())
                continue;
            switch (row.kind) {
            case PropertyKind::text:
                if (auto* text = ToObjPropEditStr(control))
                    result = Combine(result, row.setText(op, text->GetText()));
                break;
            case PropertyKind::number:
                if (auto* number = ToObjPropEditNum(control))
                    result = Combine(result, row.setNumber(op, number->GetValue()));
                break;
            case PropertyKind::check:
                if (auto* check = ToObjPropBool(control))
                    result = Combine(result, row.setIndex(op, check->GetValue()));
                break;
            case PropertyKind::choice:
                // A drop list left with no entry selected keeps the value it showed: only an
                // entry of the list is a value the row can store.
                if (auto* choice = ToObjPropCombo(control); choice != nullptr && choice->HasEntrySelected())
                    result = Combine(result, row.setIndex(op, choice->GetSelected()));
                break;
            case PropertyKind::editableChoice:
                if (auto* combo = ToObjPropCombo(control))
                    result = Combine(result, row.setText(op, combo->GetText()));
                break;
            case PropertyKind::range:
            case PropertyKind::listingOnly:
                break;
            }
        }
        return result;
    }

    std::vector<const PropertyLimits*> ControlLimits(const CDisplayOperation& base) const override
    {
        const Op& op = static_cast<const Op&>(base);
        std::vector<const PropertyLimits*> limits;
        for (const OperatorProperty<Op>& row : m_rows) {
            if ((row.shown != nullptr && !row.shown(op)) || row.kind == PropertyKind::listingOnly)
                continue;
            limits.push_back(row.limits);
            if (row.kind == PropertyKind::range)
                limits.push_back(row.upperLimits);
        }
        return limits;
    }

    std::vector<std::string> Listing(const CDisplayOperation& base) const override
    {
        using namespace operator_properties;
        const Op& op = static_cast<const Op&>(base);
        std::vector<std::string> lines;
        for (const OperatorProperty<Op>& row : m_rows) {
            if (row.shown != nullptr && !row.shown(op))
                continue;
            std::string line = row.listing;
            if (row.listText != nullptr) {
                line += row.listText(op);
            } else {
                switch (row.kind) {
                case PropertyKind::text:
                case PropertyKind::editableChoice:
                    line += row.getText(op);
                    break;
                case PropertyKind::listingOnly:
                    break;
                case PropertyKind::number:
                    line += ListNumber(row.getNumber(op), row.precision);
                    break;
                case PropertyKind::check:
                    line += ListCheck(row.getIndex(op));
                    break;
                case PropertyKind::choice:
                    line += ListChoice(row.choices(op), row.getIndex(op));
                    break;
                case PropertyKind::range:
                    line += ListNumber(row.getNumber(op), row.precision);
                    lines.push_back(std::move(line));
                    line = std::string(row.upperListing) + ListNumber(row.getUpper(op), row.precision);
                    break;
                }
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }

private:
    std::vector<OperatorProperty<Op>> m_rows;
};

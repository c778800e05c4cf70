#pragma once

#include "schema/ObjectProperty.h"
#include "schema/ObjectPropertySet.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

// One edit of a property dialog: a number, a text or a check box / drop-list index, by label.
struct PropertyEdit
{
    std::string label;
    std::variant<double, std::string, int> value;
};

// Enters the edits into a dialog's list and marks them applied, as the dialog's OK does.
inline void EnterEdits(PropertyList& list, const std::vector<PropertyEdit>& edits)
{
    for (const PropertyEdit& edit : edits) {
        CObjectProperty* p = FindProperty(list, edit.label);
        ASSERT_NE(p, nullptr) << edit.label;
        if (const double* number = std::get_if<double>(&edit.value)) {
            ASSERT_NE(p->ToObjPropEditNum(), nullptr) << edit.label;
            p->ToObjPropEditNum()->SetValue(*number);
        } else if (const std::string* text = std::get_if<std::string>(&edit.value)) {
            if (p->ToObjPropCombo() != nullptr && !p->ToObjPropCombo()->IsDropList()) {
                p->ToObjPropCombo()->SetText(*text); // an editable combo's typed text
            } else {
                ASSERT_NE(p->ToObjPropEditStr(), nullptr) << edit.label;
                p->ToObjPropEditStr()->SetText(*text);
            }
        } else if (p->ToObjPropBool() != nullptr) {
            p->ToObjPropBool()->SetValue(std::get<int>(edit.value));
        } else {
            ASSERT_NE(p->ToObjPropCombo(), nullptr) << edit.label;
            p->ToObjPropCombo()->SetSelected(std::get<int>(edit.value));
        }
        p->SetApplied(true);
    }
}

/*
 * Formats listing values and finds dialog controls for OperatorPropertyTable, outside the
 * template.
 */
#include "schema/OperatorProperties.h"

namespace operator_properties {

std::string ListNumber(double value, int precision)
{
    return CObjPropEditNum::FormatValue(value, precision == 0 ? 0 : 6);
}

// A code outside the list (a damaged file) lists as nothing.
std::string ListChoice(const std::vector<std::string>& choices, int index)
{
    return index >= 0 && static_cast<size_t>(index) < choices.size() ? choices[static_cast<size_t>(index)]
                                                                     : std::string();
}

const char* ListCheck(int value)
{
    return value != 0 ? "Yes" : "No";
}

CObjectProperty* ControlAt(PropertyList& list, size_t index, const char* label)
{
    // The bounds test must come before the indexing. The label test turns a list that no longer
    // lines up with the rows into null, which Apply skips.
    if (index >= list.size() || list[index]->GetLabel() != label)
        return nullptr;
    return list[index].get();
}

} // namespace operator_properties

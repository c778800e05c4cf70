/*
 * Sets up operators with a single output from a traits row, which supplies their type, outline,
 * memory size and connection rule.
 */
#include "operators/DisplayPlainOperator.h"

namespace {
constexpr int kUnconnectedInputsError = 28931;
} // namespace

CDisplayPlainOperator::CDisplayPlainOperator(const PlainOperatorTraits& traits, uint32_t inputs)
    : CDisplayOperation(inputs, 1, traits.pinSignalType), m_traits(traits)
{
    SetTypeId(traits.typeCode);
    SetInputsEditable(traits.inputsEditable);
    SetRotationMode(0);
    SetPrintBitmapFlag(traits.printBitmap);
    SetListingLineCount(traits.listingLines);
}

// Grows linearly with the inputs: at 4 per input and a base of 6, three inputs give 18.
int CDisplayPlainOperator::GetMemorySize() const
{
    return m_traits.memoryPerInput * static_cast<int>(m_inputCount) + m_traits.memoryBase;
}

void CDisplayPlainOperator::PlaceAt(CPoint origin)
{
    PlaceShape(origin, m_traits.outline, SIDE_LEFT, SIDE_RIGHT);
}

int CDisplayPlainOperator::CheckConnections() const
{
    if (m_traits.connection == ConnectionRule::base)
        return CDisplayOperation::CheckConnections();
    // The size test comes first so that indexes 0 and 1 exist.
    const bool bothLinked = m_pins.size() >= 2 && m_pins[0].m_link != nullptr && m_pins[1].m_link != nullptr;
    return bothLinked ? 0 : kUnconnectedInputsError;
}

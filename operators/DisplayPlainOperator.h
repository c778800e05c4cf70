#pragma once

#include "schema/DisplayOperation.h"

#include <cstdint>
#include <string>

// How an operator checks that its inputs are wired.
enum class ConnectionRule
{
    base,       // the operator base's rule (error, warning or fine)
    bothInputs, // inputs 0 and 1 must both be linked, else 28931
};

// Everything that sets one plain operator class apart from another: the logic and math operators
// add no fields of their own, only these constants.
struct PlainOperatorTraits
{
    int typeCode;
    const char* typeName;
    OutlineKind outline;
    uint16_t pinSignalType;
    bool inputsEditable; // 2 to 6 inputs, chosen by the user
    int memoryPerInput;  // GetMemorySize() = memoryPerInput * inputs + memoryBase
    int memoryBase;
    int helpContextId;
    uint16_t requiredVersion;
    int listingLines;
    bool printBitmap;
    ConnectionRule connection;
};

// An operator with one output, its inputs on the left and the output on the right, that mirrors
// its pins when rotated and stores only the fields of the operator base.
class CDisplayPlainOperator : public CDisplayOperation
{
  public:
    static constexpr uint32_t kMinEditableInputs = 2;
    static constexpr uint32_t kMaxEditableInputs = 6;
    static constexpr uint32_t kInsertedInputs = 2;

    CDisplayPlainOperator(const PlainOperatorTraits& traits, uint32_t inputs);

    std::string GetTypeName() const override { return m_traits.typeName; }
    uint16_t GetRequiredVersion() const override { return m_traits.requiredVersion; }
    int GetMemorySize() const override;
    int GetHelpContextId() const override { return m_traits.helpContextId; }
    void PlaceAt(CPoint origin) override;
    int CheckConnections() const override;
    // The execution block of the operator's type, with its input count and initial output.
    void CreateSimObject() override;

    const PlainOperatorTraits& Traits() const { return m_traits; }

  private:
    const PlainOperatorTraits& m_traits;
};

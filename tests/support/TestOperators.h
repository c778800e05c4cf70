#pragma once

#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"

#include <memory>
#include <string>

// Test-side operators: any pin count, body size, outline and pin sides, so that object-model,
// file and processing tests need no real operator family.
struct TestOperatorTraits
{
    int typeCode = kTestOperatorTypeCode;
    uint32_t inputs = 2;
    uint32_t outputs = 1;
    uint16_t signalType = SIGNAL_ANALOG;
    CPoint body{40, 40};
    OutlineKind outline = OutlineKind::rectangle;
    uint16_t inputSide = SIDE_LEFT;
    uint16_t outputSide = SIDE_RIGHT;
    bool inputsEditable = false;
    bool outputsEditable = false;
    bool canRotatePins = true;
    bool hasFlippedPicture = true;
    // What a delay answers: feedback through it is no algebraic loop.
    bool breaksAlgebraicLoop = false;
    int memorySize = 8;
    std::string typeName = "Test Operator";

    // A code outside the schema type table.
    static constexpr int kTestOperatorTypeCode = 60001;
};

class CTestOperator : public CDisplayOperation
{
public:
    explicit CTestOperator(const TestOperatorTraits& traits);

    std::string GetTypeName() const override { return m_traits.typeName; }
    uint16_t GetRequiredVersion() const override { return 91; }
    int GetMemorySize() const override { return m_traits.memorySize; }
    void PlaceAt(CPoint origin) override;
    CPoint GetBodySize() const override { return m_traits.body; }
    bool CanRotatePins() const override { return m_traits.canRotatePins; }
    bool HasFlippedPicture() const override { return m_traits.hasFlippedPicture; }
    bool BreaksAlgebraicLoop() const override { return m_traits.breaksAlgebraicLoop; }

    const TestOperatorTraits& Traits() const { return m_traits; }

private:
    TestOperatorTraits m_traits;
};

// Constructed and placed at origin.
std::unique_ptr<CTestOperator> MakeTestOperator(const TestOperatorTraits& traits, CPoint origin);

// A delay-coded operator (one input, one output), which the algebraic-loop search passes over.
TestOperatorTraits TestDelayTraits();

// Registers traits under its type code in the object factory (for file-reader tests). The creator
// uses the header's input count when the traits's inputs are editable, as the type table's
// "inputs" rows do.
inline void RegisterTestOperatorType(const TestOperatorTraits& traits)
{
    RegisterDisplayObjectType(traits.typeCode, [traits](const DisplayObjectCreateArgs& args) {
        TestOperatorTraits s = traits;
        if (s.inputsEditable && args.inputs != 0)
            s.inputs = args.inputs;
        return std::unique_ptr<CDisplayObject>(std::make_unique<CTestOperator>(s));
    });
}

// Joins pin pinIndex of object to wire as the editor does: a vertex on the pin's point that
// links the object and carries the pin's data, and the pin linking the wire. Returns the vertex.
uint32_t AttachWireToPin(CDisplaySignal& wire, CDisplayObject& object, size_t pinIndex);

// A free vertex (no link) at point; returns its index.
uint32_t AddFreeVertex(CDisplaySignal& wire, CPoint point);

// A segment between two vertices of the wire, then the wire's bounds recomputed.
void AddSegment(CDisplaySignal& wire, uint32_t first, uint32_t second, uint32_t carried = 0);

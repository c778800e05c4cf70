/*
 * Builds operators from a traits record and joins wires to them by hand. The constructor hands the
 * pin counts and signal type to the base class and keeps the traits, which PlaceAt reads later.
 * The vertex helpers return the indexes that AddSegment takes.
 */
#include "TestOperators.h"

#include "schema/SchemaFileRules.h"

CTestOperator::CTestOperator(const TestOperatorTraits& traits)
    : CDisplayOperation(traits.inputs, traits.outputs, traits.signalType), m_traits(traits)
{
    SetTypeId(traits.typeCode);
    SetInputsEditable(traits.inputsEditable);
    SetOutputsEditable(traits.outputsEditable);
}

// A side is passed as 0 when there are no pins for it: with inputs 0, the default SIDE_LEFT is not
// used.
void CTestOperator::PlaceAt(CPoint origin)
{
    PlaceShape(origin, m_traits.outline, m_traits.inputs > 0 ? m_traits.inputSide : 0,
               m_traits.outputs > 0 ? m_traits.outputSide : 0);
}

std::unique_ptr<CTestOperator> MakeTestOperator(const TestOperatorTraits& traits, CPoint origin)
{
    auto op = std::make_unique<CTestOperator>(traits);
    op->PlaceAt(origin);
    return op;
}

TestOperatorTraits TestDelayTraits()
{
    TestOperatorTraits traits;
    traits.typeCode = SchemaFileRules::kDelayTypeCode;
    traits.breaksAlgebraicLoop = true;
    traits.inputs = 1;
    traits.outputs = 1;
    traits.typeName = "Test Delay";
    return traits;
}

uint32_t AttachWireToPin(CDisplaySignal& wire, CDisplayObject& object, size_t pinIndex)
{
    PinRecord& pin = object.Pins().at(pinIndex);
    // Copied before pin.m_link changes; afterwards the vertex links the object and the pin links
    // the wire.
    PinRecord vertex = pin;
    vertex.m_link = &object;
    vertex.m_mark = 0;
    wire.Pins().push_back(vertex);
    pin.m_link = &wire;
    wire.RecomputeBounds();
    return static_cast<uint32_t>(wire.Pins().size() - 1);
}

uint32_t AddFreeVertex(CDisplaySignal& wire, CPoint point)
{
    PinRecord vertex;
    vertex.SetPoint(point);
    wire.Pins().push_back(vertex);
    wire.RecomputeBounds();
    return static_cast<uint32_t>(wire.Pins().size() - 1);
}

void AddSegment(CDisplaySignal& wire, uint32_t first, uint32_t second, uint32_t carried)
{
    wire.Segments().push_back(WireSegment{first, second, carried});
    wire.RecomputeBounds();
}

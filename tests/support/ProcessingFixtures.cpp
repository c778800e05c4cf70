/*
 * Supplies what a schema processing test needs around the code it exercises: a sink that collects
 * messages, operators that put a chosen value on their output, and helpers that wire operators
 * together in a document. Operators are added to the document first and joined afterwards, since a
 * wire takes its start from a placed pin. The ring builder combines these steps into a closed
 * loop.
 */
#include "support/ProcessingFixtures.h"

#include "operators/DisplayDelay.h"
#include "operators/MathOperators.h"
#include "support/ExecTestBlocks.h"

CRecordingMessageSink::CRecordingMessageSink()
{
    SetMessageSink(this);
}

CRecordingMessageSink::~CRecordingMessageSink()
{
    // Passes null instead of an earlier sink, so the lifetimes of two recorders must not overlap.
    SetMessageSink(nullptr);
}

void CRecordingMessageSink::ClearMessageWindow()
{
    ++m_clears;
    m_records.clear();
    m_texts.clear();
}

std::vector<int> CRecordingMessageSink::Ids() const
{
    std::vector<int> ids;
    for (const CMessageRecord& r : m_records)
        ids.push_back(r.m_stringId);
    return ids;
}

namespace {
TestOperatorTraits SourceTraits(uint16_t signalType)
{
    TestOperatorTraits traits;
    traits.typeCode = CTestSourceOperator::kTypeCode;
    traits.inputs = 0;
    traits.outputs = 1;
    traits.signalType = signalType;
    traits.typeName = "Test Source";
    return traits;
}
} // namespace

CTestSourceOperator::CTestSourceOperator(float value, uint16_t signalType)
    : CTestOperator(SourceTraits(signalType)), m_value(value)
{
}

std::unique_ptr<CExecBlock> CTestSourceOperator::CreateSimObject()
{
    auto block = std::make_unique<CTestSourceBlock>();
    block->SetValue(m_value);
    block->SetInitialValue(m_value, 0);
    // The caller owns the block; this raw pointer is good only as long as the caller keeps it.
    m_execBlock = block.get();
    return block;
}

CTestConstantOperator::CTestConstantOperator(float value)
    : CTestOperator(SourceTraits(SIGNAL_ANALOG)), m_value(value)
{
    SetTypeId(kTypeCode);
}

std::unique_ptr<CExecBlock> CTestConstantOperator::CreateSimObject()
{
    auto block = std::make_unique<CTestConstantBlock>();
    block->SetInitialValue(m_value, 0);
    m_execBlock = block.get();
    return block;
}

void CTestConstantOperator::ReadBackSimValue()
{
    if (m_execBlock != nullptr)
        m_value = m_execBlock->GetOutputValue(0);
}

CDisplaySignal* ConnectOperators(CSchemaDoc& doc, CDisplayOperation& from, uint32_t output,
                                 CDisplayOperation& to, uint32_t input)
{
    // Output pins follow the inputs in the pin list, so output 0 of an operator with two inputs is
    // pin 2; at() throws for a pin that does not exist.
    auto wire = std::make_unique<CDisplaySignal>(from.Pins().at(from.GetInputCount() + output).Point());
    // Drops whatever vertices the constructor made, leaving just the two that the attach calls
    // add.
    wire->Pins().clear();
    const uint32_t a = AttachWireToPin(*wire, from, from.GetInputCount() + output);
    const uint32_t b = AttachWireToPin(*wire, to, input);
    AddSegment(*wire, a, b);
    return static_cast<CDisplaySignal*>(doc.AddObject(std::move(wire)));
}

void BuildDelayRingSchema(CSchemaDoc& doc, uint32_t count)
{
    auto* delay = AddPlacedOperator<CDisplayDelay>(doc, CPoint{20, 20}, SIGNAL_ANALOG);
    CDisplayOperation* previous = delay;
    for (uint32_t i = 1; i < count; ++i) {
        // Lays the ring out in rows of 100, 120 units apart: operator 101 lands at (140,140).
        const CPoint origin{static_cast<int32_t>(20 + 120 * (i % 100)),
                            static_cast<int32_t>(20 + 120 * (i / 100))};
        auto* op = AddPlacedOperator<CDisplayAbsoluteValue>(doc, origin);
        ConnectOperators(doc, *previous, 0, *op, 0);
        previous = op;
    }
    // Closes the ring; with a count of 0 or 1 the delay feeds itself.
    ConnectOperators(doc, *previous, 0, *delay, 0);
}

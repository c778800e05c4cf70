/*
 * Runs the schema clean-up commands on a small document of two operators and the wires each test
 * adds. A wire is linked in both directions, from its vertex to a pin and from the pin back to the
 * wire, and the tests check that these links still agree after wires or operators are deleted or
 * repaired. User answers are scripted through the fake prompts.
 */
#include "app/SchemaDocCommands.h"
#include "FakeUserPrompts.h"
#include "schema/SchemaDoc.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>

namespace {
// Two operators side by side; wires are added by each test.
struct Fixture
{
    // The document receives the operators; source and sink are plain pointers into it, so a test
    // must not use one after deleting its operator.
    Fixture()
    {
        source =
            static_cast<CTestOperator*>(doc.AddObject(MakeTestOperator(TestOperatorTraits{}, CPoint{0, 0})));
        sink = static_cast<CTestOperator*>(
            doc.AddObject(MakeTestOperator(TestOperatorTraits{}, CPoint{200, 0})));
    }
    // Gives the index of the first output pin. It falls back to 0 when there is none, so callers
    // rely on the operator having an output.
    static size_t OutputPin(const CDisplayObject& op)
    {
        for (size_t i = 0; i < op.Pins().size(); ++i)
            if (op.Pins()[i].m_direction == PIN_OUTPUT)
                return i;
        return 0;
    }
    static size_t InputPin(const CDisplayObject& op)
    {
        for (size_t i = 0; i < op.Pins().size(); ++i)
            if (op.Pins()[i].m_direction == PIN_INPUT)
                return i;
        return 0;
    }
    // A wire from the source's output to the sink's first input.
    CDisplaySignal* Join()
    {
        // The segment needs the vertex ids returned by the two attachments, so it is added last.
        // The local pointer is empty after the move, hence the pointer from AddObject is returned.
        auto wire = std::make_unique<CDisplaySignal>(CPoint{100, 10});
        uint32_t a = AttachWireToPin(*wire, *source, OutputPin(*source));
        uint32_t b = AttachWireToPin(*wire, *sink, InputPin(*sink));
        AddSegment(*wire, a, b);
        return static_cast<CDisplaySignal*>(doc.AddObject(std::move(wire)));
    }
    // A wire from the source's output to a free end.
    CDisplaySignal* Dangle()
    {
        auto wire = std::make_unique<CDisplaySignal>(CPoint{100, 10});
        uint32_t a = AttachWireToPin(*wire, *source, OutputPin(*source));
        uint32_t b = AddFreeVertex(*wire, CPoint{150, 60});
        AddSegment(*wire, a, b);
        return static_cast<CDisplaySignal*>(doc.AddObject(std::move(wire)));
    }
    CSchemaDoc doc;
    CTestOperator* source;
    CTestOperator* sink;
};

TEST(SchemaDocCommands, RemoveDisconnectedSignalsKeepsOnlyWiresJoiningTwoPins)
{
    Fixture f;
    CDisplaySignal* joined = f.Join();
    f.Dangle();
    EXPECT_EQ(CSchemaDocCommands::RemoveDisconnectedSignals(f.doc), 1);
    // Two operators and two wires make four objects; only the wire with a free end goes.
    ASSERT_EQ(f.doc.GetObjectCount(), 3u);
    EXPECT_TRUE(f.doc.ContainsObject(joined));
    EXPECT_TRUE(f.doc.IsModified());
    // The source's output no longer names the deleted wire.
    for (const CDisplayObject* object :
         {static_cast<CDisplayObject*>(f.source), static_cast<CDisplayObject*>(f.sink)})
        EXPECT_TRUE(object->AreLinksMutual());
}

TEST(SchemaDocCommands, DeleteSelectionDeletesOnlySelectedObjects)
{
    Fixture f;
    CDisplaySignal* wire = f.Join();
    // Set beforehand so that the later check proves that deleting clears it.
    f.doc.SetProcessed(true);
    f.sink->Select();
    EXPECT_EQ(CSchemaDocCommands::DeleteSelection(f.doc), 1);
    EXPECT_FALSE(f.doc.ContainsObject(f.sink));
    EXPECT_TRUE(f.doc.ContainsObject(f.source));
    // The wire outlives the operator at its end, so its link to the deleted pin must be cut as
    // well, which the last check confirms.
    EXPECT_TRUE(f.doc.ContainsObject(wire));
    EXPECT_FALSE(f.doc.IsProcessed());
    EXPECT_TRUE(wire->AreLinksMutual());
}

TEST(SchemaDocCommands, BrokenLinksAreOfferedForRepairOnce)
{
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        // Each answer needs a fresh document, because accepting the repair changes the wiring.
        Fixture f;
        CDisplaySignal* wire = f.Join();
        // The sink's pin forgets the wire, which still points at it.
        f.sink->Pins()[Fixture::InputPin(*f.sink)].m_link = nullptr;
        FakeUserPrompts prompts;
        prompts.m_answers = {answer};
        int count = CSchemaDocCommands::RepairBadWiring(f.doc, prompts);
        EXPECT_GE(count, 1);
        ASSERT_EQ(prompts.m_shown.size(), 1u);
        // The question is rebuilt from the returned count, so the number shown must match the
        // number reported.
        EXPECT_EQ(prompts.m_shown[0], "ask:" + CSchemaDocCommands::RepairQuestion(count));
        // The faulty wire is selected whichever answer is given; only a yes restores the mutual
        // link.
        EXPECT_TRUE(wire->IsSelected());
        EXPECT_EQ(wire->AreLinksMutual(), answer);
    }
    Fixture sound;
    sound.Join();
    FakeUserPrompts prompts;
    // Sound wiring returns 0 and must not bother the user with a question.
    EXPECT_EQ(CSchemaDocCommands::RepairBadWiring(sound.doc, prompts), 0);
    EXPECT_TRUE(prompts.m_shown.empty());
}
} // namespace

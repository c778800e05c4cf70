/*
 * Runs schema processing over small documents of test operators and checks what comes out: the
 * lines sent to the message sink, the error and warning counts, and the compiled schema.
 * Processing checks operators, then wires, then algebraic loops; an error leaves the document
 * without a compiled schema, while warnings do not. Each line carries locators, pairs of object
 * index and type, which LocateMessageObjects later turns back into a selection. The fixture's sink
 * keeps adding lines for as long as it lives, so a test clears it before comparing the lines of a
 * further run.
 */
#include "platform/StringTable.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaProcessing.h"
#include "simulation/ExecSchema.h"
#include "support/ProcessingFixtures.h"
#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

constexpr char kPath[] = "/schemas/plant.scm";

TestOperatorTraits Traits(uint32_t inputs, uint32_t outputs, uint16_t signalType = SIGNAL_ANALOG)
{
    TestOperatorTraits t;
    t.inputs = inputs;
    t.outputs = outputs;
    t.signalType = signalType;
    return t;
}

// The document takes ownership, and the returned pointer serves only to wire the operator up and
// to name it in expected lines. The cast down is unchecked; it holds because the object was made
// as a test operator on the same line.
CTestOperator* AddOp(CSchemaDoc& doc, const TestOperatorTraits& traits, CPoint origin = {100, 100})
{
    return static_cast<CTestOperator*>(doc.AddObject(MakeTestOperator(traits, origin)));
}

// The objects must stand in the order in which the line lists them, since the locators are
// compared as a sequence. An empty list means a line that points at no object.
struct ExpectedLine
{
    int id;
    std::vector<const CDisplayObject*> objects;
};

class ProcessingChecks : public ::testing::Test
{
protected:
    void SetUp() override { m_doc.SetPathName(kPath); }

    // Turns the expected pointers into locators using the document's present indices, so it has to
    // run before objects are added or removed. The document is a parameter because some cases use
    // one of their own in place of the fixture's.
    void ExpectLines(const CSchemaDoc& doc, const std::vector<ExpectedLine>& expected)
    {
        // Stops this helper when the counts differ, as the loop below indexes both lists; the ids
        // received are printed to show which line is extra or absent.
        ASSERT_EQ(m_sink.m_records.size(), expected.size()) << ::testing::PrintToString(m_sink.Ids());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const CMessageRecord& r = m_sink.m_records[i];
            EXPECT_EQ(r.m_stringId, expected[i].id);
            EXPECT_EQ(r.m_text, LoadStringById(expected[i].id));
            EXPECT_EQ(r.m_documentPath, kPath);
            std::vector<std::pair<int, int>> locators;
            for (const CDisplayObject* o : expected[i].objects)
                locators.emplace_back(doc.IndexOfObject(o), o->GetTypeId());
            EXPECT_EQ(r.m_objects, locators);
        }
    }

    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
};

// Each case builds a small schema and names the lines it must give, whether processing succeeds
// and the counts.
struct FindingCase
{
    const char* name;
    // Returns the expected lines from the same function that builds the schema, because they name
    // objects that exist only once they have been added.
    std::function<std::vector<ExpectedLine>(CSchemaDoc&)> build;
    bool succeeds;
    int errors;
    int warnings;
};

TEST_F(ProcessingChecks, EachCheckGivesItsLineWithItsIdTextAndLocator)
{
    const FindingCase cases[] = {
        {"lone operator is not used",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             // With neither pin linked the operator gets this one line, and no further lines for
             // its open input and output.
             auto* op = AddOp(doc, Traits(1, 1));
             return {{29185, {op}}};
         },
         true, 0, 1},
        {"no input linked is an error",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             // Its output is in use, so the operator counts as used; with both inputs open there
             // is nothing to work from, and that is an error. One open input out of two, as in the
             // next case, is only a warning.
             auto* x = AddOp(doc, Traits(2, 1));
             auto* sink = AddOp(doc, Traits(1, 0));
             ConnectOperators(doc, *x, 0, *sink, 0);
             return {{28931, {x}}};
         },
         false, 1, 0},
        {"one input left open is a warning",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             auto* src = AddOp(doc, Traits(0, 1));
             auto* x = AddOp(doc, Traits(2, 1));
             auto* sink = AddOp(doc, Traits(1, 0));
             ConnectOperators(doc, *src, 0, *x, 0);
             ConnectOperators(doc, *x, 0, *sink, 0);
             return {{29186, {x}}};
         },
         true, 0, 1},
        {"an open output is a warning",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             auto* src = AddOp(doc, Traits(0, 2));
             auto* sink = AddOp(doc, Traits(1, 0));
             // Output 1 is wired and output 0 stays open, so the operator is used but still gets a
             // warning.
             ConnectOperators(doc, *src, 1, *sink, 0);
             return {{29187, {src}}};
         },
         true, 0, 1},
        {"two outputs on one wire",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             auto* a = AddOp(doc, Traits(0, 1));
             auto* b = AddOp(doc, Traits(0, 1), {100, 300});
             auto* sink = AddOp(doc, Traits(1, 0), {300, 100});
             auto* w = ConnectOperators(doc, *a, 0, *sink, 0);
             // Attaching only adds a vertex at the pin; the segment after it is what joins the
             // second output to the rest of the wire.
             const uint32_t v = AttachWireToPin(*w, *b, 0);
             AddSegment(*w, 1, v);
             return {{28932, {w}}};
         },
         false, 1, 0},
        {"wire joining two inputs only",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             auto* s1 = AddOp(doc, Traits(1, 0));
             auto* s2 = AddOp(doc, Traits(1, 0), {300, 100});
             auto wire = std::make_unique<CDisplaySignal>(s1->Pins()[0].Point());
             const uint32_t a = AttachWireToPin(*wire, *s1, 0);
             const uint32_t b = AttachWireToPin(*wire, *s2, 0);
             AddSegment(*wire, a, b);
             auto* w = doc.AddObject(std::move(wire));
             // One wire can give two lines, an error and then a warning. The error id is the one
             // also given to an operator without linked inputs, so the locator tells the two uses
             // apart.
             return {{28931, {w}}, {29188, {w}}};
         },
         false, 1, 1},
        {"analog output into a digital input",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             auto* src = AddOp(doc, Traits(0, 1, SIGNAL_ANALOG));
             auto* sink = AddOp(doc, Traits(1, 0, SIGNAL_DIGITAL), {300, 100});
             auto* w = ConnectOperators(doc, *src, 0, *sink, 0);
             // The line names the wire between the two pins, not the operators whose signal types
             // disagree.
             return {{28934, {w}}};
         },
         false, 1, 0},
        {"wire whose segments close a cycle",
         [](CSchemaDoc& doc) -> std::vector<ExpectedLine> {
             auto* src = AddOp(doc, Traits(0, 1));
             auto* sink = AddOp(doc, Traits(1, 0), {300, 100});
             auto* w = ConnectOperators(doc, *src, 0, *sink, 0);
             // The wire already joins vertices 0 and 1. Segments from 1 to the free vertex and
             // from there back to 0 make a triangle, so there are two ways between the same
             // points.
             const uint32_t free = AddFreeVertex(*w, {200, 300});
             AddSegment(*w, 1, free);
             AddSegment(*w, free, 0);
             return {{28929, {w}}};
         },
         false, 1, 0},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own document, but the sink belongs to the fixture and would otherwise
        // still hold the previous case's lines.
        CSchemaDoc doc;
        doc.SetPathName(kPath);
        m_sink.ClearMessageWindow();
        const std::vector<ExpectedLine> expected = c.build(doc);
        EXPECT_EQ(doc.ProcessSchema(nullptr), c.succeeds);
        EXPECT_EQ(doc.GetErrorCount(), c.errors);
        EXPECT_EQ(doc.GetWarningCount(), c.warnings);
        ExpectLines(doc, expected);
        // The compiled schema and the processed mark go together with success: after an error
        // there is neither, after a warning both.
        EXPECT_EQ(doc.GetExecSchema() != nullptr, c.succeeds);
        EXPECT_EQ(doc.IsProcessed(), c.succeeds);
    }
}

TEST_F(ProcessingChecks, ChecksRunOperatorsThenWiresThenLoopsWhateverTheDocumentOrder)
{
    // Document order: a faulty wire, a loop, an unused operator.
    auto* s1 = AddOp(m_doc, Traits(1, 0));
    auto* s2 = AddOp(m_doc, Traits(1, 0), {300, 100});
    auto wire = std::make_unique<CDisplaySignal>(s1->Pins()[0].Point());
    // C++ leaves open which of the two attachments is evaluated first, so the vertex numbers may
    // be swapped; the segment joins the same two pins either way.
    AddSegment(*wire, AttachWireToPin(*wire, *s1, 0), AttachWireToPin(*wire, *s2, 0));
    CDisplayObject* bad = m_doc.AddObject(std::move(wire));
    auto* a = AddOp(m_doc, Traits(1, 1), {100, 300});
    auto* b = AddOp(m_doc, Traits(1, 1), {300, 300});
    auto* ab = ConnectOperators(m_doc, *a, 0, *b, 0);
    auto* ba = ConnectOperators(m_doc, *b, 0, *a, 0);
    auto* unused = AddOp(m_doc, Traits(1, 1), {500, 500});

    EXPECT_FALSE(m_doc.ProcessSchema(nullptr));
    // The unused operator was added last but is reported first, then the wire with its two lines,
    // then the loop. The first and third lines are warnings, the second and fourth errors, which
    // gives the two counts of 2.
    ExpectLines(m_doc, {{29185, {unused}}, {28931, {bad}}, {29188, {bad}}, {28930, {a, b, ab, ba}}});
    EXPECT_EQ(m_doc.GetErrorCount(), 2);
    EXPECT_EQ(m_doc.GetWarningCount(), 2);
    EXPECT_EQ(m_doc.GetExecSchema(), nullptr);

    // A second run starts its counts afresh.
    m_sink.ClearMessageWindow();
    EXPECT_FALSE(m_doc.ProcessSchema(nullptr));
    EXPECT_EQ(m_sink.m_records.size(), 4u);
    EXPECT_EQ(m_doc.GetErrorCount(), 2);
}

TEST_F(ProcessingChecks, FiftyFindingsEndTheChecksWithOneTooManyLine)
{
    std::vector<CTestOperator*> ops;
    for (int i = 0; i < 60; ++i)
        ops.push_back(AddOp(m_doc, Traits(1, 1), {100 + 60 * i, 100}));
    // A wire fault after the limit is never looked at, so it cannot fail the run.
    auto* s1 = AddOp(m_doc, Traits(1, 0), {100, 600});
    auto* s2 = AddOp(m_doc, Traits(1, 0), {300, 600});
    auto wire = std::make_unique<CDisplaySignal>(s1->Pins()[0].Point());
    AddSegment(*wire, AttachWireToPin(*wire, *s1, 0), AttachWireToPin(*wire, *s2, 0));
    m_doc.AddObject(std::move(wire));

    // The run succeeds because the 50 findings before the limit are all warnings, and it still
    // leaves a compiled schema.
    EXPECT_TRUE(m_doc.ProcessSchema(nullptr));
    std::vector<ExpectedLine> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back({29185, {ops[i]}});
    // Operators 50 to 59 get no line. The closing line points at no object and is in neither
    // count, so there are 51 lines but 50 warnings.
    expected.push_back({29183, {}});
    ExpectLines(m_doc, expected);
    EXPECT_EQ(m_doc.GetWarningCount(), 50);
    EXPECT_EQ(m_doc.GetErrorCount(), 0);
    ASSERT_NE(m_doc.GetExecSchema(), nullptr);
    EXPECT_TRUE(m_doc.IsProcessed());
}

TEST_F(ProcessingChecks, AlgebraicLoopsListEveryObjectTheSearchReached)
{
    // A <-> B, B also feeding C, and C <-> E. The search from A stops when it gets back to A, so
    // its line lists what it reached by then; B leaves the work list with A, while the C <-> E
    // loop, not yet reached, gets a line of its own.
    auto* a = AddOp(m_doc, Traits(1, 1), {100, 100});
    auto* b = AddOp(m_doc, Traits(1, 1), {300, 100});
    auto* c = AddOp(m_doc, Traits(2, 1), {500, 100});
    auto* e = AddOp(m_doc, Traits(1, 1), {700, 100});
    auto* ab = ConnectOperators(m_doc, *a, 0, *b, 0);
    auto* ba = ConnectOperators(m_doc, *b, 0, *a, 0);
    // Branches the wire from B to A so that it also ends at C, which makes C reachable from the
    // first loop without being part of it.
    AddSegment(*ba, 1, AttachWireToPin(*ba, *c, 0));
    auto* ce = ConnectOperators(m_doc, *c, 0, *e, 0);
    // Uses C's second input because the branch from B already holds the first; that is why C alone
    // is made with two inputs.
    auto* ec = ConnectOperators(m_doc, *e, 0, *c, 1);
    // A separate loop further on gets a line of its own.
    auto* f = AddOp(m_doc, Traits(1, 1), {100, 400});
    auto* g = AddOp(m_doc, Traits(1, 1), {300, 400});
    auto* fg = ConnectOperators(m_doc, *f, 0, *g, 0);
    auto* gf = ConnectOperators(m_doc, *g, 0, *f, 0);

    EXPECT_FALSE(m_doc.ProcessSchema(nullptr));
    // Each line lists the operators first and then the wires, and each loop counts as one error
    // however many objects it names.
    ExpectLines(m_doc, {{28930, {a, b, ab, ba}}, {28930, {c, e, ce, ec}}, {28930, {f, g, fg, gf}}});
    EXPECT_EQ(m_doc.GetErrorCount(), 3);
}

// The wiring is the same ring of two that gives an error with plain operators. With a delay as one
// of them there is no line at all, not even a warning.
TEST_F(ProcessingChecks, ALoopThroughADelayIsAccepted)
{
    auto* a = AddOp(m_doc, Traits(1, 1), {100, 100});
    auto* d = AddOp(m_doc, TestDelayTraits(), {300, 100});
    ConnectOperators(m_doc, *a, 0, *d, 0);
    ConnectOperators(m_doc, *d, 0, *a, 0);
    EXPECT_TRUE(m_doc.ProcessSchema(nullptr));
    EXPECT_TRUE(m_sink.m_records.empty());
}

// The one-pass loop finder must agree with the search it stands in for, on every operator of
// random wirings with delays among them.
TEST(ProcessingLoopFinder, AgreesWithTheLoopSearchOnRandomWirings)
{
    // A fixed seed makes a failing round repeatable. The raw generator output is used with a
    // remainder because the standard fixes that sequence, while the library's distributions may
    // differ between implementations.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        CSchemaDoc doc;
        std::vector<CDisplayOperation*> ops;
        const int count = 2 + static_cast<int>(random() % 9);
        for (int i = 0; i < count; ++i) {
            TestOperatorTraits t = random() % 5 == 0 ? TestDelayTraits() : Traits(1 + random() % 2, 1);
            ops.push_back(AddOp(doc, t, {100 + 80 * i, 100 + 80 * (i % 3)}));
        }
        for (CDisplayOperation* from : ops) {
            CDisplaySignal* wire = nullptr;
            const int fanOut = static_cast<int>(random() % 3);
            for (int k = 0; k < fanOut; ++k) {
                // The target may be the operator itself, so loops of a single operator are covered
                // too.
                CDisplayOperation* to = ops[random() % ops.size()];
                const uint32_t input = static_cast<uint32_t>(random() % to->GetInputCount());
                // An input takes one wire at most. A taken input is skipped without another try,
                // so an operator may end up with fewer links than were drawn, or with none.
                if (to->Pins()[input].m_link != nullptr)
                    continue;
                // An operator here has a single output, so its first link creates the wire and a
                // later one branches from that wire's vertex 0 to a further input.
                if (wire == nullptr)
                    wire = ConnectOperators(doc, *from, 0, *to, input);
                else
                    AddSegment(*wire, 0, AttachWireToPin(*wire, *to, input));
            }
        }
        const std::vector<bool> onLoop = CSchemaProcessing::FindOperatorsOnLoops(ops);
        // Result i belongs to operator i of the list passed in, so equal sizes are required before
        // the comparison below indexes both.
        ASSERT_EQ(onLoop.size(), ops.size());
        for (size_t i = 0; i < ops.size(); ++i) {
            // The search marks the objects it visits, so each one must start with all marks
            // cleared; marks left from the operator before could change its answer.
            for (const auto& o : doc.Objects())
                o->SetVisited(false);
            ASSERT_EQ(onLoop[i], ops[i]->IsInAlgebraicLoop()) << "round " << round << " operator " << i;
        }
    }
}

// Options read from a file are kept as they are (the file writes them back unchanged); what
// reaches the compiled schema stays within the option pages' limits.
TEST_F(ProcessingChecks, OptionsOutsideThePageLimitsReachTheImageWithinThem)
{
    struct Case
    {
        uint32_t loop;
        uint32_t repeat;
        uint8_t brightness;
        uint32_t imageLoop;
        uint32_t imageRepeat;
        uint8_t imageBrightness;
    };
    // Zero times are raised to 10, the largest 32-bit value comes down to 28,800,000, and
    // brightness 255 becomes 15. The last row lies within the limits and passes through unchanged.
    const Case cases[] = {
        {0, 0, 255, 10, 10, 15},
        {0xFFFFFFFF, 0xFFFFFFFF, 15, 28'800'000, 28'800'000, 15},
        {250, 90, 7, 250, 90, 7},
    };
    AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{100, 100}, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        CControllerOptions& o = m_doc.GetControllerOptions();
        o.m_loopSamplingTime = c.loop;
        o.m_setKeyRepeatTime = c.repeat;
        o.m_textBrightness = c.brightness;
        ASSERT_TRUE(m_doc.ProcessSchema(nullptr));
        // Taken anew after each run, since processing replaces the compiled schema and a reference
        // from the previous round would point into the old one.
        const ControllerImage& ci = m_doc.GetExecSchema()->Image();
        EXPECT_EQ(ci.loopTimeMs, c.imageLoop);
        EXPECT_EQ(ci.setRepeatMs, c.imageRepeat);
        EXPECT_EQ(ci.textBrightness, c.imageBrightness);
        // The document's own options must still hold the values from before the run, so the limits
        // may be applied to the copy in the image only.
        EXPECT_EQ(o.m_loopSamplingTime, c.loop);
        EXPECT_EQ(o.m_setKeyRepeatTime, c.repeat);
    }
}

TEST_F(ProcessingChecks, CompiledSchemaTakesOptionsPasswordsAndCounts)
{
    // Nearly all the values differ from one another, so that two options swapped on their way into
    // the image would show up below.
    CControllerOptions& o = m_doc.GetControllerOptions();
    o.m_loopSamplingTime = 250;
    o.m_setActivationTime = 1500;
    o.m_setModeTimeout = 20000;
    o.m_setKeyRepeatDelay = 400;
    o.m_setKeyRepeatTime = 90;
    o.m_amKeyRepeatDelay = 600;
    o.m_amKeyRepeatTime = 70;
    o.m_displayUpdateTime = 300;
    o.m_showAMState = true;
    o.m_textBrightness = 7;
    o.SetEngineeringPassword("ENGPW1");
    o.SetCommunicationsPassword("COMPW2");
    o.m_promptOnErase = true;
    o.m_promptOnImport = false;
    o.m_promptOnExport = true;
    auto* src = AddPlacedOperator<CTestSourceOperator>(m_doc, CPoint{100, 100}, 2.0f);
    auto* sink = AddOp(m_doc, Traits(1, 0), {300, 100});
    auto* wireToSink = ConnectOperators(m_doc, *src, 0, *sink, 0);
    AddOp(m_doc, Traits(1, 1), {500, 500}); // unused: no block, no cells

    EXPECT_TRUE(m_doc.ProcessSchema(nullptr));
    const CExecSchema* image = m_doc.GetExecSchema();
    ASSERT_NE(image, nullptr);
    // One wire plus the outputs of the two used operators; the test sink builds no block.
    EXPECT_EQ(image->GetCellCapacity(), 2u);
    EXPECT_EQ(image->GetBlockCapacity(), 2u);
    EXPECT_EQ(image->GetBlockCount(), 1u);
    const ControllerImage& ci = image->Image();
    EXPECT_EQ(ci.loopTimeMs, 250u);
    EXPECT_EQ(ci.setActivationMs, 1500u);
    EXPECT_EQ(ci.setTimeoutMs, 20000u);
    EXPECT_EQ(ci.setRepeatDelayMs, 400u);
    EXPECT_EQ(ci.setRepeatMs, 90u);
    EXPECT_EQ(ci.amRepeatDelayMs, 600u);
    EXPECT_EQ(ci.amRepeatMs, 70u);
    EXPECT_EQ(ci.displayUpdateMs, 300u);
    EXPECT_EQ(ci.showAMState, 1);
    EXPECT_EQ(ci.textBrightness, 7);
    EXPECT_EQ(image->GetEngineeringPassword(), std::optional<std::string>("ENGPW1"));
    // The literal is split because a hexadecimal escape takes as many hex digits as follow, and C
    // is one: unsplit, the password's first letter would become part of the byte before it.
    EXPECT_EQ(image->GetCommPasswordRecord(), std::optional<std::string>("\x85"
                                                                         "COMPW2"));
    EXPECT_EQ(src->GetExecBlock(), image->GetBlock(0));

    // Processing again replaces the compiled schema; an operator that has become unused keeps
    // no pointer into the old one.
    m_doc.DeleteObjectAt(static_cast<size_t>(m_doc.IndexOfObject(wireToSink)));
    EXPECT_TRUE(m_doc.ProcessSchema(nullptr));
    EXPECT_EQ(src->GetExecBlock(), nullptr);
    EXPECT_EQ(m_doc.GetExecSchema()->GetBlockCount(), 0u);
}

TEST(ProcessingLocate, SelectsTheObjectsThatStillMatchTheirLocators)
{
    RecordingReporter reporter;
    CSchemaDoc doc;
    auto* a = AddOp(doc, Traits(1, 1), {100, 100});
    auto* b = AddOp(doc, Traits(1, 1), {400, 300});
    TestOperatorTraits other = Traits(1, 1);
    // A different type code makes this object fail to match a locator that holds the type of the
    // other two.
    other.typeCode = 60010;
    auto* c = AddOp(doc, other, {700, 700});
    // Selected beforehand so that the test can see the old selection being dropped.
    c->Select();

    CMessageRecord record;
    // The first two match. Index 2 holds another type, 9 is past the end and -1 is no index; these
    // three are passed over without a message because others still match.
    record.m_objects = {{0, a->GetTypeId()},
                        {1, b->GetTypeId()},
                        {2, a->GetTypeId()},
                        {9, a->GetTypeId()},
                        {-1, a->GetTypeId()}};
    const std::optional<CRect> united = doc.LocateMessageObjects(record);
    ASSERT_TRUE(united.has_value());
    // The first operator lies up and to the left of the second, so the union takes its left and
    // top from one and its right and bottom from the other.
    EXPECT_EQ(united->left, a->GetBoundingRect().left);
    EXPECT_EQ(united->top, a->GetBoundingRect().top);
    EXPECT_EQ(united->right, b->GetBoundingRect().right);
    EXPECT_EQ(united->bottom, b->GetBoundingRect().bottom);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected()); // deselected first; its index names another type
    EXPECT_TRUE(reporter.ids.empty());

    // The objects were deleted since: the index now holds another type.
    record.m_objects = {{2, a->GetTypeId()}};
    // With no locator matching there is no rectangle, and the user gets a message. The selection
    // made by the first call is dropped all the same.
    EXPECT_FALSE(doc.LocateMessageObjects(record).has_value());
    EXPECT_EQ(reporter.ids, std::vector<int>{29459});
    EXPECT_FALSE(a->IsSelected());
}

TEST(ProcessingLocate, ScrollsOnlyWhenTheTargetIsMoreThanFiftyAway)
{
    struct Case
    {
        CRect located;
        CPoint view;
        CPoint current;
        std::optional<CPoint> expected;
    };
    // The target puts the centre of the located rectangle in the middle of the view and is never
    // negative: centre 1050, 850 less half of 400 x 300 gives 850, 700. From 820, 680 the
    // distances are 30 and 20, so nothing moves; 51 on one axis is enough to scroll to the target.
    // In the last case x would be 120 - 200 = -80 and becomes 0.
    const Case cases[] = {
        {{100, 100, 200, 200}, {400, 300}, {0, 0}, std::nullopt},           // centred target clamps to 0,0
        {{1000, 800, 1100, 900}, {400, 300}, {0, 0}, CPoint{850, 700}},     // far away
        {{1000, 800, 1100, 900}, {400, 300}, {820, 680}, std::nullopt},     // within 50 both ways
        {{1000, 800, 1100, 900}, {400, 300}, {799, 700}, CPoint{850, 700}}, // 51 on x
        {{1000, 800, 1100, 900}, {400, 300}, {850, 751}, CPoint{850, 700}}, // 51 on y
        {{100, 2000, 140, 2040}, {400, 300}, {0, 1800}, CPoint{0, 1870}},   // x clamps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current.x);
        EXPECT_EQ(CSchemaProcessing::ComputeLocateScroll(c.located, c.view, c.current), c.expected);
    }
}
} // namespace

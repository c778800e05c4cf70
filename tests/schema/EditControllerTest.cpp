/*
 * Drives the editor with mouse events, commands and clipboard data, then checks the document and
 * the fake view behind it. The fixture owns the document, editor, view and clipboard; the view
 * counts beeps, prompts and dialogs, and holds the scroll position, the mouse capture and the
 * auto-scroll timer. Mouse points are window coordinates, to which the scroll position is added to
 * reach the document. Many tests end by checking links, which must be mutual: the operator's pin
 * points to the wire and the wire's vertex points back. Drags and wire drawing must also give the
 * capture back when they end.
 */
#include "EditControllerTestSupport.h"

#include "operators/DisplayHardwareTerminals.h"
#include "operators/LogicOperators.h"
#include "operators/RegisterOperators.h"
#include "platform/Reporting.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/HardwareSelection.h"
#include "support/SchemaFileBuilder.h"

namespace {

// Test operator at body origin (100, 100): bounds (90, 100)-(150, 140), inputs at (92, 110) and
// (92, 130), output at (147, 120).
constexpr CPoint kBody{100, 100};

class EditControllerTest : public EditorFixture
{
protected:
    // GoogleTest makes a new fixture for each test, so this runs before each one. The insert and
    // paste tests below need the real operator types, not just the test operator.
    void SetUp() override { RegisterAllOperators(); }
};

// The limit is taken per axis: (4, 4) does not start a drag although its diagonal is longer than
// 5. Once one axis reaches 5 the full displacement counts on both, so (-6, 2) moves the operator
// by 2 vertically too.
TEST_F(EditControllerTest, DragStartsOnlyOnceThePointerPassesTheThreshold)
{
    struct Case
    {
        CPoint move;
        CPoint expected;
    };
    const Case cases[] = {
        {{3, 0}, {0, 0}}, {{0, -3}, {0, 0}}, {{4, 4}, {0, 0}},
        {{5, 0}, {5, 0}}, {{0, 5}, {0, 5}},  {{-6, 2}, {-6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        m_doc.DeleteAllObjects();
        CTestOperator* op = AddOperator(kBody);
        Drag({120, 120}, {{120 + c.move.x, 120 + c.move.y}});
        EXPECT_EQ(op->Bounds().left, 90 + c.expected.x);
        EXPECT_EQ(op->Bounds().top, 100 + c.expected.y);
        EXPECT_EQ(m_doc.IsModified(), !(c.expected == CPoint{0, 0}));
        // The flag outlives the loop's objects, so without this reset a case that moved something
        // would spoil the next one that expects an unmodified document.
        m_doc.SetModifiedFlag(false);
        EXPECT_FALSE(m_view.m_captured);
    }
}

// The displacement is measured from the press point, not from the previous move. Pointer 20 asks
// for 20 - 30 = -10 and stays at 0; pointer 45 asks for 20 - 5 = 15. Adding up the clamped steps
// instead would let the operator slip away from the spot where it was gripped.
TEST_F(EditControllerTest, DragStopsAtTheCanvasOriginAndKeepsThePointerOffset)
{
    CTestOperator* op = AddOperator({30, 100}); // bounds left 20
    m_editor.OnLButtonDown({50, 120}, false);
    m_editor.OnMouseMove({10, 120}); // asks for -40, only -20 fit
    EXPECT_EQ(op->Bounds().left, 0);
    m_editor.OnMouseMove({20, 120}); // still left of where the grip point was held
    EXPECT_EQ(op->Bounds().left, 0);
    m_editor.OnMouseMove({45, 120});
    EXPECT_EQ(op->Bounds().left, 15);
    m_editor.OnLButtonUp({45, 120});
    EXPECT_FALSE(op->IsMarkedToMove());
}

TEST_F(EditControllerTest, DragStopsAtTheFarEdgesOfTheCanvas)
{
    m_view.m_scroll = {29500, 29500};
    CTestOperator* op = AddOperator({29900, 29900}); // bounds right 29950, bottom 29940
    // With the scroll position this is document point (29920, 29920), inside the operator's body.
    m_editor.OnLButtonDown({420, 420}, false);
    m_editor.OnMouseMove({520, 520});
    // Right and bottom start 10 apart and both end on the canvas limit, so each axis is clamped by
    // its own amount.
    EXPECT_EQ(op->Bounds().right, CEditController::kCanvasSize);
    EXPECT_EQ(op->Bounds().bottom, CEditController::kCanvasSize);
    m_editor.OnLButtonUp({520, 520});
}

TEST_F(EditControllerTest, RubberBandSelectsWiresWithEveryVertexAndOperatorsStrictlyInside)
{
    struct Case
    {
        const char* name;
        CPoint from, to;
        bool wireSelected, operatorSelected;
    };
    // The wire runs from (200, 200) to (300, 200) and the operator's bounds are (390, 100)-(450,
    // 140). A band from x = 250 crosses the wire but misses its first vertex, so the wire stays
    // unselected. A band starting at x = 390 only touches the operator's edge, which is not
    // enough. The last case runs from bottom right to top left, so the corners have to be put in
    // order before comparing.
    const Case cases[] = {
        {"around the wire", {150, 150}, {350, 250}, true, false},
        {"cutting the wire", {250, 150}, {350, 250}, false, false},
        {"around the operator", {380, 90}, {460, 150}, false, true},
        {"on the operator's left edge", {390, 90}, {460, 150}, false, false},
        {"drawn backwards around both", {460, 260}, {160, 90}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.DeleteAllObjects();
        auto wire = std::make_unique<CDisplaySignal>(CPoint{200, 200});
        AddFreeVertex(*wire, {200, 200});
        AddFreeVertex(*wire, {300, 200});
        AddSegment(*wire, 0, 1);
        CDisplaySignal* w = static_cast<CDisplaySignal*>(m_doc.AddObject(std::move(wire)));
        CTestOperator* op = AddOperator({400, 100});
        // The first move goes halfway across without changing y, so the band is flat for a moment
        // before it reaches its final corner.
        Drag(c.from, {{(c.from.x + c.to.x) / 2, c.from.y}, c.to});
        EXPECT_EQ(w->IsSelected(), c.wireSelected);
        EXPECT_EQ(op->IsSelected(), c.operatorSelected);
        EXPECT_FALSE(m_editor.IsRubberBandActive());
        EXPECT_FALSE(m_view.m_captured);
    }
}

TEST_F(EditControllerTest, ShiftClickAddsToTheSelection)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    Click({120, 120});
    Click({320, 120}, true);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    // Both are selected at this point; a click without shift on one of them drops the other.
    Click({320, 120});
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(EditControllerTest, DraggingAnOperatorTakesTheEndsOfItsWiresAlong)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    auto wire = std::make_unique<CDisplaySignal>(CPoint{147, 120});
    AttachWireToPin(*wire, *a, 2);
    AttachWireToPin(*wire, *b, 0);
    AddSegment(*wire, 0, 1);
    CDisplaySignal* w = static_cast<CDisplaySignal*>(m_doc.AddObject(std::move(wire)));
    Drag({120, 120}, {{120, 150}});
    // The end on the dragged operator moves by the same 30 as its pin, while the end on the other
    // operator stays, so the wire stretches instead of moving as a whole.
    EXPECT_EQ(w->Pins()[0].Point(), (CPoint{147, 150}));
    EXPECT_EQ(w->Pins()[1].Point(), (CPoint{292, 110}));
    EXPECT_EQ(b->Bounds().top, 100);
}

TEST_F(EditControllerTest, PasteOffsetsFollowCopyAndCut)
{
    auto gate = std::make_unique<CDisplayANDGate>();
    gate->PlaceAt({100, 100});
    CDisplayObject* original = m_doc.AddObject(std::move(gate));
    // Taken by value before Cut removes the original from the document, so the later comparisons
    // do not go through that pointer.
    const CRect at = original->Bounds();
    // Finds what the latest paste added by its move mark, which relies on earlier pastes no longer
    // carrying one. An empty rectangle means that nothing is marked.
    auto pastedBounds = [&]() {
        for (const auto& o : m_doc.Objects())
            if (o->IsMarkedToMove())
                return o->Bounds();
        return CRect{};
    };

    original->Select();
    ASSERT_TRUE(m_editor.OnCommand(cmd::Copy));
    ASSERT_TRUE(m_editor.OnCommand(cmd::Paste));
    // After Copy the original is still in place, so the first paste is already shifted by 10 and
    // the second by 20. After Cut the place is free: the first paste lands exactly there and the
    // shift of 10 begins with the second.
    EXPECT_EQ(pastedBounds().left, at.left + 10);
    EXPECT_EQ(pastedBounds().top, at.top + 10);
    ASSERT_TRUE(m_editor.OnCommand(cmd::Paste));
    EXPECT_EQ(pastedBounds().left, at.left + 20);
    EXPECT_EQ(m_doc.GetObjectCount(), 3u);

    // The last paste is deselected first, so that Cut takes the original alone and the count goes
    // from 3 to 2.
    m_doc.DeselectAll();
    original->Select();
    ASSERT_TRUE(m_editor.OnCommand(cmd::Cut));
    EXPECT_EQ(m_doc.GetObjectCount(), 2u);
    ASSERT_TRUE(m_editor.OnCommand(cmd::Paste));
    EXPECT_EQ(pastedBounds(), at);
    ASSERT_TRUE(m_editor.OnCommand(cmd::Paste));
    EXPECT_EQ(pastedBounds().left, at.left + 10);
}

TEST_F(EditControllerTest, PasteOutOfSightLandsAtTheVisibleTopLeft)
{
    auto gate = std::make_unique<CDisplayANDGate>();
    gate->PlaceAt({100, 100});
    m_doc.AddObject(std::move(gate))->Select();
    m_editor.Copy();
    m_view.m_scroll = {5000, 6000};
    ASSERT_TRUE(m_editor.Paste());
    // Pasted objects go in front of the existing ones, so index 0 is the copy and not the
    // original.
    const CDisplayObject* pasted = m_doc.GetObjectAt(0);
    ASSERT_TRUE(pasted->IsMarkedToMove());
    // The usual shift would put the copy near (110, 110), far outside a window scrolled to (5000,
    // 6000), so the copy takes the window's top left corner instead.
    EXPECT_EQ(pasted->Bounds().left, 5000);
    EXPECT_EQ(pasted->Bounds().top, 6000);
}

// Two kinds of refusal: data of another format disables the command and reports nothing, while
// schema data that cannot be read produces one error. Both leave the object count alone, and the
// document stays unmodified.
TEST_F(EditControllerTest, PasteRefusesForeignAndDamagedClipboardData)
{
    AddOperator(kBody);
    m_clipboard.SetForeignData();
    EXPECT_FALSE(m_editor.GetCommandState(cmd::Paste).enabled);
    EXPECT_FALSE(m_editor.OnCommand(cmd::Paste));
    EXPECT_EQ(m_doc.GetObjectCount(), 1u);

    m_clipboard.SetSchemaData({0x01, 0x02, 0x03});
    EXPECT_FALSE(m_editor.Paste());
    EXPECT_EQ(m_doc.GetObjectCount(), 1u);
    // One error for the whole test, so the refused foreign data added none.
    ASSERT_EQ(m_view.m_errors.size(), 1u);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(EditControllerTest, WireIsDrawnFromAnOutputPinToAnInputPin)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    m_editor.SetTool(EditTool::newSignal);
    // The first click on a pin starts the wire; clicks on empty canvas fix a bend, and the click
    // on a free input pin ends it.
    Click({147, 120}); // a's output
    ASSERT_TRUE(m_editor.IsDrawingWire());
    m_editor.OnMouseMove({220, 120});
    Click({220, 120});
    m_editor.OnMouseMove({220, 110});
    Click({220, 110});
    m_editor.OnMouseMove({292, 110});
    Click({292, 110}); // b's first input
    EXPECT_FALSE(m_editor.IsDrawingWire());
    EXPECT_EQ(m_doc.GetCurrentObjectIndex(), -1);
    EXPECT_FALSE(m_view.m_captured);

    const auto wires = Wires();
    ASSERT_EQ(wires.size(), 1u);
    CDisplaySignal* w = wires[0];
    std::vector<CPoint> points;
    for (const PinRecord& v : w->Pins())
        points.push_back(v.Point());
    // Two pins and two bends make four vertices, joined by three segments.
    EXPECT_EQ(points, (std::vector<CPoint>{{147, 120}, {220, 120}, {220, 110}, {292, 110}}));
    EXPECT_EQ(w->Segments().size(), 3u);
    EXPECT_EQ(a->Pins()[2].m_link, w);
    EXPECT_EQ(b->Pins()[0].m_link, w);
    EXPECT_EQ(w->Pins().front().m_link, a);
    EXPECT_EQ(w->Pins().back().m_link, b);
    EXPECT_TRUE(w->AreLinksMutual());
    // One beep for each pin connected; the two bends make none.
    EXPECT_EQ(m_view.m_beeps, 2);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditControllerTest, RightButtonStepsBackAndFinallyRemovesTheWire)
{
    CTestOperator* a = AddOperator(kBody);
    m_editor.SetTool(EditTool::newSignal);
    Click({147, 120});
    m_editor.OnMouseMove({220, 120});
    Click({220, 120});
    m_editor.OnMouseMove({220, 180});
    // The start, the fixed bend and the loose end that follows the pointer.
    ASSERT_EQ(Wires().at(0)->Pins().size(), 3u);

    m_editor.OnRButtonDown({230, 125});
    ASSERT_TRUE(m_editor.IsDrawingWire());
    CDisplaySignal* w = Wires().at(0);
    ASSERT_EQ(w->Pins().size(), 2u);
    EXPECT_EQ(w->Pins()[1].Point(), (CPoint{230, 125})); // the end follows the pointer

    // Only the start and the loose end are left, so there is no bend to step back to. The wire
    // goes, and the operator's pin must lose its link with it, or it would point to a deleted
    // object.
    m_editor.OnRButtonDown({230, 125});
    EXPECT_FALSE(m_editor.IsDrawingWire());
    EXPECT_TRUE(Wires().empty());
    EXPECT_EQ(a->Pins()[2].m_link, nullptr);
    EXPECT_FALSE(m_view.m_captured);
}

TEST_F(EditControllerTest, RightDoubleClickKeepsAWireThatWasOnlyBranchedFrom)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    auto wire = std::make_unique<CDisplaySignal>(CPoint{147, 120});
    AttachWireToPin(*wire, *a, 2);
    AttachWireToPin(*wire, *b, 0);
    AddFreeVertex(*wire, {220, 120});
    AddFreeVertex(*wire, {220, 110});
    // Vertices 0 and 1 are the two pins and the bends were added after them, so the path runs 0,
    // 2, 3, 1. Segments name vertices by index and need not follow the order of the list.
    AddSegment(*wire, 0, 2);
    AddSegment(*wire, 2, 3);
    AddSegment(*wire, 3, 1);
    m_doc.AddObject(std::move(wire));
    m_editor.SetTool(EditTool::newSignal);
    Click({180, 120}); // on the first segment: a branch
    ASSERT_TRUE(m_editor.IsDrawingWire());
    m_editor.OnMouseMove({180, 200});
    Click({180, 200});
    // Gives up the drawing. The wire was there before the branch and still holds both operators,
    // so it has to survive with its links.
    m_editor.OnRButtonDblClk({180, 200});
    EXPECT_FALSE(m_editor.IsDrawingWire());
    ASSERT_EQ(Wires().size(), 1u);
    EXPECT_EQ(a->Pins()[2].m_link, Wires()[0]);
    EXPECT_EQ(b->Pins()[0].m_link, Wires()[0]);
}

TEST_F(EditControllerTest, DrawnEndJoinsAnotherWireAtItsVertex)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    CTestOperator* c = AddOperator({300, 300});
    auto wire = std::make_unique<CDisplaySignal>(CPoint{147, 120});
    AttachWireToPin(*wire, *a, 2);
    AddFreeVertex(*wire, {200, 120});
    AttachWireToPin(*wire, *b, 0);
    AddSegment(*wire, 0, 1);
    AddSegment(*wire, 1, 2);
    m_doc.AddObject(std::move(wire));
    m_editor.SetTool(EditTool::newSignal);
    Click({292, 310}); // c's first input
    m_editor.OnMouseMove({200, 310});
    Click({200, 310});
    m_editor.OnMouseMove({200, 120});
    Click({200, 120}); // the other wire's free vertex
    EXPECT_FALSE(m_editor.IsDrawingWire());
    // Joining merges the two wires into one that carries all three operators' links. The wire is
    // looked up again here because either of the two might have been the one to stay.
    ASSERT_EQ(Wires().size(), 1u);
    CDisplaySignal* w = Wires()[0];
    EXPECT_EQ(a->Pins()[2].m_link, w);
    EXPECT_EQ(b->Pins()[0].m_link, w);
    EXPECT_EQ(c->Pins()[0].m_link, w);
    EXPECT_TRUE(w->AreLinksMutual());
}

TEST_F(EditControllerTest, ConnectionToolMovesAWireEndFromOnePinToAnother)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    auto wire = std::make_unique<CDisplaySignal>(CPoint{147, 120});
    AttachWireToPin(*wire, *a, 2);
    AttachWireToPin(*wire, *b, 0);
    AddSegment(*wire, 0, 1);
    CDisplaySignal* w = static_cast<CDisplaySignal*>(m_doc.AddObject(std::move(wire)));
    m_editor.SetTool(EditTool::connection);
    // The press alone takes the end off the pin, and both sides of the link are cleared at once;
    // the release on the second input sets both again.
    m_editor.OnLButtonDown({292, 110}, false);
    EXPECT_EQ(b->Pins()[0].m_link, nullptr);
    EXPECT_EQ(w->Pins()[1].m_link, nullptr);
    m_editor.OnMouseMove({292, 125});
    m_editor.OnMouseMove({292, 130});
    m_editor.OnLButtonUp({292, 130});
    EXPECT_EQ(b->Pins()[1].m_link, w);
    EXPECT_EQ(w->Pins()[1].m_link, b);
    EXPECT_EQ(w->Pins()[1].Point(), (CPoint{292, 130}));
    EXPECT_TRUE(w->AreLinksMutual());
    EXPECT_FALSE(m_view.m_captured);
}

TEST_F(EditControllerTest, ZappingTheMiddleSegmentOfABranchedWireSplitsIt)
{
    CTestOperator* a = AddOperator(kBody);
    CTestOperator* b = AddOperator({300, 100});
    auto wire = std::make_unique<CDisplaySignal>(CPoint{147, 120});
    AttachWireToPin(*wire, *a, 2);
    AddFreeVertex(*wire, {200, 120});
    AddFreeVertex(*wire, {250, 120});
    AttachWireToPin(*wire, *b, 0);
    AddSegment(*wire, 0, 1);
    AddSegment(*wire, 1, 2);
    AddSegment(*wire, 2, 3);
    m_doc.AddObject(std::move(wire));
    m_editor.SetTool(EditTool::segmentZap);
    // Lies between the vertices at 200 and 250, so it hits the middle segment and leaves a wire on
    // each side.
    Click({220, 120});
    const auto wires = Wires();
    ASSERT_EQ(wires.size(), 2u);
    // Each operator must now hold its own part; a pin left with the old link would show up here or
    // in the mutual check below.
    EXPECT_NE(a->Pins()[2].m_link, b->Pins()[0].m_link);
    for (CDisplaySignal* w : wires)
        EXPECT_TRUE(w->AreLinksMutual());
    EXPECT_TRUE(m_doc.IsModified());
}

// The click goes to the operator's body, not to one of its pins, and turns the operator's pins as
// a whole.
TEST_F(EditControllerTest, PinRotateTurnsTheOperatorsPins)
{
    CTestOperator* a = AddOperator(kBody);
    const uint16_t before = a->Pins()[0].m_side;
    m_editor.SetTool(EditTool::pinRotate);
    Click({120, 120});
    EXPECT_NE(a->Pins()[0].m_side, before);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EditControllerTest, TextBlockToolKeepsOnlyBlocksOfAtLeastFourAndAnOkDialog)
{
    struct Case
    {
        CPoint to;
        bool dialogOk;
        size_t blocks;
        int dialogs;
    };
    // A block needs at least 4 in both directions before the dialog is asked at all. Past that,
    // cancelling the dialog removes the block again and leaves the document unmodified. The
    // accepted case stands last because the checks after the loop look at the block it leaves.
    const Case cases[] = {
        {{203, 250}, true, 0, 0},  // 3 wide
        {{260, 202}, true, 0, 0},  // 2 high
        {{260, 250}, false, 0, 1}, // cancelled
        {{260, 250}, true, 1, 1},
    };
    for (const Case& c : cases) {
        m_doc.DeleteAllObjects();
        m_doc.SetModifiedFlag(false);
        m_view.m_textDialogs = 0;
        m_view.m_textDialogOk = c.dialogOk;
        // Picked again for each case, so that no case depends on the tool staying active after the
        // previous drag.
        m_editor.SetTool(EditTool::textBlock);
        Drag({200, 200}, {{c.to}});
        EXPECT_EQ(m_doc.GetObjectCount(), c.blocks);
        EXPECT_EQ(m_view.m_textDialogs, c.dialogs);
        EXPECT_EQ(m_doc.IsModified(), c.blocks == 1);
        EXPECT_FALSE(m_view.m_captured);
    }
    const CDisplayTextBlock* block = m_doc.GetObjectAt(0)->ToDisplayTextBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Bounds(), (CRect{200, 200, 260, 250}));
}

// Each command has two expectations: one while a wire is being drawn, one once the document is
// locked. Changing to another tool is out of the question in the middle of a wire, but view
// settings such as the grid stay available. The lock leaves just the two panel commands.
TEST_F(EditControllerTest, ToolCommandsWhileDrawingAndWhileLocked)
{
    using namespace cmd;
    AddOperator(kBody);
    m_editor.SetTool(EditTool::newSignal);
    Click({147, 120});
    ASSERT_TRUE(m_editor.IsDrawingWire());
    struct Case
    {
        int id;
        bool drawing, locked;
    };
    const Case cases[] = {
        {ToolSelect, false, false},
        {ToolNewSignal, true, false},
        {ToolConnection, false, false},
        {ToolSegmentZap, false, false},
        {ToolPinRotate, false, false},
        {ToolTextBlock, false, false},
        {Grid, true, false},
        {Paste, false, false},
        {FrontPanel, true, true},
        {RearPanel, true, true},
        {ControllerHardware, true, false}, // hardware: opens its dialog in the view
        {Copy, true, false},
        {PerpendicularMode, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m_editor.GetCommandState(c.id).enabled, c.drawing);
    }
    EXPECT_TRUE(m_editor.GetCommandState(ToolNewSignal).checked);
    // A disabled command is refused when it is sent anyway, not merely shown grey: the tool stays
    // as it was.
    EXPECT_FALSE(m_editor.OnCommand(ToolConnection));
    EXPECT_EQ(m_editor.GetTool(), EditTool::newSignal);

    m_doc.SetPassword("pw");
    m_doc.SetLocked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m_editor.GetCommandState(c.id).enabled, c.locked);
    }
}

TEST_F(EditControllerTest, ModeCommandsExcludeEachOther)
{
    using namespace cmd;
    // Starts from no flags, since the checks compare the whole set and not single bits. Choosing
    // one mode clears the other; choosing the active mode again turns it off.
    m_editor.SetFlags(0);
    m_editor.OnCommand(OrthogonalMode);
    EXPECT_EQ(m_editor.GetFlags(), kViewOrthogonal);
    m_editor.OnCommand(PerpendicularMode);
    EXPECT_EQ(m_editor.GetFlags(), kViewPerpendicular);
    m_editor.OnCommand(OrthogonalMode);
    EXPECT_EQ(m_editor.GetFlags(), kViewOrthogonal);
    m_editor.OnCommand(OrthogonalMode);
    EXPECT_EQ(m_editor.GetFlags(), 0);
}

TEST_F(EditControllerTest, OrthogonalModeKeepsTheLargerDisplacement)
{
    CTestOperator* a = AddOperator(kBody);
    m_editor.SetFlags(kViewOrthogonal);
    // Asks for (30, 8), so only the horizontal 30 is kept: left goes from 90 to 120. The second
    // drag asks for (-4, 20) and keeps the vertical part: top goes from 100 to 120.
    Drag({120, 120}, {{150, 128}});
    EXPECT_EQ(a->Bounds().left, 120);
    EXPECT_EQ(a->Bounds().top, 100);
    Drag({150, 120}, {{146, 140}});
    EXPECT_EQ(a->Bounds().left, 120);
    EXPECT_EQ(a->Bounds().top, 120);
}

TEST_F(EditControllerTest, LockedDocumentOnlyAsksForThePassword)
{
    CTestOperator* a = AddOperator(kBody);
    m_doc.SetPassword("secret");
    m_doc.SetLocked(true);
    m_view.m_passwordTyped = "wrong";
    Drag({120, 120}, {{200, 200}});
    // One prompt for the whole drag: the press asks, the moves and the release after it do not ask
    // again. The operator stays at its place.
    EXPECT_EQ(m_view.m_unlockPrompts, 1);
    EXPECT_TRUE(m_doc.IsLocked());
    EXPECT_EQ(a->Bounds().left, 90);
    m_view.m_passwordTyped = "secret";
    Click({10, 10});
    EXPECT_FALSE(m_doc.IsLocked());
    // Neither the refused drag across the operator nor the click that unlocked the document
    // selected it.
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(EditControllerTest, InsertPlacesTheOperatorUnderThePointerAtTheFirstMove)
{
    const int andGate = 748;
    ASSERT_TRUE(m_editor.GetCommandState(andGate).enabled);
    // The negative point is outside the window, as it is when a command is picked from a menu or
    // toolbar. The object is created at once but waits for its position and for the mouse capture.
    ASSERT_TRUE(m_editor.OnCommand(andGate, {-5, -20}));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_editor.IsPendingFirstMove());
    EXPECT_TRUE(m_editor.IsCapturePending());
    ASSERT_EQ(m_doc.GetObjectCount(), 1u);
    CDisplayObject* gate = m_doc.GetObjectAt(0);
    EXPECT_EQ(gate->GetTypeId(), CDisplayANDGate::kTypeCode);
    m_editor.OnMouseMove({300, 200});
    const CRect b = gate->Bounds();
    // Centred on the pointer rather than placed with its corner there.
    EXPECT_EQ(b.left + b.Width() / 2, 300);
    EXPECT_EQ(b.top + b.Height() / 2, 200);
    EXPECT_TRUE(m_view.m_captured);
    m_editor.OnLButtonUp({300, 200});
    EXPECT_FALSE(gate->IsMarkedToMove());
}

TEST_F(EditControllerTest, InsertOfAFamilyNotBuiltDoesNothing)
{
    // Every operator family is built now; 706 names no operator.
    for (int command : {706}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(m_editor.GetCommandState(command).enabled);
        EXPECT_FALSE(m_editor.InsertOperator(command, {10, 10}));
    }
    // The hardware command makes nothing by itself: the view asks its dialog for the slot.
    EXPECT_FALSE(m_editor.InsertOperator(cmd::ControllerHardware, {10, 10}));
    // A null object is refused without touching the document.
    EXPECT_FALSE(m_editor.InsertObject(nullptr, {10, 10}));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetObjectCount(), 0u);
}

// The object of a chosen hardware slot goes in like any insert: under the pointer at the first
// move, its slot taken.
TEST_F(EditControllerTest, HardwareFromTheChosenSlotIsInsertedAtThePointer)
{
    CHardwareSelection selection(m_doc.GetHardwareSlots());
    // Choose takes a row counted from 0 and returns a slot number counted from 1, so row 1 gives
    // 2. That leaves 0 free to mean that no slot was obtained, as the last check of this test
    // shows.
    const int chosen = selection.Choose(1); // Analog Input 2
    ASSERT_EQ(chosen, 2);
    std::unique_ptr<CDisplayObject> object = CreateObjectForHardwareSlot(m_doc, chosen);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(m_editor.InsertObject(std::move(object), {-5, -20}));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_editor.IsPendingFirstMove());
    EXPECT_TRUE(m_editor.IsCapturePending());
    ASSERT_EQ(m_doc.GetObjectCount(), 1u);
    auto* input = dynamic_cast<CDisplayAnalogInput*>(m_doc.GetObjectAt(0));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetChannelCode(), 0x601);
    EXPECT_TRUE(input->IsSelected());
    // The slot is taken by putting the object into the document, under both its type and its
    // channel code.
    EXPECT_TRUE(m_doc.GetHardwareSlots().IsUsed(CDisplayAnalogInput::kTypeCode, 0x601));
    m_editor.OnMouseMove({300, 200});
    const CRect b = input->Bounds();
    EXPECT_EQ(b.left + b.Width() / 2, 300);
    EXPECT_EQ(b.top + b.Height() / 2, 200);
    m_editor.OnLButtonUp({300, 200});
    EXPECT_FALSE(input->IsMarkedToMove());
    // The slot is greyed for the next choice.
    EXPECT_EQ(CHardwareSelection(m_doc.GetHardwareSlots()).Choose(1), 0);
}

// The paste reads without telling anyone; the editor, which asked, tells the user once: a refused
// clipboard through the view, dropped hardware through the error reporter.
TEST_F(EditControllerTest, PasteTellsTheUserOnceWhatTheReadFound)
{
    struct Reporter : IErrorReporter
    {
        // Installs itself on construction and removes itself on destruction, so even an early
        // return from a failed ASSERT leaves no pointer to this local object behind.
        Reporter() { SetErrorReporter(this); }
        ~Reporter() override { SetErrorReporter(nullptr); }
        void ReportErrorById(int id) override { ids.push_back(id); }
        std::vector<int> ids;
    } reporter;

    SchemaFileBuilder newer(212);
    // The header carries version 213 in a file otherwise built as 212. The read refuses it, and
    // the message must name the version that was found.
    newer.HeaderWithDigits("213").Count(0);
    m_clipboard.SetSchemaData(newer.Bytes());
    EXPECT_FALSE(m_editor.Paste());
    ASSERT_EQ(m_view.m_errors.size(), 1u);
    EXPECT_NE(m_view.m_errors[0].find("version 213"), std::string::npos) << m_view.m_errors[0];
    // The refusal goes through the view alone, so the user does not hear of it twice.
    EXPECT_TRUE(reporter.ids.empty());

    CHardwareSelection selection(m_doc.GetHardwareSlots());
    ASSERT_TRUE(m_editor.InsertObject(CreateObjectForHardwareSlot(m_doc, selection.Choose(0)), {100, 100}));
    m_editor.OnLButtonUp({100, 100});
    m_doc.SelectAll();
    m_editor.Copy();
    // The original still occupies its hardware slot, so the copy is dropped and the count stays 1.
    // The paste itself still succeeds, and the loss is reported with a single id.
    EXPECT_TRUE(m_editor.Paste());
    EXPECT_EQ(m_doc.GetObjectCount(), 1u);
    EXPECT_EQ(reporter.ids, std::vector<int>{28726});
    EXPECT_EQ(m_view.m_errors.size(), 1u);
}

// A right double-click opens the graph of the first probe under the pointer, only with the
// Select tool and no wire being drawn.
TEST_F(EditControllerTest, GraphProbeIsTheFirstProbeUnderThePointer)
{
    AddOperator(kBody);
    ASSERT_TRUE(m_editor.InsertOperator(701, {400, 300}));
    m_editor.OnMouseMove({400, 300});
    m_editor.OnLButtonUp({400, 300});
    // Inserted objects go to the end of the list, so the probe comes after the operator at index
    // 0.
    CDisplayObject* probe = m_doc.GetObjectAt(1);
    ASSERT_TRUE(probe->HasGraphWindowCommand());

    EXPECT_EQ(m_editor.GraphProbeAt({400, 300}), probe);
    EXPECT_EQ(m_editor.GraphProbeAt({120, 120}), nullptr) << "not a probe";
    EXPECT_EQ(m_editor.GraphProbeAt({700, 550}), nullptr) << "nothing there";
    m_view.m_scroll = {100, 100};
    // Client point (300, 200) plus scroll (100, 100) is (400, 300), where the probe lies.
    EXPECT_EQ(m_editor.GraphProbeAt({300, 200}), probe) << "client points are scrolled";
    m_view.m_scroll = {0, 0};

    m_editor.SetTool(EditTool::newSignal);
    // The wire tool is enough to rule the graph out, even before a wire has been started.
    EXPECT_EQ(m_editor.GraphProbeAt({400, 300}), nullptr);
    Click({147, 120}); // a wire from the plain operator's output
    ASSERT_TRUE(m_editor.IsDrawingWire());
    EXPECT_EQ(m_editor.GraphProbeAt({400, 300}), nullptr);
}

TEST_F(EditControllerTest, InsertedDelaysTakeTheirPinKind)
{
    ASSERT_TRUE(m_editor.InsertOperator(767, {10, 10}));
    const auto* op = m_doc.GetObjectAt(0)->AsDisplayOperation();
    EXPECT_EQ(op->GetPinSignalType(), SIGNAL_DIGITAL);
    // The operator's own setting is not enough: its pins carry a copy of the signal type, and all
    // of them have to agree with it.
    for (const PinRecord& pin : op->Pins())
        EXPECT_EQ(pin.m_signalType, SIGNAL_DIGITAL);
}

TEST_F(EditControllerTest, AutoScrollMovesTheDraggedObjectsButNotOffTheCanvas)
{
    CTestOperator* a = AddOperator(kBody);
    m_editor.OnLButtonDown({120, 120}, false);
    m_editor.OnMouseMove({130, 120});
    m_editor.OnMouseMove({840, 120}); // 41 beyond the right edge of 800
    EXPECT_TRUE(m_view.m_timer);
    EXPECT_EQ(m_editor.GetAutoScrollStep(), (CPoint{25, 0}));
    const int32_t left = a->Bounds().left;
    // The test calls the timer tick by hand. The pointer rests while the window scrolls by 25, so
    // the dragged operator has to move 25 in the document to stay under it.
    m_editor.OnAutoScrollTimer();
    EXPECT_EQ(m_view.m_scroll.x, 25);
    EXPECT_EQ(a->Bounds().left, left + 25);

    m_editor.OnMouseMove({400, 120}); // back inside: the timer stops
    EXPECT_FALSE(m_view.m_timer);
    m_editor.OnLButtonUp({400, 120});

    // Dragging left past the window edge scrolls back only as far as the canvas allows.
    CTestOperator* b = AddOperator({40, 300}); // bounds left 30
    m_view.m_scroll = {0, 0};
    m_editor.OnLButtonDown({60, 320}, false);
    m_editor.OnMouseMove({55, 320});
    ASSERT_EQ(b->Bounds().left, 25);
    // Asks for 30 - 90 = -60 and is held at the canvas edge. With the button down the timer starts
    // even though the window is already scrolled to 0.
    m_editor.OnMouseMove({-30, 320});
    EXPECT_TRUE(m_view.m_timer);
    m_editor.OnAutoScrollTimer();
    EXPECT_EQ(b->Bounds().left, 0);
    // A further tick at the edge changes nothing; the operator must not creep to negative
    // positions.
    m_editor.OnAutoScrollTimer();
    EXPECT_EQ(b->Bounds().left, 0);
    m_editor.OnLButtonUp({-30, 320});
}

// A wire end follows no timer once the pointer has left the window for the menus: nothing
// holds the button, so the window would not see the pointer again until it comes back.
TEST_F(EditControllerTest, AutoScrollStopsWhenThePointerLeavesWhileAWireIsDrawn)
{
    AddOperator(kBody);
    m_editor.SetTool(EditTool::newSignal);
    Click({147, 120});
    m_editor.OnMouseMove({220, 120});
    Click({220, 120});
    m_editor.OnMouseMove({220, 60});
    CDisplaySignal* w = Wires().at(0);
    m_editor.OnMouseMove({220, -7}); // just above the window, the canvas already at its top
    EXPECT_FALSE(m_view.m_timer);
    EXPECT_FALSE(m_view.m_captured);
    const CPoint end = w->GetLastMarkedPoint();
    // A tick that arrives after the timer was stopped must leave the loose end alone.
    m_editor.OnAutoScrollTimer();
    EXPECT_EQ(w->GetLastMarkedPoint(), end);

    // Scrolled down, the band above the window scrolls; higher up the pointer is gone.
    m_view.m_scroll = {0, 100};
    // Coming back inside takes the capture again, which the band above the window needs in order
    // to scroll.
    m_editor.OnMouseMove({220, 50});
    EXPECT_TRUE(m_view.m_captured);
    m_editor.OnMouseMove({220, -7});
    EXPECT_TRUE(m_view.m_timer);
    m_editor.OnMouseMove({220, -60});
    EXPECT_FALSE(m_view.m_timer);
    EXPECT_FALSE(m_view.m_captured);
    // The capture is given up but remembered, so drawing goes on when the pointer returns.
    EXPECT_TRUE(m_editor.IsCapturePending());

    // A tool change ends a drag and its timer.
    m_editor.OnMouseMove({220, 50});
    m_editor.OnMouseMove({220, -7});
    ASSERT_TRUE(m_view.m_timer);
    // The same tool is chosen again here, and that alone is enough to end the wire and stop the
    // timer.
    m_editor.OnCommand(cmd::ToolNewSignal);
    EXPECT_FALSE(m_view.m_timer);
    EXPECT_FALSE(m_editor.IsDrawingWire());
}

// Perpendicular mode: a click on an input pin anywhere around the end of the stroke connects,
// with straight strokes only. The stroke starts at the output pin (which cannot move: a corner
// is added) or at a bend whose own stroke is vertical (the bend slides to the pin's row).
struct PerpendicularCase
{
    const char* name;
    // Adds bends at (200, 120) and (200, 200) first, so the last fixed stroke is vertical and its
    // lower end can slide.
    bool afterBend;
    CPoint pin; // where the second operator's first input lies
};

// Failure messages name a case by its label, not by a dump of its bytes.
void PrintTo(const PerpendicularCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter interface lets one test body run for each position of the pin, with a fresh
// document and editor each time.
class PerpendicularConnectTest : public EditorFixture, public ::testing::WithParamInterface<PerpendicularCase>
{
protected:
    void SetUp() override { RegisterAllOperators(); }
};

TEST_P(PerpendicularConnectTest, ClickOnAnInputPinConnectsWithStraightStrokes)
{
    const PerpendicularCase& c = GetParam();
    CTestOperator* a = AddOperator(kBody); // output at (147, 120)
    // The first input lies 8 left of and 10 below the body's origin, so this places it exactly on
    // the case's pin; the check below guards that arithmetic.
    CTestOperator* b = AddOperator({c.pin.x + 8, c.pin.y - 10});
    ASSERT_EQ(b->Pins()[0].Point(), c.pin);
    m_editor.SetFlags(kViewPerpendicular | kViewSignalHotSpots);
    m_editor.SetTool(EditTool::newSignal);
    Click({147, 120});
    if (c.afterBend) {
        m_editor.OnMouseMove({200, 120});
        Click({200, 120});
        m_editor.OnMouseMove({200, 200});
        Click({200, 200});
    }
    // The pointer wanders towards the pin, passes over it and clicks a pixel off its centre.
    const CPoint near{c.pin.x - 30, c.pin.y + 9};
    m_editor.OnMouseMove(near);
    m_editor.OnMouseMove({c.pin.x - 1, c.pin.y});
    m_editor.OnMouseMove({c.pin.x + 1, c.pin.y + 1});
    // Clicks one pixel off in both directions. The wire must still end at the pin itself, or the
    // last stroke would be slanted by that pixel and fail below.
    Click({c.pin.x + 1, c.pin.y + 1});

    EXPECT_FALSE(m_editor.IsDrawingWire());
    const auto wires = Wires();
    ASSERT_EQ(wires.size(), 1u);
    CDisplaySignal* w = wires[0];
    EXPECT_EQ(b->Pins()[0].m_link, w);
    EXPECT_EQ(a->Pins()[2].m_link, w);
    EXPECT_TRUE(w->AreLinksMutual());
    // Bend (200, 200) with a pin at (300, 198) shows the sliding: the bend goes to (200, 198),
    // which keeps the stroke above it vertical and makes the last one horizontal. Where the pin is
    // already in line, no extra corner may be left behind as a stroke of no length.
    for (const WireSegment& s : w->Segments()) {
        const CPoint p = w->Pins()[s.m_first].Point();
        const CPoint q = w->Pins()[s.m_second].Point();
        EXPECT_TRUE(p.x == q.x || p.y == q.y) << "slanted stroke";
        EXPECT_FALSE(p == q) << "stroke of no length";
    }
    EXPECT_EQ(m_view.m_beeps, 2);
}

INSTANTIATE_TEST_SUITE_P(AroundTheEnd, PerpendicularConnectTest,
                         ::testing::Values(PerpendicularCase{"inLineFromThePin", false, {300, 120}},
                                           PerpendicularCase{"threePixelsOffFromThePin", false, {300, 123}},
                                           PerpendicularCase{"diagonalBelowFromThePin", false, {300, 180}},
                                           PerpendicularCase{"diagonalAboveFromThePin", false, {300, 60}},
                                           PerpendicularCase{"inLineAfterABend", true, {300, 200}},
                                           PerpendicularCase{"twoPixelsOffAfterABend", true, {300, 198}},
                                           PerpendicularCase{"diagonalAfterABend", true, {300, 260}},
                                           PerpendicularCase{"diagonalBehindTheBend", true, {150, 300}}),
                         [](const ::testing::TestParamInfo<PerpendicularCase>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores, which is why the labels are single words.
                             return std::string(info.param.name);
                         });

// A pin that refuses the wire leaves the wire as it was, without the corner the routing added.
TEST_F(EditControllerTest, PerpendicularRoutingIsUndoneWhenThePinRefuses)
{
    AddOperator(kBody);
    CTestOperator* b = AddOperator({308, 170}); // first input at (300, 180)
    b->Pins()[0].m_link = b;                    // already taken
    m_editor.SetFlags(kViewPerpendicular);
    m_editor.SetTool(EditTool::newSignal);
    Click({147, 120});
    m_editor.OnMouseMove({300, 180});
    CDisplaySignal* w = Wires().at(0);
    // Counted after the move and before the click, so it includes the loose end but none of the
    // routing that the click tries.
    const size_t vertices = w->Pins().size();
    Click({300, 180});
    EXPECT_TRUE(m_editor.IsDrawingWire());
    EXPECT_EQ(w->Pins().size(), vertices);
    // An unbranched wire has one segment fewer than vertices; a corner only half removed would
    // break this.
    EXPECT_EQ(w->Segments().size(), vertices - 1);
    // Takes the artificial link away before the fixture destroys the document.
    b->Pins()[0].m_link = nullptr;
}

TEST_F(EditControllerTest, DoubleClickOnATextBlockOpensItsDialog)
{
    auto block = std::make_unique<CDisplayTextBlock>(CPoint{200, 200});
    block->MoveCornerTo({260, 240});
    m_doc.AddObject(std::move(block));
    // Hits the block's inside, 20 pixels from two of its edges and so clear of the corner grips.
    m_editor.OnLButtonDblClk({220, 220});
    EXPECT_EQ(m_view.m_textDialogs, 1);
    EXPECT_TRUE(m_doc.IsModified());
}

} // namespace

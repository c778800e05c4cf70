/*
 * Checks what operators, wires, text blocks and the editor's whole view paint, by drawing onto a
 * context that records its calls as lines of text. A test builds its objects, hands Draw an
 * origin, a hot-spot switch and a number, then looks for single lines or for a run of lines in
 * order. The origin is subtracted from document positions, so expected coordinates are often
 * shifted ones. Recordings add up over several draws, which is why tests clear the context between
 * stages. The last two tests draw through the editor, which brings in the grid, the draw order,
 * the rubber band and the lock text.
 */
#include "EditControllerTestSupport.h"

#include "operators/LogicOperators.h"
#include "support/RecordingDrawContext.h"

#include <algorithm>

namespace {

// Compares whole recorded lines, so one different coordinate or colour counts as missing; where
// the line stands in the recording does not matter.
bool Has(const RecordingDrawContext& dc, const std::string& line)
{
    const auto& lines = dc.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from the first occurrence of the given line on.
std::vector<std::string> From(const RecordingDrawContext& dc, const std::string& line, size_t count)
{
    const auto& lines = dc.Lines();
    auto it = std::find(lines.begin(), lines.end(), line);
    std::vector<std::string> out;
    // Stops at the end of the recording as well: a missing start line gives an empty result and a
    // short tail fewer than count lines, so the caller's comparison fails instead of reading past
    // the end.
    for (; it != lines.end() && out.size() < count; ++it)
        out.push_back(*it);
    return out;
}

// The pen has the signal's colour whether the pin is linked or not; the link shows in the brush
// alone, which goes from white to that colour.
TEST(DrawObjectsTest, PinsTakeTheirSignalColourAndFillWhenLinked)
{
    struct Case
    {
        uint16_t signal;
        bool linked;
        const char* pen;
        const char* brush;
    };
    const Case cases[] = {
        {SIGNAL_ANALOG, false, "SetPen 255,0,0 solid 1", "SetBrush 255,255,255 solid"},
        {SIGNAL_ANALOG, true, "SetPen 255,0,0 solid 1", "SetBrush 255,0,0 solid"},
        {SIGNAL_DIGITAL, false, "SetPen 0,0,255 solid 1", "SetBrush 255,255,255 solid"},
        {SIGNAL_DIGITAL, true, "SetPen 0,0,255 solid 1", "SetBrush 0,0,255 solid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pen);
        TestOperatorTraits t;
        t.signalType = c.signal;
        auto op = MakeTestOperator(t, {100, 100});
        CDisplaySignal wire({0, 0});
        if (c.linked)
            AttachWireToPin(wire, *op, 0);
        RecordingDrawContext dc;
        op->Draw(dc, {50, 100}, true, 0);
        // Input 0 at (92, 110) is drawn at (42, 10), its stub 8 pixels inwards.
        EXPECT_EQ(From(dc, c.pen, 4),
                  (std::vector<std::string>{c.pen, "DrawLine (42,10)-(50,10)", c.pen, c.brush}));
        EXPECT_TRUE(Has(dc, "DrawRoundedRectangle [40,8,45,13] 4"));
        // The output on the right side points left.
        EXPECT_TRUE(Has(dc, "DrawLine (97,20)-(89,20)"));
        // The wire is declared after the operator and so is destroyed first; clearing the pin
        // keeps the operator from holding a pointer to a dead wire.
        op->Pins()[0].m_link = nullptr;
    }
}

TEST(DrawObjectsTest, OperatorsOutsideTheClipBoxOrWithoutHotSpotsDrawLess)
{
    auto op = MakeTestOperator(TestOperatorTraits{}, {100, 100});
    RecordingDrawContext dc;
    // The whole operator, pins included, lies right of and below this 50 by 50 box.
    dc.SetClipBox(CRect{0, 0, 50, 50});
    op->Draw(dc, {0, 0}, true, 0);
    EXPECT_TRUE(dc.Lines().empty());

    dc.SetClipBox(CRect{0, 0, 1000, 1000});
    op->Draw(dc, {0, 0}, false, 0);
    EXPECT_TRUE(dc.LinesStartingWith("DrawRoundedRectangle").empty());
    // One stub for each of the three pins: leaving out the hot spots drops their rounded
    // rectangles but not the stubs.
    EXPECT_EQ(dc.LinesStartingWith("DrawLine").size(), 3u);
    // No art for the test type: the outline stands in.
    EXPECT_TRUE(Has(dc, "DrawPolygon (100,100) (100,140) (140,140) (140,100) (100,100)"));

    // Selected: black dots over a white line, clear of the picture's own outline.
    dc.Clear();
    op->Select();
    op->Draw(dc, {0, 0}, false, 0);
    // The frame stands 2 pixels outside the picture: 100 - 2 = 98 and 140 + 2 = 142. White has to
    // come first, or it would paint over the dots.
    EXPECT_EQ(From(dc, "SetBrush 0,0,0 none", 5),
              (std::vector<std::string>{"SetBrush 0,0,0 none", "SetPen 255,255,255 solid 1",
                                        "DrawRectangle [98,98,142,142]", "SetPen 0,0,0 dotted 1",
                                        "DrawRectangle [98,98,142,142]"}));
    // Paper shows no selection.
    dc.Clear();
    dc.SetOnPaper(true);
    op->Draw(dc, {0, 0}, false, 0);
    EXPECT_TRUE(dc.LinesStartingWith("SetPen 0,0,0 dotted").empty());
}

TEST(DrawObjectsTest, NumberedPrintingDrawsTheOutlineAndTheNumberInBlack)
{
    TestOperatorTraits t;
    t.outline = OutlineKind::triangle;
    auto op = MakeTestOperator(t, {100, 100});
    op->SetFlipped(true);
    RecordingDrawContext dc;
    op->Draw(dc, {0, 0}, false, 7);
    // The prefix matches white (255,255,255) as well as red, so neither pen may appear.
    EXPECT_TRUE(dc.LinesStartingWith("SetPen 255").empty());
    // A flipped triangle points left.
    EXPECT_TRUE(Has(dc, "DrawPolygon (140,100) (140,140) (100,120) (140,100)"));
    EXPECT_TRUE(Has(dc, "DrawText \"7\" [100,100,140,140] center"));
}

TEST(DrawObjectsTest, WiresUseTheirTypesColourDottedWhenSelected)
{
    auto op = MakeTestOperator(TestOperatorTraits{}, {100, 100});
    CDisplaySignal wire({0, 0});
    AttachWireToPin(wire, *op, 2); // (147, 120)
    AddFreeVertex(wire, {200, 120});
    AddSegment(wire, 0, 1);
    RecordingDrawContext dc;
    wire.Draw(dc, {100, 100}, true, 0);
    // The origin turns the linked end (147, 120) into (47, 20) and the free end (200, 120) into
    // (100, 20). The linked end is filled red and the free one white; both come after the stroke
    // and so lie on top of it.
    EXPECT_EQ(dc.Lines(), (std::vector<std::string>{
                              "SetPen 255,0,0 solid 1",
                              "DrawLine (47,20)-(100,20)",
                              "SetPen 255,0,0 solid 1",
                              "SetBrush 255,0,0 solid",
                              "DrawRoundedRectangle [45,18,50,23] 2",
                              "SetPen 255,0,0 solid 1",
                              "SetBrush 255,255,255 solid",
                              "DrawRoundedRectangle [98,18,103,23] 2",
                          }));
    dc.Clear();
    wire.Select();
    wire.Draw(dc, {0, 0}, false, 0);
    EXPECT_EQ(dc.Lines().front(), "SetPen 255,0,0 dotted 1");
    dc.Clear();
    // The wire is still selected here, so the solid pen comes from the paper setting alone.
    dc.SetOnPaper(true);
    wire.Draw(dc, {0, 0}, false, 0);
    EXPECT_EQ(dc.Lines().front(), "SetPen 255,0,0 solid 1");
    dc.SetOnPaper(false);
    dc.Clear();
    // A number other than 0 takes the signal colour out of pen and brush; a white brush is still
    // allowed.
    wire.Draw(dc, {0, 0}, true, 3);
    EXPECT_TRUE(dc.LinesStartingWith("SetPen 255").empty());
    EXPECT_TRUE(dc.LinesStartingWith("SetBrush 255,0,0").empty());
    op->Pins()[2].m_link = nullptr;
}

TEST(DrawObjectsTest, TextBlocksDrawGripsWhenSelectedAndWrapTheirText)
{
    CDisplayTextBlock block({10, 20});
    block.MoveCornerTo({50, 60});
    RecordingDrawContext dc;
    block.Draw(dc, {0, 0}, false, 0);
    EXPECT_TRUE(dc.Lines().empty()); // no text, not selected

    block.Select();
    block.Draw(dc, {0, 10}, false, 0);
    // Origin (0, 10) moves the block from y 20-60 to 10-50. The frame is drawn twice, then come
    // four grips of 4 by 4 pixels inside the corners, clockwise from the top left.
    EXPECT_EQ(dc.LinesStartingWith("DrawRectangle"),
              (std::vector<std::string>{"DrawRectangle [10,10,50,50]", "DrawRectangle [10,10,50,50]",
                                        "DrawRectangle [10,10,14,14]", "DrawRectangle [46,10,50,14]",
                                        "DrawRectangle [46,46,50,50]", "DrawRectangle [10,46,14,50]"}));
    dc.Clear();
    dc.SetOnPaper(true);
    block.Draw(dc, {0, 10}, false, 0);
    EXPECT_TRUE(dc.Lines().empty());
    dc.SetOnPaper(false);

    // The recording surface measures 6 pixels per character at the default font's cell height.
    block.Deselect();
    block.SetText("aaa bbb ccc");
    block.SetFormat(CDisplayTextBlock::kAlignCenter | CDisplayTextBlock::kWordBreak);
    block.SetColour(0x00FF0000); // blue as a COLORREF
    dc.Clear();
    block.Draw(dc, {0, 0}, false, 0);
    const int h = block.GetFont().CellHeight();
    const int perChar = RecordingDrawContext::CharWidth(h);
    // The text area is 38 wide, from 11 to 49. These two checks make sure that "aaa bbb" fits and
    // the full text does not, which holds for 4 or 5 pixels per character (7 * 5 = 35, 11 * 4 =
    // 44); otherwise the expected two lines would mean nothing.
    ASSERT_LE(7 * perChar, 38);
    ASSERT_GT(11 * perChar, 38);
    EXPECT_TRUE(Has(dc, "SetTextColour 0,0,255"));
    EXPECT_EQ(dc.LinesStartingWith("DrawText").size(), 2u);
    EXPECT_EQ(dc.LinesStartingWith("DrawText").at(0),
              "DrawText \"aaa bbb\" [11,21,49," + std::to_string(21 + h) + "] center");
}

TEST(DrawObjectsTest, OrGateStubsReachTheCurvedBack)
{
    CDisplayORGate gate(2);
    gate.PlaceAt({100, 100});
    // Inputs at 10 and 30 below the bounds' top (height 40) stand 5 inside: x = 95.
    ASSERT_EQ(gate.Pins()[0].Point(), (CPoint{95, 110}));
    RecordingDrawContext dc;
    gate.Draw(dc, {0, 0}, true, 0);
    // Input stubs run 9 pixels here, from 95 to 104, one more than the output's 8.
    EXPECT_TRUE(Has(dc, "DrawLine (95,110)-(104,110)"));
    EXPECT_TRUE(Has(dc, "DrawLine (95,130)-(104,130)"));
    EXPECT_TRUE(Has(dc, "DrawRoundedRectangle [93,108,98,113] 2"));
    EXPECT_TRUE(Has(dc, "DrawLine (147,120)-(139,120)"));
}

// A surface that offers the cached paths and counts their use.
class AcceleratedDrawContext : public RecordingDrawContext, public IDrawAccelerator
{
public:
    // Packs type and mirroring into one number, twice the type code plus 1 when mirrored. The
    // paint callback is left uncalled, so the picture adds no lines to the recording.
    void DrawCachedPicture(int typeCode, bool mirrored, const CRect&, PaintPicture) override
    {
        m_pictures.push_back(typeCode * 2 + (mirrored ? 1 : 0));
    }
    void DrawHotSpot(CPoint, int, Rgb, const Rgb*) override { ++m_hotSpots; }
    std::vector<int> m_pictures;
    int m_hotSpots = 0;
};

TEST(DrawObjectsTest, PicturesAndHotSpotsGoThroughTheSurfaceCache)
{
    CDisplayANDGate gate(3);
    gate.PlaceAt({0, 0});
    gate.SetFlipped(true);
    AcceleratedDrawContext dc;
    gate.Draw(dc, {0, 0}, true, 0);
    EXPECT_EQ(dc.m_pictures, (std::vector<int>{CDisplayANDGate::kTypeCode * 2 + 1}));
    // Three inputs and one output. The check below shows that they are not painted a second time
    // as plain rounded rectangles.
    EXPECT_EQ(dc.m_hotSpots, 4);
    EXPECT_TRUE(dc.LinesStartingWith("DrawRoundedRectangle").empty());
}

class SchemaDrawTest : public EditorFixture
{
};

// The wire joins the document after the first operator, so finding its stroke before that
// operator's stub shows that drawing does not simply follow the document's order.
TEST_F(SchemaDrawTest, GridWiresBeforeOperatorsAndTheRubberBand)
{
    CTestOperator* op = AddOperator({100, 100});
    auto wire = std::make_unique<CDisplaySignal>(CPoint{147, 120});
    AttachWireToPin(*wire, *op, 2);
    AddFreeVertex(*wire, {200, 120});
    AddSegment(*wire, 0, 1);
    m_doc.AddObject(std::move(wire));
    AddOperator({5000, 5000}); // out of sight

    m_editor.SetFlags(kViewGrid);
    RecordingDrawContext dc;
    // The clip box is in window coordinates: with origin (30, 30) it covers x 30 to 230 and y 30
    // to 140 of the document, and the grid line at x = 40 lands at 10.
    dc.SetClipBox(CRect{0, 0, 200, 110});
    m_editor.Draw(dc, {30, 30});
    // Lines every 40 units of the document inside the clip: x = 40 ... 200, y = 40, 80, 120.
    std::vector<std::string> grid;
    for (int x : {10, 50, 90, 130, 170})
        grid.push_back("DrawLine (" + std::to_string(x) + ",0)-(" + std::to_string(x) + ",110)");
    for (int y : {10, 50, 90})
        grid.push_back("DrawLine (0," + std::to_string(y) + ")-(200," + std::to_string(y) + ")");
    // Entry 0 is the grid's pen; the five vertical and three horizontal lines are entries 1 to 8.
    EXPECT_EQ(std::vector<std::string>(dc.Lines().begin() + 1, dc.Lines().begin() + 9), grid);
    EXPECT_EQ(dc.Lines().front(), "SetPen 192,192,192 solid 1");
    // The wire comes before the operator's pins.
    const auto& lines = dc.Lines();
    const auto wireLine = std::find(lines.begin(), lines.end(), "DrawLine (117,90)-(170,90)");
    const auto stub = std::find(lines.begin(), lines.end(), "DrawLine (62,80)-(70,80)");
    ASSERT_NE(wireLine, lines.end());
    ASSERT_NE(stub, lines.end());
    EXPECT_LT(wireLine, stub);
    // The far operator would show up near x = 4970.
    for (CPoint p : dc.DrawnPoints())
        EXPECT_LT(p.x, 1000);

    // A rubber band shows as a focus rectangle.
    m_editor.OnLButtonDown({300, 300}, false);
    m_editor.OnMouseMove({350, 320});
    dc.Clear();
    dc.SetClipBox(CRect{0, 0, 800, 600});
    m_editor.Draw(dc, {0, 0});
    EXPECT_EQ(dc.Lines().back(), "DrawRectangle [300,300,350,320]");
    m_editor.OnLButtonUp({350, 320});
}

TEST_F(SchemaDrawTest, LockedSchemaShowsOnlyTheLockText)
{
    // Gives the document something to hide: the recording must equal the three lock text lines,
    // with no trace of this operator.
    AddOperator({100, 100});
    m_doc.SetPassword("x");
    m_doc.SetLocked(true);
    RecordingDrawContext dc;
    m_editor.Draw(dc, {0, 0});
    EXPECT_EQ(dc.Lines(),
              (std::vector<std::string>{"SetFont \"MS Sans Serif\" 11 bold", "SetTextColour 0,0,0",
                                        "DrawText \"Schema is locked.  Click anywhere in this window to "
                                        "enter password.\" [10,10,400,30] left"}));
}

} // namespace

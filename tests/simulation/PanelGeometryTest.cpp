/*
 * Checks the panel's geometry and painting without a window. The geometry functions return codes,
 * rectangles and polygons, which are compared with literal pixel values; CRect lists left, top,
 * right, bottom. The painters draw into a RecordingDrawContext, which keeps drawing calls as lines
 * of text in order, and the tests look lines up by prefix or search the whole text. Painters get
 * the sizes that the layout tests expect, such as 33 by 33 for a key and 27 by 32 for a digit, so
 * the two groups belong together and change together.
 */
#include "simulation/PanelGeometry.h"
#include "simulation/ControllerImage.h"
#include "simulation/PanelPainter.h"
#include "simulation/RearPanelLayout.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
using namespace PanelGeometry;

TEST(PanelKeys, ButtonsMapToKeyCodes)
{
    struct Case
    {
        int id;
        bool shift;
        uint8_t code;
    };
    // Shift matters for 202 and 203: both then give 40, the sum of their plain codes 32 and 8.
    // Button 204 gives 1 either way. Ids 200 and 207 lie just outside the keys and give 0, so 0
    // stands for no key.
    const Case cases[] = {
        {201, false, 16}, {202, false, 32}, {202, true, 40}, {203, false, 8},
        {203, true, 40},  {204, false, 1},  {204, true, 1},  {205, false, 2},
        {206, false, 4},  {200, false, 0},  {207, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeForButton(c.id, c.shift), c.code) << c.id << (c.shift ? " with Shift" : "");
    EXPECT_EQ(FrontKeys()[0].rect, (CRect{189, 113, 222, 146}));
    EXPECT_EQ(FrontKeys()[3].rect, (CRect{165, 322, 198, 355}));
}

TEST(PanelKeys, TrianglesPointTheirWay)
{
    // The first two points are the base and the third is the tip: for up, the base lies at y 26
    // and the tip at y 6. Order matters, because the vectors are compared element by element.
    EXPECT_EQ(KeyTriangle(KeyKind::up, 33, 33), (std::vector<CPoint>{{8, 26}, {24, 26}, {16, 6}}));
    EXPECT_EQ(KeyTriangle(KeyKind::down, 33, 33), (std::vector<CPoint>{{8, 6}, {24, 6}, {16, 26}}));
    EXPECT_EQ(KeyTriangle(KeyKind::left, 33, 33), (std::vector<CPoint>{{26, 8}, {26, 24}, {6, 16}}));
    EXPECT_EQ(KeyTriangle(KeyKind::right, 33, 33), (std::vector<CPoint>{{6, 8}, {6, 24}, {26, 16}}));
    EXPECT_TRUE(KeyTriangle(KeyKind::caption, 33, 33).empty());

    RecordingDrawContext raised, pressed;
    PanelPainter::PaintKey(raised, 33, 33, KeyKind::up, "", false);
    PanelPainter::PaintKey(pressed, 33, 33, KeyKind::up, "", true);
    // back() takes the last polygon, so the triangle must be painted after any other polygon of
    // the key. Pressing moves it 2 pixels right and down: (8,26) becomes (10,28).
    EXPECT_EQ(raised.LinesStartingWith("DrawPolygon").back(), "DrawPolygon (8,26) (24,26) (16,6)");
    EXPECT_EQ(pressed.LinesStartingWith("DrawPolygon").back(), "DrawPolygon (10,28) (26,28) (18,8)");
    RecordingDrawContext caption;
    PanelPainter::PaintKey(caption, 33, 33, KeyKind::caption, "SET", false);
    EXPECT_EQ(caption.LinesStartingWith("DrawText").size(), 1u);
}

TEST(SevenSegment, MasksShowDigitsSignsAndOverRange)
{
    // Bits: top, middle, bottom, upper left, upper right, lower right, lower left.
    struct Case
    {
        uint8_t code;
        const char* lit;
    };
    // Character s of a string is bit s of the mask. Code 5, "1111010", lights top, middle, bottom,
    // upper left and lower right. Code 10 lights just the middle as a minus sign, 12 forms an H
    // and 13 an L. Codes 11, 14 and 15 are blank, and so is 16, which is past the four-bit range.
    const Case cases[] = {
        {0, "1011111"},  {1, "0000110"},  {2, "1110101"},  {3, "1110110"},  {4, "0101110"},  {5, "1111010"},
        {6, "1111011"},  {7, "1000110"},  {8, "1111111"},  {9, "1111110"},  {10, "0100000"}, {11, "0000000"},
        {12, "0101111"}, {13, "0011001"}, {14, "0000000"}, {15, "0000000"}, {16, "0000000"},
    };
    for (const Case& c : cases) {
        std::string lit;
        for (int s = 0; s < kSegmentCount; ++s)
            lit += (SegmentMask(c.code) >> s) & 1 ? '1' : '0';
        EXPECT_EQ(lit, c.lit) << int(c.code);
    }
}

// SetCode, Enable and Disable return whether the digit needs redrawing. Bit 7 of the byte is the
// decimal point and the low bits are the code, so 0x85 is a 5 with its point. The calls build on
// each other, so their order must stay.
TEST(SevenSegment, WidgetStateFollowsCodesOnlyWhileEnabled)
{
    CSevenSegmentState digit;
    EXPECT_FALSE(digit.SetCode(0x85)); // stored, but a disabled digit is not redrawn
    EXPECT_EQ(digit.LitSegments(), 0);
    EXPECT_TRUE(digit.Enable());
    EXPECT_EQ(digit.Code(), 5);
    EXPECT_TRUE(digit.Point());
    EXPECT_EQ(digit.LitSegments(), SegmentMask(5));
    EXPECT_FALSE(digit.SetCode(0x85)); // unchanged
    EXPECT_TRUE(digit.SetCode(0x8F));  // only the point shows
    EXPECT_EQ(digit.LitSegments(), 0);
    EXPECT_TRUE(digit.Point());
    // 0x14 is 20 with bit 7 clear. The code keeps the 15 left by 0x8F, yet the call still returns
    // true because the point changed.
    EXPECT_TRUE(digit.SetCode(0x14)); // above 15: the code stays, the point goes
    EXPECT_EQ(digit.Code(), 15);
    EXPECT_FALSE(digit.Point());
    EXPECT_TRUE(digit.Disable());
    EXPECT_EQ(digit.Code(), 15);

    RecordingDrawContext dark;
    // The digit is still disabled here, so the 8 is stored but no segment polygon may be painted.
    digit.SetCode(8);
    PanelPainter::PaintSevenSegment(dark, 27, 32, digit, kRedColour);
    EXPECT_TRUE(dark.LinesStartingWith("DrawPolygon").empty());

    RecordingDrawContext five;
    digit.Enable();
    digit.SetCode(0x85);
    PanelPainter::PaintSevenSegment(five, 27, 32, digit, kRedColour);
    EXPECT_EQ(five.LinesStartingWith("DrawPolygon").size(), 5u);
    // The point is the last rectangle drawn. Its corners fit 84% and 94% of the client area,
    // rounded down: 27 gives 22 and 25, 32 gives 26 and 30. DecimalPointRect(100, 50) below fits
    // the same shares.
    EXPECT_EQ(five.LinesStartingWith("DrawRectangle").back(), "DrawRectangle [22,26,25,30]");
}

TEST(SevenSegment, SegmentsScaleToTheClientArea)
{
    // 27 x 32: horizontal segments from x 6 to 18 with 1-pixel points, 2 thick; verticals 2 wide.
    EXPECT_EQ(SegmentPolygon(kSegTop, 27, 32),
              (std::vector<CPoint>{{6, 3}, {7, 2}, {17, 2}, {18, 3}, {17, 4}, {7, 4}}));
    // Element 0 is the left tip of a horizontal segment and the top tip of a vertical one, so one
    // point is enough to fix the position.
    EXPECT_EQ(SegmentPolygon(kSegMiddle, 27, 32)[0], (CPoint{6, 16}));
    EXPECT_EQ(SegmentPolygon(kSegBottom, 27, 32)[0], (CPoint{6, 28}));
    EXPECT_EQ(SegmentPolygon(kSegUpperLeft, 27, 32),
              (std::vector<CPoint>{{5, 5}, {6, 6}, {6, 13}, {5, 14}, {4, 13}, {4, 6}}));
    EXPECT_EQ(SegmentPolygon(kSegLowerRight, 27, 32)[0], (CPoint{19, 17}));
    EXPECT_EQ(DecimalPointRect(100, 50), (CRect{84, 42, 94, 47}));
}

TEST(PanelLayout, ControlsSitWhereTheFaceplateHasThem)
{
    // All four digits measure 27 by 32, the client area used in the seven-segment tests.
    EXPECT_EQ(DigitRect(0), (CRect{11, 11, 38, 43}));
    EXPECT_EQ(DigitRect(3), (CRect{92, 11, 119, 43}));
    EXPECT_EQ(DigitRect(4), (CRect{11, 323, 38, 355}));
    EXPECT_EQ(DigitRect(10), (CRect{195, 234, 222, 266}));
    EXPECT_EQ(TextLineRect(2), (CRect{142, 62, 221, 78}));
    EXPECT_EQ(BargraphRect(1), (CRect{96, 58, 116, 306}));
    EXPECT_EQ(CheckBoxCaption(0), "UDI1");
    // The first two boxes are UDI inputs and DI numbering starts again at index 2, so index 9 is
    // DI8. The ids break at the same place, from 331 to 320, and cannot be computed as one run.
    EXPECT_EQ(CheckBoxCaption(9), "DI8");
    EXPECT_EQ(CheckBoxId(1), 331);
    EXPECT_EQ(CheckBoxId(2), 320);
}

// Every rear control where the layout puts it: no two overlap (a slider's scale texts included)
// and each is inside the window.
void ExpectRearLayoutSound(const RearPanelLayout& l, const RearPanelMetrics& m)
{
    std::vector<CRect> rear;
    for (int i = 0; i < 3; ++i) {
        rear.push_back(l.sliders[i]);
        const CRect text = l.ScaleTexts(i, m.textHeight)[0];
        // The scale text's horizontal extent is stretched over the slider's full height, so one
        // rectangle reserves the whole column beside the slider.
        rear.push_back(CRect{text.left, l.sliders[i].top, text.right, l.sliders[i].bottom});
    }
    rear.insert(rear.end(), l.checkBoxes.begin(), l.checkBoxes.end());
    rear.insert(rear.end(), l.relayLamps.begin(), l.relayLamps.end());
    rear.insert(rear.end(), l.outputLamps.begin(), l.outputLamps.end());
    rear.insert(rear.end(), l.analogOutputs.begin(), l.analogOutputs.end());
    rear.insert(rear.end(), l.groupLabels.begin(), l.groupLabels.end());
    for (size_t i = 0; i < rear.size(); ++i) {
        EXPECT_GE(rear[i].left, 0);
        EXPECT_LE(rear[i].right, l.size.x);
        EXPECT_LE(rear[i].bottom, l.size.y);
        // Starting at i + 1 compares each pair once and never a rectangle with itself.
        for (size_t j = i + 1; j < rear.size(); ++j)
            EXPECT_FALSE(rear[i].Intersects(rear[j])) << i << " and " << j;
    }
    for (const CRect& r : l.sliders)
        EXPECT_GE(r.Width(), m.sliderWidth);
    for (const CRect& r : l.checkBoxes) {
        EXPECT_GE(r.Width(), m.checkBox.x);
        EXPECT_GE(r.Height(), m.checkBox.y);
    }
    for (const CRect& r : l.analogOutputs)
        EXPECT_GE(r.Width(), m.analogOutput.x);
}

TEST(PanelLayout, RearPanelAtTheFaceplatesSizesIsTheFaceplate)
{
    const RearPanelMetrics faceplate;
    const RearPanelLayout l = RearPanelLayout::Compute(faceplate);
    EXPECT_EQ(l.sliders[0], (CRect{5, 25, 25, 160}));
    EXPECT_EQ(l.sliders[2], (CRect{85, 25, 105, 160}));
    EXPECT_EQ(l.checkBoxes[0], (CRect{135, 32, 181, 52}));
    EXPECT_EQ(l.checkBoxes[1].left, 181);
    // Boxes 0, 2 and 4 have tops at 32, 62 and 87: the step after the UDI boxes is 30, the next
    // one 25.
    EXPECT_EQ(l.checkBoxes[2].top, 62);
    EXPECT_EQ(l.checkBoxes[4].top, 87);
    EXPECT_EQ(l.relayLamps[0], (CRect{10, 200, 20, 210}));
    // Five lamps at a pitch of 12 pixels: 10 + 4 * 12 = 58. The output lamps at 98 and 110 keep
    // the same pitch.
    EXPECT_EQ(l.relayLamps[4].left, 58);
    EXPECT_EQ(l.outputLamps[0].left, 98);
    EXPECT_EQ(l.outputLamps[1].left, 110);
    EXPECT_EQ(l.analogOutputs[0], (CRect{158, 200, 236, 214}));
    EXPECT_EQ(l.analogOutputs[1].top, 216);
    EXPECT_EQ(l.size, (CPoint{240, 264}));
    ExpectRearLayoutSound(l, faceplate);
}

// A toolkit whose slider needs 34 pixels across (GTK's) and larger check boxes and texts: the
// columns move apart and the window grows; nothing is squeezed below its need.
TEST(PanelLayout, RearPanelMakesRoomForLargerControls)
{
    RearPanelMetrics m;
    m.sliderWidth = 34;
    m.checkBox = {64, 24};
    m.textHeight = 15;
    m.scaleTextWidth = 17;
    m.analogOutput = {96, 15};
    m.groupLabelWidths = {140, 100, 98, 104, 104};
    const RearPanelLayout l = RearPanelLayout::Compute(m);
    ExpectRearLayoutSound(l, m);
    EXPECT_GT(l.size.x, 240);
}

TEST(PanelLayout, SliderTicksAndOutputReadings)
{
    const std::vector<int> ticks = SliderTickPositions();
    ASSERT_EQ(ticks.size(), 18u); // 0 mA and 4 to 20 mA
    EXPECT_EQ(ticks[0], 0);
    // 4 mA lies at 12268 and 20 mA at 62599, more than five times as far (61340), so positions are
    // not simply proportional to the current.
    EXPECT_EQ(ticks[1], 12268);
    EXPECT_EQ(ticks[17], 62599);

    EXPECT_EQ(AnalogOutputText(0, 2064), "AO1: 20.0 mA");
    EXPECT_EQ(AnalogOutputText(1, 0), "AO2: 0.0 mA");
    EXPECT_EQ(AnalogOutputText(1, 412), "AO2: 4.0 mA");
    // The largest 16-bit value is shown as it converts, not limited to 20 mA.
    EXPECT_EQ(AnalogOutputText(0, 65535), "AO1: 634.9 mA");

    // The two lamp kinds judge a raw value differently: 2 lights a relay lamp but leaves a digital
    // output lamp dark.
    EXPECT_TRUE(RelayLampOn(2));
    EXPECT_FALSE(RelayLampOn(0));
    EXPECT_FALSE(DigitalOutputLampOn(2));
    EXPECT_TRUE(DigitalOutputLampOn(1));
}

TEST(PanelBargraph, CellsFillFromTheBottom)
{
    std::array<uint8_t, 6> pattern{};
    pattern[0] = 0x01; // segment 0 only
    // Segment n is bit n % 8 of byte n / 8, so 39 is bit 7 of byte 4.
    pattern[4] = 0x80; // segment 39
    RecordingDrawContext dc;
    // 20 x 248: inner area 4..16 x 4..244, 240 high, 6 pixels per cell, 70% (4 pixels) lit.
    PanelPainter::PaintBargraph(dc, 20, 248, pattern, 0, 40, 1, 70, kGreenColour);
    const std::string text = dc.Text();
    // Searching for brush and rectangle as adjacent lines ties the colour to the cell. Segment 0
    // owns y 238 to 244 and lights the lower 4 pixels; segment 39 ends at 244 - 39 * 6 = 10. A
    // dark cell fills all 6 pixels.
    EXPECT_NE(text.find("SetBrush 0,255,0 solid\nDrawRectangle [4,240,16,244]"), std::string::npos) << text;
    EXPECT_NE(text.find("SetBrush 0,255,0 solid\nDrawRectangle [4,6,16,10]"), std::string::npos) << text;
    EXPECT_NE(text.find("DrawRectangle [4,232,16,238]"), std::string::npos) << text; // segment 1 dark
    RecordingDrawContext none;
    PanelPainter::PaintBargraph(none, 20, 248, pattern, 0, 40, 0, 70, kGreenColour); // no step: no cells
    EXPECT_TRUE(none.LinesStartingWith("DrawRectangle [4,240").empty());
}

TEST(PanelDecorations, ScaleAndLabels)
{
    RecordingDrawContext front;
    PanelPainter::PaintFrontDecorations(front);
    EXPECT_EQ(front.LinesStartingWith("DrawText \"100\"").size(), 1u);
    EXPECT_EQ(front.LinesStartingWith("DrawText \"0\"").size(), 1u);
    // 11 major steps with a tick on each side, four minor ticks on each side between steps.
    EXPECT_EQ(front.LinesStartingWith("DrawLine (36,").size(), 11u + 40u);

    RecordingDrawContext rear;
    PanelPainter::PaintRearDecorations(rear, RearPanelLayout::Compute(RearPanelMetrics{}));
    for (const char* label :
         {"Analog Inputs (mA)", "Digital Inputs", "Relay Outputs", "Digital Outputs", "Analog Outputs"})
        EXPECT_EQ(rear.LinesStartingWith(std::string("DrawText \"") + label + "\"").size(), 1u) << label;
    // One "12" for each of the three sliders.
    EXPECT_EQ(rear.LinesStartingWith("DrawText \"12\"").size(), 3u);

    RecordingDrawContext lamp;
    PanelPainter::PaintLamp(lamp, 10, 10, true, kGreenColour, kBlackColour);
    EXPECT_EQ(lamp.LinesStartingWith("DrawRoundedRectangle").back(), "DrawRoundedRectangle [1,1,9,9] 6");
}
} // namespace

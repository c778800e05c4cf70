/*
 * Guards the table of operator body sizes against the code that depends on it. The first tests tie
 * its entries to the schema type codes, to the print pictures and to the groups of kinds that
 * share one picture. The fit test then holds each body size against the pin offsets and text
 * widths placed on it, written as small predicates over width and height. The last test covers the
 * recording draw context, whose text lines and fixed text measure let drawing be compared without
 * a screen.
 */
#include "res/ArtworkTable.h"
#include "schema/DisplayObjectFactory.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Wires and text blocks are schema types without an artwork entry, so the sweep over the codes
// leaves them out.
constexpr int kWireCode = 8193;
constexpr int kTextBlockCode = 8199;
constexpr int kMargin = 10; // bounds reach this far beyond the body on a side with pins

TEST(ArtworkTable, EveryOperatorTypeCodeOfTheFileFormatHasAnEntryAndNothingElseHas)
{
    // The sweep works both ways: a schema operator without an entry fails, and so does an entry
    // for a code that the schema does not know.
    for (int code = 8000; code <= 9000; ++code) {
        const bool isOperator = IsSchemaTypeCode(code) && code != kWireCode && code != kTextBlockCode;
        const ArtworkEntry* e = FindArtwork(code);
        EXPECT_EQ(e != nullptr, isOperator) << code;
        // A missing entry has been reported above, and the expectation does not stop the test, so
        // the pointer must be checked before use.
        if (e) {
            // The lookup must return the row of the code asked for, not a neighbouring one.
            EXPECT_EQ(e->typeCode, code);
            EXPECT_GT(e->bodyWidth, 0) << code;
            EXPECT_GT(e->bodyHeight, 0) << code;
            EXPECT_GT(e->propertyWidth, 0) << code;
            EXPECT_GT(e->printWidth, 0) << code;
        }
    }
    // A code without an entry gives a size of 0 x 0 rather than an error.
    EXPECT_EQ(ArtworkBodySize(kWireCode), (ArtworkSize{0, 0}));
    EXPECT_EQ(ArtworkBodySize(8288), (ArtworkSize{40, 40}));
}

TEST(ArtworkTable, PrintPicturesCoverTheBodyTheyReplace)
{
    for (const ArtworkEntry& e : AllArtwork()) {
        EXPECT_EQ(e.printWidth, e.bodyWidth) << e.typeCode;
        EXPECT_EQ(e.printHeight, e.bodyHeight) << e.typeCode;
    }
}

TEST(ArtworkTable, KindsThatShareOnePictureShareOneSize)
{
    const std::vector<std::vector<int>> groups = {
        {8194, 8195},       // probes
        {8196, 8197},       // constants
        {8336, 8337, 8343}, // broadcasters
        {8338, 8339, 8344}, // receivers
        {8341, 8342},       // remote constants
    };
    // Each code is compared with the first of its group, so a size has to be changed for the whole
    // group at once.
    for (const auto& g : groups)
        for (int code : g)
            EXPECT_EQ(ArtworkBodySize(code), ArtworkBodySize(g.front())) << code;
}

// The pin offsets and texts the operators state, against the body sizes chosen for them.
struct FitCase
{
    int code;
    const char* what;
    // Takes the body size alone, without the margin on sides with pins; a predicate that needs the
    // bounds adds kMargin itself.
    std::function<bool(int w, int h)> fits;
};

// Pins on one side through the base rule for n <= 5: start + length * (i + 1) / (n + 1).
int BaseSpacing(int length, int n)
{
    // The division rounds down, so this is the smallest gap between neighbours. Eight pins with a
    // gap of 6 need a length of at least 54, as 53 / 9 gives 5.
    return length / (n + 1);
}

TEST(ArtworkTable, BodiesFitThePinsAndTextsTheirOperatorsPlace)
{
    // Bounds 70 wide make the mirrored select pins of the multiplexers meet at x and 69 - x.
    auto mirrorsTo = [](int x, int mirrored) {
        // The two offsets add up to the last pixel column of the bounds: 29 + 40 = 69 means bounds
        // of 70 and a body of 50. One pair per operator is enough, because the others have the
        // same sum, such as 41 + 28 and 53 + 16. The pair 23 and 31 asks for a body of 35.
        return [=](int w, int) { return w + 2 * kMargin - 1 == x + mirrored; };
    };
    // Keeps the pin clear of the bottom edge: an offset of 76 needs a body at least 80 high.
    auto sidePinBelowTop = [](int offset) { return [=](int, int h) { return offset + 3 < h; }; };
    auto textWidth = [](int chars) { return chars * 6; }; // an 8-point name, about 6 pixels a character
    // A code may have several rows, and a new size must satisfy them all: 8306 is bound by its
    // select pins, its data input 10 and its bottom pins. A ten-character name takes 60 pixels, so
    // 8336 needs a width of 80 and 8338 one of 82.
    const std::vector<FitCase> cases = {
        {8306, "multiplexer select pins 29/41/53 mirror to 40/28/16", mirrorsTo(29, 40)},
        {8305, "demultiplexer select pins 16/28/40 mirror to 53/41/29", mirrorsTo(16, 53)},
        {8314, "A/B switch select pin 23 mirrors to 31", mirrorsTo(23, 31)},
        {8306, "multiplexer data input 10 at top + 76", sidePinBelowTop(76)},
        {8305, "demultiplexer output 7 at top + 76", sidePinBelowTop(76)},
        {8306, "multiplexer bottom pins under the body", [](int w, int) { return 53 < w + kMargin; }},
        {8224, "PID pins 10 and 26 below the top", sidePinBelowTop(26)},
        {8225, "PI pins 10 and 26 below the top", sidePinBelowTop(26)},
        {8226, "PD pins 10 and 26 below the top", sidePinBelowTop(26)},
        {8229, "PID with external feedback pin at 58", sidePinBelowTop(58)},
        {8227, "lead-lag pins at 7, 8 and 22", sidePinBelowTop(22)},
        {8312, "eight outputs 6 or more apart", [](int, int h) { return BaseSpacing(h, 8) >= 6; }},
        {8313, "eight inputs 6 or more apart", [](int, int h) { return h / 9 >= 6; }},
        {8320, "eight outputs 6 or more apart", [](int, int h) { return BaseSpacing(h, 8) >= 6; }},
        {8195, "five bottom inputs 6 or more apart", [](int w, int) { return BaseSpacing(w, 5) >= 6; }},
        {8195, "a ten-character name", [&](int w, int) { return w >= textWidth(10); }},
        {8196, "a ten-character name over a value",
         [&](int w, int h) { return w >= textWidth(10) && h >= 2 * 11; }},
        {8336, "a name from 20 pixels in", [&](int w, int) { return w - 20 >= textWidth(10); }},
        {8338, "a name ending 20 pixels before the edge",
         [&](int w, int) { return w - 22 >= textWidth(10); }},
        {8341, "a value 14 pixels in and 20 before the edge", [&](int w, int) { return w - 34 >= 6 * 8; }},
        {8213, "relay number strip of 16 pixels under the symbol", [](int, int h) { return h >= 2 * 16; }},
        {8215, "bargraph letter strip of 16 above the middle input",
         [](int, int h) { return h / 2 > 16 + 3; }},
        {8216, "\"RIGHT\" in Small Fonts", [](int w, int) { return w >= 5 * 8; }},
        {8217, "two bottom inputs at thirds", [](int w, int) { return w / 3 >= 6; }},
        {8308, "\"HIGH\" between the left edge and the apex", [](int w, int) { return w - 13 - 3 >= 4 * 4; }},
        {8340, "three pins a side", [](int, int h) { return BaseSpacing(h, 3) >= 6; }},
    };
    for (const FitCase& c : cases) {
        // A body of 0 x 0, as the wire code gives, meets none of the predicates, so such a code in
        // the table fails instead of passing unnoticed.
        const ArtworkSize body = ArtworkBodySize(c.code);
        EXPECT_TRUE(c.fits(body.x, body.y))
            << c.code << ": " << c.what << " in " << body.x << " x " << body.y;
    }
    // Operators whose users choose up to six inputs keep the 5 x 5 hot spots apart: six inputs
    // stand at S + 2 + i * (L - 4) / 5.
    for (int code : {8272, 8273, 8274, 8288, 8289, 8290, 8291, 8308})
        EXPECT_GE((ArtworkBodySize(code).y - 4) / 5, 6) << code;
}

TEST(RecordingDrawContext, RecordsReadableLinesAndMeasuresFixedWidth)
{
    RecordingDrawContext dc;
    // Setters are logged as lines of their own in call order, so a comparison also catches a pen
    // or brush set too late.
    dc.SetPen(Rgb{255, 0, 0}, PenStyle::dotted, 2);
    dc.SetBrush(Rgb{0, 0, 255}, BrushStyle::none);
    dc.SetFont("Small Fonts", 8, true);
    dc.DrawLine({1, 2}, {3, -4});
    dc.DrawPolygon({{0, 0}, {0, 9}, {9, 4}});
    dc.DrawRoundedRectangle(CRect{1, 2, 6, 7}, 4);
    // Whole angles are written without a decimal point, -90.0 as -90, while 12.5 keeps its
    // fraction.
    dc.DrawEllipticArc(CRect{0, 0, 10, 10}, -90.0, 12.5);
    dc.DrawText("ab", CRect{0, 0, 20, 10}, TextAlign::right);
    const std::vector<std::string> expected = {
        "SetPen 255,0,0 dotted 2",
        "SetBrush 0,0,255 none",
        "SetFont \"Small Fonts\" 8 bold",
        "DrawLine (1,2)-(3,-4)",
        "DrawPolygon (0,0) (0,9) (9,4)",
        "DrawRoundedRectangle [1,2,6,7] 4",
        "DrawEllipticArc [0,0,10,10] -90 12.5",
        "DrawText \"ab\" [0,0,20,10] right",
    };
    EXPECT_EQ(dc.Lines(), expected);
    // Four characters at 6 pixels each give 24, and the height is the font size. Empty text has no
    // width but keeps the height of 11.
    EXPECT_EQ(dc.MeasureText("abcd", "MS Sans Serif", 11), (CPoint{24, 11}));
    EXPECT_EQ(dc.MeasureText("", "MS Sans Serif", 11), (CPoint{0, 11}));
    EXPECT_EQ(dc.Lines().size(), expected.size()); // measuring records nothing
    // Clearing must empty the drawn points as well as the lines, or a recorder used again would
    // mix two drawings.
    dc.Clear();
    EXPECT_TRUE(dc.Lines().empty());
    EXPECT_TRUE(dc.DrawnPoints().empty());
}

} // namespace

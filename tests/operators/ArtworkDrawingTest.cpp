// The logic, math and delay pictures: drawn inside their body at any size, mirrored left for
// right, each kind its own.
#include "operators/RegisterOperators.h"
#include "res/ArtworkTable.h"
#include "support/OperatorTestSupport.h"
#include "support/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The bubble test reads the flag only for codes 8288 to 8294; on the other rows it has no effect.
struct ArtCase
{
    int code;
    bool negated; // draws the negation bubble at its output
};

const std::vector<ArtCase> kDrawnTypes = {
    {8288, false}, {8289, false}, {8290, true},  {8291, true},  {8292, false}, {8293, true},
    {8294, true},  {8295, false}, {8272, false}, {8273, false}, {8274, false}, {8275, false},
    {8276, false}, {8277, false}, {8278, false}, {8279, false}, {8304, false},
};

// Records one drawing of a newly made operator's picture and returns it as text lines. An operator
// that can't be made or has no picture records nothing and gives an empty list instead of failing,
// so the tests check for that themselves. With keep set, the caller also gets the whole recording,
// for its points and filtered lines.
std::vector<std::string> Draw(int code, const CRect& body, bool mirrored,
                              RecordingDrawContext* keep = nullptr)
{
    RecordingDrawContext dc;
    const auto op = MakeOperator(code);
    if (op && op->BodyArt())
        op->BodyArt()(dc, body, mirrored);
    if (keep)
        *keep = dc;
    return dc.Lines();
}

class ArtworkDrawing : public ::testing::Test
{
  protected:
    void SetUp() override { RegisterAllOperators(); }
};

TEST_F(ArtworkDrawing, LogicMathAndDelayPicturesStayInsideTheirBody)
{
    for (const ArtCase& c : kDrawnTypes) {
        const ArtworkEntry* e = FindArtwork(c.code);
        ASSERT_NE(e, nullptr);
        const auto op = MakeOperator(c.code);
        ASSERT_NE(op, nullptr) << c.code;
        ASSERT_NE(op->BodyArt(), nullptr) << c.code;
        // One body has the artwork's own size; the other is twice as wide, three times as high and
        // starts at x -30, so a picture that ignores scaling or the body's origin leaves it.
        for (const CRect body : {CRect{100, 50, 100 + e->bodyWidth, 50 + e->bodyHeight},
                                 CRect{-30, 7, -30 + 2 * e->bodyWidth, 7 + 3 * e->bodyHeight}}) {
            for (bool mirrored : {false, true}) {
                RecordingDrawContext dc;
                Draw(c.code, body, mirrored, &dc);
                ASSERT_FALSE(dc.DrawnPoints().empty()) << c.code;
                // rfind from position 0 matches only at the start, so the first recorded call has
                // to select the solid black pen.
                EXPECT_EQ(dc.Lines().front().rfind("SetPen 0,0,0 solid", 0), 0u) << dc.Text();
                for (const CPoint& p : dc.DrawnPoints()) {
                    // Points on the right and bottom edges count as inside: x 140 passes for a
                    // body from 100 to 140.
                    EXPECT_TRUE(p.x >= body.left && p.x <= body.right && p.y >= body.top &&
                                p.y <= body.bottom)
                        << c.code << (mirrored ? " mirrored" : "") << " (" << p.x << "," << p.y << ")\n"
                        << dc.Text();
                }
            }
        }
    }
}

TEST_F(ArtworkDrawing, MirroredPicturesDifferAndEveryTypeHasItsOwnPicture)
{
    std::set<std::vector<std::string>> seen;
    const CRect body{0, 0, 40, 40};
    for (const ArtCase& c : kDrawnTypes) {
        const auto plain = Draw(c.code, body, false);
        // Two empty drawings would be equal, so this also fails for a type that draws nothing.
        EXPECT_NE(plain, Draw(c.code, body, true)) << c.code;
        EXPECT_TRUE(seen.insert(plain).second) << c.code << " draws the picture of another type";
    }
}

TEST_F(ArtworkDrawing, MirroringTurnsShapesOverLeftForRight)
{
    // The body starts at x 100, so mirroring about the origin instead of the body would show.
    // Angles become 180 minus themselves: -90 to 90 gives 90 to 270. Polyline points become 239
    // minus x (left plus right minus 1): 120 gives 119 and 100 gives 139, while the arc keeps its
    // box.
    const CRect body{100, 0, 140, 40};
    RecordingDrawContext plain, mirrored;
    Draw(8288, body, false, &plain);
    Draw(8288, body, true, &mirrored);
    // The AND gate's round front faces the output: right when plain, left when mirrored.
    EXPECT_EQ(plain.LinesStartingWith("DrawEllipticArc"),
              std::vector<std::string>{"DrawEllipticArc [100,0,140,40] -90 90"});
    EXPECT_EQ(mirrored.LinesStartingWith("DrawEllipticArc"),
              std::vector<std::string>{"DrawEllipticArc [100,0,140,40] 90 270"});
    EXPECT_EQ(plain.LinesStartingWith("DrawPolyline"),
              std::vector<std::string>{"DrawPolyline (120,0) (100,0) (100,39) (120,39)"});
    EXPECT_EQ(mirrored.LinesStartingWith("DrawPolyline"),
              std::vector<std::string>{"DrawPolyline (119,0) (139,0) (139,39) (119,39)"});
}

TEST_F(ArtworkDrawing, NegatedGatesCarryTheBubbleAtTheirOutputSide)
{
    for (const ArtCase& c : kDrawnTypes) {
        if (c.code < 8288 || c.code > 8294)
            continue;
        for (bool mirrored : {false, true}) {
            RecordingDrawContext dc;
            Draw(c.code, CRect{0, 0, 40, 40}, mirrored, &dc);
            const auto ellipses = dc.LinesStartingWith("DrawEllipse ");
            if (!c.negated) {
                EXPECT_TRUE(ellipses.empty()) << c.code;
                continue;
            }
            ASSERT_EQ(ellipses.size(), 1u) << c.code;
            // The box prints as left, top, right, bottom, so the bubble has to start at x 0 when
            // mirrored and end at x 40 when plain.
            const std::string edge = mirrored ? "[0," : ",40,";
            EXPECT_NE(ellipses[0].find(edge), std::string::npos) << c.code << " " << ellipses[0];
        }
    }
    // XOR and XNOR add a second curved back to the OR shape.
    RecordingDrawContext orDc, xorDc;
    Draw(8289, CRect{0, 0, 40, 40}, false, &orDc);
    Draw(8292, CRect{0, 0, 40, 40}, false, &xorDc);
    EXPECT_EQ(xorDc.LinesStartingWith("DrawPolyline").size(),
              orDc.LinesStartingWith("DrawPolyline").size() + 1);
}

} // namespace

/*
 * Checks the raster drawing context pixel by pixel on a buffer of 20 by 12. Lines, rectangles,
 * polygons, hot spots and pictures are written straight into the buffer, and the tests read them
 * back as rows of characters or single pixels. Ellipses and text take another path: they are kept
 * as commands and handed to a second context by Replay. Begin has to come before any drawing, and
 * calling it again starts a fresh picture.
 */
#include "schema/ui/RasterDrawContext.h"
#include "tests/support/RecordingDrawContext.h"

#include <gtest/gtest.h>

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

class RasterTest : public ::testing::Test
{
protected:
    // Begin leaves the buffer white, which the dots in the expected rows depend on. The clip
    // rectangle covers the whole buffer.
    void SetUp() override { m_dc.Begin(m_buffer, 20, 12, CRect{0, 0, 20, 12}); }
    // The row as characters: '.' white, 'r' red, 'b' blue, '?' anything else.
    std::string Row(int y) const
    {
        std::string s;
        for (int x = 0; x < 20; ++x) {
            const Rgb c = m_dc.PixelAt(x, y);
            s += c == kWhite ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
        }
        return s;
    }

    // Declared before m_dc and so destroyed after it: the context draws into this memory.
    std::vector<uint8_t> m_buffer;
    CRasterDrawContext m_dc;
};

TEST_F(RasterTest, LinesLeaveOutTheirEndPixelAndDottedPensSkipEveryOther)
{
    m_dc.SetPen(kRed);
    // From x 2 to 8 paints 2 to 7. The next line runs the other way and paints 8 down to 3, so it
    // is the end point that is left out, not the right-hand one.
    m_dc.DrawLine({2, 1}, {8, 1});
    m_dc.DrawLine({8, 2}, {2, 2});
    m_dc.DrawLine({1, 3}, {1, 6});
    m_dc.SetPen(kBlue, PenStyle::dotted);
    // Of x 2 to 11 the dots take 2, 4, 6, 8 and 10, counted from the start of the line.
    m_dc.DrawLine({2, 8}, {12, 8});
    EXPECT_EQ(Row(1), "..rrrrrr............");
    EXPECT_EQ(Row(2), "...rrrrrr...........");
    EXPECT_EQ(Row(3), ".r..................");
    EXPECT_EQ(Row(5), ".r..................");
    EXPECT_EQ(Row(6), "....................");
    EXPECT_EQ(Row(8), "..b.b.b.b.b.........");
    // Far outside the buffer nothing is drawn and nothing overflows.
    m_dc.SetPen(kRed);
    // The line is 4,000,000,000 long, more than a 32-bit int can hold, so clipping must not
    // compute the length in one. The visible part fills row 5.
    m_dc.DrawLine({-2000000000, 5}, {2000000000, 5});
    // Stays left of x 0 all the way down, so it must leave no pixel.
    m_dc.DrawLine({-50, -50}, {-10, 400});
    EXPECT_EQ(Row(5), "rrrrrrrrrrrrrrrrrrrr");
}

TEST_F(RasterTest, RectanglesPolygonsAndHotSpots)
{
    m_dc.SetPen(kRed);
    m_dc.SetBrush(kBlue);
    // Right and bottom are exclusive: columns 1 to 5 and rows 1 to 3 are covered, with the pen on
    // the border and the brush inside.
    m_dc.DrawRectangle(CRect{1, 1, 6, 4});
    EXPECT_EQ(Row(1), ".rrrrr..............");
    EXPECT_EQ(Row(2), ".rbbbr..............");
    EXPECT_EQ(Row(3), ".rrrrr..............");

    m_dc.SetBrush(kBlue, BrushStyle::none);
    // The polygon paints both its corner columns, 10 and 16, where a rectangle with the same
    // numbers would stop at 15.
    m_dc.DrawPolygon({{10, 1}, {16, 1}, {16, 4}, {10, 4}});
    EXPECT_EQ(Row(2).substr(10), "r.....r...");

    const Rgb fill = kBlue;
    // Covers columns 2 to 6 and rows 6 to 10 with the corners left off, so the top row has three
    // pixels instead of five.
    m_dc.DrawHotSpot({2, 6}, 4, kRed, &fill);
    EXPECT_EQ(Row(6), "...rrr..............");
    EXPECT_EQ(Row(7), "..rbbbr.............");
    EXPECT_EQ(Row(10), "...rrr..............");
    // With 2 the mark is again five pixels wide, but its top corners are present. Without a fill
    // colour the inside keeps the white below it.
    m_dc.DrawHotSpot({10, 6}, 2, kRed, nullptr);
    EXPECT_EQ(Row(6).substr(10), "rrrrr.....");
    EXPECT_EQ(Row(7).substr(10), "r...r.....");
}

// The one-pass selection frame puts down the pixels the white line and the dotted black line
// would, also where the frame leaves the buffer.
TEST_F(RasterTest, SelectionFrameMatchesItsLinesAndClips)
{
    // One frame inside the buffer, one crossing the left and right edges and one crossing the top.
    for (const CRect frame : {CRect{1, 1, 9, 6}, CRect{-3, 4, 25, 11}, CRect{12, -2, 19, 3}}) {
        std::vector<uint8_t> slowBuffer;
        CRasterDrawContext slow;
        slow.Begin(slowBuffer, 20, 12, CRect{0, 0, 20, 12});
        // The red ground differs from both frame colours, so a missing or stray pixel shows up.
        slow.SetBrush(kRed);
        slow.SetPen(kRed);
        slow.DrawRectangle(CRect{0, 0, 20, 12});
        slow.SetBrush(kRed, BrushStyle::none);
        slow.SetPen(kWhite);
        slow.DrawRectangle(frame);
        // The dots cover every other pixel of the white outline, and white stays visible in the
        // gaps.
        slow.SetPen(Rgb{0, 0, 0}, PenStyle::dotted);
        slow.DrawRectangle(frame);

        m_dc.Begin(m_buffer, 20, 12, CRect{0, 0, 20, 12});
        m_dc.SetBrush(kRed);
        m_dc.SetPen(kRed);
        m_dc.DrawRectangle(CRect{0, 0, 20, 12});
        ASSERT_TRUE(m_dc.DrawFocusFrame(frame));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(m_dc.PixelAt(x, y), slow.PixelAt(x, y)) << x << "," << y;
    }
    // Dots on the red fill: black and white alternate along the top edge.
    m_dc.Begin(m_buffer, 20, 12, CRect{0, 0, 20, 12});
    m_dc.SetBrush(kRed);
    m_dc.SetPen(kRed);
    m_dc.DrawRectangle(CRect{0, 0, 20, 12});
    m_dc.DrawFocusFrame(CRect{2, 2, 8, 6});
    EXPECT_EQ(m_dc.PixelAt(2, 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(m_dc.PixelAt(3, 2), kWhite);
    EXPECT_EQ(m_dc.PixelAt(4, 2), (Rgb{0, 0, 0}));
    // Inside the frame, where the ground must be left alone.
    EXPECT_EQ(m_dc.PixelAt(4, 4), kRed);
}

TEST_F(RasterTest, PicturesBlitTheirInkOnlyAndClipAtTheEdges)
{
    int renders = 0;
    m_dc.SetSpriteRenderer([&](int, bool mirrored, int w, int h, IDrawAccelerator::PaintPicture) {
        // Counts real renderings, to tell them from pictures served out of the cache.
        ++renders;
        CRasterDrawContext::Sprite s;
        s.width = w;
        s.height = h;
        s.rgb.assign(static_cast<size_t>(w * h * 3), 0);
        s.opaque.assign(static_cast<size_t>(w * h), 0);
        for (int x = 0; x < w; ++x) { // a red bar along the top, on the mirrored side a blue one
            // Only the top row is filled, where the pixel index equals x. Colours take three bytes
            // each, red first and blue third.
            const size_t i = static_cast<size_t>(x);
            // All w pixels get a colour but only the first two are opaque. The others must not
            // reach the buffer.
            s.opaque[i] = x < 2;
            s.rgb[i * 3] = mirrored ? 0 : 255;
            s.rgb[i * 3 + 2] = mirrored ? 255 : 0;
        }
        return s;
    });
    m_dc.SetPen(kBlue);
    m_dc.DrawLine({0, 0}, {20, 0});
    m_dc.DrawCachedPicture(1, false, CRect{3, 0, 7, 4}, nullptr);
    // Cut off at the right edge after columns 18 and 19, which are just the two opaque ones.
    m_dc.DrawCachedPicture(1, false, CRect{18, 1, 22, 5}, nullptr);
    // The bar falls on x -1 and 0, so one blue pixel remains. The renderer already did the
    // mirroring; a second flip while blitting would move the bar to x 1 and 2.
    m_dc.DrawCachedPicture(1, true, CRect{-1, 2, 3, 6}, nullptr);
    m_dc.DrawCachedPicture(1, false, CRect{3, 0, 7, 4}, nullptr);
    EXPECT_EQ(Row(0), "bbbrrbbbbbbbbbbbbbbb");
    EXPECT_EQ(Row(1), "..................rr");
    EXPECT_EQ(Row(2), "b...................");
    // One rendering for the plain picture, drawn three times, and one for the mirrored.
    EXPECT_EQ(renders, 2);
}

TEST_F(RasterTest, TextAndCurvesAreReplayedInOrderWithTheirState)
{
    m_dc.SetPen(kRed);
    m_dc.SetBrush(kBlue, BrushStyle::solid);
    m_dc.DrawEllipse(CRect{0, 0, 4, 4});
    m_dc.SetFont("MS Sans Serif", 11, true);
    m_dc.SetTextColour(kBlue);
    m_dc.DrawText("x", CRect{1, 1, 10, 10}, TextAlign::right);
    // Lies wholly outside the 20 by 12 buffer and is missing from the replay.
    m_dc.DrawText("out of sight", CRect{100, 100, 120, 120}, TextAlign::left);
    RecordingDrawContext target;
    m_dc.Replay(target);
    // Pen and brush are sent again ahead of the text although they did not change: each replayed
    // command brings its own state.
    EXPECT_EQ(target.Lines(),
              (std::vector<std::string>{"SetPen 255,0,0 solid 1", "SetBrush 0,0,255 solid",
                                        "DrawEllipse [0,0,4,4]", "SetPen 255,0,0 solid 1",
                                        "SetBrush 0,0,255 solid", "SetFont \"MS Sans Serif\" 11 bold",
                                        "SetTextColour 0,0,255", "DrawText \"x\" [1,1,10,10] right"}));
    EXPECT_EQ(Row(1), "....................");
}

} // namespace

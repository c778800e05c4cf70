#include "platform/SvgDrawContext.h"

#include <gtest/gtest.h>

// The drawing calls come out as the SVG elements that cover the same pixels as on screen:
// outlines through the centres of the edge pixels, colours, dotted pens, no fill for a hollow
// brush, and the extent of everything drawn.
TEST(SvgDrawContext, ShapesBecomeElementsOnThePixelGrid)
{
    CSvgDrawContext svg;
    svg.SetPen(Rgb{255, 0, 0});
    svg.DrawLine(CPoint{1, 2}, CPoint{9, 2});
    svg.SetPen(Rgb{0, 0, 0}, PenStyle::dotted);
    svg.SetBrush(Rgb{0, 0, 0}, BrushStyle::none);
    svg.DrawRectangle(CRect{10, 10, 20, 30});
    svg.SetPen(Rgb{0, 0, 255}, PenStyle::solid, 2);
    svg.SetBrush(Rgb{0, 255, 0});
    svg.DrawPolygon({{0, 0}, {0, 40}, {39, 20}});
    svg.DrawRoundedRectangle(CRect{0, 0, 5, 5}, 4);
    const std::string doc = svg.Document(CRect{-2, -2, 50, 50}, 2);
    for (const char* element : {
             "<line x1=\"1\" y1=\"2\" x2=\"9\" y2=\"2\" stroke=\"#ff0000\"/>",
             "<rect x=\"10\" y=\"10\" width=\"9\" height=\"19\" fill=\"none\" stroke=\"#000000\" "
             "stroke-dasharray=\"1,1\"/>",
             "<polygon points=\"0,0 0,40 39,20\" fill=\"#00ff00\" stroke=\"#0000ff\" stroke-width=\"2\"/>",
             "rx=\"2\"",
             "viewBox=\"-2 -2 52 52\" width=\"104\" height=\"104\"",
             "<g transform=\"translate(0.5,0.5)\">",
         })
        EXPECT_NE(doc.find(element), std::string::npos) << element << "\n" << doc;
    EXPECT_EQ(svg.DrawnExtent(), (CRect{0, 0, 40, 41}));
}

// Arcs run counter-clockwise from their start angle as on screen: -90 to 90 is the right half
// (the AND gate's nose); a full turn is an ellipse; a solid brush fills the pie without a stroke.
TEST(SvgDrawContext, ArcsTurnCounterClockwiseAndFillTheirPie)
{
    CSvgDrawContext svg;
    svg.SetBrush(Rgb{}, BrushStyle::none);
    svg.DrawEllipticArc(CRect{0, 0, 41, 41}, -90.0, 90.0);
    std::string doc = svg.Document(CRect{0, 0, 41, 41});
    EXPECT_NE(doc.find("<path d=\"M20,40 A20,20 0 0 0 20,0\" fill=\"none\""), std::string::npos) << doc;

    CSvgDrawContext turn;
    turn.DrawEllipticArc(CRect{0, 0, 11, 21}, 30.0, 390.0);
    doc = turn.Document(CRect{0, 0, 30, 30});
    EXPECT_NE(doc.find("<ellipse cx=\"5\" cy=\"10\" rx=\"5\" ry=\"10\""), std::string::npos) << doc;

    CSvgDrawContext pie;
    pie.SetBrush(Rgb{1, 2, 3});
    pie.DrawEllipticArc(CRect{0, 0, 41, 41}, 0.0, 270.0);
    doc = pie.Document(CRect{0, 0, 41, 41});
    EXPECT_NE(doc.find("<path d=\"M20,20 L40,20 A20,20 0 1 0 20,40 Z\" fill=\"#010203\" stroke=\"none\"/>"),
              std::string::npos)
        << doc;
}

// Texts are Windows-1252 bytes: they come out as UTF-8 with the markup characters escaped, placed
// by their alignment at the middle of their rectangle.
TEST(SvgDrawContext, TextIsConvertedEscapedAndAligned)
{
    CSvgDrawContext svg;
    svg.SetFont("MS Sans Serif", 11, true);
    svg.SetTextColour(Rgb{0, 0, 255});
    svg.DrawText("a<b & 20\xB0"
                 "C \x80",
                 CRect{0, 0, 100, 20}, TextAlign::right);
    svg.SetFont("Courier New", 8);
    svg.DrawText("x", CRect{10, 10, 30, 21}, TextAlign::center);
    const std::string doc = svg.Document(CRect{0, 0, 100, 30});
    EXPECT_NE(doc.find("<text x=\"100\" y=\"10\" font-family=\"sans-serif\" font-size=\"11\" "
                       "font-weight=\"bold\" text-anchor=\"end\""),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find(">a&lt;b &amp; 20\xC2\xB0"
                       "C \xE2\x82\xAC</text>"),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find("<text x=\"20\" y=\"15.5\" font-family=\"monospace\" font-size=\"8\""),
              std::string::npos)
        << doc;
    EXPECT_GT(svg.DrawnExtent().Width(), 0);
}

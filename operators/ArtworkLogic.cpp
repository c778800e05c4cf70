#include "schema/ArtworkBlock.h"
#include "operators/ArtworkDrawing.h"

#include <algorithm>

namespace {

// Diameter of the negation bubble at the output.
int BubbleSize(int w)
{
    return std::max(4, w * 3 / 20);
}

void Bubble(ArtPainter& p, int x, int size)
{
    const int h = p.H();
    p.Ellipse(x, h / 2 - size / 2, x + size, h / 2 - size / 2 + size);
}

// The AND shape: straight back and sides, a half ellipse in front, width w from x = 0.
void AndShape(ArtPainter& p, int w)
{
    const int h = p.H();
    p.Polyline({{w / 2, 0}, {0, 0}, {0, h - 1}, {w / 2, h - 1}});
    p.Arc(0, 0, w, h, -90.0, 90.0);
}

// How far the curved back of the OR shape bows in; OR and NOR lengthen their input stubs to
// meet it, most in the middle of the side.
int BackDepth(int w)
{
    return std::max(2, w / 8);
}

void OrBack(ArtPainter& p, int x0)
{
    const int h = p.H();
    const int d = BackDepth(p.W());
    p.Polyline(QuadraticCurve({x0, 0}, {x0 + 2 * d, h / 2}, {x0, h - 1}, 8));
}

// The OR shape from x0 to x0 + w: a curved back and two curves meeting in a point.
void OrShape(ArtPainter& p, int x0, int w)
{
    const int h = p.H();
    const CPoint tip{x0 + w - 1, h / 2};
    OrBack(p, x0);
    p.Polyline(QuadraticCurve({x0, 0}, {x0 + w * 3 / 5, 0}, tip, 10));
    p.Polyline(QuadraticCurve({x0, h - 1}, {x0 + w * 3 / 5, h - 1}, tip, 10));
}

// Gap between the extra back curve of XOR/XNOR and the OR shape.
int XorGap(int w)
{
    return std::max(2, w / 10);
}

} // namespace

void DrawANDGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    AndShape(p, p.W());
}

void DrawNANDGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int b = BubbleSize(p.W());
    AndShape(p, p.W() - b);
    Bubble(p, p.W() - b, b);
}

void DrawORGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    OrShape(p, 0, p.W());
}

void DrawNORGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int b = BubbleSize(p.W());
    OrShape(p, 0, p.W() - b);
    Bubble(p, p.W() - b, b);
}

void DrawXORGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int g = XorGap(p.W());
    OrBack(p, 0);
    OrShape(p, g, p.W() - g);
}

void DrawXNORGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int g = XorGap(p.W());
    const int b = BubbleSize(p.W());
    OrBack(p, 0);
    OrShape(p, g, p.W() - g - b);
    Bubble(p, p.W() - b, b);
}

void DrawNOTGateArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    const int b = BubbleSize(w);
    const int inset = std::max(1, h / 10);
    p.Polygon({{0, inset}, {0, h - 1 - inset}, {w - b - 1, h / 2}});
    Bubble(p, w - b, b);
}

void DrawRSFlipFlopArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Polygon({{0, 0}, {0, h - 1}, {w - 1, h / 2}});
    // The set and reset inputs stand at a quarter and three quarters of the side; the box sits
    // between them where the triangle is still wide enough for it.
    const int lh = std::max(kArtLabelHeight, h / 4);
    p.Dc().SetFont(kArtLabelFace, lh);
    const int line = lh + 2;
    p.Text("S", 2, h / 4 - line / 2, w / 4, h / 4 - line / 2 + line, TextAlign::left);
    p.Text("R", 2, 3 * h / 4 - line / 2, w / 4, 3 * h / 4 - line / 2 + line, TextAlign::left);
    const int boxTop = h / 2 - line / 2;
    p.Rectangle(w * 3 / 10, boxTop, w * 2 / 3, boxTop + line);
    p.Text("FF", w * 3 / 10, boxTop, w * 2 / 3, boxTop + line, TextAlign::center);
}

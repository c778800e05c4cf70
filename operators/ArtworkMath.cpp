/*
 * Draws the symbols of the arithmetic operators into a DrawContext. Each entry function wraps the
 * body rectangle in an ArtPainter, which also receives the mirrored flag, draws the outline, then
 * adds lines or text on top. The triangular symbols take their position from SymbolCentre and
 * their scale from the shorter side of the body, so they stay in proportion; the absolute value
 * art uses a rectangle and places its text around the middle instead.
 */
#include "schema/ArtworkBlock.h"
#include "operators/ArtworkDrawing.h"

#include <algorithm>

namespace {

void Triangle(ArtPainter& p)
{
    p.Polygon({{0, 0}, {0, p.H() - 1}, {p.W() - 1, p.H() / 2}});
}

// Symbols sit a little left of the triangle's middle, where it is widest.
CPoint SymbolCentre(ArtPainter& p)
{
    // For a body 40 by 40 this gives (15, 20); at that x the triangle still spans about five
    // eighths of its height.
    return CPoint{p.W() * 3 / 8, p.H() / 2};
}

int SymbolSize(ArtPainter& p)
{
    // A quarter of the shorter side, but at least 4, so that the halved arm length never falls
    // below 2.
    return std::max(4, std::min(p.W(), p.H()) / 4);
}

void SymbolText(ArtPainter& p, const std::string& text, int width)
{
    const CPoint c = SymbolCentre(p);
    const int lh = std::max(kArtLabelHeight, std::min(p.W(), p.H()) / 4);
    p.Dc().SetFont("MS Sans Serif", lh);
    p.Text(text, c.x - width / 2, c.y - lh / 2, c.x - width / 2 + width, c.y - lh / 2 + lh,
           TextAlign::center);
}

// A base text with a smaller raised exponent after it, read left to right also when mirrored.
void RaisedText(ArtPainter& p, const std::string& base, const std::string& exponent)
{
    const CPoint c = SymbolCentre(p);
    // The exponent is smaller than the base but still at the label size, so both read at 100 %.
    const int lh = std::max(kArtLabelHeight + 3, std::min(p.W(), p.H()) / 4);
    const int sh = std::max(kArtLabelHeight, lh * 2 / 3);
    // SpanLeft turns the span of two lh-wide cells into a left edge, from which both cells are
    // then laid out rightwards: base first, exponent second.
    const int left = p.SpanLeft(c.x - lh, c.x + lh);
    p.Dc().SetFont("MS Sans Serif", lh);
    p.TextAsPlaced(base, left, c.y - lh / 2, left + lh, c.y - lh / 2 + lh, TextAlign::right);
    p.Dc().SetFont("Small Fonts", sh);
    // The exponent's cell is centred on the top edge of the base's cell, so about half of it rises
    // above the base.
    p.TextAsPlaced(exponent, left + lh, c.y - lh / 2 - sh / 2, left + 2 * lh, c.y - lh / 2 - sh / 2 + sh,
                   TextAlign::left);
}

} // namespace

void DrawAdditionArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    const CPoint c = SymbolCentre(p);
    const int s = SymbolSize(p) / 2;
    p.Line(c.x - s, c.y, c.x + s, c.y);
    p.Line(c.x, c.y - s, c.x, c.y + s);
}

void DrawSubtractionArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    const CPoint c = SymbolCentre(p);
    const int s = SymbolSize(p) / 2;
    p.Line(c.x - s, c.y, c.x + s, c.y);
}

void DrawMultiplicationArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    const CPoint c = SymbolCentre(p);
    // Two fifths instead of half, because diagonals are longer than their offsets: size 10 gives
    // offsets of 4 and an arm of about 5.7, close to the 5 of the plus sign.
    const int s = SymbolSize(p) * 2 / 5;
    p.Line(c.x - s, c.y - s, c.x + s, c.y + s);
    p.Line(c.x - s, c.y + s, c.x + s, c.y - s);
}

void DrawDivisionArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    const CPoint c = SymbolCentre(p);
    const int s = SymbolSize(p) / 2;
    p.Line(c.x - s, c.y, c.x + s, c.y);
    // Both dots use boxes of 3 by 3. With s = 5 they run from c.y - 5 to c.y - 2 and from c.y + 3
    // to c.y + 6.
    p.Ellipse(c.x - 1, c.y - s, c.x + 2, c.y - s + 3);
    p.Ellipse(c.x - 1, c.y + s - 2, c.x + 2, c.y + s + 1);
}

void DrawPowerArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    RaisedText(p, "x", "y");
}

void DrawExponentialArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    RaisedText(p, "e", "x");
}

void DrawNaturalLogArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Triangle(p);
    SymbolText(p, "ln", p.W() / 2);
}

void DrawAbsoluteValueArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    const int lh = std::max(kArtLabelHeight, h / 4);
    p.Dc().SetFont("MS Sans Serif", lh);
    p.Text("x", w / 4, h / 2 - lh / 2, w - w / 4, h / 2 - lh / 2 + lh, TextAlign::center);
    // The bars are drawn as lines so that they stand the same in every font.
    p.Line(w / 3, h / 2 - lh / 2 - 1, w / 3, h / 2 - lh / 2 + lh + 1);
    // Counted from the right edge, so the bars stand symmetrically: width 60 puts them at 20 and
    // 39.
    p.Line(w - 1 - w / 3, h / 2 - lh / 2 - 1, w - 1 - w / 3, h / 2 - lh / 2 + lh + 1);
}

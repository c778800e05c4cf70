/*
 * Draws the pictures of the signal-conditioning operators in body pixels. Five of them put a trace
 * or a formula under a labelled box, two are triangles with a symbol, and the characterizer has a
 * plain frame with no text. Fractions such as w / 3 grow with the body, while margins such as h -
 * 6 stay fixed.
 */
#include "operators/ArtworkDrawing.h"

void DrawUnitConversionArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawLabelledBox(p, "UNIT");
    const int lh = ArtLabelHeight(p);
    // No font is set here: the text relies on the one DrawLabelledBox selected, so that call has
    // to come first.
    p.Text("kx+b", 1, p.H() / 2, p.W() - 1, p.H() / 2 + lh, TextAlign::center);
}

void DrawCharacterizerArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    // Axes and a curve of straight pieces.
    p.Line(4, h - 5, w - 4, h - 5);
    p.Line(5, 4, 5, h - 4);
    p.Polyline({{5, h - 7}, {w / 3, h - 10}, {w / 2, h / 2}, {2 * w / 3, h / 3}, {w - 6, h / 4}});
    // Marks the three inner points of the curve, so these coordinates must change together with
    // the polyline above.
    for (const CPoint& c : {CPoint{w / 3, h - 10}, CPoint{w / 2, h / 2}, CPoint{2 * w / 3, h / 3}})
        p.Rectangle(c.x - 1, c.y - 1, c.x + 2, c.y + 2);
}

void DrawMovingAverageArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawLabelledBox(p, "AVG");
    const int w = p.W();
    const int h = p.H();
    // A jagged signal and its smooth mean.
    p.Polyline({{4, h - 10},
                {w / 5, h - 16},
                {2 * w / 5, h - 6},
                {3 * w / 5, h - 15},
                {4 * w / 5, h - 7},
                {w - 5, h - 12}});
    // The six points lie 10, 16, 6, 15, 7 and 12 above the bottom; their mean is 66 / 6 = 11, the
    // height of this line.
    p.Line(4, h - 11, w - 5, h - 11);
}

void DrawTrackHoldArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawLabelledBox(p, "T/H");
    const int w = p.W();
    const int h = p.H();
    // A signal followed, then held level.
    p.Polyline({{4, h - 8}, {w / 4, h - 14}, {w / 2, h / 2 + 1}, {w - 5, h / 2 + 1}});
}

void DrawLimiterArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawLabelledBox(p, "LIM");
    const int w = p.W();
    const int h = p.H();
    // The saturation curve: flat, rising, flat.
    p.Polyline({{4, h - 6}, {w / 3, h - 6}, {2 * w / 3, h / 2 + 1}, {w - 5, h / 2 + 1}});
}

void DrawRateLimitArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawLabelledBox(p, "RATE");
    const int w = p.W();
    const int h = p.H();
    // A step met by a limited ramp.
    p.Polyline({{4, h - 6}, {w / 4, h - 6}, {2 * w / 3, h / 2 + 1}, {w - 5, h / 2 + 1}});
    // The step rises from the ramp's foot to its final level, rows 34 to 21 for h = 40.
    p.Polyline({{w / 4, h - 6}, {w / 4, h / 2 + 1}});
}

void DrawBiasArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawTriangleSymbol(p, "+b");
}

void DrawGainArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawTriangleSymbol(p, "K");
}

/*
 * Draws the pictures of the comparator, alarm, threshold and event-log operators, and holds three
 * helpers that the conditioning art calls too. Each picture lays an ArtPainter over the body and
 * works in body pixels, from (0, 0) to W() and H(). The six relations are one triangle with a
 * different symbol; the other three pictures begin with a labelled box and draw a trace below the
 * label.
 */
#include "operators/ArtworkDrawing.h"

#include <algorithm>

int ArtLabelHeight(ArtPainter& p)
{
    // The quarter takes over from 44 pixels up: a body 40 high gives 10, one 80 high gives 20.
    return std::max(10, p.H() / 4);
}

void DrawTriangleSymbol(ArtPainter& p, const char* symbol)
{
    const int w = p.W();
    const int h = p.H();
    p.Polygon({{0, 0}, {0, h - 1}, {w - 1, h / 2}});
    const int lh = std::max(12, h / 3);
    p.Dc().SetFont("MS Sans Serif", lh, true);
    // The span from 1 to w * 3 / 4 keeps the symbol off the narrow apex; for w = 40 the text box
    // is 29 wide.
    const int left = p.SpanLeft(1, w * 3 / 4);
    p.TextAsPlaced(symbol, left, h / 2 - lh / 2, left + w * 3 / 4 - 1, h / 2 - lh / 2 + lh,
                   TextAlign::center);
}

void DrawLabelledBox(ArtPainter& p, const char* label)
{
    p.Rectangle(0, 0, p.W(), p.H());
    const int lh = ArtLabelHeight(p);
    p.Dc().SetFont("MS Sans Serif", lh, true);
    p.Text(label, 1, 2, p.W() - 1, 2 + lh, TextAlign::center);
}

namespace {
void ComparatorArt(DrawContext& dc, const CRect& body, bool mirrored, const char* relation)
{
    ArtPainter p(dc, body, mirrored);
    DrawTriangleSymbol(p, relation);
}
} // namespace

void DrawHighLowAlarmArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    DrawLabelledBox(p, "H/L");
    // The band between the two alarm levels, and a signal leaving it.
    const int top = h / 2;
    const int bottom = h - 5;
    p.Line(3, top, w - 4, top);
    p.Line(3, bottom, w - 4, bottom);
    // With h = 40 the levels are rows 20 and 35; the trace starts and ends at 27, peaks at 17 and
    // dips to 37, so it crosses both.
    p.Polyline({{4, (top + bottom) / 2},
                {w / 3, (top + bottom) / 2 + 2},
                {w / 2, top - 3},
                {2 * w / 3, bottom + 2},
                {w - 5, (top + bottom) / 2}});
}

void DrawThresholdArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    DrawLabelledBox(p, "THR");
    // The hysteresis loop: rises at the high threshold, falls at the low one.
    const int x0 = w / 6;
    const int lo = w * 2 / 5;
    const int hi = w * 3 / 5;
    const int x1 = w - 1 - w / 6;
    const int yLow = h - 6;
    const int yHigh = h / 2 + 1;
    p.Polyline({{x0, yLow}, {hi, yLow}, {hi, yHigh}, {x1, yHigh}});
    // Starts at the corner where the first line reached yHigh and ends on its lower run, which
    // closes the loop. With w = 60 the rise is at x = 36 and the fall at 24.
    p.Polyline({{hi, yHigh}, {lo, yHigh}, {lo, yLow}});
}

void DrawCompEqualArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ComparatorArt(dc, body, mirrored, "=");
}

void DrawCompNotEqualArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ComparatorArt(dc, body, mirrored, "<>");
}

void DrawCompGreaterArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ComparatorArt(dc, body, mirrored, ">");
}

void DrawCompGEQArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ComparatorArt(dc, body, mirrored, ">=");
}

void DrawCompLessArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ComparatorArt(dc, body, mirrored, "<");
}

void DrawCompLEQArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ComparatorArt(dc, body, mirrored, "<=");
}

void DrawEventLogTriggerArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    DrawLabelledBox(p, "LOG");
    // The rising edge that records the event.
    const int y0 = h - 6;
    const int y1 = h / 2 + 1;
    p.Polyline({{w / 6, y0}, {w / 2, y0}, {w / 2, y1}, {w - 1 - w / 6, y1}});
    // The arrow's tip stays one pixel below the top of the edge: row 22 under 21 for h = 40.
    p.Polyline({{w / 2 - 3, y1 + 5}, {w / 2, y1 + 1}, {w / 2 + 3, y1 + 5}});
}

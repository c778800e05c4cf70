#include "res/ArtworkDrawing.h"

#include <algorithm>

namespace {

// Labels are at least 10 pixels high at the table's body sizes.
int LabelHeight(ArtPainter& p)
{
    return std::max(10, p.H() / 4);
}

// A comparator: the triangle with its relation written across the widest part. The relation is
// text, so it reads the same way when the operator is mirrored.
void ComparatorArt(DrawContext& dc, const CRect& body, bool mirrored, const char* relation)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Polygon({{0, 0}, {0, h - 1}, {w - 1, h / 2}});
    const int lh = std::max(12, h / 3);
    p.Dc().SetFont("MS Sans Serif", lh, true);
    const int left = p.SpanLeft(1, w * 3 / 4);
    p.TextAsPlaced(relation, left, h / 2 - lh / 2, left + w * 3 / 4 - 1, h / 2 - lh / 2 + lh,
                   TextAlign::center);
}

} // namespace

void DrawHighLowAlarmArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    const int lh = LabelHeight(p);
    p.Dc().SetFont("MS Sans Serif", lh, true);
    p.Text("H/L", 1, 2, w - 1, 2 + lh, TextAlign::center);
    // The band between the two alarm levels, and a signal leaving it.
    const int top = h / 2;
    const int bottom = h - 5;
    p.Line(3, top, w - 4, top);
    p.Line(3, bottom, w - 4, bottom);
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
    p.Rectangle(0, 0, w, h);
    const int lh = LabelHeight(p);
    p.Dc().SetFont("MS Sans Serif", lh, true);
    p.Text("THR", 1, 2, w - 1, 2 + lh, TextAlign::center);
    // The hysteresis loop: rises at the high threshold, falls at the low one.
    const int x0 = w / 6;
    const int lo = w * 2 / 5;
    const int hi = w * 3 / 5;
    const int x1 = w - 1 - w / 6;
    const int yLow = h - 6;
    const int yHigh = h / 2 + 1;
    p.Polyline({{x0, yLow}, {hi, yLow}, {hi, yHigh}, {x1, yHigh}});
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
    p.Rectangle(0, 0, w, h);
    const int lh = LabelHeight(p);
    p.Dc().SetFont("MS Sans Serif", lh, true);
    p.Text("LOG", 1, 2, w - 1, 2 + lh, TextAlign::center);
    // The rising edge that records the event.
    const int y0 = h - 6;
    const int y1 = h / 2 + 1;
    p.Polyline({{w / 6, y0}, {w / 2, y0}, {w / 2, y1}, {w - 1 - w / 6, y1}});
    p.Polyline({{w / 2 - 3, y1 + 5}, {w / 2, y1 + 1}, {w / 2 + 3, y1 + 5}});
}

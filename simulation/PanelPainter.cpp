/*
 * Draws the panel widgets and backgrounds through the device context it is given, with the origin
 * at the top left of the widget or panel. Positions and lit segments come from PanelGeometry and
 * RearPanelLayout; the painters add colours, borders and drawing order. Later shapes cover earlier
 * ones, so backgrounds go first. The small helpers leave their own pen and brush selected in the
 * context, so a painter selects its own again after calling one.
 */
#include "simulation/PanelPainter.h"

#include "platform/DrawContext.h"

#include <algorithm>

namespace PanelPainter {
using namespace PanelGeometry;

namespace {
// Right and bottom are exclusive, so the lines run along right - 1 and bottom - 1. A dark first
// colour with a light second one looks sunken; the reverse looks raised.
void Edge(DrawContext& dc, const CRect& r, Rgb topLeft, Rgb bottomRight)
{
    dc.SetPen(topLeft);
    dc.DrawLine({r.left, r.bottom - 1}, {r.left, r.top});
    dc.DrawLine({r.left, r.top}, {r.right - 1, r.top});
    dc.SetPen(bottomRight);
    dc.DrawLine({r.right - 1, r.top}, {r.right - 1, r.bottom - 1});
    dc.DrawLine({r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1});
}

void Frame(DrawContext& dc, const CRect& r, Rgb colour)
{
    dc.SetPen(colour);
    // Without a brush the rectangle keeps whatever is already painted inside it, which lets frames
    // be nested.
    dc.SetBrush(colour, BrushStyle::none);
    dc.DrawRectangle(r);
}

void Fill(DrawContext& dc, const CRect& r, Rgb colour)
{
    // The pen is off, so the brush alone colours the area and no outline is added.
    dc.SetPen(colour, PenStyle::none);
    dc.SetBrush(colour);
    dc.DrawRectangle(r);
}

// A negative amount shrinks the rectangle, which is how nested borders step inwards.
CRect Inflate(const CRect& r, int by)
{
    return CRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Given the first and last rectangle of a row, this also spans those lying between them.
CRect Union(const CRect& a, const CRect& b)
{
    return CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}
} // namespace

void PaintSevenSegment(DrawContext& dc, int w, int h, const CSevenSegmentState& state, Rgb colour)
{
    Fill(dc, CRect{0, 0, w, h}, kBlackColour);
    // The background is painted before this test, so disabling a digit erases what it showed.
    if (!state.Enabled())
        return;
    dc.SetPen(colour);
    dc.SetBrush(colour);
    const uint8_t lit = state.LitSegments();
    for (int s = 0; s < kSegmentCount; ++s) {
        if (lit & (1u << s))
            dc.DrawPolygon(SegmentPolygon(static_cast<Segment>(s), w, h));
    }
    // The point is independent of the code, so it can be lit while no segment is. It reuses the
    // brush set above, with the pen off to keep the rectangle from gaining an outline.
    if (state.Point()) {
        dc.SetPen(colour, PenStyle::none);
        dc.DrawRectangle(DecimalPointRect(w, h));
    }
}

void PaintBargraph(DrawContext& dc, int w, int h, const std::array<uint8_t, 6>& pattern, int minimum,
                   int maximum, int step, int fillPercent, Rgb colour)
{
    CRect r{0, 0, w, h};
    Edge(dc, r, kButtonShadow, kButtonHighlight);
    // The edge takes the outermost pixel and these frames the next three, which is why the cells
    // start 4 pixels in.
    for (int i = 1; i <= 3; ++i)
        Frame(dc, Inflate(r, -i), kBlackColour);
    const CRect inner = Inflate(r, -4);
    // An empty or reversed range counts as 1, so the divisions by it stay valid.
    const int range = maximum > minimum ? maximum - minimum : 1;
    // Multiplying first keeps the precision: an inner height of 240, a step of 10 and a range of
    // 100 give 240 * 10 / 100 = 24 pixels, where 10 / 100 alone would be 0.
    const int cellHeight = step > 0 ? inner.Height() * step / range : 0;
    // Covers a step of zero or less and cells that round down to nothing. Leaving here also keeps
    // a zero step away from the division below.
    if (cellHeight <= 0) {
        Fill(dc, inner, kBlackColour);
        return;
    }
    const int cells = range / step;
    for (int k = 0; k < cells; ++k) {
        const int bottom = inner.bottom - k * cellHeight;
        const CRect cell{inner.left, bottom - cellHeight, inner.right, bottom};
        if (BargraphSegmentLit(pattern, k)) {
            // The lit part sits at the cell's bottom and the rest stays black as a gap: 24 pixels
            // at 75 percent give 18 coloured and 6 black.
            const int lit = cellHeight * fillPercent / 100;
            Fill(dc, CRect{cell.left, cell.top, cell.right, cell.bottom - lit}, kBlackColour);
            Fill(dc, CRect{cell.left, cell.bottom - lit, cell.right, cell.bottom}, colour);
        } else {
            Fill(dc, cell, kBlackColour);
        }
    }
}

void PaintKey(DrawContext& dc, int w, int h, KeyKind kind, const std::string& caption, bool pressed)
{
    const CRect r{0, 0, w, h};
    Fill(dc, r, kButtonFace);
    if (pressed) {
        Edge(dc, r, kBlackColour, kButtonHighlight);
        Edge(dc, Inflate(r, -1), kButtonShadow, kButtonFace);
    } else {
        Edge(dc, r, kButtonHighlight, kBlackColour);
        Edge(dc, Inflate(r, -1), kButtonFace, kButtonShadow);
    }
    const int shift = pressed ? 2 : 0;
    if (kind == KeyKind::caption) {
        dc.SetFont("Courier New", 11, true);
        dc.SetTextColour(kBlackColour);
        // Both sides of the rectangle move, so the centred text moves by the full shift; moving
        // just the left and top would halve it.
        dc.DrawText(caption, CRect{shift, shift, w + shift, h + shift}, TextAlign::center);
        return;
    }
    std::vector<CPoint> triangle = KeyTriangle(kind, w, h);
    for (CPoint& p : triangle) {
        p.x += shift;
        p.y += shift;
    }
    dc.SetPen(kBlackColour);
    dc.SetBrush(kBlackColour);
    dc.DrawPolygon(triangle);
}

void PaintLamp(DrawContext& dc, int w, int h, bool on, Rgb onColour, Rgb background)
{
    Fill(dc, CRect{0, 0, w, h}, background);
    const int left = (w - 8) / 2;
    const int top = (h - 8) / 2;
    dc.SetPen(kBlackColour);
    // An unlit lamp is filled with the background, leaving its black outline visible.
    dc.SetBrush(on ? onColour : background);
    dc.DrawRoundedRectangle(CRect{left, top, left + 8, top + 8}, 6);
}

void PaintFrontDecorations(DrawContext& dc)
{
    Fill(dc, CRect{0, 0, kFrontWidth, kFrontHeight}, kButtonFace);
    const CRect text = Union(TextLineRect(0), TextLineRect(2));
    Fill(dc, Inflate(text, 2), kBlackColour);
    // The black area reaches 2 pixels out and this edge lies 4 out, so a one-pixel ring of button
    // face remains between them.
    Edge(dc, Inflate(text, 4), kButtonShadow, kButtonHighlight);
    Edge(dc, Inflate(Union(DigitRect(0), DigitRect(3)), 2), kButtonShadow, kButtonHighlight);
    Edge(dc, Inflate(Union(DigitRect(4), DigitRect(7)), 2), kButtonShadow, kButtonHighlight);
    Edge(dc, Inflate(Union(DigitRect(8), DigitRect(10)), 2), kButtonShadow, kButtonHighlight);
    for (int b = 0; b < 2; ++b) {
        Frame(dc, Inflate(BargraphRect(b), 1), kBlackColour);
        Frame(dc, Inflate(BargraphRect(b), 2), kBlackColour);
    }

    // The scale between the bargraphs: 100 at the top to 0, one step of 10 per 24 pixels.
    const int leftEdge = BargraphRect(0).right + 2;
    const int rightEdge = BargraphRect(1).left - 2;
    // The 4 pixels match the border inside PaintBargraph, which puts the 0 tick level with the
    // bottom of the lowest cell.
    const int zeroY = BargraphRect(0).bottom - 4;
    dc.SetPen(kBlackColour);
    // 11 pixels: the scale's capitals-high digits stay legible (8 px) and fit between the ticks.
    dc.SetFont("Arial", 11);
    dc.SetTextColour(kBlackColour);
    for (int step = 0; step <= 10; ++step) {
        const int y = zeroY - 24 * step;
        dc.DrawLine({leftEdge, y}, {leftEdge + 8, y});
        dc.DrawLine({rightEdge - 8, y}, {rightEdge, y});
        dc.DrawText(std::to_string(step * 10), CRect{leftEdge + 8, y - 7, rightEdge - 8, y + 7},
                    TextAlign::center);
        // The top tick ends the scale, so no minor ticks are drawn above 100.
        if (step == 10)
            break;
        for (int minor = 1; minor <= 4; ++minor) {
            // Four minor ticks split 24 pixels into fifths, rounded down: offsets 4, 9, 14 and 19.
            const int my = y - 24 * minor / 5;
            dc.DrawLine({leftEdge, my}, {leftEdge + 4, my});
            dc.DrawLine({rightEdge - 4, my}, {rightEdge, my});
        }
    }
}

void PaintRearDecorations(DrawContext& dc, const RearPanelLayout& layout)
{
    Fill(dc, CRect{0, 0, layout.size.x, layout.size.y}, kButtonFace);
    dc.SetTextColour(kBlackColour);
    dc.SetFont("Arial", RearPanelLayout::kLabelPixels, true);
    for (size_t i = 0; i < kRearGroupLabels.size(); ++i)
        dc.DrawText(kRearGroupLabels[i], layout.groupLabels[i], TextAlign::left);
    dc.SetFont("Arial", RearPanelLayout::kLabelPixels);
    for (int s = 0; s < 3; ++s) {
        // The label height is read back from a group label, so the texts get the same height that
        // Compute used when sizing the panel.
        const auto texts = layout.ScaleTexts(s, layout.groupLabels[0].Height());
        for (size_t i = 0; i < texts.size(); ++i)
            dc.DrawText(kRearScaleTexts[i], texts[i], TextAlign::left);
    }
}

} // namespace PanelPainter

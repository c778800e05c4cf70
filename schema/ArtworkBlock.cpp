/*
 * Draws block operators in layers: a frame, a label and a glyph from a constant description, then
 * the texts of one instance placed over them. The block picture goes through an ArtPainter, whose
 * coordinates start at the body's corner and which flips shapes for a mirrored block. Strip texts
 * and pin labels go straight to the DrawContext in device coordinates and take no mirroring. The
 * pen is shared state: the glyph borrows it in its accent colour, and the ink pen is put back
 * afterwards.
 */
#include "schema/ArtworkBlock.h"

#include <algorithm>
#include <cmath>

namespace {
// A line of label text: the character height and a little for the descent.
constexpr int kLabelLine = kArtLabelHeight + 3;
// Space between the frame and what is drawn inside it.
constexpr int kInset = 3;
// Rounded corners of the display and system blocks.
constexpr int kCornerRadius = 6;
constexpr int kArtBaseBody = 40;
} // namespace

void DrawBlockArt(DrawContext& dc, const CRect& body, bool mirrored, const BlockArt& art)
{
    // The painter's constructor sets the ink pen, the empty brush and the text colour on dc, so it
    // must come before either frame is drawn, including the rounded one that bypasses the painter.
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    if (art.rounded) {
        CRect frame{body.left, body.top, body.right, body.bottom};
        dc.DrawRoundedRectangle(frame, kCornerRadius);
    } else {
        p.Rectangle(0, 0, w, h);
    }
    // Sizes are given for the common 40-pixel body; larger pictures (the property dialog's)
    // grow the label and strips with them.
    const double grow = std::max(1.0, std::min(w, h) / static_cast<double>(kArtBaseBody));
    // The shorter side decides the growth, and a body under 40 pixels keeps the base sizes. An 80
    // by 60 body gives 1.5: the label becomes 15 high and a 12-pixel strip 18.
    const int labelHeight = static_cast<int>(std::lround(kArtLabelHeight * grow));
    int top = static_cast<int>(std::lround(art.topStrip * grow)) + 1;
    const int bottom = h - static_cast<int>(std::lround(art.bottomStrip * grow)) - 1;
    // A null and an empty label both leave top where it is, so the glyph gets that room too.
    if (art.label && *art.label) {
        dc.SetFont(kArtLabelFace, labelHeight, true);
        p.Text(art.label, 1, top, w - 1, top + labelHeight + 3, TextAlign::center);
        top += labelHeight + 3;
    }
    // Fewer than four free rows leave no useful picture, so the glyph is dropped. An unscaled
    // 40-pixel body with a label and a 12-pixel bottom strip has top 14 and bottom 27, which
    // leaves 13 rows.
    if (art.glyph && bottom - top >= 4) {
        dc.SetPen(art.accent, PenStyle::solid, 1);
        art.glyph(p, CRect{kInset, top + 1, w - kInset, bottom - 1});
        dc.SetPen(kArtInk, PenStyle::solid, 1);
    }
}

void DrawArtStripText(DrawContext& dc, const CRect& body, const std::string& text, int stripHeight, bool top,
                      bool bold, TextAlign align)
{
    const int inset = align == TextAlign::center ? 0 : 4;
    const CRect strip =
        top ? CRect{body.left + inset, body.top, body.right - inset, body.top + stripHeight}
            : CRect{body.left + inset, body.bottom - stripHeight, body.right - inset, body.bottom};
    // The height is fixed here, unlike the label in DrawBlockArt, which grows with the body.
    dc.SetFont(kArtLabelFace, kArtLabelHeight, bold);
    dc.SetTextColour(kArtInk);
    dc.DrawText(text, strip, align);
}

void DrawArtPinLabel(DrawContext& dc, const CRect& body, ArtSide side, CPoint pin, const std::string& text)
{
    const int width = dc.MeasureText(text, kArtLabelFace, kArtLabelHeight).x + 2;
    const int half = kLabelLine / 2;
    CRect r;
    TextAlign align = TextAlign::center;
    switch (side) {
    case ArtSide::left:
        r = CRect{body.left + 2, pin.y - half, body.left + 2 + width, pin.y - half + kLabelLine};
        align = TextAlign::left;
        break;
    case ArtSide::right:
        r = CRect{body.right - 2 - width, pin.y - half, body.right - 2, pin.y - half + kLabelLine};
        align = TextAlign::right;
        break;
    case ArtSide::top:
        // Adding the full width to the left edge keeps an odd width whole: width 15 at x 30 spans
        // 23 to 38.
        r = CRect{pin.x - width / 2, body.top + 1, pin.x - width / 2 + width, body.top + 1 + kLabelLine};
        break;
    case ArtSide::bottom:
        r = CRect{pin.x - width / 2, body.bottom - 1 - kLabelLine, pin.x - width / 2 + width,
                  body.bottom - 1};
        break;
    }
    // A label never leaves the body, even on a pin near a corner.
    if (r.left < body.left + 1)
        r.Offset(body.left + 1 - r.left, 0);
    // The box is shifted, not cut, so its size stays as measured: 31 to 46 in a body from 0 to 40
    // moves to 24 to 39.
    if (r.right > body.right - 1)
        r.Offset(body.right - 1 - r.right, 0);
    if (r.top < body.top + 1)
        r.Offset(0, body.top + 1 - r.top);
    if (r.bottom > body.bottom - 1)
        r.Offset(0, body.bottom - 1 - r.bottom);
    dc.SetFont(kArtLabelFace, kArtLabelHeight, false);
    dc.SetTextColour(kArtInk);
    dc.DrawText(text, r, align);
}

void DrawSineGlyph(ArtPainter& p, const CRect& area)
{
    const int w = area.Width();
    const int mid = area.top + area.Height() / 2;
    // At least one pixel of swing keeps the wave from collapsing into a line in a very low area.
    const double amp = std::max(1, area.Height() / 2 - 1);
    std::vector<CPoint> pts;
    const int steps = std::max(8, w / 2);
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const int x = area.left + static_cast<int>(std::lround(t * (w - 1)));
        // Device y grows downwards, so the sine is subtracted to make the first half wave rise.
        const int y = mid - static_cast<int>(std::lround(amp * std::sin(t * 2.0 * 3.14159265358979)));
        pts.push_back(CPoint{x, y});
    }
    p.Polyline(pts);
}

void DrawSquareWaveGlyph(ArtPainter& p, const CRect& area)
{
    const int l = area.left;
    const int r = area.right - 1;
    const int hi = area.top + 1;
    const int lo = area.bottom - 2;
    // Integer division drops a remainder, which the last segment takes up by ending at r: with l 0
    // and r 33 the edges stand at 8, 16 and 24.
    const int q = (r - l) / 4;
    p.Polyline({{l, lo},
                {l + q, lo},
                {l + q, hi},
                {l + 2 * q, hi},
                {l + 2 * q, lo},
                {l + 3 * q, lo},
                {l + 3 * q, hi},
                {r, hi}});
}

#include "operators/NetworkOperatorArt.h"

#include "schema/ArtworkBlock.h"

#include <algorithm>

namespace {

constexpr Rgb kNetAccent{0, 110, 0};

// A small mast with two arcs on each side, centred in the area. The outer arcs keep a few pixels
// from the area's edges, so that a name written beside the area does not touch them.
void DrawMast(ArtPainter& p, int l, int t, int r, int b)
{
    constexpr int kClearance = 3;
    const int cx = (l + r) / 2;
    const int top = t + 2;
    p.Line(cx, top + 3, cx, b - 2);
    p.Line(cx - 4, b - 2, cx + 4, b - 2);
    const int reach = std::max(3, std::min(r - l, b - t) / 2 - kClearance);
    p.Arc(cx - reach / 2, top, cx + reach / 2, top + reach, 120, 240);
    p.Arc(cx - reach / 2, top, cx + reach / 2, top + reach, -60, 60);
    p.Arc(cx - reach, top - 2, cx + reach, top + reach + 2, 130, 230);
    p.Arc(cx - reach, top - 2, cx + reach, top + reach + 2, -50, 50);
}

void DrawTag(DrawContext& dc, ArtPainter& p, const char* text, int l, int r, TextAlign align)
{
    dc.SetFont(kArtLabelFace, kArtLabelHeight, true);
    dc.SetTextColour(kArtInk);
    p.Text(text, l, 0, r, kNetArtTagHeight, align);
}

// The mast of a broadcaster at the left edge, of a receiver at the right edge.
void DrawNetBody(DrawContext& dc, const CRect& body, bool mirrored, const char* kind, bool mastLeft)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    dc.SetPen(kNetAccent, PenStyle::solid, 1);
    if (mastLeft)
        DrawMast(p, 0, kNetArtTagHeight - 2, kNetArtGlyphWidth, h);
    else
        DrawMast(p, w - kNetArtGlyphWidth, kNetArtTagHeight - 2, w, h);
    dc.SetPen(kArtInk, PenStyle::solid, 1);
    DrawTag(dc, p, kind, 3, w - 3, mastLeft ? TextAlign::right : TextAlign::left);
}

// The frame and, dotted, the divider a constant's name stands over and its value under; the pen
// stays dotted.
void DrawConstantBody(DrawContext& dc, ArtPainter& p)
{
    p.Rectangle(0, 0, p.W(), p.H());
    dc.SetPen(kArtInk, PenStyle::dotted, 1);
    p.Line(2, p.H() / 2, p.W() - 2, p.H() / 2);
}

} // namespace

void DrawBroadcastArt(DrawContext& dc, const CRect& body, bool mirrored, const char* kind)
{
    DrawNetBody(dc, body, mirrored, kind, true);
}

void DrawReceiverArt(DrawContext& dc, const CRect& body, bool mirrored, const char* kind)
{
    DrawNetBody(dc, body, mirrored, kind, false);
}

void DrawConstantArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawConstantBody(dc, p);
    dc.SetPen(kArtInk, PenStyle::solid, 1);
}

void DrawAMButtonArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    dc.SetFont(kArtLabelFace, kArtLabelHeight, true);
    dc.SetTextColour(kArtInk);
    p.Text("A/M", 1, 1, w - 1, kNetArtTagHeight + 1, TextAlign::center);
    // A switch: two contacts and the blade between them.
    dc.SetPen(kArtAnalogAccent, PenStyle::solid, 1);
    const int y = kNetArtTagHeight + (h - kNetArtTagHeight) / 2 + 2;
    const int l = w / 4;
    const int r = 3 * w / 4;
    p.Ellipse(l - 2, y - 2, l + 3, y + 3);
    p.Ellipse(r - 2, y - 2, r + 3, y + 3);
    p.Line(l + 2, y, r - 2, y - (h - kNetArtTagHeight) / 3);
    dc.SetPen(kArtInk, PenStyle::solid, 1);
}

void DrawRemoteAMButtonArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Rectangle(0, 0, w, h);
    dc.SetPen(kNetAccent, PenStyle::solid, 1);
    DrawMast(p, w - kNetArtGlyphWidth, 0, w, h / 2 + 2);
    dc.SetPen(kArtInk, PenStyle::solid, 1);
    DrawTag(dc, p, "RMT A/M", 3, w - kNetArtGlyphWidth, TextAlign::left);
}

void DrawRemoteConstantArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    DrawConstantBody(dc, p);
    dc.SetPen(kNetAccent, PenStyle::solid, 1);
    // The remote mark in the 14 pixels the value leaves free.
    DrawMast(p, 0, p.H() / 2, 14, p.H());
    dc.SetPen(kArtInk, PenStyle::solid, 1);
}

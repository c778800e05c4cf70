#include "operators/ArtworkDrawing.h"

#include <algorithm>
#include <string>

// Art of the general-purpose operators beside the delay. Labels use 10-pixel fonts so that the
// kind and the pin roles read at 100 %. Pin labels sit where the operators put their pins (the
// layouts of the operator classes), measured in the body.

namespace {
constexpr int kLabel = 10;
constexpr int kTitle = 12;

// Text of one line, centred on (cx, cy), in a box w wide.
void Centred(ArtPainter& p, const std::string& text, int cx, int cy, int w, int height = kLabel)
{
    p.Dc().SetFont("Small Fonts", height);
    p.Text(text, cx - w / 2, cy - height / 2, cx - w / 2 + w, cy - height / 2 + height, TextAlign::center);
}

// A label beside the left (or, mirrored, the right) edge at height cy.
void LeftLabel(ArtPainter& p, const std::string& text, int cy, int w)
{
    p.Dc().SetFont("Small Fonts", kLabel);
    p.Text(text, 2, cy - kLabel / 2, 2 + w, cy - kLabel / 2 + kLabel, TextAlign::left);
}

void RightLabel(ArtPainter& p, const std::string& text, int cy, int w)
{
    p.Dc().SetFont("Small Fonts", kLabel);
    p.Text(text, p.W() - 2 - w, cy - kLabel / 2, p.W() - 2, cy - kLabel / 2 + kLabel, TextAlign::right);
}

void Box(ArtPainter& p)
{
    p.Rectangle(0, 0, p.W(), p.H());
}

// Bit numbers 0..7 beside eight pins at (j + 1) / 9 of the height (conversions and counter).
void BitLabels(ArtPainter& p, bool right)
{
    for (int j = 0; j < 8; ++j) {
        const int y = p.H() * (j + 1) / 9;
        if (right)
            RightLabel(p, std::to_string(j), y, 8);
        else
            LeftLabel(p, std::to_string(j), y, 8);
    }
}

// A rising step drawn in a small box: the symbol of the conversions.
void Step(ArtPainter& p, int l, int t, int r, int b)
{
    const int m = (l + r) / 2;
    p.Polyline({{l, b}, {m, b}, {m, t}, {r, t}});
}
} // namespace

void DrawABSwitchArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Polygon({{0, 0}, {0, h - 1}, {w - 1, h / 2}});
    LeftLabel(p, "A", h / 4, 9);
    LeftLabel(p, "B", 3 * h / 4, 9);
    // The switch's blade from the output towards A.
    p.Line(w / 2 + 2, h / 2, w / 3, h / 4 + 3);
}

void DrawADConvertArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Box(p);
    Centred(p, "A/D", p.W() / 2, p.H() / 3, p.W() - 2, kTitle);
    Step(p, p.W() / 4, p.H() * 3 / 5, p.W() * 3 / 4, p.H() * 4 / 5);
}

void DrawDAConvertArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Box(p);
    Centred(p, "D/A", p.W() / 2, p.H() / 3, p.W() - 2, kTitle);
    p.Line(p.W() / 4, p.H() * 4 / 5, p.W() * 3 / 4, p.H() * 3 / 5);
}

void DrawDecimalToBinaryArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Box(p);
    BitLabels(p, true);
    Centred(p, "D", p.W() / 3, p.H() / 2 - 12, p.W() / 2);
    Centred(p, "B", p.W() / 3, p.H() / 2 + 12, p.W() / 2);
    p.Line(p.W() / 3, p.H() / 2 - 5, p.W() / 3, p.H() / 2 + 5);
    p.Polyline({{p.W() / 3 - 3, p.H() / 2 + 2}, {p.W() / 3, p.H() / 2 + 5}, {p.W() / 3 + 3, p.H() / 2 + 2}});
}

void DrawBinaryToDecimalArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Box(p);
    BitLabels(p, false);
    Centred(p, "B", p.W() * 2 / 3, p.H() / 2 - 12, p.W() / 2);
    Centred(p, "D", p.W() * 2 / 3, p.H() / 2 + 12, p.W() / 2);
    p.Line(p.W() * 2 / 3, p.H() / 2 - 5, p.W() * 2 / 3, p.H() / 2 + 5);
    p.Polyline({{p.W() * 2 / 3 - 3, p.H() / 2 + 2},
                {p.W() * 2 / 3, p.H() / 2 + 5},
                {p.W() * 2 / 3 + 3, p.H() / 2 + 2}});
}

void DrawCounterArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Box(p);
    BitLabels(p, true);
    // Clock, reset and up/down at a quarter, a half and three quarters of the side.
    LeftLabel(p, "CLK", p.H() / 4, 24);
    LeftLabel(p, "RST", p.H() / 2, 24);
    LeftLabel(p, "UP", p.H() * 3 / 4, 24);
    Centred(p, "CTR", p.W() / 2 - 4, 7, p.W() - 12);
}

void DrawDemuxArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    // A trapezoid widening towards the eight outputs.
    p.Polygon({{0, h / 4}, {w - 1, 0}, {w - 1, h - 1}, {0, h * 3 / 4}});
    for (int j = 0; j < 8; ++j)
        RightLabel(p, std::to_string(j), 10 * j + 6, 8);
    Centred(p, "DEMUX", w / 2 - 4, h / 2 - 12, w - 12);
    // Select bit weights above the three bottom inputs.
    const int xs[3] = {6, 18, 30};
    const char* const weights[3] = {"4", "2", "1"};
    for (int i = 0; i < 3; ++i)
        Centred(p, weights[i], xs[i], h - 8, 10);
}

void DrawMuxArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    // A trapezoid narrowing towards the output.
    p.Polygon({{0, 0}, {w - 1, h / 4}, {w - 1, h * 3 / 4}, {0, h - 1}});
    for (int j = 0; j < 8; ++j)
        LeftLabel(p, std::to_string(j), 10 * j + 6, 8);
    Centred(p, "MUX", w / 2 + 5, h / 2 - 12, w - 14);
    const int xs[3] = {19, 31, 43};
    const char* const weights[3] = {"4", "2", "1"};
    for (int i = 0; i < 3; ++i)
        Centred(p, weights[i], std::min(xs[i], w - 6), h - 14, 10);
}

void DrawEdgeTriggerArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    Box(p);
    Centred(p, "EDGE", w / 2, h / 4, w - 2);
    // A pulse whose two edges carry arrows.
    const int b = h * 4 / 5;
    const int t = h / 2;
    p.Polyline({{4, b}, {w / 3, b}, {w / 3, t}, {w * 2 / 3, t}, {w * 2 / 3, b}, {w - 4, b}});
    p.Polyline({{w / 3 - 2, t + 4}, {w / 3, t + 1}, {w / 3 + 2, t + 4}});
    p.Polyline({{w * 2 / 3 - 2, b - 4}, {w * 2 / 3, b - 1}, {w * 2 / 3 + 2, b - 4}});
}

void DrawPWMSignalArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    Box(p);
    Centred(p, "PWM", w / 2, h / 4, w - 2, kTitle);
    const int b = h * 4 / 5;
    const int t = h / 2;
    const int s = std::max(2, (w - 8) / 6);
    std::vector<CPoint> train{{4, b}};
    for (int k = 0; k < 2; ++k) {
        const int x = 4 + 3 * s * k;
        train.insert(train.end(), {{x, t}, {x + s, t}, {x + s, b}, {x + 3 * s, b}});
    }
    p.Polyline(train);
}

void DrawRampProfileArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    Box(p);
    Centred(p, "RAMP", w / 2, h / 5 + 1, w - 2);
    // Time axis and a profile of rising, holding and falling segments.
    const int b = h * 5 / 6;
    p.Line(w / 5, b, w * 4 / 5, b);
    p.Line(w / 5, b, w / 5, h * 2 / 5);
    p.Polyline({{w / 5, b}, {w * 2 / 5, h / 2}, {w * 3 / 5, h / 2}, {w * 4 / 5, b - 4}});
}

void DrawSigSelectArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    // The selector writes "HIGH" or "LOW" over the triangle's left part itself (its extras); the
    // picture marks the choice with an up-and-down arrow near the apex.
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    p.Polygon({{0, 0}, {0, h - 1}, {w - 1, h / 2}});
    const int x = w * 4 / 5 - 1;
    const int r = std::max(3, h / 12);
    p.Line(x, h / 2 - r, x, h / 2 + r);
    p.Polyline({{x - 2, h / 2 - r + 2}, {x, h / 2 - r}, {x + 2, h / 2 - r + 2}});
    p.Polyline({{x - 2, h / 2 + r - 2}, {x, h / 2 + r}, {x + 2, h / 2 + r - 2}});
}

void DrawTimerArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    const int w = p.W();
    const int h = p.H();
    Box(p);
    Centred(p, "TIMER", w / 2, h / 5 + 1, w - 2);
    // A clock face with its hands.
    const int r = std::max(4, std::min(w, h) / 5);
    const int cx = w / 2;
    const int cy = h * 3 / 5 + 1;
    p.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
    p.Line(cx, cy, cx, cy - r + 2);
    p.Line(cx, cy, cx + r - 3, cy);
}

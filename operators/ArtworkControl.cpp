#include "operators/ArtworkDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const kLabelFace = "MS Sans Serif";
constexpr int kLabelPixels = 10; // labels stay legible at 100 %
constexpr int kTitlePixels = 12;

// Maps the coordinates of a picture designed at baseW x baseH onto the body it is drawn in (the
// property dialog draws it at twice the size).
struct Grid
{
    ArtPainter& p;
    int baseW;
    int baseH;
    int X(int x) const { return x * p.W() / baseW; }
    int Y(int y) const { return y * p.H() / baseH; }
    int Font(int pixels) const { return std::max(pixels, pixels * p.H() / baseH); }

    // A label centred on (cx, cy) of the design grid.
    void Label(const std::string& text, int cx, int cy, int halfWidth, bool bold = false,
               int pixels = kLabelPixels)
    {
        const int h = Font(pixels);
        p.Dc().SetFont(kLabelFace, h, bold);
        p.Text(text, X(cx - halfWidth), Y(cy) - h / 2, X(cx + halfWidth), Y(cy) - h / 2 + h,
               TextAlign::center);
    }
    void Frame() { p.Rectangle(0, 0, p.W(), p.H()); }
};

// The PID, PI and PD controllers: the kind in the middle, the names of the pins beside them
// (PV and SP left, gain, rate and reset time below, the output and A/M state right).
void DrawPIDFamilyArt(DrawContext& dc, const CRect& body, bool mirrored, const char* kind, bool rate,
                      bool reset)
{
    ArtPainter p(dc, body, mirrored);
    Grid g{p, 60, 40};
    g.Frame();
    g.Label(kind, 30, 14, 13, true, kTitlePixels);
    g.Label("PV", 9, 10, 8);
    g.Label("SP", 9, 24, 8);
    g.Label("Y", 52, 10, 7);
    g.Label("A/M", 50, 24, 10);
    g.Label("Kp", 10, 34, 8);
    if (rate)
        g.Label("Td", 30, 34, 8);
    if (reset)
        g.Label("Ti", 50, 34, 8);
}

} // namespace

void DrawPIDControlArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawPIDFamilyArt(dc, body, mirrored, "PID", true, true);
}

void DrawPIControlArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawPIDFamilyArt(dc, body, mirrored, "PI", false, true);
}

void DrawPDControlArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawPIDFamilyArt(dc, body, mirrored, "PD", true, false);
}

void DrawPIDwExternalFeedbackArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Grid g{p, 60, 70};
    g.Frame();
    g.Label("PID", 32, 24, 14, true, kTitlePixels);
    g.Label("EXT", 33, 38, 12);
    g.Label("PV", 9, 10, 8);
    g.Label("SP", 9, 26, 8);
    g.Label("FB", 9, 42, 8);
    g.Label("TR", 9, 56, 8);
    g.Label("Y", 52, 10, 7);
    g.Label("Kp", 10, 64, 8);
    g.Label("Td", 30, 64, 8);
    g.Label("Ti", 50, 64, 8);
}

void DrawLeadLagArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Grid g{p, 60, 30};
    g.Frame();
    g.Label("Lead", 32, 7, 13);
    g.Label("Lag", 32, 16, 13);
    g.Label("x", 6, 7, 5);
    g.Label("EN", 9, 17, 8);
    g.Label("y", 54, 8, 5);
    g.Label("K", 10, 25, 6);
    g.Label("Ld", 30, 25, 8);
    g.Label("Lg", 50, 25, 8);
}

void DrawSetpointTrackArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    ArtPainter p(dc, body, mirrored);
    Grid g{p, 40, 40};
    g.Frame();
    g.Label("SP", 24, 15, 10, true, kTitlePixels);
    g.Label("TRK", 24, 27, 12);
    g.Label("x", 6, 10, 5);
    g.Label("T", 6, 30, 5);
}

#include "operators/ArtworkDrawing.h"

#include <algorithm>
#include <initializer_list>

namespace {

const char* const kLabelFace = "MS Sans Serif";
constexpr int kLabelPixels = 10; // labels stay legible at 100 %
constexpr int kTitlePixels = 12;

// One label of a picture designed on a grid of baseW x baseH: its text centred on (cx, cy) in a
// box halfWidth to each side. A null text is a label the kind leaves out.
struct ArtLabel
{
    const char* text;
    int cx;
    int cy;
    int halfWidth;
    bool bold = false;
    int pixels = kLabelPixels;
};

// A framed body with its labels, the grid mapped onto the body it is drawn in (the property
// dialog draws it at twice the size).
void DrawLabelledArt(DrawContext& dc, const CRect& body, bool mirrored, int baseW, int baseH,
                     std::initializer_list<ArtLabel> labels)
{
    ArtPainter p(dc, body, mirrored);
    p.Rectangle(0, 0, p.W(), p.H());
    const auto x = [&](int gx) { return gx * p.W() / baseW; };
    const auto y = [&](int gy) { return gy * p.H() / baseH; };
    for (const ArtLabel& label : labels) {
        if (label.text == nullptr)
            continue;
        const int h = std::max(label.pixels, label.pixels * p.H() / baseH);
        dc.SetFont(kLabelFace, h, label.bold);
        p.Text(label.text, x(label.cx - label.halfWidth), y(label.cy) - h / 2, x(label.cx + label.halfWidth),
               y(label.cy) - h / 2 + h, TextAlign::center);
    }
}

// The PID, PI and PD controllers: the kind in the middle, the names of the pins beside them
// (PV and SP left, gain, rate and reset time below, the output and A/M state right).
void DrawPIDFamilyArt(DrawContext& dc, const CRect& body, bool mirrored, const char* kind, bool rate,
                      bool reset)
{
    DrawLabelledArt(dc, body, mirrored, 60, 40,
                    {{kind, 30, 14, 13, true, kTitlePixels},
                     {"PV", 9, 10, 8},
                     {"SP", 9, 24, 8},
                     {"Y", 52, 10, 7},
                     {"A/M", 50, 24, 10},
                     {"Kp", 10, 34, 8},
                     {rate ? "Td" : nullptr, 30, 34, 8},
                     {reset ? "Ti" : nullptr, 50, 34, 8}});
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
    DrawLabelledArt(dc, body, mirrored, 60, 70,
                    {{"PID", 32, 24, 14, true, kTitlePixels},
                     {"EXT", 33, 38, 12},
                     {"PV", 9, 10, 8},
                     {"SP", 9, 26, 8},
                     {"FB", 9, 42, 8},
                     {"TR", 9, 56, 8},
                     {"Y", 52, 10, 7},
                     {"Kp", 10, 64, 8},
                     {"Td", 30, 64, 8},
                     {"Ti", 50, 64, 8}});
}

void DrawLeadLagArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawLabelledArt(dc, body, mirrored, 60, 30,
                    {{"Lead", 32, 7, 13},
                     {"Lag", 32, 16, 13},
                     {"x", 6, 7, 5},
                     {"EN", 9, 17, 8},
                     {"y", 54, 8, 5},
                     {"K", 10, 25, 6},
                     {"Ld", 30, 25, 8},
                     {"Lg", 50, 25, 8}});
}

void DrawSetpointTrackArt(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawLabelledArt(dc, body, mirrored, 40, 40,
                    {{"SP", 24, 15, 10, true, kTitlePixels}, {"TRK", 24, 27, 12}, {"x", 6, 10, 5}, {"T", 6, 30, 5}});
}

#include "operators/HardwareOperatorArt.h"

#include <algorithm>

namespace {

// Light enough that a probe's value written over the trace stays readable.
constexpr Rgb kProbeTrace{170, 170, 170};
// The bargraph's strip holds "L" or "R"; the relay's number strip is taller than the others'.
constexpr int kBargraphStrip = 16;
constexpr int kRelayStrip = 16;
// The probe writes its name in the upper half of a 36-pixel body.
constexpr int kProbeNameStrip = 18;
// The displays name their inputs beside the pins along the bottom.
constexpr int kPinLabelStrip = 13;

// A relay contact: two terminals and the lever between them, open.
void RelayContactGlyph(ArtPainter& p, const CRect& a)
{
    const int mid = a.top + a.Height() * 2 / 3;
    const int third = a.Width() / 3;
    p.Line(a.left, mid, a.left + third, mid);
    p.Line(a.left + third, mid, a.right - third, a.top);
    p.Line(a.right - third + 1, mid, a.right - 1, mid);
    p.Line(a.right - third + 1, mid - 2, a.right - third + 1, mid + 1);
}

// A segmented bar, lit from the bottom up to about two thirds.
void BarGlyph(ArtPainter& p, const CRect& a)
{
    const int cells = std::max(3, a.Height() / 5);
    const int step = a.Height() / cells;
    const int width = std::min(a.Width(), std::max(8, a.Width() / 3));
    const int left = a.left + (a.Width() - width) / 2;
    for (int i = 0; i < cells; ++i) {
        const int bottom = a.bottom - i * step;
        const bool lit = i < cells * 2 / 3;
        p.Dc().SetBrush(kArtAnalogAccent, lit ? BrushStyle::solid : BrushStyle::none);
        p.Rectangle(left, bottom - step + 1, left + width, bottom);
    }
    p.Dc().SetBrush(kArtInk, BrushStyle::none);
}

// One seven-segment "8" in the rectangle.
void SevenSegmentDigit(ArtPainter& p, int l, int t, int r, int b)
{
    const int m = (t + b) / 2;
    p.Rectangle(l, t, r + 1, m + 1);
    p.Rectangle(l, m, r + 1, b + 1);
}

// "88.8" the way a numeric display shows it.
void SevenSegmentGlyph(ArtPainter& p, const CRect& a)
{
    const int digits = 3;
    const int gap = std::max(3, a.Width() / 12);
    const int dw = std::min((a.Width() - (digits + 1) * gap) / digits, a.Height() * 2 / 3);
    const int total = digits * dw + (digits - 1) * gap;
    int x = a.left + (a.Width() - total) / 2;
    for (int i = 0; i < digits; ++i) {
        SevenSegmentDigit(p, x, a.top, x + dw - 1, a.bottom - 1);
        if (i == 1)
            p.Rectangle(x + dw + 1, a.bottom - 2, x + dw + 3, a.bottom);
        x += dw + gap;
    }
}

// A message window with letters in it.
void TextLineGlyph(ArtPainter& p, const CRect& a)
{
    const int width = std::min(a.Width(), 44);
    const int left = a.left + (a.Width() - width) / 2;
    p.Rectangle(left, a.top, left + width, a.bottom);
    p.Dc().SetFont(kArtLabelFace, kArtLabelHeight, true);
    p.Dc().SetTextColour(kArtDigitalAccent);
    p.Text("Abc", left + 1, a.top, left + width - 1, a.bottom, TextAlign::center);
    p.Dc().SetTextColour(kArtInk);
}

// A loudspeaker with two sound waves, sized by the shorter way of its area.
void SpeakerGlyph(ArtPainter& p, const CRect& a)
{
    const int h = std::max(4, std::min(a.Height(), a.Width() / 2));
    const int top = a.top + (a.Height() - h) / 2;
    const int bottom = top + h;
    const int mid = top + h / 2;
    const int box = std::max(2, h / 4);
    const int cone = 2 * box + 1;
    const int waves = h / 2 + 4;
    const int l = a.left + std::max(0, (a.Width() - cone - 2 - waves) / 2);
    p.Polygon({{l, mid - box},
               {l + box, mid - box},
               {l + cone, top},
               {l + cone, bottom - 1},
               {l + box, mid + box},
               {l, mid + box}});
    const int x = l + cone + 2;
    p.Arc(x - h / 2, top + 2, x + h / 2, bottom - 2, -50.0, 50.0);
    p.Arc(x - h / 2 + 4, top, x + h / 2 + 4, bottom, -50.0, 50.0);
}

// A clock face showing a short interval.
void ClockGlyph(ArtPainter& p, const CRect& a)
{
    const int d = std::min(a.Width(), a.Height());
    const int l = a.left + (a.Width() - d) / 2;
    const int t = a.top + (a.Height() - d) / 2;
    p.Ellipse(l, t, l + d, t + d);
    const int cx = l + d / 2;
    const int cy = t + d / 2;
    p.Line(cx, cy, cx, t + 2);
    p.Line(cx, cy, cx + d / 3, cy);
}

// A circular arrow: the controller starting again.
void RestartGlyph(ArtPainter& p, const CRect& a)
{
    const int d = std::min(a.Width(), a.Height());
    const int l = a.left + (a.Width() - d) / 2;
    const int t = a.top + (a.Height() - d) / 2;
    p.Arc(l, t, l + d, t + d, 30.0, 330.0);
    const int x = l + d - 1 - d / 16;
    const int y = t + d / 2 - d / 4;
    p.Polyline({{x - 3, y - 1}, {x, y + 2}, {x + 2, y - 2}});
}

// A trend line, as the probe's graph shows it.
void TrendGlyph(ArtPainter& p, const CRect& a)
{
    p.Dc().SetPen(kProbeTrace, PenStyle::solid, 1);
    const int w = a.Width();
    const int h = a.Height();
    p.Polyline({{a.left, a.bottom - h / 4},
                {a.left + w / 5, a.bottom - h / 2},
                {a.left + 2 * w / 5, a.bottom - h / 3},
                {a.left + 3 * w / 5, a.top + h / 4},
                {a.left + 4 * w / 5, a.top + h / 3},
                {a.right - 1, a.top}});
}

constexpr BlockArt Terminal(const char* label, ArtGlyph glyph, Rgb accent, int strip = kArtStripHeight)
{
    return {.label = label, .bottomStrip = strip, .glyph = glyph, .accent = accent};
}

constexpr BlockArt SystemBlock(const char* label, ArtGlyph glyph, Rgb accent)
{
    return {.label = label, .glyph = glyph, .accent = accent, .rounded = true};
}

} // namespace

const BlockArt kAnalogInputArt = Terminal("AI", DrawSineGlyph, kArtAnalogAccent);
const BlockArt kAnalogOutputArt = Terminal("AO", DrawSineGlyph, kArtAnalogAccent);
const BlockArt kDigitalInputArt = Terminal("DI", DrawSquareWaveGlyph, kArtDigitalAccent);
const BlockArt kUnivDigInArt = Terminal("UDI", DrawSquareWaveGlyph, kArtDigitalAccent);
const BlockArt kDigitalOutputArt = Terminal("DO", DrawSquareWaveGlyph, kArtDigitalAccent);
const BlockArt kRelayArt = Terminal("RLY", RelayContactGlyph, kArtDigitalAccent, kRelayStrip);
const BlockArt kBargraphArt{
    .topStrip = kBargraphStrip, .glyph = BarGlyph, .accent = kArtAnalogAccent, .rounded = true};
const BlockArt kNumericDisplayArt{.topStrip = kArtStripHeight,
                                  .bottomStrip = kPinLabelStrip,
                                  .glyph = SevenSegmentGlyph,
                                  .accent = kArtAnalogAccent,
                                  .rounded = true};
const BlockArt kAlphaNumericArt{.topStrip = kArtStripHeight,
                                .bottomStrip = kPinLabelStrip,
                                .glyph = TextLineGlyph,
                                .accent = kArtInk,
                                .rounded = true};
const BlockArt kSoundArt = SystemBlock("SND", SpeakerGlyph, kArtDigitalAccent);
const BlockArt kLoopTimeArt = SystemBlock("LOOP", ClockGlyph, kArtAnalogAccent);
const BlockArt kResetCounterArt = SystemBlock("RST", RestartGlyph, kArtAnalogAccent);
const BlockArt kProbeArt{.topStrip = kProbeNameStrip, .glyph = TrendGlyph, .rounded = true};

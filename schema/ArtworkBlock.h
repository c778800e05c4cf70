#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "schema/ArtPainter.h"

#include <string>

// Shared pieces for the operators drawn as labelled blocks: a framed body with its kind's label
// (a short text such as "AI" or "PID") and a small glyph under it, room kept free for what each
// instance writes over its picture (a terminal number, a display position), and short labels
// beside pins that follow the pins when they are turned to another side.
//
// A family describes each class's block once, as a constant, and hands the art function made
// from it to its descriptor row (or the artwork table):
//
//     const BlockArt kAnalogInputArt{.label = "AI", .bottomStrip = kArtStripHeight,
//                                    .glyph = DrawSineGlyph, .accent = kArtAnalogAccent};
//     ... .art = DrawBlockArtOf<kAnalogInputArt>, ...
//
// Per-instance texts come from the operator's DrawExtras through DrawArtStripText and
// DrawArtPinLabel (or CDisplayOperation::DrawPinLabels, which finds each pin's side).

// Labels are asked for at this character height: capitals come out 7 to 8 pixels tall on a
// 96-dpi screen, readable at 100 %.
inline constexpr int kArtLabelHeight = 10;
inline constexpr const char* kArtLabelFace = "MS Sans Serif";
// The strip an instance text (a terminal number) takes along an edge of a 40-pixel body.
inline constexpr int kArtStripHeight = 12;
// Glyph colours that match the pins: analog red, digital blue.
inline constexpr Rgb kArtAnalogAccent{200, 0, 0};
inline constexpr Rgb kArtDigitalAccent{0, 0, 200};
inline constexpr Rgb kArtInk{0, 0, 0};

// Draws a glyph into area (body-local, see ArtPainter) in the painter's current pen.
using ArtGlyph = void (*)(ArtPainter& p, const CRect& area);

struct BlockArt
{
    // The kind, centred near the top of the body (below topStrip); empty for none.
    const char* label = "";
    // Pixels kept free along the top and bottom for the instance's texts.
    int topStrip = 0;
    int bottomStrip = 0;
    // Fills the rest of the body under the label; null for none.
    ArtGlyph glyph = nullptr;
    Rgb accent = kArtInk;
    // Rounded corners tell displays and system blocks from the square terminals.
    bool rounded = false;
};

// The framed body, its label and its glyph. Text is never mirrored; the glyph is.
void DrawBlockArt(DrawContext& dc, const CRect& body, bool mirrored, const BlockArt& art);

// The art function of a block described once: DrawBlockArtOf<kAnalogInputArt>.
template <const BlockArt& art> void DrawBlockArtOf(DrawContext& dc, const CRect& body, bool mirrored)
{
    DrawBlockArt(dc, body, mirrored, art);
}

// The sides of a body a pin can stand on.
enum class ArtSide
{
    left,
    right,
    top,
    bottom
};

// An instance text in a strip of the given height along the top or bottom of body (device
// coordinates), in the label font; centred, or kept 4 pixels (clear of round corners) from the
// edge it is aligned to.
void DrawArtStripText(DrawContext& dc, const CRect& body, const std::string& text, int stripHeight, bool top,
                      bool bold = false, TextAlign align = TextAlign::center);

// A short label just inside body next to the pin at pin (device coordinates) on side: beside it
// for left and right pins, under or over it for top and bottom pins.
void DrawArtPinLabel(DrawContext& dc, const CRect& body, ArtSide side, CPoint pin, const std::string& text);

// Glyphs many kinds share; each scales to its area.
void DrawSineGlyph(ArtPainter& p, const CRect& area);
void DrawSquareWaveGlyph(ArtPainter& p, const CRect& area);

#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// Colour as 0x00BBGGRR-free plain components.
struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class PenStyle
{
    solid,
    dotted,
    none
};
enum class BrushStyle
{
    solid,
    none
};
enum class TextAlign
{
    left,
    center,
    right
};

// Measures text in a named font at a pixel height, without needing a display.
class ITextMeasurer
{
public:
    virtual ~ITextMeasurer() = default;
    virtual CPoint MeasureText(const std::string& text, const std::string& font, int pixelHeight) = 0;
};

// The drawing surface operators, wires and panel parts draw on: a wxDC adapter on screen and
// printer, a recording fake in tests. Coordinates are device pixels after the caller's offset.
class DrawContext : public ITextMeasurer
{
public:
    virtual void SetPen(Rgb colour, PenStyle style = PenStyle::solid, int width = 1) = 0;
    virtual void SetBrush(Rgb colour, BrushStyle style = BrushStyle::solid) = 0;
    // pixelHeight is the character (em) height in pixels, the point size at 96 dpi (8 points is
    // 11 pixels); a text line takes a little more than that.
    virtual void SetFont(const std::string& face, int pixelHeight, bool bold = false) = 0;
    virtual void SetTextColour(Rgb colour) = 0;
    virtual void DrawLine(CPoint from, CPoint to) = 0;
    virtual void DrawPolyline(const std::vector<CPoint>& points) = 0;
    virtual void DrawPolygon(const std::vector<CPoint>& points) = 0;
    virtual void DrawRectangle(const CRect& rect) = 0;
    virtual void DrawRoundedRectangle(const CRect& rect, int radius) = 0;
    virtual void DrawEllipse(const CRect& rect) = 0;
    // An arc of the ellipse in rect from startDeg to endDeg, counter-clockwise, 0 = 3 o'clock.
    virtual void DrawEllipticArc(const CRect& rect, double startDeg, double endDeg) = 0;
    virtual void DrawText(const std::string& text, const CRect& rect, TextAlign align) = 0;
    // The area that needs drawing; objects outside it may skip their work.
    virtual CRect ClipBox() const = 0;

    // Paper (the printer and its preview) shows the schema without the editor's selection marks.
    void SetOnPaper(bool onPaper) { m_onPaper = onPaper; }
    bool OnPaper() const { return m_onPaper; }

private:
    bool m_onPaper = false;
};

// Faster paths a drawing surface may offer (the screen keeps each picture and hot-spot mark in
// a bitmap and blits it). Objects look for it on the surface and fall back to plain drawing.
class IDrawAccelerator
{
public:
    using PaintPicture = void (*)(DrawContext& dc, const CRect& body, bool mirrored);
    virtual ~IDrawAccelerator() = default;
    // Draws the picture of a type code at body, transparent where it is not inked.
    virtual void DrawCachedPicture(int typeCode, bool mirrored, const CRect& body, PaintPicture paint) = 0;
    // A 5 by 5 hot-spot mark with its top-left at topLeft; fill none draws it hollow.
    virtual void DrawHotSpot(CPoint topLeft, int radius, Rgb pen, const Rgb* fill) = 0;
    // The selection frame in one pass: black dots on white along the rectangle's edge, each edge
    // beginning black at its corner. False when the surface has no faster way than its lines.
    virtual bool DrawFocusFrame(const CRect& /*rect*/) { return false; }
};

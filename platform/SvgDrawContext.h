#pragma once

#include "platform/DrawContext.h"

#include <string>

// A drawing surface that writes what is drawn on it as SVG elements, so that the art the canvas
// draws can be kept as a picture file without a display (the user guide's operator pictures).
// Strokes follow a 1-pixel device: shapes are shifted by half a pixel so that lines cover the
// same pixels as on screen. Text is measured by a fixed rule of average sans glyph widths.
class CSvgDrawContext : public DrawContext
{
public:
    void SetPen(Rgb colour, PenStyle style = PenStyle::solid, int width = 1) override;
    void SetBrush(Rgb colour, BrushStyle style = BrushStyle::solid) override;
    void SetFont(const std::string& face, int pixelHeight, bool bold = false) override;
    void SetTextColour(Rgb colour) override;
    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const std::vector<CPoint>& points) override;
    void DrawPolygon(const std::vector<CPoint>& points) override;
    void DrawRectangle(const CRect& rect) override;
    void DrawRoundedRectangle(const CRect& rect, int radius) override;
    void DrawEllipse(const CRect& rect) override;
    void DrawEllipticArc(const CRect& rect, double startDeg, double endDeg) override;
    void DrawText(const std::string& text, const CRect& rect, TextAlign align) override;
    CRect ClipBox() const override;
    CPoint MeasureText(const std::string& text, const std::string& font, int pixelHeight) override;

    // The smallest rectangle that holds everything drawn so far (text by its measured extent);
    // empty (all zero) when nothing was drawn.
    CRect DrawnExtent() const { return m_hasExtent ? m_extent : CRect{}; }

    // The whole picture: the elements drawn so far inside an <svg> of the given view, shown at
    // scale times its size. Texts are 8-bit (Windows-1252) bytes and come out as UTF-8.
    std::string Document(const CRect& view, int scale = 1) const;

private:
    std::string Stroke() const;
    std::string Fill() const;
    void Extend(const CRect& r);
    void Extend(CPoint p) { Extend(CRect{p.x, p.y, p.x + 1, p.y + 1}); }

    std::string m_body;
    Rgb m_pen;
    PenStyle m_penStyle = PenStyle::solid;
    int m_penWidth = 1;
    Rgb m_brush{255, 255, 255};
    BrushStyle m_brushStyle = BrushStyle::solid;
    std::string m_face;
    int m_fontHeight = 11;
    bool m_bold = false;
    Rgb m_textColour;
    CRect m_extent;
    bool m_hasExtent = false;
};

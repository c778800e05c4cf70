#pragma once

#include "platform/DrawContext.h"

// Draws on another surface at a larger or smaller scale: points and rectangles are mapped from a
// source origin to a target origin, font heights and pen widths grow with them. The property
// dialog draws an operator through it, exactly as the schema draws it, at the picture's size.
class CScaledDrawContext : public DrawContext
{
public:
    CScaledDrawContext(DrawContext& target, CPoint sourceOrigin, CPoint targetOrigin, double scale);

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
    // The target's clip box in source coordinates.
    CRect ClipBox() const override;
    // Measured on the target at the scaled height, given back in source pixels.
    CPoint MeasureText(const std::string& text, const std::string& font, int pixelHeight) override;

    CPoint Map(CPoint p) const;
    CRect Map(const CRect& r) const;

private:
    int Scaled(int length) const;
    std::vector<CPoint> Map(const std::vector<CPoint>& points) const;

    DrawContext& m_target;
    CPoint m_sourceOrigin;
    CPoint m_targetOrigin;
    double m_scale;
};

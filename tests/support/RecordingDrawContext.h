#pragma once

#include "platform/DrawContext.h"

#include <string>
#include <vector>

// A DrawContext for tests that records every call as one readable line, for example
//   "SetPen 0,0,0 solid 1", "DrawLine (10,5)-(20,5)", "DrawPolygon (0,0) (0,39) (39,20)",
//   "DrawEllipticArc [0,0,40,40] -90 90", "DrawText \"ln\" [5,15,25,25] center".
// Rectangles print as [left,top,right,bottom]. Text is measured as a fixed-width font: every
// byte is (pixelHeight + 1) / 2 pixels wide (at least 1) and a line is pixelHeight high;
// MeasureText records nothing, so measuring does not disturb the drawing lines.
class RecordingDrawContext : public DrawContext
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
    CRect ClipBox() const override { return m_clip; }
    CPoint MeasureText(const std::string& text, const std::string& font, int pixelHeight) override;

    // The width of one character of the fixed-width measuring rule.
    static int CharWidth(int pixelHeight);

    void SetClipBox(const CRect& clip) { m_clip = clip; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    // All lines joined with '\n' (handy in failure messages).
    std::string Text() const;
    // Lines that start with the prefix (e.g. "DrawLine").
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
    // Every point and rectangle corner of the drawing calls (not of Set... calls), in order.
    const std::vector<CPoint>& DrawnPoints() const { return m_points; }
    void Clear();

  private:
    void Record(std::string line);
    void Note(CPoint p) { m_points.push_back(p); }
    void Note(const CRect& r);

    std::vector<std::string> m_lines;
    std::vector<CPoint> m_points;
    CRect m_clip{-1000000, -1000000, 1000000, 1000000};
};

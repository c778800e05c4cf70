#pragma once

#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <string>
#include <vector>

// Draws operator art in body-local coordinates (0,0 at the body's top-left corner), mirroring
// left and right when the mirrored picture is asked for. Art scales with the body it is given,
// so operators read from files with larger bodies still draw in proportion.
class ArtPainter
{
  public:
    ArtPainter(DrawContext& dc, const CRect& body, bool mirrored);

    int W() const { return m_body.Width(); }
    int H() const { return m_body.Height(); }
    DrawContext& Dc() { return m_dc; }

    // Device point of a local point.
    CPoint At(int x, int y) const;

    void Line(int x1, int y1, int x2, int y2);
    void Polyline(const std::vector<CPoint>& local);
    void Polygon(const std::vector<CPoint>& local);
    // Rectangles are given as local left, top, right, bottom with right and bottom exclusive.
    void Rectangle(int l, int t, int r, int b);
    void Ellipse(int l, int t, int r, int b);
    // Counter-clockwise from startDeg to endDeg; mirroring turns the arc over as well.
    void Arc(int l, int t, int r, int b, double startDeg, double endDeg);
    // Text is never written backwards; only its rectangle moves when mirrored.
    void Text(const std::string& text, int l, int t, int r, int b, TextAlign align = TextAlign::center);
    // Texts that read as one group (a base and its exponent) keep their order when mirrored: the
    // group's span [l, r) moves as a whole to SpanLeft(l, r), and its parts are drawn with
    // TextAsPlaced at places measured from there.
    int SpanLeft(int l, int r) const { return m_mirrored ? W() - r : l; }
    void TextAsPlaced(const std::string& text, int l, int t, int r, int b, TextAlign align);

  private:
    CRect MapRect(int l, int t, int r, int b) const;

    DrawContext& m_dc;
    CRect m_body;
    bool m_mirrored;
};

// Points of a quadratic curve from p0 to p2 pulled towards p1, both ends included.
std::vector<CPoint> QuadraticCurve(CPoint p0, CPoint p1, CPoint p2, int segments);

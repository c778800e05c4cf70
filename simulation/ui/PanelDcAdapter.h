#pragma once

#include "platform/DrawContext.h"

#include <wx/dc.h>
#include <wx/font.h>

// The panel painters' drawing surface on a wxDC.
class CPanelDcAdapter : public DrawContext
{
public:
    explicit CPanelDcAdapter(wxDC& dc) : m_dc(dc) {}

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

    static wxColour ToWx(Rgb colour) { return wxColour(colour.r, colour.g, colour.b); }
    // A font of the face at a pixel height; faces missing on this system fall back to a sans font.
    static wxFont MakeFont(const std::string& face, int pixelHeight, bool bold);

private:
    wxDC& m_dc;
};

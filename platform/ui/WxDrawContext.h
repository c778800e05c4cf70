#pragma once

#include "platform/DrawContext.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>

// Pictures and hot-spot marks rendered once and blitted afterwards. One cache serves every
// surface of a window (and may be shared between windows).
class CDrawCache
{
public:
    const wxBitmap& Picture(int typeCode, bool mirrored, int width, int height,
                            IDrawAccelerator::PaintPicture paint);
    const wxBitmap& HotSpot(int radius, Rgb pen, const Rgb* fill);
    wxFont Font(const std::string& face, int pixelHeight, bool bold);
    // A font of the face whose character (em) height is pixelHeight on a 96-dpi surface, like a
    // negative LOGFONT height; capitals come out at about three quarters of it. The old bitmap
    // faces, and faces missing on this system, map to the desktop's sans face; the typewriter
    // faces to its fixed-pitch face.
    static wxFont MakeFont(const std::string& face, int pixelHeight, bool bold);

private:
    std::map<std::tuple<int, bool, int, int>, wxBitmap> m_pictures;
    std::map<std::tuple<int, uint32_t, uint32_t>, wxBitmap> m_hotSpots;
    std::map<std::tuple<std::string, int, bool>, wxFont> m_fonts;
};

// The drawing surface over a wx device context. Coordinates are the context's own; the clip box
// is what the caller says needs drawing.
class WxDrawContext : public DrawContext, public IDrawAccelerator
{
public:
    // cache null: pictures and hot spots are drawn directly.
    WxDrawContext(wxDC& dc, const CRect& clip, CDrawCache* cache = nullptr);
    // The clip box is the context's clipping box, or all of it when nothing is clipped.
    explicit WxDrawContext(wxDC& dc);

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

    void DrawCachedPicture(int typeCode, bool mirrored, const CRect& body, PaintPicture paint) override;
    void DrawHotSpot(CPoint topLeft, int radius, Rgb pen, const Rgb* fill) override;

private:
    wxDC& m_dc;
    CRect m_clip;
    CDrawCache* m_cache;
    std::unique_ptr<CDrawCache> m_ownCache;
    // The last pen and brush set, so that repeated settings cost nothing.
    std::tuple<uint32_t, int, int> m_pen{0xFFFFFFFF, -1, -1};
    std::tuple<uint32_t, int> m_brush{0xFFFFFFFF, -1};
};

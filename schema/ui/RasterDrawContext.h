#pragma once

#include "platform/DrawContext.h"
#include "schema/DisplayObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

// A software surface over a 24-bit RGB buffer (the layout wxImage takes), for the screen's full
// redraws: lines, rectangles, polygons and the cached pictures and hot-spot marks are written
// straight into memory, which is many times faster than one toolkit call per primitive. What
// it cannot rasterise (text, ellipses, arcs) is kept in order and replayed afterwards on a real
// surface through Replay.
class CRasterDrawContext : public DrawContext, public IDrawAccelerator
{
public:
    // A picture rendered once: RGB pixels and which of them are inked.
    struct Sprite
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        std::vector<uint8_t> opaque;
        // Runs of inked pixels per row (start, length), built on first use.
        std::vector<std::vector<std::pair<int, int>>> runs;
    };
    // Renders a picture into a sprite (the window side supplies it; it may use any surface).
    using SpriteRenderer =
        std::function<Sprite(int typeCode, bool mirrored, int width, int height, PaintPicture)>;

    CRasterDrawContext() = default;
    // Takes a buffer of width * height * 3 bytes (resized when smaller) and fills it white.
    void Begin(std::vector<uint8_t>& buffer, int width, int height, const CRect& clip);

    void SetSpriteRenderer(SpriteRenderer renderer) { m_renderer = std::move(renderer); }
    void SetTextMeasurer(ITextMeasurer* measurer) { m_measurer = measurer; }
    // Replays the primitives that were deferred, in order, with the state they were given with.
    void Replay(DrawContext& target) const;
    bool HasDeferred() const { return !m_deferred.empty(); }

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
    bool DrawFocusFrame(const CRect& rect) override;

    // Pixel access for tests.
    Rgb PixelAt(int x, int y) const;

private:
    struct Deferred
    {
        enum class Kind
        {
            ellipse,
            arc,
            text
        } kind;
        CRect rect;
        double a = 0, b = 0;
        std::string text;
        TextAlign align = TextAlign::left;
        Rgb pen, brush, textColour;
        PenStyle penStyle = PenStyle::solid;
        BrushStyle brushStyle = BrushStyle::none;
        int penWidth = 1;
        std::string font;
        int fontHeight = 0;
        bool bold = false;
    };

    void Plot(int x, int y, Rgb c);
    void HLine(int x0, int x1, int y, Rgb c);
    void Line(CPoint a, CPoint b, bool lastPixel);
    void AxisLine(CPoint a, CPoint b, bool lastPixel, bool dotted);
    void FocusEdge(CPoint from, CPoint to);
    void FillPolygon(const std::vector<CPoint>& points, Rgb c);
    void Blit(Sprite& s, int x, int y);
    Deferred Capture(Deferred::Kind kind) const;

    uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    CRect m_clip;
    Rgb m_pen;
    PenStyle m_penStyle = PenStyle::solid;
    int m_penWidth = 1;
    Rgb m_brush{255, 255, 255};
    BrushStyle m_brushStyle = BrushStyle::none;
    Rgb m_textColour;
    std::string m_font = "MS Sans Serif";
    int m_fontHeight = 11;
    bool m_bold = false;
    std::vector<Deferred> m_deferred;
    SpriteRenderer m_renderer;
    ITextMeasurer* m_measurer = nullptr;
    std::map<std::tuple<int, bool, int, int>, Sprite> m_pictures;
    std::map<std::tuple<int, uint32_t, uint32_t>, Sprite> m_hotSpots;
};

/*
 * Draws a frame into a byte buffer owned by the caller, three bytes per pixel, row after row from
 * the top. Begin sets the buffer, size and clip that the later drawing writes through, so it must
 * come first, and the buffer must stay alive and unmoved until drawing ends. Solid shapes go down
 * to a few pixel writers that each keep to the clip. Ellipses, arcs and text are queued instead,
 * so after Replay they lie on top of everything drawn here, whatever the calling order was.
 */
#include "schema/ui/RasterDrawContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// The result is 0x00RRGGBB with the top byte zero: colour (1, 2, 3) gives 0x010203. DrawHotSpot
// relies on that free top byte.
uint32_t Packed(Rgb c)
{
    return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}
} // namespace

void CRasterDrawContext::Begin(std::vector<uint8_t>& buffer, int width, int height, const CRect& clip)
{
    // Each side is widened before multiplying, so a large frame does not overflow int, and a
    // negative size counts as zero.
    const size_t bytes =
        static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 3;
    // The buffer only grows, so one reused for a smaller frame keeps unused bytes at its end.
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    std::memset(buffer.data(), 0xFF, bytes);
    // Taken after the resize, which may move the storage.
    m_pixels = buffer.data();
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // The pixel writers test against the clip alone, so cutting it to the buffer here is what
    // keeps them inside the memory.
    m_clip = CRect{std::max(0, clip.left), std::max(0, clip.top), std::min(m_width, clip.right),
                   std::min(m_height, clip.bottom)};
    // Only the queue starts afresh; pen, brush, font and the sprite caches carry over to the next
    // frame.
    m_deferred.clear();
}

Rgb CRasterDrawContext::PixelAt(int x, int y) const
{
    // Reads are checked against the buffer, not the clip, so pixels outside the clip can be read
    // too.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return Rgb{};
    // In a buffer 10 pixels wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
    const uint8_t* p = m_pixels + (static_cast<size_t>(y) * m_width + x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

void CRasterDrawContext::Plot(int x, int y, Rgb c)
{
    if (x < m_clip.left || y < m_clip.top || x >= m_clip.right || y >= m_clip.bottom)
        return;
    uint8_t* p = m_pixels + (static_cast<size_t>(y) * m_width + x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

// Fills from x0 up to but not including x1; a range that is empty after clipping writes nothing.
void CRasterDrawContext::HLine(int x0, int x1, int y, Rgb c)
{
    if (y < m_clip.top || y >= m_clip.bottom)
        return;
    x0 = std::max(x0, m_clip.left);
    x1 = std::min(x1, m_clip.right);
    uint8_t* p = m_pixels + (static_cast<size_t>(y) * m_width + x0) * 3;
    for (int x = x0; x < x1; ++x, p += 3) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
}

// Bresenham; like the old drawing calls the end pixel is left out unless asked for.
void CRasterDrawContext::Line(CPoint a, CPoint b, bool lastPixel)
{
    if (m_penStyle == PenStyle::none)
        return;
    // Lines wholly outside the clip cost nothing.
    if ((a.x < m_clip.left && b.x < m_clip.left) || (a.y < m_clip.top && b.y < m_clip.top) ||
        (a.x >= m_clip.right && b.x >= m_clip.right) || (a.y >= m_clip.bottom && b.y >= m_clip.bottom))
        return;
    const bool dotted = m_penStyle == PenStyle::dotted;
    if (a.y == b.y && !dotted) {
        // The pixel left out is the one at b, so the direction matters: 2 to 5 covers 2..4, while
        // 5 to 2 covers 3..5 (x0 = 3, x1 = 6).
        const int x0 = std::min(a.x, b.x) + (a.x > b.x && !lastPixel ? 1 : 0);
        const int x1 = std::max(a.x, b.x) + (a.x > b.x || lastPixel ? 1 : 0);
        HLine(x0, x1, a.y, m_pen);
        return;
    }
    if (a.x == b.x || a.y == b.y) {
        AxisLine(a, b, lastPixel, dotted);
        return;
    }
    // The sums are 64-bit, so neither the distance between far points nor the doubled error
    // overflows. dy is kept negative, so both tests below work on one error value.
    const int64_t dx = std::abs(int64_t{b.x} - a.x), dy = -std::abs(int64_t{b.y} - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = a.x, y = a.y;
    // Long lines far outside the buffer are cut short by the step limit.
    int64_t steps = std::max(dx, -dy) + (lastPixel ? 1 : 0);
    // From (0, 0) to (4, 2) err starts at 2 and the loop plots (0, 0), (1, 1), (2, 1), (3, 2),
    // leaving out the end. Clipping is left to Plot, so steps outside the clip still advance the
    // error and the dot phase.
    for (int64_t i = 0; i < steps; ++i) {
        if (!dotted || (i & 1) == 0)
            Plot(static_cast<int>(x), static_cast<int>(y), m_pen);
        // Both tests must use the error from before this step; when both pass, the step is
        // diagonal.
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Wires, frames and selection marks are nearly all horizontal or vertical: those lines are
// walked along the buffer directly, with the same pixels and dot phase as the general line.
void CRasterDrawContext::AxisLine(CPoint a, CPoint b, bool lastPixel, bool dotted)
{
    // A line of zero length counts as horizontal.
    const bool horizontal = a.y == b.y;
    const int fixed = horizontal ? a.y : a.x;
    if (horizontal ? (fixed < m_clip.top || fixed >= m_clip.bottom)
                   : (fixed < m_clip.left || fixed >= m_clip.right))
        return;
    const int64_t start = horizontal ? a.x : a.y;
    const int64_t end = horizontal ? b.x : b.y;
    const int dir = end >= start ? 1 : -1;
    const int64_t steps = std::abs(end - start) + (lastPixel ? 1 : 0);
    const int64_t lo = horizontal ? m_clip.left : m_clip.top;
    const int64_t hi = (horizontal ? m_clip.right : m_clip.bottom) - 1;
    // The clip is turned into a range of step numbers counted from the start point, so skipped
    // pixels still count for the dots. From x = 2 to 20 with the clip at 5..9, first is 3 and last
    // is 7.
    int64_t first = dir > 0 ? std::max<int64_t>(0, lo - start) : std::max<int64_t>(0, start - hi);
    const int64_t last = dir > 0 ? std::min(steps - 1, hi - start) : std::min(steps - 1, start - lo);
    const int64_t step = dotted ? 2 : 1;
    // Dots sit on even steps, so an odd first moves on by one: in the example above it becomes 4,
    // and the dots fall on x = 6 and 8.
    if (dotted && (first & 1) != 0)
        ++first;
    // Also ends a zero-length line without its last pixel: steps is 0, so last is -1.
    if (first > last)
        return;
    const int64_t pixelStride = horizontal ? 3 : int64_t{m_width} * 3;
    const int64_t startPos = start + dir * first;
    uint8_t* p = m_pixels +
                 (horizontal ? (int64_t{fixed} * m_width + startPos) * 3 : (startPos * m_width + fixed) * 3);
    // Negative when the line runs left or up; dotted lines jump two pixels at a time.
    const int64_t advance = pixelStride * dir * step;
    const Rgb c = m_pen;
    for (int64_t i = first; i <= last; i += step, p += advance) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
}

// Draws alternate dots starting with black at `from` and stops before `to`. The length is the sum
// of both distances, which fits horizontal and vertical edges only; DrawFocusFrame passes no
// others.
void CRasterDrawContext::FocusEdge(CPoint from, CPoint to)
{
    const int dx = to.x > from.x ? 1 : to.x < from.x ? -1 : 0;
    const int dy = to.y > from.y ? 1 : to.y < from.y ? -1 : 0;
    const int length = std::abs(to.x - from.x) + std::abs(to.y - from.y);
    // Both ends inside the clip mean the whole edge is inside, so the loop below can write without
    // a test per pixel.
    const bool inside = std::min(from.x, to.x) >= m_clip.left && std::max(from.x, to.x) < m_clip.right &&
                        std::min(from.y, to.y) >= m_clip.top && std::max(from.y, to.y) < m_clip.bottom;
    if (!inside) {
        for (int i = 0; i < length; ++i)
            Plot(from.x + dx * i, from.y + dy * i, (i & 1) ? kBackgroundColour : kBlackColour);
        return;
    }
    uint8_t* p = m_pixels + (static_cast<int64_t>(from.y) * m_width + from.x) * 3;
    // One pixel along the edge is 3 bytes sideways or a whole row of m_width * 3 bytes up or down.
    const int64_t advance = (static_cast<int64_t>(dy) * m_width + dx) * 3;
    for (int i = 0; i < length; ++i, p += advance) {
        const uint8_t v = (i & 1) ? 255 : 0;
        p[0] = v;
        p[1] = v;
        p[2] = v;
    }
}

// Returns false, with nothing drawn, for a frame one pixel thin or less. A frame wholly outside
// the clip returns true, as it is dealt with by drawing nothing.
bool CRasterDrawContext::DrawFocusFrame(const CRect& r)
{
    if (r.Width() <= 1 || r.Height() <= 1)
        return false;
    if (r.right <= m_clip.left || r.bottom <= m_clip.top || r.left >= m_clip.right || r.top >= m_clip.bottom)
        return true;
    // The right and bottom of a rectangle are exclusive, so its last column is right - 1 and its
    // last row bottom - 1.
    const CPoint tl{r.left, r.top}, tr{r.right - 1, r.top}, br{r.right - 1, r.bottom - 1},
        bl{r.left, r.bottom - 1};
    // Each edge leaves out its end, where the next one starts, so every corner is written once.
    FocusEdge(tl, tr);
    FocusEdge(tr, br);
    FocusEdge(br, bl);
    FocusEdge(bl, tl);
    return true;
}

// The lines rasterised here are one pixel wide; the width is only kept for the queued primitives.
void CRasterDrawContext::SetPen(Rgb colour, PenStyle style, int width)
{
    m_pen = colour;
    m_penStyle = style;
    m_penWidth = width;
}

// Just the solid style fills shapes in this class; with another style their inside keeps what was
// there before.
void CRasterDrawContext::SetBrush(Rgb colour, BrushStyle style)
{
    m_brush = colour;
    m_brushStyle = style;
}

// Font settings only go into queued text; MeasureText is given its own face and height.
void CRasterDrawContext::SetFont(const std::string& face, int pixelHeight, bool bold)
{
    m_font = face;
    m_fontHeight = pixelHeight;
    m_bold = bold;
}

void CRasterDrawContext::SetTextColour(Rgb colour)
{
    m_textColour = colour;
}

void CRasterDrawContext::DrawLine(CPoint from, CPoint to)
{
    Line(from, to, false);
}

// Each inner point is drawn as the start of the next segment, so joints are not written twice. The
// last point stays undrawn, and fewer than two points draw nothing.
void CRasterDrawContext::DrawPolyline(const std::vector<CPoint>& points)
{
    for (size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1], points[i], false);
}

// Scanline fill by the even-odd rule: each row is crossed with all edges, and the spans between
// pairs of crossings are filled, so doubly enclosed areas stay empty.
void CRasterDrawContext::FillPolygon(const std::vector<CPoint>& points, Rgb c)
{
    if (points.size() < 3)
        return;
    int top = points[0].y, bottom = points[0].y;
    for (CPoint p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    top = std::max(top, m_clip.top);
    bottom = std::min(bottom, m_clip.bottom);
    std::vector<int> xs;
    for (int y = top; y < bottom; ++y) {
        // Rows are sampled at their middle, which no integer vertex can touch. So a vertex is not
        // counted twice, horizontal edges drop out, and the number of crossings is even.
        const double cy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const CPoint a = points[i], b = points[(i + 1) % points.size()];
            if ((a.y <= cy) == (b.y <= cy))
                continue;
            // The two ends lie on different sides of cy, so the divisor is not zero. For the edge
            // (0, 0) to (10, 4) at y = 1, t is 0.375 and x is 3.75, stored as 4.
            const double t = (cy - a.y) / static_cast<double>(b.y - a.y);
            xs.push_back(static_cast<int>(a.x + t * (b.x - a.x) + 0.5));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            HLine(xs[i], xs[i + 1], y, c);
    }
}

void CRasterDrawContext::DrawPolygon(const std::vector<CPoint>& points)
{
    if (points.empty())
        return;
    // The fill comes first, so that the outline lies over its border pixels.
    if (m_brushStyle == BrushStyle::solid)
        FillPolygon(points, m_brush);
    for (size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1], points[i], false);
    // Adds the closing side unless the caller already repeated the first point at the end.
    if (!(points.front() == points.back()))
        Line(points.back(), points.front(), false);
}

void CRasterDrawContext::DrawRectangle(const CRect& r)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    if (m_brushStyle == BrushStyle::solid)
        for (int y = r.top; y < r.bottom; ++y)
            HLine(r.left, r.right, y, m_brush);
    if (m_penStyle == PenStyle::none)
        return;
    const CPoint tl{r.left, r.top}, tr{r.right - 1, r.top}, br{r.right - 1, r.bottom - 1},
        bl{r.left, r.bottom - 1};
    Line(tl, tr, false);
    Line(tr, br, false);
    Line(br, bl, false);
    Line(bl, tl, false);
    // In a 1 by 1 rectangle all four sides above have zero length and draw nothing; this line,
    // with its last pixel, puts the dot there.
    if (r.Width() == 1 || r.Height() == 1)
        Line(tl, br, true);
}

void CRasterDrawContext::DrawRoundedRectangle(const CRect& r, int radius)
{
    if (radius < 4) {
        DrawRectangle(r);
        return;
    }
    // Corners are cut by one pixel, as a small round rectangle looks.
    if (m_brushStyle == BrushStyle::solid)
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            HLine(r.left + 1, r.right - 1, y, m_brush);
    if (m_penStyle == PenStyle::none)
        return;
    // The four corner pixels belong to no side: with left 0 and right 10 the top row covers 1..8,
    // and the side columns at 0 and 9 start one row lower.
    HLine(r.left + 1, r.right - 1, r.top, m_pen);
    HLine(r.left + 1, r.right - 1, r.bottom - 1, m_pen);
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        Plot(r.left, y, m_pen);
        Plot(r.right - 1, y, m_pen);
    }
}

// Copies the whole drawing state, so later setter calls do not change queued primitives. The
// caller fills in the rectangle and the text or angles.
CRasterDrawContext::Deferred CRasterDrawContext::Capture(Deferred::Kind kind) const
{
    Deferred d;
    d.kind = kind;
    d.pen = m_pen;
    d.penStyle = m_penStyle;
    d.penWidth = m_penWidth;
    d.brush = m_brush;
    d.brushStyle = m_brushStyle;
    d.textColour = m_textColour;
    d.font = m_font;
    d.fontHeight = m_fontHeight;
    d.bold = m_bold;
    return d;
}

void CRasterDrawContext::DrawEllipse(const CRect& rect)
{
    Deferred d = Capture(Deferred::Kind::ellipse);
    d.rect = rect;
    m_deferred.push_back(std::move(d));
}

void CRasterDrawContext::DrawEllipticArc(const CRect& rect, double startDeg, double endDeg)
{
    Deferred d = Capture(Deferred::Kind::arc);
    d.rect = rect;
    d.a = startDeg;
    d.b = endDeg;
    m_deferred.push_back(std::move(d));
}

void CRasterDrawContext::DrawText(const std::string& text, const CRect& rect, TextAlign align)
{
    // Dropping text outside the clip also keeps HasDeferred false for frames that have nothing
    // visible to replay.
    if (!rect.Intersects(m_clip))
        return;
    Deferred d = Capture(Deferred::Kind::text);
    d.rect = rect;
    d.text = text;
    d.align = align;
    m_deferred.push_back(std::move(d));
}

CPoint CRasterDrawContext::MeasureText(const std::string& text, const std::string& font, int pixelHeight)
{
    if (m_measurer)
        return m_measurer->MeasureText(text, font, pixelHeight);
    // Without a measurer the width is a guess of half the height, rounded up, per byte of text:
    // three bytes at height 11 give 3 * 6 = 18.
    return CPoint{static_cast<int32_t>(text.size()) * std::max(1, (pixelHeight + 1) / 2), pixelHeight};
}

// The queue is left as it is until the next Begin, and the target keeps the state of the last
// entry.
void CRasterDrawContext::Replay(DrawContext& target) const
{
    for (const Deferred& d : m_deferred) {
        target.SetPen(d.pen, d.penStyle, d.penWidth);
        target.SetBrush(d.brush, d.brushStyle);
        switch (d.kind) {
        case Deferred::Kind::ellipse:
            target.DrawEllipse(d.rect);
            break;
        case Deferred::Kind::arc:
            target.DrawEllipticArc(d.rect, d.a, d.b);
            break;
        case Deferred::Kind::text:
            target.SetFont(d.font, d.fontHeight, d.bold);
            target.SetTextColour(d.textColour);
            target.DrawText(d.text, d.rect, d.align);
            break;
        }
    }
}

void CRasterDrawContext::Blit(Sprite& s, int x0, int y0)
{
    // The runs get one entry per row even for a blank sprite, so the scan happens once. Changes to
    // `opaque` after the first blit are therefore not seen.
    if (s.runs.empty() && s.height > 0) {
        s.runs.resize(static_cast<size_t>(s.height));
        for (int y = 0; y < s.height; ++y) {
            const uint8_t* row = &s.opaque[static_cast<size_t>(y) * s.width];
            for (int x = 0; x < s.width;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                // A row of 0 1 1 0 1 gives the runs (1, 2) and (4, 1).
                const int start = x;
                while (x < s.width && row[x])
                    ++x;
                s.runs[static_cast<size_t>(y)].emplace_back(start, x - start);
            }
        }
    }
    const int top = std::max(y0, m_clip.top), bottom = std::min(y0 + s.height, m_clip.bottom);
    for (int y = top; y < bottom; ++y) {
        const size_t sy = static_cast<size_t>(y - y0);
        uint8_t* line = m_pixels + static_cast<size_t>(y) * m_width * 3;
        for (const auto& [start, length] : s.runs[sy]) {
            // Clipping also shifts the source: with x0 = 10, run (2, 5) and the clip starting at
            // 14, a is 14 and b is 17, so three pixels are copied from sprite column 4.
            const int a = std::max(x0 + start, m_clip.left);
            const int b = std::min(x0 + start + length, m_clip.right);
            if (a >= b)
                continue;
            std::memcpy(line + static_cast<size_t>(a) * 3, &s.rgb[(sy * s.width + (a - x0)) * 3],
                        static_cast<size_t>(b - a) * 3);
        }
    }
}

void CRasterDrawContext::DrawCachedPicture(int typeCode, bool mirrored, const CRect& body, PaintPicture paint)
{
    // A body that misses the clip gets a second test, one pixel larger to the right and below.
    // Letting it through is harmless to the clip, as Blit tests the sprite's real size again.
    if (!body.Intersects(m_clip) &&
        !CRect{body.left, body.top, body.right + 1, body.bottom + 1}.Intersects(m_clip))
        return;
    // Without a renderer nothing is cached and the picture is painted with this class's own
    // primitives every time.
    if (!m_renderer) {
        paint(*this, body, mirrored);
        return;
    }
    // The position is not in the key, so equal pictures share one sprite wherever they stand.
    // `paint` is not in it either: one typeCode must stand for one picture, or the first one
    // painted is shown for both.
    const auto key = std::make_tuple(typeCode, mirrored, body.Width(), body.Height());
    auto it = m_pictures.find(key);
    if (it == m_pictures.end())
        it =
            m_pictures.emplace(key, m_renderer(typeCode, mirrored, body.Width(), body.Height(), paint)).first;
    Blit(it->second, body.left, body.top);
}

void CRasterDrawContext::DrawHotSpot(CPoint topLeft, int radius, Rgb pen, const Rgb* fill)
{
    // 0xFFFFFFFF stands for no fill and cannot clash with a real colour, white being 0x00FFFFFF.
    const auto key = std::make_tuple(radius, Packed(pen), fill ? Packed(*fill) : 0xFFFFFFFFu);
    auto it = m_hotSpots.find(key);
    if (it == m_hotSpots.end()) {
        Sprite s;
        s.width = s.height = 5;
        s.rgb.assign(75, 0);
        s.opaque.assign(25, 0);
        const bool cut = radius >= 4;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool edge = x == 0 || y == 0 || x == 4 || y == 4;
                const bool corner = (x == 0 || x == 4) && (y == 0 || y == 4);
                if (cut && corner)
                    continue;
                // Without a fill the inner pixels stay uninked, so the drawing beneath shows
                // through. With cut corners that leaves 12 inked pixels, against 21 when filled.
                if (!edge && !fill)
                    continue;
                const Rgb c = edge ? pen : *fill;
                const size_t i = static_cast<size_t>(y) * 5 + x;
                s.opaque[i] = 1;
                s.rgb[i * 3] = c.r;
                s.rgb[i * 3 + 1] = c.g;
                s.rgb[i * 3 + 2] = c.b;
            }
        it = m_hotSpots.emplace(key, std::move(s)).first;
    }
    Blit(it->second, topLeft.x, topLeft.y);
}

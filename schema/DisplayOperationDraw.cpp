/*
 * Paints an operator in its document's coordinates, shifted by the scroll origin. Draw skips an
 * operator outside the clip box, then paints pins, body and extras in that order. The number
 * passed down picks the look: zero or below gives coloured pins and the body picture, above zero
 * gives black pins and, unless the print-bitmap flag is set, a plain outline with the number in
 * it. The property picture reuses the pin and extras steps through a scaling context. Contexts
 * that also implement IDrawAccelerator take over the picture, focus frame and hot spots.
 */
#include "schema/DisplayOperation.h"

#include "res/ArtworkTable.h"
#include "schema/ArtworkBlock.h"
#include "schema/ScaledDrawContext.h"

#include <algorithm>
#include <string>

namespace {
constexpr int kOperatorHotSpotRadius = 4;
constexpr int kFocusFrameGap = 2;
constexpr int kNumberFontHeight = 11; // 8 points on a 96-dpi surface
const char* const kNumberFontFace = "MS Sans Serif";

// Takes the rectangle by value, so the caller's bounds stay in schema coordinates.
CRect Offset(CRect r, CPoint origin)
{
    r.Offset(-origin.x, -origin.y);
    return r;
}
} // namespace

void DrawFocusRect(DrawContext& dc, const CRect& rect)
{
    // Black dots over a white line: the frame reads on the white sheet and on any colour an
    // operator or wire below it has.
    if (auto* fast = dynamic_cast<IDrawAccelerator*>(&dc); fast && fast->DrawFocusFrame(rect))
        return;
    // Reached also when an accelerator declines the frame by returning false. Without the empty
    // brush the rectangles would paint over what they surround.
    dc.SetBrush(kBlackColour, BrushStyle::none);
    dc.SetPen(kBackgroundColour, PenStyle::solid, 1);
    dc.DrawRectangle(rect);
    dc.SetPen(kBlackColour, PenStyle::dotted, 1);
    dc.DrawRectangle(rect);
}

void DrawHotSpotMark(DrawContext& dc, CPoint point, int radius, Rgb pen, const Rgb* fill)
{
    // Both paths start two units up and left of the point; the plain one spans five units each
    // way, so a pin at 10 is covered from 8 to 13. A null fill leaves the mark hollow.
    if (auto* fast = dynamic_cast<IDrawAccelerator*>(&dc)) {
        fast->DrawHotSpot(CPoint{point.x - 2, point.y - 2}, radius, pen, fill);
        return;
    }
    dc.SetPen(pen, PenStyle::solid, 1);
    if (fill)
        dc.SetBrush(*fill, BrushStyle::solid);
    else
        dc.SetBrush(kBackgroundColour, BrushStyle::none);
    dc.DrawRoundedRectangle(CRect{point.x - 2, point.y - 2, point.x + 3, point.y + 3}, radius);
}

void CDisplayOperation::Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    // The bounds, not the outline, are tested because they include the margins where the pins
    // stand; an operator with only its stubs in view is still drawn.
    if (!Offset(m_bounds, scrollOrigin).Intersects(dc.ClipBox()))
        return;
    DrawPins(dc, scrollOrigin, hotSpots, number);
    DrawBody(dc, scrollOrigin, number);
    // Stricter than the tests in the pin and body steps: a negative number still gets colours and
    // picture, but no extras.
    if (number == 0)
        DrawExtras(dc, scrollOrigin);
}

void CDisplayOperation::DrawPinStub(DrawContext& dc, const PinRecord& pin, CPoint scrollOrigin, bool hotSpots,
                                    Rgb pen, const Rgb* fill)
{
    // The stub runs from the pin towards the body. With the header's constants, a left pin stands
    // 2 inside the bounds and its stub of 8 ends at 10, the margin's width, where the body begins.
    const CPoint p{pin.m_x - scrollOrigin.x, pin.m_y - scrollOrigin.y};
    CPoint end = p;
    switch (pin.m_side) {
    case SIDE_LEFT:
        end.x += kPinStubLength;
        break;
    case SIDE_RIGHT:
        end.x -= kPinStubLength;
        break;
    case SIDE_TOP:
        end.y += kPinStubLength;
        break;
    case SIDE_BOTTOM:
        end.y -= kPinStubLength;
        break;
    default:
        break;
    }
    dc.SetPen(pen, PenStyle::solid, 1);
    // A pin whose side is none of the four has no direction, so it gets no line but can still get
    // its hot spot.
    if (!(end == p))
        dc.DrawLine(p, end);
    if (hotSpots)
        DrawHotSpotMark(dc, p, kOperatorHotSpotRadius, pen, fill);
}

void CDisplayOperation::DrawPins(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number)
{
    // The smaller of the two counts keeps the index inside m_pins when the stored count and the
    // vector differ.
    const size_t count = std::min<size_t>(m_pinCount, m_pins.size());
    for (size_t i = 0; i < count; ++i) {
        const PinRecord& pin = m_pins[i];
        if (!pin.IsVisible())
            continue;
        Rgb pen = kBlackColour;
        Rgb fill = kBackgroundColour;
        if (number <= 0) {
            if (pin.m_signalType == SIGNAL_ANALOG)
                pen = kAnalogColour;
            else if (pin.m_signalType == SIGNAL_DIGITAL)
                pen = kDigitalColour;
            // A linked pin's hot spot is filled with its signal colour, an open one with the
            // background. A pin of signal type 0 stays unfilled even when linked.
            if (pin.m_link && pin.m_signalType != 0)
                fill = pen;
        }
        DrawPinStub(dc, pin, scrollOrigin, hotSpots, pen, &fill);
    }
}

void CDisplayOperation::DrawBody(DrawContext& dc, CPoint scrollOrigin, int number)
{
    const CRect body = Offset(OutlineRect(), scrollOrigin);
    const IDrawAccelerator::PaintPicture art = BodyArt();
    // A numbered drawing that uses the picture shows no number, since the number is drawn only in
    // the outline branch.
    const bool picture = art && (number <= 0 || GetPrintBitmapFlag());
    if (picture) {
        if (auto* fast = dynamic_cast<IDrawAccelerator*>(&dc))
            fast->DrawCachedPicture(GetTypeId(), IsFlipped(), body, art);
        else
            art(dc, body, IsFlipped());
    } else if (!m_outline.empty()) {
        // Printed numbered, or a type without art: the outline, a flipped triangle pointing left.
        const bool mirror = IsFlipped() && GetOutlineKind() == OutlineKind::triangle;
        // Mirroring works on a copy, so m_outline keeps its shape for hit tests. With left 20 and
        // right 60, a tip at x 60 moves to 20 and an edge at 20 moves to 60.
        std::vector<CPoint> points;
        points.reserve(m_outline.size());
        for (CPoint p : m_outline) {
            if (mirror)
                p.x = OutlineRect().left + OutlineRect().right - p.x;
            points.push_back(CPoint{p.x - scrollOrigin.x, p.y - scrollOrigin.y});
        }
        dc.SetPen(kBlackColour, PenStyle::solid, 1);
        dc.SetBrush(kBackgroundColour, BrushStyle::none);
        dc.DrawPolygon(points);
        if (number > 0) {
            const std::string text = std::to_string(number);
            dc.SetFont(kNumberFontFace, kNumberFontHeight);
            dc.SetTextColour(kBlackColour);
            // A number wider than the body is left-aligned so that its first digits stay inside.
            const bool fits = dc.MeasureText(text, kNumberFontFace, kNumberFontHeight).x <= body.Width();
            dc.DrawText(text, body, fits ? TextAlign::center : TextAlign::left);
        }
    }
    // The frame stands clear of the picture, whose own outline would hide it.
    if (number <= 0 && IsSelected() && !dc.OnPaper())
        DrawFocusRect(dc, CRect{body.left - kFocusFrameGap, body.top - kFocusFrameGap,
                                body.right + kFocusFrameGap, body.bottom + kFocusFrameGap});
}

IDrawAccelerator::PaintPicture CDisplayOperation::BodyArt() const
{
    return Descriptor().art;
}

namespace {
ArtSide ToArtSide(uint16_t side)
{
    switch (side) {
    case SIDE_RIGHT:
        return ArtSide::right;
    case SIDE_TOP:
        return ArtSide::top;
    case SIDE_BOTTOM:
        return ArtSide::bottom;
    default:
        return ArtSide::left;
    }
}

// Filters out unknown sides before ToArtSide, whose default would otherwise turn them into left.
bool IsPinSide(uint16_t side)
{
    return side == SIDE_LEFT || side == SIDE_RIGHT || side == SIDE_TOP || side == SIDE_BOTTOM;
}
} // namespace

void CDisplayOperation::DrawPropertyPicture(DrawContext& dc, const CRect& box)
{
    const IDrawAccelerator::PaintPicture art = BodyArt();
    const ArtworkEntry* entry = FindArtwork(GetTypeId());
    const CRect outline = OutlineRect();
    if (!art || outline.Width() <= 0 || outline.Height() <= 0)
        return;
    // The property picture's size, but never beyond the box.
    const CPoint wanted = entry ? CPoint{entry->propertyWidth, entry->propertyHeight}
                                : CPoint{2 * outline.Width(), 2 * outline.Height()};
    // Width and height are limited separately; the proportions are kept by the single scale chosen
    // below.
    const CPoint size{std::min(wanted.x, box.Width()), std::min(wanted.y, box.Height())};
    if (size.x <= 0 || size.y <= 0)
        return;
    // The operator as the schema shows it (pins, picture, its own texts), scaled to fill the
    // picture and centred in the box; never the selection mark.
    const CRect whole = m_bounds.Width() > 0 && m_bounds.Height() > 0 ? m_bounds : outline;
    // The smaller ratio fits both directions: bounds of 60 by 40 in a size of 90 by 80 give 1.5
    // and 2, so 1.5 is used and the drawing is 90 by 60.
    const double scale =
        std::min(static_cast<double>(size.x) / whole.Width(), static_cast<double>(size.y) / whole.Height());
    const CPoint at{box.left + (box.Width() - static_cast<int>(whole.Width() * scale)) / 2,
                    box.top + (box.Height() - static_cast<int>(whole.Height() * scale)) / 2};
    // Maps the top-left of the drawn area to the centred position, so the calls below pass plain
    // schema coordinates with a zero scroll origin.
    CScaledDrawContext scaled(dc, CPoint{whole.left, whole.top}, at, scale);
    DrawPins(scaled, CPoint{0, 0}, false, 0);
    art(scaled, outline, IsFlipped());
    DrawExtras(scaled, CPoint{0, 0});
}

void CDisplayOperation::DrawPinLabels(DrawContext& dc, CPoint scrollOrigin,
                                      std::span<const char* const> labels) const
{
    CRect body = OutlineRect();
    body.Offset(-scrollOrigin.x, -scrollOrigin.y);
    // A label list shorter than the pin list is allowed; pins past its end get no label.
    const size_t count = std::min({labels.size(), static_cast<size_t>(m_pinCount), m_pins.size()});
    for (size_t i = 0; i < count; ++i) {
        const PinRecord& pin = m_pins[i];
        // Skipped pins still use up their index, so the remaining labels stay with their own pins.
        if (!labels[i] || !*labels[i] || !pin.IsVisible() || !IsPinSide(pin.m_side))
            continue;
        DrawArtPinLabel(dc, body, ToArtSide(pin.m_side),
                        CPoint{pin.m_x - scrollOrigin.x, pin.m_y - scrollOrigin.y}, labels[i]);
    }
}

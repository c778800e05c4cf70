#pragma once

#include "schema/DisplayObject.h"
#include "schema/LogFont.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTextBlockTypeCode = 8199;

// Free text on a schema: a rectangle with its own font, colour, alignment and word wrapping.
// It has no pins and takes no part in processing. The bounds are the text rectangle; the
// repaint bounds cover the area to redraw after the last change.
class CDisplayTextBlock : public CDisplayObject
{
  public:
    // Grip states: which part a drag moves. Bit 0 selects the right edge, bit 4 the bottom.
    static constexpr uint32_t kGripTopLeft = 0;
    static constexpr uint32_t kGripTopRight = 1;
    static constexpr uint32_t kGripBottomLeft = 16;
    static constexpr uint32_t kGripBottomRight = 17;
    static constexpr uint32_t kGripWholeBlock = 255;
    static constexpr uint32_t kGripRightBit = 0x01;
    static constexpr uint32_t kGripBottomBit = 0x10;

    // Format flags, as the text drawing call takes them.
    static constexpr uint32_t kAlignLeft = 0;
    static constexpr uint32_t kAlignCenter = 1;
    static constexpr uint32_t kAlignRight = 2;
    static constexpr uint32_t kWordBreak = 0x10;

    // An empty block at the point, sized by dragging its bottom-right corner.
    explicit CDisplayTextBlock(CPoint point);

    // The font of a new block: 7-point "MS Sans Serif" (on a 96-dpi screen).
    static LogFont DefaultFont();

    void Serialize(CArchive& ar) override;

    bool Deselect() override;
    void ClearMoveMark() override;
    std::string GetTypeName() const override { return "Text Block"; }
    uint16_t GetRequiredVersion() const override { return 0; }
    // The text in its font and colour; selected or marked, a focus frame and the four grips.
    void Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number) override;
    int MoveBy(int32_t dx, int32_t dy) override;
    bool HitTest(CPoint point) const override { return m_bounds.Contains(point); }
    bool ConnectPinAt(const PinRecord&) override { return false; }
    bool DisconnectPinAt(const PinRecord&) override { return false; }
    const CRect& GetBoundingRect() const override { return m_repaintBounds; }
    int GetInputCount() const override { return 0; }
    int GetOutputCount() const override { return 0; }
    std::span<const CPoint> GetOutlinePoints() const override;
    CDisplayObject& CopyFrom(const CDisplayObject& other) override;
    CDisplayTextBlock* ToDisplayTextBlock() override { return this; }

    CDisplayTextBlock& CopyFrom(const CDisplayTextBlock& other);

    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }
    void CreateFontFrom(const LogFont& font) { m_font = font; }
    const LogFont& GetFont() const { return m_font; }
    void SetColour(uint32_t colour) { m_colour = colour; }
    uint32_t GetColour() const { return m_colour; }
    void SetFormat(uint32_t format) { m_format = format; }
    uint32_t GetFormat() const { return m_format; }
    uint32_t GetGripState() const { return m_gripState; }
    const CRect& GetRepaintBounds() const { return m_repaintBounds; }

    // The grip square at a corner: min(width, 4) by min(height, 4) pixels inside it.
    CRect GripSquare(uint32_t corner) const;
    // Picks the corner whose grip square holds the point (top-left, top-right, bottom-right,
    // bottom-left in that order) and makes it the one a drag moves.
    bool HitTestGrip(CPoint point);
    // Puts the dragged corner on the point and normalises the rectangle; the grip state follows
    // the corner when it crosses the opposite edge. Nothing happens unless a corner is chosen.
    void MoveCornerTo(CPoint point);

    // The lines the text takes in the block's width (word-wrapped when the format asks for it).
    std::vector<std::string> LayOutLines(ITextMeasurer& measurer, int width) const;

  private:
    std::string m_text;
    LogFont m_font;
    uint32_t m_colour = 0;
    uint32_t m_format = 0;
    CRect m_repaintBounds;
    uint32_t m_gripState = kGripBottomRight;
    mutable CPoint m_outlinePoint;
};

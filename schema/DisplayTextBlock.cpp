/*
 * Stores, loads, moves and resizes a text rectangle. The grip state ties the methods together:
 * with the whole block chosen MoveBy shifts the rectangle, with a corner chosen it passes that
 * corner's new position to MoveCornerTo. A new block starts with its bottom-right corner chosen,
 * so the first moves size it; loading, Deselect and ClearMoveMark go back to the whole block.
 * Serialize writes the width and height but not the position, so the left and top edges must be
 * set before it reads.
 */
#include "schema/DisplayTextBlock.h"

#include "platform/Archive.h"
#include "schema/SchemaFileRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {
constexpr int32_t kGripSize = 4;
// Files from this version on keep the 32-bit font numbers.
constexpr uint32_t kFirstWideFontVersion = 190;

CRect Union(const CRect& a, const CRect& b)
{
    return CRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

bool IsCorner(uint32_t grip)
{
    // Passes 0, 1, 16 and 17; 255, the whole block, still has other bits set after the mask and
    // fails.
    return (grip & ~(CDisplayTextBlock::kGripRightBit | CDisplayTextBlock::kGripBottomBit)) == 0;
}

// The far edge of a stored size; sizes come from files, so one that leaves the coordinate
// range (or could not be measured back) marks the file as damaged.
int32_t FarEdge(int32_t near, uint32_t size)
{
    // Added in 64 bits, since in 32 bits a near edge of 10 plus a size of 4294967295 would wrap to
    // 9.
    const int64_t far = static_cast<int64_t>(near) + size;
    if (size > static_cast<uint32_t>(SchemaFileRules::kMaxCoordinateMagnitude) ||
        !SchemaFileRules::IsCoordinateInRange(far))
        throw CArchiveException(CArchiveException::badIndex,
                                "text block size " + std::to_string(size) + " out of range");
    return static_cast<int32_t>(far);
}
} // namespace

CDisplayTextBlock::CDisplayTextBlock(CPoint point) : m_font(DefaultFont())
{
    m_typeCode = kTextBlockTypeCode;
    m_bounds = CRect{point.x, point.y, point.x, point.y};
    m_repaintBounds = m_bounds;
}

LogFont CDisplayTextBlock::DefaultFont()
{
    LogFont font;
    // 7 points at 96 pixels per inch, as a character height (negative).
    font.m_height = -9;
    font.m_charSet = 1;
    font.m_faceName = "MS Sans Serif";
    return font;
}

void CDisplayTextBlock::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCountedU32(m_text);
        ar.WriteU32(static_cast<uint32_t>(m_bounds.right) - static_cast<uint32_t>(m_bounds.left));
        ar.WriteU32(static_cast<uint32_t>(m_bounds.bottom) - static_cast<uint32_t>(m_bounds.top));
        ar.WriteU32(m_format);
        ar.WriteU32(m_colour);
        m_font.Write(ar);
        return;
    }

    const uint32_t version = ar.GetObjectSchema();
    std::string text = ar.ReadCountedU32();
    const uint32_t width = ar.ReadU32();
    const uint32_t height = ar.ReadU32();
    const uint32_t format = ar.ReadU32();
    const uint32_t colour = ar.ReadU32();
    const LogFont font = LogFont::Read(ar, version < kFirstWideFontVersion);

    // Both edges are worked out before any member is assigned, so a size that makes FarEdge throw
    // leaves the block as it was.
    const int32_t right = FarEdge(m_bounds.left, width);
    const int32_t bottom = FarEdge(m_bounds.top, height);

    m_text = std::move(text);
    m_bounds.right = right;
    m_bounds.bottom = bottom;
    m_format = format;
    m_colour = colour;
    m_font = font;
    m_repaintBounds = m_bounds;
    m_gripState = kGripWholeBlock;
}

bool CDisplayTextBlock::Deselect()
{
    m_gripState = kGripWholeBlock;
    return CDisplayObject::Deselect();
}

void CDisplayTextBlock::ClearMoveMark()
{
    m_gripState = kGripWholeBlock;
    CDisplayObject::ClearMoveMark();
}

int CDisplayTextBlock::MoveBy(int32_t dx, int32_t dy)
{
    if (m_gripState == kGripWholeBlock) {
        m_bounds.Offset(dx, dy);
        m_repaintBounds = m_bounds;
    } else if (IsCorner(m_gripState)) {
        const int32_t x = (m_gripState & kGripRightBit) ? m_bounds.right : m_bounds.left;
        const int32_t y = (m_gripState & kGripBottomBit) ? m_bounds.bottom : m_bounds.top;
        MoveCornerTo(CPoint{x + dx, y + dy});
    }
    return static_cast<int>(m_pins.size());
}

std::span<const CPoint> CDisplayTextBlock::GetOutlinePoints() const
{
    // The returned span points at this member, so it lasts no longer than the block and the next
    // call overwrites the point.
    m_outlinePoint = CPoint{m_bounds.left, m_bounds.top};
    return std::span<const CPoint>(&m_outlinePoint, 1);
}

CDisplayObject& CDisplayTextBlock::CopyFrom(const CDisplayObject& other)
{
    // The cast is needed because ToDisplayTextBlock is not const; the other object is only read.
    // An object that is not a text block gives its base part alone, and this block keeps its text,
    // font and colour.
    if (const CDisplayTextBlock* block = const_cast<CDisplayObject&>(other).ToDisplayTextBlock())
        return CopyFrom(*block);
    return CDisplayObject::CopyFrom(other);
}

CDisplayTextBlock& CDisplayTextBlock::CopyFrom(const CDisplayTextBlock& other)
{
    if (&other == this)
        return *this;
    CDisplayObject::CopyFrom(other);
    m_repaintBounds = other.m_repaintBounds;
    m_gripState = other.m_gripState;
    m_text = other.m_text;
    m_font = other.m_font;
    m_colour = other.m_colour;
    m_format = other.m_format;
    return *this;
}

CRect CDisplayTextBlock::GripSquare(uint32_t corner) const
{
    // A block 3 wide and 20 high gets grips of 3 by 4, so a grip never reaches outside the block.
    const int32_t w = std::min(m_bounds.Width(), kGripSize);
    const int32_t h = std::min(m_bounds.Height(), kGripSize);
    const int32_t left = (corner & kGripRightBit) ? m_bounds.right - w : m_bounds.left;
    const int32_t top = (corner & kGripBottomBit) ? m_bounds.bottom - h : m_bounds.top;
    return CRect{left, top, left + w, top + h};
}

bool CDisplayTextBlock::HitTestGrip(CPoint point)
{
    for (uint32_t corner : {kGripTopLeft, kGripTopRight, kGripBottomRight, kGripBottomLeft}) {
        if (GripSquare(corner).Contains(point)) {
            m_gripState = corner;
            return true;
        }
    }
    // A miss keeps the earlier grip state; it does not go back to the whole block.
    return false;
}

void CDisplayTextBlock::MoveCornerTo(CPoint point)
{
    if (!IsCorner(m_gripState))
        return;
    // Taken before the edges change, so that the union at the end also covers the area the block
    // is leaving.
    m_repaintBounds = m_bounds;
    (m_gripState & kGripRightBit ? m_bounds.right : m_bounds.left) = point.x;
    (m_gripState & kGripBottomBit ? m_bounds.bottom : m_bounds.top) = point.y;
    // With left 10 and right 50, dragging the right edge to 4 gives left 4 and right 10, and the
    // flipped bit makes the left edge the dragged one. Without the flip the next MoveBy would
    // start from 10 and pull the wrong edge.
    if (m_bounds.right < m_bounds.left) {
        std::swap(m_bounds.left, m_bounds.right);
        m_gripState ^= kGripRightBit;
    }
    if (m_bounds.bottom < m_bounds.top) {
        std::swap(m_bounds.top, m_bounds.bottom);
        m_gripState ^= kGripBottomBit;
    }
    m_repaintBounds = Union(m_repaintBounds, m_bounds);
}

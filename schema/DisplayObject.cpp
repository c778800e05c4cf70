/*
 * Keeps the pins, selection flags and links that schema objects share. A connection is stored
 * twice, once in a pin of either object, so the calls that connect, disconnect or relink a pin
 * change this object's end and leave the partner's to the caller; DisconnectAll handles both. Pins
 * are found for these edits by position through HitTestPin, not by index. After ReadPins a link
 * may be one-sided or a few pixels off. SnapLinkedPoints and PullWireEndsToPins close the gaps,
 * and DropBrokenLinks clears what still has no answer, so it belongs after them.
 */
#include "schema/DisplayObject.h"

#include "platform/Archive.h"
#include "schema/DisplaySignal.h"
#include "schema/SchemaFileRules.h"

#include <algorithm>
#include <string>

namespace {
// Pin records on file: visible (from version 190), x, y, pin index, codes, link.
constexpr uint32_t kFirstVisibleFieldVersion = 190;
// Five 32-bit fields: x, y, pin index, codes and link. The visible field adds 4 bytes, which makes
// 24.
constexpr uint64_t kMinPinRecordBytes = 20;

// The sums are made in 64 bits so that a pin near the end of the 32-bit range cannot overflow. A
// pin at x = 10 takes x from 8 to 13, both ends included.
bool InHotSpot(const PinRecord& pin, CPoint p)
{
    const int64_t x = pin.m_x, y = pin.m_y;
    return x - 2 <= p.x && p.x <= x + 3 && y - 2 <= p.y && p.y <= y + 3;
}
} // namespace

// Unlike Select(), this sets the move mark too; ClearMoveMark() later takes the mark off and
// leaves the object selected.
bool CDisplayObject::SelectToMove()
{
    m_selected = 1;
    m_moveMark = 1;
    return true;
}

bool CDisplayObject::Deselect()
{
    m_selected = 0;
    m_moveMark = 0;
    return false;
}

int CDisplayObject::HitTestPin(CPoint point, PinRecord* out, int start) const
{
    // The bounds are checked before the pins, so a point outside them finds nothing even within a
    // pin's hot spot. Code that moves pins must keep m_bounds in step.
    if (!m_bounds.Contains(point))
        return -1;
    const int n = static_cast<int>(m_pins.size());
    for (int i = std::max(start, 0); i < n; ++i) {
        const PinRecord& pin = m_pins[static_cast<size_t>(i)];
        if (!pin.IsVisible() || !InHotSpot(pin, point))
            continue;
        if (out != nullptr)
            *out = pin;
        return i;
    }
    return -1;
}

// Tries just the first visible pin under the point. If that one already has a link the call fails,
// and another pin in the same spot is not considered.
bool CDisplayObject::ConnectPinAt(const PinRecord& record)
{
    const int i = HitTestPin(record.Point());
    if (i < 0)
        return false;
    PinRecord& pin = m_pins[static_cast<size_t>(i)];
    if (pin.m_link != nullptr)
        return false;
    pin.m_link = record.m_link;
    return true;
}

bool CDisplayObject::DisconnectPinAt(const PinRecord& record)
{
    // Hot spots can overlap, and the first pin hit may link to some other object. Searching on
    // from i + 1 reaches the pin that holds the wanted link.
    for (int i = HitTestPin(record.Point()); i >= 0; i = HitTestPin(record.Point(), nullptr, i + 1)) {
        PinRecord& pin = m_pins[static_cast<size_t>(i)];
        if (pin.m_link == record.m_link) {
            pin.m_link = nullptr;
            return true;
        }
    }
    return false;
}

int CDisplayObject::DisconnectAll()
{
    std::vector<CDisplayObject*> partners;
    for (PinRecord& pin : m_pins) {
        if (pin.m_link == nullptr)
            continue;
        // Taken before the call: a damaged file can link a pin to its own object, and then the
        // partner's disconnect clears this very pin.
        CDisplayObject* partner = pin.m_link;
        // The partner looks for a pin at this point that links to the record's object, so the copy
        // keeps the position and names this object instead of the partner.
        PinRecord mine = pin;
        mine.m_link = this;
        partner->DisconnectPinAt(mine);
        partners.push_back(partner);
        pin.m_link = nullptr;
    }
    // DisconnectPinAt misses pins that are hidden or lie elsewhere, so a second pass clears by
    // identity. This object is skipped because the loop above has already cleared its links, and a
    // partner listed twice just finds nothing left.
    for (CDisplayObject* partner : partners)
        if (partner != this)
            partner->DropLinksTo(*this);
    // The result is the number of pins, not the number of links cleared.
    return static_cast<int>(m_pins.size());
}

int CDisplayObject::DropLinksTo(const CDisplayObject& object)
{
    int cleared = 0;
    for (PinRecord& pin : m_pins) {
        if (pin.m_link == &object) {
            pin.m_link = nullptr;
            ++cleared;
        }
    }
    return cleared;
}

// Marks the wire vertex that stands on each linked pin; links to objects that are not wires are
// passed over. ReleaseAttachedWireEnds undoes it and needs the pins and vertices to coincide
// still.
int CDisplayObject::SelectAttachedWireEnds()
{
    for (const PinRecord& pin : m_pins)
        if (pin.m_link != nullptr)
            if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
                wire->MarkVertexAt(pin.Point());
    return static_cast<int>(m_pins.size());
}

int CDisplayObject::ReleaseAttachedWireEnds()
{
    for (const PinRecord& pin : m_pins)
        if (pin.m_link != nullptr)
            if (CDisplaySignal* wire = pin.m_link->ToDisplaySignal())
                wire->UnmarkVertexAt(pin.Point());
    return static_cast<int>(m_pins.size());
}

void CDisplayObject::WritePins(CArchive& ar, const ObjectIndexTable& table) const
{
    ar.WriteU32(static_cast<uint32_t>(m_pins.size()));
    // The whole block is reserved at once, so the fields below must add up to the 24 bytes p
    // advances by. Three pins give a count of 4 bytes and 72 bytes of records.
    uint8_t* p = ar.WriteSpan(m_pins.size() * (kMinPinRecordBytes + 4));
    for (const PinRecord& pin : m_pins) {
        CArchive::PutLittleU32(p, pin.m_visible == 1 ? 1 : 0);
        CArchive::PutLittleU32(p + 4, static_cast<uint32_t>(pin.m_x));
        CArchive::PutLittleU32(p + 8, static_cast<uint32_t>(pin.m_y));
        CArchive::PutLittleU32(p + 12, pin.m_pinIndex);
        CArchive::PutLittleU32(p + 16, pin.Codes());
        CArchive::PutLittleU32(p + 20, table.IndexOf(pin.m_link));
        p += 24;
    }
}

int CDisplayObject::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    const uint32_t version = ar.GetObjectSchema();
    const bool hasVisible = version >= kFirstVisibleFieldVersion;
    const uint64_t recordBytes = hasVisible ? kMinPinRecordBytes + 4 : kMinPinRecordBytes;
    const uint32_t n = ar.ReadU32();
    // Checked before the resize, so that a damaged count is refused instead of causing a huge
    // allocation.
    ar.RequireItems(n, recordBytes);
    // The list grows but never shrinks here. With fewer records than pins, the remaining pins keep
    // what they had, and the result counts them too.
    if (n > m_pins.size())
        m_pins.resize(n);
    // The count was bounded by the bytes present, so the records are taken in one piece.
    const uint8_t* p = ar.ReadSpan(static_cast<size_t>(n * recordBytes));
    for (uint32_t i = 0; i < n; ++i) {
        PinRecord& pin = m_pins[i];
        if (hasVisible) {
            pin.m_visible = CArchive::LittleU32(p) != 0 ? 1 : 0;
            p += 4;
        } else {
            pin.m_visible = 1;
        }
        pin.m_x = static_cast<int32_t>(CArchive::LittleU32(p));
        pin.m_y = static_cast<int32_t>(CArchive::LittleU32(p + 4));
        if (!SchemaFileRules::IsCoordinateInRange(pin.m_x) || !SchemaFileRules::IsCoordinateInRange(pin.m_y))
            throw CArchiveException(CArchiveException::badIndex, "pin point " + std::to_string(pin.m_x) +
                                                                     ", " + std::to_string(pin.m_y) +
                                                                     " out of range");
        pin.m_pinIndex = CArchive::LittleU32(p + 8);
        const uint32_t codes = CArchive::LittleU32(p + 12);
        pin.m_direction = static_cast<uint16_t>(codes & kPinDirectionMask);
        pin.m_signalType = static_cast<uint16_t>(codes & kPinSignalMask);
        // A record without side bits leaves the side the pin already had, for example from the
        // layout made before loading.
        if ((codes & kPinSideMask) != 0)
            pin.m_side = static_cast<uint16_t>(codes & kPinSideMask);
        pin.m_link = table.At(CArchive::LittleU32(p + 16));
        p += 20;
    }
    return static_cast<int>(m_pins.size());
}

CDisplayObject& CDisplayObject::CopyFrom(const CDisplayObject& other)
{
    if (&other == this)
        return *this;
    m_selected = other.m_selected;
    m_moveMark = other.m_moveMark;
    m_visited = other.m_visited;
    m_bounds = other.m_bounds;
    m_typeCode = other.m_typeCode;
    m_pins = other.m_pins;
    return *this;
}

// Looks through all of the partner's pins, hidden ones included, without the bounds and hot-spot
// checks of HitTestPin.
bool CDisplayObject::LinksBackAt(const CDisplayObject& partner, CPoint point) const
{
    return std::any_of(partner.m_pins.begin(), partner.m_pins.end(),
                       [&](const PinRecord& p) { return p.m_link == this && p.IsAt(point); });
}

// The points must agree, so a vertex one pixel off its pin loses its link unless it was snapped
// before. Just this object's end is cleared; the partner needs its own call.
void CDisplayObject::DropBrokenLinks()
{
    for (PinRecord& pin : m_pins)
        if (pin.m_link != nullptr && !LinksBackAt(*pin.m_link, pin.Point()))
            pin.m_link = nullptr;
}

bool CDisplayObject::AreLinksMutual() const
{
    return std::all_of(m_pins.begin(), m_pins.end(), [&](const PinRecord& pin) {
        return pin.m_link == nullptr || LinksBackAt(*pin.m_link, pin.Point());
    });
}

int CDisplayObject::CountConnectedPins() const
{
    return static_cast<int>(
        std::count_if(m_pins.begin(), m_pins.end(), [](const PinRecord& p) { return p.m_link != nullptr; }));
}

bool CDisplayObject::AreAllPinsHidden() const
{
    return std::none_of(m_pins.begin(), m_pins.end(), [](const PinRecord& p) { return p.IsVisible(); });
}

void CDisplayObject::SnapLinkedPoints()
{
    for (PinRecord& vertex : m_pins) {
        if (vertex.m_link == nullptr)
            continue;
        for (const PinRecord& pin : vertex.m_link->m_pins) {
            if (pin.m_link != this)
                continue;
            // The 64-bit difference cannot overflow. A vertex at x = 100 accepts a pin from 98 to
            // 103. The first match in pin order wins, and the break keeps later pins from being
            // compared with the moved vertex.
            const int64_t dx = int64_t{pin.m_x} - vertex.m_x;
            const int64_t dy = int64_t{pin.m_y} - vertex.m_y;
            if (dx >= -2 && dx <= 3 && dy >= -2 && dy <= 3) {
                vertex.SetPoint(pin.Point());
                break;
            }
        }
    }
}

void CDisplayObject::PullWireEndsToPins()
{
    for (const PinRecord& pin : m_pins) {
        if (pin.m_link == nullptr || pin.m_link->ToDisplaySignal() == nullptr)
            continue;
        CDisplayObject& wire = *pin.m_link;
        // With two vertices linked here, as when a wire joins two pins of this object, it is
        // unclear which belongs to the pin, so neither moves. There is no distance limit for a
        // single one.
        PinRecord* only = nullptr;
        int count = 0;
        for (PinRecord& vertex : wire.m_pins) {
            if (vertex.m_link == this) {
                only = &vertex;
                if (++count > 1)
                    break;
            }
        }
        if (count == 1)
            only->SetPoint(pin.Point());
    }
}

// With left = 5 and an offset of -8 the sum is -3, so the offset becomes -5. Bounds that already
// start below 0 are pushed back to 0 even by a zero offset. Right and bottom have no limit.
CPoint CDisplayObject::ClampMoveOffset(CPoint offset) const
{
    if (static_cast<int64_t>(m_bounds.left) + offset.x < 0)
        offset.x = SaturateCoordinate(-int64_t{m_bounds.left});
    if (static_cast<int64_t>(m_bounds.top) + offset.y < 0)
        offset.y = SaturateCoordinate(-int64_t{m_bounds.top});
    return offset;
}

void CDisplayObject::CenterAt(CPoint point)
{
    // Half the width is added to the left edge in 64 bits, so the sum cannot overflow. Bounds from
    // 10 to 20 have their centre at 15, and a target of 100 moves them by 85.
    const int64_t cx = m_bounds.left + (int64_t{m_bounds.right} - m_bounds.left) / 2;
    const int64_t cy = m_bounds.top + (int64_t{m_bounds.bottom} - m_bounds.top) / 2;
    MoveBy(SaturateCoordinate(point.x - cx), SaturateCoordinate(point.y - cy));
}

bool CDisplayObject::RelinkPinAt(CPoint point, const CDisplayObject* from, CDisplayObject* to)
{
    // The exact pass also reaches hidden pins and pins outside the bounds, which the hot-spot pass
    // below cannot find. A null from matches an unlinked pin.
    for (PinRecord& pin : m_pins) {
        if (pin.m_link == from && pin.IsAt(point)) {
            pin.m_link = to;
            return true;
        }
    }
    for (int i = HitTestPin(point); i >= 0; i = HitTestPin(point, nullptr, i + 1)) {
        PinRecord& pin = m_pins[static_cast<size_t>(i)];
        if (pin.m_link == from) {
            pin.m_link = to;
            return true;
        }
    }
    return false;
}

CPoint CDisplayObject::GetOrigin() const
{
    const std::span<const CPoint> outline = GetOutlinePoints();
    return outline.empty() ? CPoint{m_bounds.left, m_bounds.top} : outline.front();
}

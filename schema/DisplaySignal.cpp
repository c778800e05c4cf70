/*
 * Keeps a wire as a graph: vertices in m_pins and segments that name two vertices by index, so
 * every removal, merge or split has to renumber the segments together with the vertices. A vertex
 * may be linked to a partner object, and when vertices pass to a different wire the partner's link
 * back is repointed too. Drawing works on the last marked vertex, while m_pendingEnd and
 * m_pendingNeighbour remember where a stroke stood before it was pulled onto a pin. Segment hit
 * tests reject points outside m_bounds first, so edits that move vertices refresh that box.
 */
#include "schema/DisplaySignal.h"

#include "platform/Archive.h"
#include "schema/IntArray.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <queue>

namespace {
constexpr uint32_t kFirstGraphFormVersion = 190;
constexpr int32_t kSegmentHalfWidth = 2;

// Points are compared through this key and grouped by sorting: no hash that a file's points
// could be made to collide in.
uint64_t PointKey(const PinRecord& p)
{
    // Each coordinate goes through uint32_t before widening, or a negative y would sign-extend
    // over the x half. Point (1, -1) gives 0x00000001FFFFFFFF. Negative values sort after positive
    // ones, which does no harm because the keys serve only for equality and grouping.
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.m_x)) << 32) | static_cast<uint32_t>(p.m_y);
}

// Wide enough for products of two coordinate differences of any stored value.
using Wide = __int128;

// offset * rise / run rounded half up, run > 0.
int64_t ScaledRoundHalfUp(int64_t offset, int64_t rise, int64_t run)
{
    // Computes floor(offset * rise / run + 1/2) in integers by doubling both sides. Offset 1, rise
    // 3, run 2 gives 8 / 4 = 2 for 1.5; with rise -3 it gives -4 / 4 = -1 for -1.5.
    const Wide num = 2 * Wide{offset} * rise + run;
    const Wide den = 2 * Wide{run};
    Wide q = num / den;
    // Division truncates toward zero, so an inexact negative quotient must step down to reach the
    // floor: offset 1, rise -2, run 3 gives -1 / 6 = 0, corrected to -1.
    if (num % den != 0 && num < 0)
        --q;
    return static_cast<int64_t>(q);
}

// A segment is hit within a band of 2 pixels on both sides of its pixel line: across y for a
// segment that is at least as wide as it is high, across x otherwise.
bool SegmentHolds(CPoint a, CPoint b, CPoint p)
{
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    if (std::llabs(dx) < std::llabs(dy)) {
        // Ordering the ends by y makes the range test below valid and gives ScaledRoundHalfUp the
        // positive run it requires. For a segment from (0, 0) to (4, 10) and y = 5 the line stands
        // at x = 2, so x from 0 to 4 hits.
        if (dy < 0)
            std::swap(a, b);
        if (p.y < a.y || p.y > b.y)
            return false;
        const int64_t lineX =
            a.x + ScaledRoundHalfUp(int64_t{p.y} - a.y, int64_t{b.x} - a.x, int64_t{b.y} - a.y);
        return std::llabs(p.x - lineX) <= kSegmentHalfWidth;
    }
    if (dx < 0)
        std::swap(a, b);
    if (p.x < a.x || p.x > b.x)
        return false;
    const int64_t run = int64_t{b.x} - a.x;
    // A zero run is left here only when both ends coincide, since any taller segment took the
    // branch above. The test then avoids a division by zero and compares with the point itself.
    const int64_t lineY =
        run == 0 ? a.y : a.y + ScaledRoundHalfUp(int64_t{p.x} - a.x, int64_t{b.y} - a.y, run);
    return std::llabs(p.y - lineY) <= kSegmentHalfWidth;
}

// The mark decides whether the vertex becomes the active end of a stroke: AppendVertexAt passes 1
// for such an end and 0 for a junction it puts into a segment.
PinRecord FreeVertex(CPoint p, uint8_t mark)
{
    PinRecord v;
    v.SetPoint(p);
    v.m_visible = 1;
    v.m_mark = mark;
    return v;
}
} // namespace

CDisplaySignal::CDisplaySignal(CPoint point)
{
    m_typeCode = kSignalWireTypeCode;
    // The sums are formed in 64 bits and then saturated, so a point at the edge of the coordinate
    // range cannot wrap. Point (10, 10) gives the box 8, 8, 13, 13.
    m_bounds = CRect{SaturateCoordinate(int64_t{point.x} - 2), SaturateCoordinate(int64_t{point.y} - 2),
                     SaturateCoordinate(int64_t{point.x} + 3), SaturateCoordinate(int64_t{point.y} + 3)};
    m_repaintBounds = m_bounds;
}

bool CDisplaySignal::IsMarkedToMove() const
{
    return m_moveMark != 0 ||
           std::any_of(m_pins.begin(), m_pins.end(), [](const PinRecord& v) { return v.IsMarked(); });
}

// Marks the wire as a whole as well as each vertex, which makes MoveBy shift the box instead of
// refitting it. A wire without vertices still gets both flags, but the result is false.
bool CDisplaySignal::SelectToMove()
{
    for (PinRecord& v : m_pins)
        v.m_mark = 1;
    m_selected = 1;
    m_moveMark = 1;
    return !m_pins.empty();
}

bool CDisplaySignal::Deselect()
{
    for (PinRecord& v : m_pins)
        v.m_mark = 0;
    m_selected = 0;
    m_moveMark = 0;
    return false;
}

// Differs from Deselect in leaving m_selected alone, so a selected wire stays selected after its
// move marks are gone.
void CDisplaySignal::ClearMoveMark()
{
    for (PinRecord& v : m_pins)
        v.m_mark = 0;
    m_moveMark = 0;
}

int CDisplaySignal::MoveBy(int32_t dx, int32_t dy)
{
    for (PinRecord& v : m_pins) {
        if (v.IsMarked()) {
            v.m_x = SaturateCoordinate(int64_t{v.m_x} + dx);
            v.m_y = SaturateCoordinate(int64_t{v.m_y} + dy);
        }
    }
    // With the whole wire marked the box can move rigidly. Otherwise some vertices may have stayed
    // behind, and the box has to be fitted to the vertices again.
    if (m_moveMark != 0) {
        m_bounds = CRect{SaturateCoordinate(int64_t{m_bounds.left} + dx),
                         SaturateCoordinate(int64_t{m_bounds.top} + dy),
                         SaturateCoordinate(int64_t{m_bounds.right} + dx),
                         SaturateCoordinate(int64_t{m_bounds.bottom} + dy)};
    } else {
        RecomputeBounds();
    }
    // The repaint area is the new box stretched back against the move, so that it also covers the
    // place just left: dx = 5 lowers left by 5, dx = -5 raises right by 5.
    int64_t left = m_bounds.left, top = m_bounds.top, right = m_bounds.right, bottom = m_bounds.bottom;
    if (dx > 0)
        left -= dx;
    else
        right -= dx;
    if (dy > 0)
        top -= dy;
    else
        bottom -= dy;
    // Before being pulled onto a pin, the stroke's end and its neighbour stood at these saved
    // points, so the area must include them as well.
    for (const CPoint p : {m_pendingEnd, m_pendingNeighbour}) {
        if (p == kNoPoint)
            continue;
        left = std::min<int64_t>(left, int64_t{p.x} - 2);
        top = std::min<int64_t>(top, int64_t{p.y} - 2);
        right = std::max<int64_t>(right, int64_t{p.x} + 3);
        bottom = std::max<int64_t>(bottom, int64_t{p.y} + 3);
    }
    m_repaintBounds = CRect{SaturateCoordinate(left), SaturateCoordinate(top), SaturateCoordinate(right),
                            SaturateCoordinate(bottom)};
    return static_cast<int>(m_pins.size());
}

bool CDisplaySignal::ConnectPinAt(const PinRecord& record)
{
    return ConnectEnd(record, false);
}

bool CDisplaySignal::DisconnectPinAt(const PinRecord& record)
{
    // Several vertices can share the point, so the search resumes behind each hit until one
    // carries the same link. Only that first match is released.
    for (int i = HitTestPin(record.Point()); i >= 0; i = HitTestPin(record.Point(), nullptr, i + 1)) {
        PinRecord& v = m_pins[static_cast<size_t>(i)];
        if (v.m_link == record.m_link) {
            // Direction and signal type go with the link; otherwise GetSourceOperator,
            // GetSignalType and the direction counts would still see a connection here.
            v.m_link = nullptr;
            v.m_direction = 0;
            v.m_signalType = 0;
            v.m_mark = 0;
            return true;
        }
    }
    return false;
}

// Goes by the link alone, not by position, and clears every match, whereas DisconnectPinAt
// releases a single vertex at a given point.
int CDisplaySignal::DropLinksTo(const CDisplayObject& object)
{
    int cleared = 0;
    for (PinRecord& v : m_pins) {
        if (v.m_link == &object) {
            v.m_link = nullptr;
            v.m_direction = 0;
            v.m_signalType = 0;
            v.m_mark = 0;
            ++cleared;
        }
    }
    return cleared;
}

int CDisplaySignal::SelectAttachedWireEnds()
{
    bool anyLinked = false;
    bool allMarked = true;
    for (const PinRecord& v : m_pins) {
        if (v.m_link == nullptr)
            continue;
        anyLinked = true;
        allMarked = allMarked && v.IsMarked();
    }
    // Once every linked vertex is marked, the free corners between them are marked too, so the
    // wire moves as one. A wire without links is left as it is, and the returned vertex count does
    // not tell whether anything was selected.
    if (anyLinked && allMarked)
        SelectToMove();
    return static_cast<int>(m_pins.size());
}

std::span<const CPoint> CDisplaySignal::GetOutlinePoints() const
{
    // The span refers to a member of this object: it is valid only as long as the wire lives, and
    // the next call overwrites the point it shows.
    m_outlineOrigin = CPoint{m_bounds.left, m_bounds.top};
    return std::span<const CPoint>(&m_outlineOrigin, 1);
}

void CDisplaySignal::WritePins(CArchive& ar, const ObjectIndexTable& table) const
{
    CDisplayObject::WritePins(ar, table);
    // Three words per segment follow the count, in the order in which the newer branch of ReadPins
    // takes them; the two have to change together.
    ar.WriteU32(static_cast<uint32_t>(m_segments.size()));
    for (const WireSegment& s : m_segments) {
        ar.WriteU32(s.m_first);
        ar.WriteU32(s.m_second);
        ar.WriteU32(s.m_carried);
    }
}

int CDisplaySignal::ReadPins(CArchive& ar, const ObjectIndexTable& table)
{
    const uint32_t version = ar.GetObjectSchema();
    const int n = CDisplayObject::ReadPins(ar, table);
    const uint64_t vertices = m_pins.size();
    // Segments are gathered in a local list and moved into the member only after every index has
    // been checked, so an exception midway leaves no partly filled m_segments.
    std::vector<WireSegment> segments;
    if (version < kFirstGraphFormVersion) {
        // One unbranched line: entry i (0 < i <= k) joins vertices i-1 and i. A k beyond the
        // entries makes no further segments; only a segment to a missing vertex is damage.
        const uint32_t k = ar.ReadU32();
        const uint32_t count = ar.ReadU32();
        ar.RequireItems(count, 4);
        // The highest entry that makes a segment. With k = 5 and 3 entries it is 2, giving
        // segments 0-1 and 1-2, which need at least 3 vertices. The test for zero keeps count - 1
        // from wrapping.
        const uint32_t lastJoined = count == 0 ? 0 : std::min(k, count - 1);
        if (lastJoined > 0 && lastJoined >= vertices)
            throw CArchiveException(CArchiveException::badIndex, "wire chain longer than its vertices");
        segments.reserve(lastJoined);
        for (uint32_t i = 0; i < count; ++i) {
            // Every word is read, also for entry 0 and for entries beyond k that make no segment,
            // or the archive would stand at the wrong place for whatever follows.
            const uint32_t word = ar.ReadU32();
            if (i > 0 && i <= k)
                segments.push_back(WireSegment{i - 1, i, word});
        }
    } else {
        const uint32_t count = ar.ReadU32();
        ar.RequireItems(count, 12);
        segments.resize(count);
        for (WireSegment& s : segments) {
            s.m_first = ar.ReadU32();
            s.m_second = ar.ReadU32();
            s.m_carried = ar.ReadU32();
            if (s.m_first >= vertices || s.m_second >= vertices)
                throw CArchiveException(CArchiveException::badIndex, "wire segment names a missing vertex");
        }
    }
    m_segments = std::move(segments);
    FitBoundsToVertices();
    // Puts back the schema number taken at the start, so whoever continues with this archive finds
    // the same value whatever happened to it in between.
    ar.SetObjectSchema(version);
    return n;
}

CDisplaySignal& CDisplaySignal::CopyFrom(const CDisplaySignal& other)
{
    if (&other == this)
        return *this;
    CDisplayObject::CopyFrom(other);
    m_segments = other.m_segments;
    m_valueCell = other.m_valueCell;
    m_pendingEnd = other.m_pendingEnd;
    m_pendingNeighbour = other.m_pendingNeighbour;
    m_repaintBounds = other.m_repaintBounds;
    return *this;
}

int CDisplaySignal::FindSegmentAt(CPoint point) const
{
    // Depends on an up-to-date m_bounds: a stale box would hide segments from every caller. Where
    // several segments pass the point, the one with the lowest index wins.
    if (!m_bounds.Contains(point))
        return -1;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const WireSegment& s = m_segments[i];
        if (s.m_first >= m_pins.size() || s.m_second >= m_pins.size())
            continue;
        if (SegmentHolds(m_pins[s.m_first].Point(), m_pins[s.m_second].Point(), point))
            return static_cast<int>(i);
    }
    return -1;
}

void CDisplaySignal::RecomputeBounds()
{
    // A wire without vertices keeps its last box, as there is nothing to fit.
    if (m_pins.empty())
        return;
    CRect r{m_pins[0].m_x, m_pins[0].m_y, m_pins[0].m_x, m_pins[0].m_y};
    for (const PinRecord& v : m_pins) {
        r.left = std::min(r.left, v.m_x);
        r.top = std::min(r.top, v.m_y);
        r.right = std::max(r.right, v.m_x);
        r.bottom = std::max(r.bottom, v.m_y);
    }
    // The margins of 3 and 4 exceed the hit band of 2 pixels, so FindSegmentAt's box test does not
    // cut off part of that band. Vertices (10, 20) and (30, 20) give 7, 17, 34, 24.
    m_bounds = CRect{SaturateCoordinate(int64_t{r.left} - 3), SaturateCoordinate(int64_t{r.top} - 3),
                     SaturateCoordinate(int64_t{r.right} + 4), SaturateCoordinate(int64_t{r.bottom} + 4)};
}

void CDisplaySignal::FitBoundsToVertices()
{
    RecomputeBounds();
    m_repaintBounds = m_bounds;
}

// The first vertex with a nonzero type decides; later ones may differ, which MixesSignalTypes
// detects. Zero means that no vertex has a type.
uint16_t CDisplaySignal::GetSignalType() const
{
    for (const PinRecord& v : m_pins)
        if (v.m_signalType != 0)
            return v.m_signalType;
    return 0;
}

void CDisplaySignal::MarkVertexAt(CPoint point)
{
    for (PinRecord& v : m_pins)
        if (v.IsAt(point))
            v.m_mark = 1;
}

void CDisplaySignal::UnmarkVertexAt(CPoint point)
{
    // The first marked one, so that repeated calls release every vertex MarkVertexAt marked there.
    for (int i = HitTestPin(point); i >= 0; i = HitTestPin(point, nullptr, i + 1)) {
        if (m_pins[static_cast<size_t>(i)].IsMarked()) {
            m_pins[static_cast<size_t>(i)].m_mark = 0;
            break;
        }
    }
    // When the last vertex mark goes, the flags of the wire as a whole must go too, or MoveBy
    // would still shift the box of a wire with nothing marked.
    if (std::none_of(m_pins.begin(), m_pins.end(), [](const PinRecord& v) { return v.IsMarked(); }))
        Deselect();
}

int CDisplaySignal::MarkVertexUnder(CPoint point)
{
    const int i = HitTestPin(point);
    if (i >= 0)
        m_pins[static_cast<size_t>(i)].m_mark = 1;
    return i;
}

bool CDisplaySignal::SelectVerticesInRect(const CRect& rect)
{
    // The whole-wire mark is dropped first and returns only through SelectToMove, when all
    // vertices lie inside. Vertex marks outside the rectangle are not cleared, and a wire without
    // vertices counts as fully inside.
    m_moveMark = 0;
    bool all = true;
    for (PinRecord& v : m_pins) {
        if (rect.Contains(v.Point()))
            v.m_mark = 1;
        else
            all = false;
    }
    if (all)
        SelectToMove();
    return all;
}

// Searches from the back because AppendVertexAt pushes a new end last. StepBack, ConnectEnd and
// the drag and routing functions all take this vertex as the end of the stroke.
int CDisplaySignal::LastMarkedVertex() const
{
    for (size_t i = m_pins.size(); i-- > 0;)
        if (m_pins[i].IsMarked())
            return static_cast<int>(i);
    return -1;
}

CPoint CDisplaySignal::GetLastMarkedPoint() const
{
    const int i = LastMarkedVertex();
    return i >= 0 ? m_pins[static_cast<size_t>(i)].Point() : kNoPoint;
}

void CDisplaySignal::MoveVerticesAt(CPoint oldPoint, CPoint newPoint)
{
    if (oldPoint == newPoint)
        return;
    for (PinRecord& v : m_pins)
        if (v.IsAt(oldPoint))
            v.SetPoint(newPoint);
    RecomputeBounds();
}

bool CDisplaySignal::AppendVertexAt(CPoint point)
{
    // This is the index the next pushed vertex will get, so it must be read before any push. The
    // cases are tried in order: first vertex, continued stroke, branch from a vertex, branch from
    // a segment.
    const auto n = static_cast<uint32_t>(m_pins.size());
    if (n == 0) {
        m_pins.push_back(FreeVertex(point, 1));
    } else if (m_pins.back().IsMarked()) {
        // The mark passes from the old end to the new one, so the next call continues from there.
        m_pins.back().m_mark = 0;
        m_pins.push_back(FreeVertex(point, 1));
        m_segments.push_back(WireSegment{n - 1, n, 0});
    } else if (const int on = HitTestPin(point); on >= 0) {
        // The new end lies at the given point, on the vertex just hit, so a branch starts out with
        // no length and grows when its end is moved.
        m_pins.push_back(FreeVertex(point, 1));
        m_segments.push_back(WireSegment{static_cast<uint32_t>(on), n, 0});
    } else if (const int s = FindSegmentAt(point); s >= 0) {
        // Splits the segment at a junction n and starts a branch to n + 1. With 4 vertices, a hit
        // on segment 1-2 turns it into 1-4 and adds 2-4 and 4-5. The old segment is copied first
        // because its slot is overwritten, and both halves keep its m_carried.
        const WireSegment old = m_segments[static_cast<size_t>(s)];
        m_pins.push_back(FreeVertex(point, 0));
        m_segments[static_cast<size_t>(s)] = WireSegment{old.m_first, n, old.m_carried};
        m_segments.push_back(WireSegment{old.m_second, n, old.m_carried});
        m_pins.push_back(FreeVertex(point, 1));
        m_segments.push_back(WireSegment{n, n + 1, 0});
    } else {
        return false;
    }
    RecomputeBounds();
    return true;
}

bool CDisplaySignal::InsertVertexAt(CPoint point)
{
    const int s = FindSegmentAt(point);
    if (s < 0)
        return false;
    const auto v = static_cast<uint32_t>(m_pins.size());
    const WireSegment old = m_segments[static_cast<size_t>(s)];
    // The point may lie up to 2 pixels off the line and still count as a hit, so the wire can bend
    // slightly at the new corner. Unlike a stroke's end, the corner is left unmarked.
    m_pins.push_back(FreeVertex(point, 0));
    m_segments[static_cast<size_t>(s)] = WireSegment{old.m_first, v, old.m_carried};
    m_segments.push_back(WireSegment{old.m_second, v, old.m_carried});
    RecomputeBounds();
    return true;
}

int CDisplaySignal::SegmentUseCount(uint32_t vertex) const
{
    return static_cast<int>(std::count_if(m_segments.begin(), m_segments.end(),
                                          [&](const WireSegment& s) { return s.Touches(vertex); }));
}

// Survivor is given in the numbering before the removal. Removing 2 into 4 turns segment 2-3 into
// 4-3 and then, after the shift, into 3-2. Callers that keep an index above v must lower it
// themselves, and a segment between the two vertices ends up with equal ends.
void CDisplaySignal::RemoveVertexInto(uint32_t v, uint32_t survivor)
{
    for (WireSegment& s : m_segments) {
        if (s.m_first == v)
            s.m_first = survivor;
        if (s.m_second == v)
            s.m_second = survivor;
        if (s.m_first > v)
            --s.m_first;
        if (s.m_second > v)
            --s.m_second;
    }
    m_pins.erase(m_pins.begin() + v);
}

void CDisplaySignal::RemoveVertex(uint32_t v)
{
    // With the touching segments erased first, nothing is left to redirect, so passing v as its
    // own survivor merely renumbers the rest.
    std::erase_if(m_segments, [&](const WireSegment& s) { return s.Touches(v); });
    RemoveVertexInto(v, v);
}

void CDisplaySignal::RemoveDegenerateSegments()
{
    std::erase_if(m_segments, [](const WireSegment& s) { return s.m_first == s.m_second; });
}

int CDisplaySignal::StepBack()
{
    const int end = LastMarkedVertex();
    if (end < 0)
        return -1;
    const auto e = static_cast<uint32_t>(end);
    uint32_t c = e;
    for (size_t i = m_segments.size(); i-- > 0;) {
        if (m_segments[i].Touches(e)) {
            c = m_segments[i].OtherEnd(e);
            m_segments.erase(m_segments.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Any further segment at the removed end would name a vertex that no longer exists.
    RemoveVertex(e);
    // The neighbour was noted before the removal shifted the higher indices down by one.
    if (c > e)
        --c;
    RecomputeBounds();
    if (c >= m_pins.size())
        return m_pins.empty() ? 0 : -1;
    // The neighbour becomes the new active end only if it is no junction and not on a pin; a
    // linked vertex is accepted when it is the last one left. Otherwise -1 comes back although the
    // old end has already been removed.
    if (SegmentUseCount(c) > 1 || (m_pins[c].m_link != nullptr && m_pins.size() > 1))
        return -1;
    m_pendingEnd = kNoPoint;
    m_pendingNeighbour = kNoPoint;
    m_pins[c].m_mark = 1;
    return static_cast<int>(m_pins.size());
}

bool CDisplaySignal::ConnectEnd(const PinRecord& record, bool orthogonal)
{
    const CPoint at = record.Point();
    int end = LastMarkedVertex();
    if (end < 0)
        end = HitTestPin(at);
    if (end < 0)
        return false;
    const auto e = static_cast<uint32_t>(end);
    if (m_pins[e].m_link != nullptr)
        return false;
    // Another vertex at the same point may already hold a link; a second connection there is
    // refused.
    for (int i = HitTestPin(at); i >= 0; i = HitTestPin(at, nullptr, i + 1))
        if (static_cast<uint32_t>(i) != e && m_pins[static_cast<size_t>(i)].m_link != nullptr)
            return false;
    if (orthogonal && m_pins.size() > 1) {
        for (size_t i = m_segments.size(); i-- > 0;) {
            if (!m_segments[i].Touches(e))
                continue;
            const CPoint o = m_pins[m_segments[i].OtherEnd(e)].Point();
            const CPoint p = m_pins[e].Point();
            // The longer extent tells the stroke's direction. From (0, 0) to (10, 1) it counts as
            // horizontal, so the pin must have y = 0, or the connection would make the stroke
            // slanted.
            const bool vertical = std::llabs(int64_t{p.x} - o.x) < std::llabs(int64_t{p.y} - o.y);
            if (vertical ? o.x != at.x : o.y != at.y)
                return false;
            break;
        }
    }
    // The record replaces the entire vertex, position and mark included, so the end jumps onto the
    // pin even if it stood elsewhere.
    m_pins[e] = record;
    m_pendingEnd = kNoPoint;
    m_pendingNeighbour = kNoPoint;
    RecomputeBounds();
    return true;
}

bool CDisplaySignal::CanMoveVertex(int vertex) const
{
    if (vertex < 0 || static_cast<size_t>(vertex) >= m_pins.size())
        return false;
    // A vertex on a pin must stay there, and one with three or more segments is a junction whose
    // shift would slant other branches. A free end or a plain corner may move.
    return m_pins[static_cast<size_t>(vertex)].m_link == nullptr &&
           SegmentUseCount(static_cast<uint32_t>(vertex)) <= 2;
}

void CDisplaySignal::DragEndOrthogonal(CPoint& pointer, bool overPin, const PinRecord& pinUnderPointer)
{
    const int end = LastMarkedVertex();
    if (end < 0)
        return;
    const auto e = static_cast<uint32_t>(end);
    int lastAtEnd = -1;
    for (size_t i = m_segments.size(); i-- > 0;) {
        if (m_segments[i].Touches(e)) {
            lastAtEnd = static_cast<int>(i);
            break;
        }
    }
    if (lastAtEnd < 0)
        return;
    const uint32_t c = m_segments[static_cast<size_t>(lastAtEnd)].OtherEnd(e);
    if (c == e)
        return;
    // A set m_pendingEnd means the stroke has already been pulled onto a pin. Pulling again would
    // overwrite the saved points with adjusted ones, and the undo below would lose the real
    // positions.
    const bool pending = !(m_pendingEnd == kNoPoint);
    const CPoint pin = pinUnderPointer.Point();
    if (overPin && !pending && (m_pins[c].m_x == pin.x || m_pins[c].m_y == pin.y)) {
        // The pin is in line with the stroke's start: only the end goes onto it.
        m_pendingNeighbour = m_pins[c].Point();
        m_pendingEnd = m_pins[e].Point();
        m_pins[e].SetPoint(pin);
        pointer = pin;
        RecomputeBounds();
        return;
    }
    if (overPin && !pending && CanMoveVertex(static_cast<int>(c))) {
        int b = -1;
        for (size_t i = m_segments.size(); i-- > 0;) {
            if (static_cast<int>(i) != lastAtEnd && m_segments[i].Touches(c) &&
                m_segments[i].OtherEnd(c) != e) {
                b = static_cast<int>(m_segments[i].OtherEnd(c));
                break;
            }
        }
        m_pendingNeighbour = m_pins[c].Point();
        m_pendingEnd = m_pins[e].Point();
        // The corner slides along the segment before it, which therefore stays straight. With b
        // (0, 0), corner (0, 10), end (8, 10) and pin (9, 14), the corner goes to (0, 14) and the
        // end to (9, 14). Without such a segment, x is changed.
        if (b >= 0 && m_pins[static_cast<size_t>(b)].m_x == m_pins[c].m_x)
            m_pins[c].m_y = pin.y;
        else
            m_pins[c].m_x = pin.x;
        m_pins[e].SetPoint(pin);
        pointer = pin;
        RecomputeBounds();
        return;
    }
    // Leaving the pin undoes the pull: both vertices return to their saved points, and the
    // caller's pointer is set to the restored end.
    if (!overPin && pending) {
        m_pins[c].SetPoint(m_pendingNeighbour);
        m_pins[e].SetPoint(m_pendingEnd);
        pointer = m_pendingEnd;
        m_pendingEnd = kNoPoint;
        m_pendingNeighbour = kNoPoint;
        RecomputeBounds();
        return;
    }
    const CPoint cp = m_pins[c].Point();
    // Only the caller's pointer is changed here, not the vertex: it is projected onto the longer
    // axis, so (7, 3) seen from (0, 0) becomes (7, 0).
    if (std::llabs(int64_t{pointer.x} - cp.x) >= std::llabs(int64_t{pointer.y} - cp.y))
        pointer.y = cp.y;
    else
        pointer.x = cp.x;
}

bool CDisplaySignal::RouteEndToPin(const PinRecord& pin)
{
    const int end = LastMarkedVertex();
    if (end < 0)
        return false;
    const auto e = static_cast<uint32_t>(end);
    uint32_t c = e;
    for (size_t i = m_segments.size(); i-- > 0;) {
        if (m_segments[i].Touches(e)) {
            c = m_segments[i].OtherEnd(e);
            break;
        }
    }
    if (c == e)
        return false;
    const CPoint target = pin.Point();
    // Evaluated afresh at each call, because DragEndOrthogonal may move vertex c between the two
    // tests.
    auto inLine = [&] { return m_pins[c].m_x == target.x || m_pins[c].m_y == target.y; };
    if (!inLine()) {
        // An adjustment made for another pin goes first; then the stroke's start slides, where
        // it may, so that the last stroke meets the pin straight.
        CPoint pointer = target;
        if (!(m_pendingEnd == kNoPoint))
            DragEndOrthogonal(pointer, false, pin);
        // The undo above wrote the restored end into pointer, so it has to be set to the pin
        // again.
        pointer = target;
        DragEndOrthogonal(pointer, true, pin);
    }
    if (inLine()) {
        m_pins[e].SetPoint(target);
    } else {
        // The stroke's start is fixed (a pin or a junction): a corner under the pin on the
        // stroke's line, and a new stroke from it onto the pin.
        const CPoint from = m_pins[c].Point();
        const CPoint at = m_pins[e].Point();
        const bool horizontal = std::llabs(int64_t{at.x} - from.x) >= std::llabs(int64_t{at.y} - from.y);
        // From (0, 0) with the end at (10, 0) and the pin at (14, 6), the old end becomes a corner
        // at (14, 0) and a new marked end is added at (14, 6).
        m_pins[e].SetPoint(horizontal ? CPoint{target.x, from.y} : CPoint{from.x, target.y});
        m_pins[e].m_mark = 0;
        const auto corner = e;
        m_pins.push_back(FreeVertex(target, 1));
        m_segments.push_back(WireSegment{corner, static_cast<uint32_t>(m_pins.size() - 1), 0});
    }
    // The route is now final, so the saved points are dropped; a later drag must not restore them.
    // No link is set here, only the position.
    m_pendingEnd = kNoPoint;
    m_pendingNeighbour = kNoPoint;
    RecomputeBounds();
    return true;
}

std::unique_ptr<CDisplaySignal> CDisplaySignal::DeleteSegmentAt(CPoint point)
{
    const int s = FindSegmentAt(point);
    if (s < 0)
        return nullptr;
    const WireSegment seg = m_segments[static_cast<size_t>(s)];
    m_segments.erase(m_segments.begin() + s);
    std::vector<uint32_t> deadEnds;
    for (const uint32_t v : {seg.m_first, seg.m_second}) {
        // The segment is already erased, so a count of zero means the vertex hung on it alone. The
        // search in deadEnds keeps a segment with equal ends from listing its vertex twice.
        if (SegmentUseCount(v) != 0 || std::find(deadEnds.begin(), deadEnds.end(), v) != deadEnds.end())
            continue;
        PinRecord& vertex = m_pins[v];
        if (vertex.m_link != nullptr) {
            CDisplayObject* partner = vertex.m_link;
            // DisconnectPinAt matches by point and link, so each side needs a record naming the
            // opposite one. Both are copies, which leaves the vertex's own link in place until its
            // turn comes.
            PinRecord mine = vertex;
            mine.m_link = this;
            // A hidden pin does not answer at its point; its link to this wire must go all the same.
            if (!partner->DisconnectPinAt(mine))
                partner->RelinkPinAt(mine.Point(), this, nullptr);
            PinRecord theirs = vertex;
            theirs.m_link = partner;
            DisconnectPinAt(theirs);
        }
        deadEnds.push_back(v);
    }
    // Both ends still have other segments, so the wire may have fallen in two. With a dead end, a
    // connected wire stays in one piece once that vertex is gone.
    if (deadEnds.empty())
        return SplitOffPart();
    // Highest index first: removing vertex 2 before vertex 5 would turn the latter into 4 and the
    // wrong vertex would go.
    std::sort(deadEnds.rbegin(), deadEnds.rend());
    for (const uint32_t v : deadEnds)
        RemoveVertex(v);
    RecomputeBounds();
    return nullptr;
}

std::unique_ptr<CDisplaySignal> CDisplaySignal::SplitOffPart()
{
    const size_t n = m_pins.size();
    if (n == 0)
        return nullptr;
    std::vector<std::vector<uint32_t>> adjacent(n);
    for (const WireSegment& s : m_segments) {
        if (s.m_first >= n || s.m_second >= n)
            continue;
        adjacent[s.m_first].push_back(s.m_second);
        adjacent[s.m_second].push_back(s.m_first);
    }
    // A breadth-first search collects everything reachable from vertex 0. That part moves to the
    // new wire and the remainder stays here, even if it is itself in several pieces.
    std::vector<uint8_t> inPart(n, 0);
    std::deque<uint32_t> queue{0};
    inPart[0] = 1;
    size_t partSize = 1;
    while (!queue.empty()) {
        const uint32_t v = queue.front();
        queue.pop_front();
        for (const uint32_t w : adjacent[v]) {
            if (!inPart[w]) {
                inPart[w] = 1;
                ++partSize;
                queue.push_back(w);
            }
        }
    }
    if (partSize == n)
        return nullptr;

    // The part's vertices in ascending order become the new wire's; the rest keep their order.
    IntArray part(partSize);
    std::vector<uint32_t> newIndex(n);
    uint32_t inCount = 0, outCount = 0;
    for (uint32_t v = 0; v < n; ++v) {
        if (inPart[v]) {
            part[inCount] = static_cast<int32_t>(v);
            // Each side is numbered on its own: if vertices 0, 2 and 4 of five are in the part,
            // they become 0, 1, 2 there, while 1 and 3 become 0 and 1 here.
            newIndex[v] = inCount++;
        } else {
            newIndex[v] = outCount++;
        }
    }

    auto split = std::make_unique<CDisplaySignal>(m_pins[0].Point());
    split->m_pins.reserve(partSize);
    for (size_t i = 0; i < part.Count(); ++i)
        split->m_pins.push_back(m_pins[static_cast<size_t>(part[i])]);
    std::vector<PinRecord> kept;
    kept.reserve(n - partSize);
    for (uint32_t v = 0; v < n; ++v)
        if (!inPart[v])
            kept.push_back(m_pins[v]);
    std::vector<WireSegment> keptSegments;
    for (const WireSegment& s : m_segments) {
        if (s.m_first >= n || s.m_second >= n)
            continue;
        // Both ends of a segment lie on the same side, since the search followed every segment, so
        // testing the first end is enough.
        const WireSegment renumbered{newIndex[s.m_first], newIndex[s.m_second], s.m_carried};
        (inPart[s.m_first] ? split->m_segments : keptSegments).push_back(renumbered);
    }
    m_pins = std::move(kept);
    m_segments = std::move(keptSegments);
    // Partners still point at this wire for the vertices that moved away. The new wire lives on
    // the heap, so the address handed out stays good when the unique_ptr is returned.
    for (const PinRecord& v : split->m_pins)
        if (v.m_link != nullptr)
            v.m_link->RelinkPinAt(v.Point(), this, split.get());
    RecomputeBounds();
    split->RecomputeBounds();
    return split;
}

bool CDisplaySignal::MergeWire(CDisplaySignal& other, CPoint point)
{
    if (&other == this)
        return false;
    // Vertex i of the other wire becomes base + i here; the segments below are shifted by the same
    // amount, and base later tells which wire a vertex came from.
    const auto base = static_cast<uint32_t>(m_pins.size());
    std::vector<CDisplayObject*> partners;
    for (const PinRecord& v : other.m_pins) {
        m_pins.push_back(v);
        if (v.m_link != nullptr && v.m_link != this && v.m_link != &other) {
            v.m_link->RelinkPinAt(v.Point(), &other, this);
            partners.push_back(v.m_link);
        }
    }
    // The other wire is deleted next: nothing may keep pointing at it. Partners' remaining links
    // to it (pins off their vertex, from damaged files) move here; links between the two wires
    // would now point at this wire itself and are released.
    for (CDisplayObject* partner : partners)
        for (PinRecord& pin : partner->Pins())
            if (pin.m_link == &other)
                pin.m_link = this;
    for (PinRecord& v : m_pins)
        if (v.m_link == &other || v.m_link == this)
            v.m_link = nullptr;
    for (const WireSegment& s : other.m_segments)
        m_segments.push_back(WireSegment{s.m_first + base, s.m_second + base, s.m_carried});
    other.m_pins.clear();
    other.m_segments.clear();

    int mine = -1, theirs = -1;
    for (uint32_t i = 0; i < m_pins.size(); ++i) {
        if (!m_pins[i].IsAt(point))
            continue;
        if (i < base && mine < 0)
            mine = static_cast<int>(i);
        else if (i >= base && theirs < 0)
            theirs = static_cast<int>(i);
    }
    // If one of the wires has no vertex at the point, nothing is joined: both graphs then share
    // this object unconnected, and the result is still true.
    if (mine >= 0 && theirs >= 0) {
        auto survivor = static_cast<uint32_t>(mine);
        auto removed = static_cast<uint32_t>(theirs);
        // The removed record is lost with everything in it, so a linked vertex from the other wire
        // is made the survivor.
        if (m_pins[removed].m_link != nullptr)
            std::swap(survivor, removed);
        RemoveVertexInto(removed, survivor);
        if (survivor > removed)
            --survivor;
        // A junction that sits on a pin keeps its place: moving it would pull the wire off the pin.
        if (m_pins[survivor].m_link == nullptr) {
            std::vector<CPoint> neighbours;
            for (const WireSegment& s : m_segments)
                if (s.Touches(survivor) && s.m_first != s.m_second)
                    neighbours.push_back(m_pins[s.OtherEnd(survivor)].Point());
            // Two neighbours that share a coordinate pull the junction into line with them:
            // between (5, 0) and (5, 20), a junction at (6, 10) moves to (5, 10).
            for (size_t i = 0; i < neighbours.size(); ++i) {
                for (size_t k = i + 1; k < neighbours.size(); ++k) {
                    if (neighbours[i].x == neighbours[k].x)
                        m_pins[survivor].m_x = neighbours[i].x;
                    else if (neighbours[i].y == neighbours[k].y)
                        m_pins[survivor].m_y = neighbours[i].y;
                }
            }
        }
    }
    RecomputeBounds();
    // Joining the two vertices can leave a segment with both ends on the same one, which no longer
    // connects anything.
    RemoveDegenerateSegments();
    return true;
}

bool CDisplaySignal::MergeJoinedWire(CDisplaySignal& other)
{
    if (&other == this)
        return false;
    std::vector<uint64_t> theirs;
    theirs.reserve(other.m_pins.size());
    for (const PinRecord& v : other.m_pins)
        theirs.push_back(PointKey(v));
    std::sort(theirs.begin(), theirs.end());
    for (PinRecord& v : m_pins) {
        if (!std::binary_search(theirs.begin(), theirs.end(), PointKey(v)))
            continue;
        const CPoint at = v.Point();
        if (v.m_direction == PIN_WIRE_JOIN) {
            // The link between the two wires may be recorded on either side or both. Each is
            // released before the merge, while the vertices can still be told apart by wire.
            bool linksOther = v.m_link == &other;
            for (const PinRecord& w : other.m_pins)
                linksOther = linksOther || (w.IsAt(at) && w.m_link == this);
            if (linksOther) {
                if (v.m_link == &other)
                    v.m_link = nullptr;
                for (PinRecord& w : other.m_pins)
                    if (w.IsAt(at) && w.m_link == this)
                        w.m_link = nullptr;
            }
        }
        // The first shared point settles it. Further shared points stay as duplicate vertices, the
        // case MergeCoincidentVertices folds.
        return MergeWire(other, at);
    }
    return false;
}

void CDisplaySignal::MergeFewCoincidentVertices()
{
    // The same rule as for many vertices, pair by pair and without the heap: most wires have a
    // handful of vertices, and a schema being read has thousands of them.
    const size_t n = m_pins.size();
    // Left uninitialised: only entries below n are written and read, and n must not exceed
    // kFewVertices, which the caller checks.
    std::array<uint32_t, kFewVertices> target;
    bool any = false;
    for (uint32_t v = 0; v < n; ++v) {
        target[v] = v;
        for (uint32_t u = 0; u < v; ++u) {
            // Searching upward finds the lowest index at the point, which is itself never folded,
            // so target needs no second lookup.
            if (m_pins[u].IsAt(m_pins[v].Point())) {
                target[v] = u;
                any = true;
                break;
            }
        }
    }
    if (!any)
        return;
    for (size_t v = n; v-- > 0;) {
        PinRecord& keep = m_pins[target[v]];
        const PinRecord& gone = m_pins[v];
        if (target[v] != v && keep.m_link == nullptr && gone.m_link != nullptr) {
            keep.m_link = gone.m_link;
            keep.m_pinIndex = gone.m_pinIndex;
            keep.m_direction = gone.m_direction;
            keep.m_signalType = gone.m_signalType;
            keep.m_side = gone.m_side;
        }
    }
    std::array<uint32_t, kFewVertices> newIndex;
    uint32_t kept = 0;
    for (uint32_t v = 0; v < n; ++v) {
        if (target[v] == v) {
            newIndex[v] = kept;
            // Compacting in place works because kept never passes v, so no vertex is overwritten
            // before it has been copied.
            m_pins[kept++] = m_pins[v];
        }
    }
    m_pins.resize(kept);
    for (WireSegment& s : m_segments) {
        // Going through target first matters, as newIndex is set for kept vertices only. For
        // points A, B, A, C, target is 0, 1, 0, 3, and segment 2-3 becomes 0-2.
        if (s.m_first < n)
            s.m_first = newIndex[target[s.m_first]];
        if (s.m_second < n)
            s.m_second = newIndex[target[s.m_second]];
    }
}

void CDisplaySignal::MergeCoincidentVertices()
{
    const size_t n = m_pins.size();
    if (n < 2)
        return;
    if (n <= kFewVertices) {
        MergeFewCoincidentVertices();
        return;
    }
    // Every vertex folds into the first vertex at its point; going from the last one down, the
    // first linked duplicate met hands its link to an unlinked first vertex.
    std::vector<std::pair<uint64_t, uint32_t>> byPoint(n);
    for (uint32_t v = 0; v < n; ++v)
        byPoint[v] = {PointKey(m_pins[v]), v};
    // Pairs sort by point and then by index, so the lowest index leads each group and every later
    // member takes over its predecessor's target.
    std::sort(byPoint.begin(), byPoint.end());
    std::vector<uint32_t> target(n);
    for (size_t i = 0; i < n; ++i)
        target[byPoint[i].second] = i > 0 && byPoint[i].first == byPoint[i - 1].first
                                        ? target[byPoint[i - 1].second]
                                        : byPoint[i].second;
    for (size_t v = n; v-- > 0;) {
        PinRecord& keep = m_pins[target[v]];
        const PinRecord& gone = m_pins[v];
        if (target[v] != v && keep.m_link == nullptr && gone.m_link != nullptr) {
            keep.m_link = gone.m_link;
            keep.m_pinIndex = gone.m_pinIndex;
            keep.m_direction = gone.m_direction;
            keep.m_signalType = gone.m_signalType;
            keep.m_side = gone.m_side;
        }
    }
    std::vector<uint32_t> newIndex(n);
    std::vector<PinRecord> kept;
    for (uint32_t v = 0; v < n; ++v) {
        if (target[v] == v) {
            newIndex[v] = static_cast<uint32_t>(kept.size());
            kept.push_back(m_pins[v]);
        }
    }
    if (kept.size() == n)
        return;
    // Indices at or beyond n are left as they are. A segment whose two ends fold together stays in
    // the list with equal ends; it is not removed here.
    for (WireSegment& s : m_segments) {
        if (s.m_first < n)
            s.m_first = newIndex[target[s.m_first]];
        if (s.m_second < n)
            s.m_second = newIndex[target[s.m_second]];
    }
    m_pins = std::move(kept);
}

int CDisplaySignal::PruneDanglingEnds()
{
    const size_t n = m_pins.size();
    std::vector<std::vector<uint32_t>> touching(n);
    std::vector<int> degree(n, 0);
    for (uint32_t i = 0; i < m_segments.size(); ++i) {
        const WireSegment& s = m_segments[i];
        if (s.m_first >= n || s.m_second >= n)
            continue;
        touching[s.m_first].push_back(i);
        ++degree[s.m_first];
        // A segment with equal ends counts once, so that each segment adds at most one entry to a
        // vertex's list.
        if (s.m_second != s.m_first) {
            touching[s.m_second].push_back(i);
            ++degree[s.m_second];
        }
    }
    std::vector<uint8_t> segmentGone(m_segments.size(), 0);
    std::vector<uint8_t> vertexGone(n, 0);
    auto qualifies = [&](uint32_t v) {
        // Exactly one segment and no link. A vertex without any segment does not qualify and is
        // kept.
        return !vertexGone[v] && degree[v] == 1 && m_pins[v].m_link == nullptr;
    };

    // Repeated passes from the last vertex down, replayed as events ordered by (pass, index
    // descending): a removal that frees a lower vertex is met later in the same pass, one that
    // frees a higher vertex only in the next.
    using Event = std::pair<uint64_t, uint32_t>; // pass, vertex
    // The queue puts the greatest element on top, so the comparison is reversed for the pass: the
    // lowest pass comes first and, within it, the highest index.
    auto later = [](const Event& a, const Event& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    std::priority_queue<Event, std::vector<Event>, decltype(later)> events(later);
    for (uint32_t v = 0; v < n; ++v)
        if (qualifies(v))
            events.push({0, v});
    while (!events.empty()) {
        const auto [pass, v] = events.top();
        events.pop();
        // An event can be out of date by the time it is taken. For a lone free segment 0-1 both
        // ends are queued; removing 1 leaves 0 with degree 0, so that vertex stays.
        if (!qualifies(v))
            continue;
        uint32_t seg = 0;
        for (const uint32_t s : touching[v])
            if (!segmentGone[s])
                seg = s;
        segmentGone[seg] = 1;
        vertexGone[v] = 1;
        degree[v] = 0;
        const uint32_t w = m_segments[seg].OtherEnd(v);
        if (w != v) {
            --degree[w];
            // In a chain 0-1-2 with only 0 linked, removing 2 frees 1 in the same pass. Vertex 1
            // goes next, and 0 remains because of its link.
            if (qualifies(w))
                events.push({w < v ? pass : pass + 1, w});
        }
    }

    std::vector<uint32_t> newIndex(n);
    std::vector<PinRecord> kept;
    for (uint32_t v = 0; v < n; ++v) {
        // Removed vertices get a number too, but it is not used: the one segment each still had
        // went with it.
        newIndex[v] = static_cast<uint32_t>(kept.size());
        if (!vertexGone[v])
            kept.push_back(m_pins[v]);
    }
    std::vector<WireSegment> keptSegments;
    for (uint32_t i = 0; i < m_segments.size(); ++i) {
        const WireSegment& s = m_segments[i];
        if (segmentGone[i] || s.m_first >= n || s.m_second >= n)
            continue;
        keptSegments.push_back(WireSegment{newIndex[s.m_first], newIndex[s.m_second], s.m_carried});
    }
    m_pins = std::move(kept);
    m_segments = std::move(keptSegments);
    RemoveDegenerateSegments();
    RecomputeBounds();
    return static_cast<int>(m_pins.size());
}

CDisplayObject* CDisplaySignal::GetSourceOperator() const
{
    // The first output vertex decides, so the result is null if that one has no link, whatever
    // follows it.
    for (const PinRecord& v : m_pins)
        if (v.m_direction == PIN_OUTPUT)
            return v.m_link;
    return nullptr;
}

void CDisplaySignal::QueueDrivenOperators(std::vector<CDisplayObject*>& list)
{
    // An operator with several inputs on this wire is added once for each, so the list may hold
    // duplicates.
    for (const PinRecord& v : m_pins)
        if (v.m_direction == PIN_INPUT && v.m_link != nullptr)
            list.push_back(v.m_link);
    SetVisited(true);
}

namespace {
struct DirectionCounts
{
    size_t outputs = 0;
    size_t inputs = 0;
};

// Counts by direction alone; a vertex counts whether or not it has a link.
DirectionCounts CountDirections(const std::vector<PinRecord>& pins)
{
    DirectionCounts c;
    for (const PinRecord& v : pins) {
        c.outputs += v.m_direction == PIN_OUTPUT ? 1 : 0;
        c.inputs += v.m_direction == PIN_INPUT ? 1 : 0;
    }
    return c;
}
} // namespace

bool CDisplaySignal::HasMultipleSources() const
{
    return CountDirections(m_pins).outputs > 1;
}

bool CDisplaySignal::HasOnlySinks() const
{
    const DirectionCounts c = CountDirections(m_pins);
    return c.outputs == 0 && c.inputs > 1;
}

bool CDisplaySignal::JoinsSourceToSink() const
{
    const DirectionCounts c = CountDirections(m_pins);
    return c.outputs >= 1 && c.inputs >= 1;
}

bool CDisplaySignal::MixesSignalTypes() const
{
    uint16_t seen = 0;
    for (const PinRecord& v : m_pins) {
        if (v.m_signalType == 0)
            continue;
        if (seen != 0 && v.m_signalType != seen)
            return true;
        seen = v.m_signalType;
    }
    return false;
}

bool CDisplaySignal::ContainsLoop() const
{
    // A trail that returns to its start exists exactly when the start lies on a cycle, that is
    // when one of its segments is not a bridge. Bridges come from one depth-first pass (parallel
    // segments count as a cycle; segments with equal ends are ignored).
    const size_t n = m_pins.size();
    if (n < 3)
        return false;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> adjacent(n); // (neighbour, segment)
    for (uint32_t i = 0; i < m_segments.size(); ++i) {
        const WireSegment& s = m_segments[i];
        if (s.m_first == s.m_second || s.m_first >= n || s.m_second >= n)
            continue;
        adjacent[s.m_first].push_back({s.m_second, i});
        adjacent[s.m_second].push_back({s.m_first, i});
    }
    constexpr uint32_t kUnseen = UINT32_MAX;
    std::vector<uint32_t> order(n, kUnseen), low(n, 0);
    std::vector<uint8_t> onCycle(n, 0);
    uint32_t counter = 0;
    // An explicit stack replaces recursion, so a long chain of vertices cannot exhaust the call
    // stack. Next is the place in the neighbour list at which the vertex resumes.
    struct Frame
    {
        uint32_t vertex;
        uint32_t viaSegment;
        size_t next;
    };
    std::vector<Frame> stack;
    for (uint32_t root = 0; root < n; ++root) {
        if (order[root] != kUnseen)
            continue;
        order[root] = low[root] = counter++;
        stack.push_back({root, UINT32_MAX, 0});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < adjacent[f.vertex].size()) {
                const auto [w, seg] = adjacent[f.vertex][f.next++];
                // Compares the segment, not the vertex, so a second segment back to the parent is
                // still seen as closing a cycle.
                if (seg == f.viaSegment)
                    continue;
                if (order[w] == kUnseen) {
                    order[w] = low[w] = counter++;
                    // The push may move the stack's storage and leave f dangling, so nothing may
                    // use f after it; the loop fetches it anew.
                    stack.push_back({w, seg, 0});
                } else {
                    // A segment outside the search tree closes a cycle through both its ends.
                    low[f.vertex] = std::min(low[f.vertex], order[w]);
                    onCycle[f.vertex] = 1;
                    onCycle[w] = 1;
                }
                continue;
            }
            const Frame done = f;
            stack.pop_back();
            if (!stack.empty()) {
                const uint32_t parent = stack.back().vertex;
                low[parent] = std::min(low[parent], low[done.vertex]);
                // The child's subtree reaches the parent or something earlier without this
                // segment. In a triangle 0-1-2 the segment 2-0 gives low[2] = 0, which is not
                // above order[1] = 1, so 1 and 2 are marked.
                if (low[done.vertex] <= order[parent]) {
                    // Not a bridge: the segment to the parent lies on a cycle.
                    onCycle[done.vertex] = 1;
                    onCycle[parent] = 1;
                }
            }
        }
    }
    // A cycle through three or more vertices has at least one outside the last two, so those need
    // no look. Writing v + 2 < n avoids an unsigned subtraction.
    for (size_t v = 0; v + 2 < n; ++v)
        if (onCycle[v])
            return true;
    return false;
}

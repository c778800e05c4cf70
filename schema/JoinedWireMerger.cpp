#include "schema/JoinedWireMerger.h"

#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory_resource>
#include <queue>
#include <span>

// How the merge order is kept without restarting from the last wire (which is quadratic):
// - before a wire is examined, no later wire shares a point with an earlier one;
// - a merge changes only the absorbing wire, and its point set grows by the absorbed wire's
//   points; the only point it can gain otherwise is where its straightened junction moves, so
//   only a later wire at that point can gain a partner, and the highest of them is the one the
//   restart would reach next;
// - when that one has no partner left, the restart walks down past unchanged wires and reaches
//   the interrupted wire again.
// The absorbing wire keeps its vertices in working arrays while it merges: removed vertices are
// marked rather than erased, so indexes (and with them every "first vertex" of the rule) stay in
// order, and its segments are renumbered once, when it stops merging.
namespace {
constexpr uint32_t kNone = UINT32_MAX;
// Straightening work allowed per vertex of the file. A merge costs a few units and a moved
// junction its neighbours again; no file but one crafted to move junctions again and again spends
// this, and past it junctions are no longer straightened, which keeps the whole merge linear.
constexpr int64_t kWorkPerVertex = 64;
constexpr int64_t kWorkAtLeast = 100000;

uint64_t PointKey(CPoint p)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
}

// Sorts records made in ascending (wire, vertex) order by their point key, equal keys keeping
// that order, so that they end ordered by key, wire and vertex. A radix sort: linear whatever
// the points, and it skips the bytes in which all keys agree (the high bytes of small
// coordinates), which makes it several times faster than comparing.
template <typename Record> void SortByKey(std::vector<Record>& records)
{
    constexpr int kDigits = 8;
    uint64_t any = 0;
    uint64_t all = ~uint64_t{0};
    std::vector<std::array<uint32_t, 257>> counts(kDigits);
    for (auto& c : counts)
        c.fill(0);
    for (const Record& r : records) {
        any |= r.key;
        all &= r.key;
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<size_t>(d)][((r.key >> (8 * d)) & 0xFF) + 1];
    }
    const uint64_t varying = any ^ all;
    std::vector<Record> buffer;
    for (int d = 0; d < kDigits; ++d) {
        if (((varying >> (8 * d)) & 0xFF) == 0)
            continue;
        std::array<uint32_t, 257>& start = counts[static_cast<size_t>(d)];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        buffer.resize(records.size());
        for (const Record& r : records)
            buffer[start[(r.key >> (8 * d)) & 0xFF]++] = r;
        records.swap(buffer);
    }
}

// Where a junction goes when it is straightened between its neighbours (in segment order): for
// each pair i < k, equal x moves it to that x, else equal y to that y; so the last pair of each
// kind decides. Kept incrementally, since a star's centre gains one neighbour per merge.
class JunctionStraightener
{
public:
    explicit JunctionStraightener(std::pmr::memory_resource* nodes) : m_lastOfX(nodes), m_ys(nodes) {}

    void Reset(uint64_t moves)
    {
        m_moves = moves;
        m_lastEntry = kNone;
        m_count = 0;
        m_lastOfX.clear();
        m_ys.clear();
        m_bestXAt = -1;
        m_bestYAt = -1;
    }

    void Add(CPoint neighbour)
    {
        const int64_t t = m_count++;
        auto [x, xFresh] = m_lastOfX.try_emplace(neighbour.x, t);
        if (!xFresh) {
            if (x->second > m_bestXAt) {
                m_bestXAt = x->second;
                m_bestX = neighbour.x;
            }
            x->second = t;
        }
        auto [y, yFresh] = m_ys.try_emplace(neighbour.y, YSeen{neighbour.x, t});
        if (!yFresh) {
            // The latest earlier neighbour on this row with another x pairs with the newest.
            if (y->second.lastX != neighbour.x && y->second.last > m_bestYAt) {
                m_bestYAt = y->second.last;
                m_bestY = neighbour.y;
            }
            y->second = YSeen{neighbour.x, t};
        }
    }

    void Apply(CPoint& point) const
    {
        if (m_bestXAt >= 0)
            point.x = m_bestX;
        if (m_bestYAt >= 0)
            point.y = m_bestY;
    }

    uint64_t m_moves = 0;
    uint32_t m_lastEntry = kNone; // the last adjacency entry taken in

private:
    struct YSeen
    {
        int32_t lastX;
        int64_t last;
    };
    int64_t m_count = 0;
    std::pmr::map<int32_t, int64_t> m_lastOfX;
    std::pmr::map<int32_t, YSeen> m_ys;
    int64_t m_bestXAt = -1;
    int32_t m_bestX = 0;
    int64_t m_bestYAt = -1;
    int32_t m_bestY = 0;
};

class Merger
{
public:
    Merger(std::vector<std::unique_ptr<CDisplayObject>>& objects, int64_t work)
        : m_objects(objects), m_budget(work)
    {
    }

    size_t Run()
    {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (CDisplaySignal* w = m_objects[i]->ToDisplaySignal()) {
                m_wires.push_back(w);
                m_positions.push_back(i);
            }
        }
        if (m_wires.size() < 2 || !GroupPoints())
            return 0;

        const int count = static_cast<int>(m_wires.size());
        m_alive.assign(m_wires.size(), 1);
        m_moved.assign(m_wires.size(), 0);
        m_previous.resize(m_wires.size());
        m_next.resize(m_wires.size());
        for (int i = 0; i < count; ++i) {
            m_previous[static_cast<size_t>(i)] = i - 1;
            m_next[static_cast<size_t>(i)] = i + 1 < count ? i + 1 : -1;
        }

        std::vector<int> resume;
        int current = LivingAtOrBelow(count - 1);
        while (current >= 0) {
            const int higher = MayHavePartner(current) ? MergeInto(current) : PassOver(current);
            if (higher >= 0) {
                resume.push_back(current);
                current = higher;
            } else if (!resume.empty()) {
                current = LivingAtOrBelow(resume.back());
                resume.pop_back();
            } else {
                current = LivingAtOrBelow(current - 1);
            }
        }
        if (m_merges != 0)
            RemoveMergedWires();
        return m_merges;
    }

private:
    struct Candidate
    {
        int wire;
        uint32_t point;
        uint32_t cursor; // position in the point's sorted wire list, or kNone
        bool operator<(const Candidate& other) const { return wire < other.wire; }
    };
    struct Adjacent
    {
        uint32_t segment;
        uint32_t next;
    };
    // The merging wire's vertices at one point, ascending, as a list in m_entries.
    struct Bucket
    {
        uint32_t run = 0;
        uint32_t head = kNone;
        uint32_t tail = kNone;
    };
    struct BucketEntry
    {
        uint32_t vertex;
        uint32_t next;
    };
    struct Extra
    {
        int wire;
        uint32_t next;
    };

    // Sorts every vertex point with its wire: distinct points get ids, each with the ascending
    // list of wires on it. False when no two wires share a point (nothing to merge).
    bool GroupPoints()
    {
        struct Vertex
        {
            uint64_t key;
            uint32_t wire;
            uint32_t vertex;
        };
        size_t vertices = 0;
        for (const CDisplaySignal* w : m_wires)
            vertices += w->Pins().size();
        std::vector<Vertex> all;
        all.reserve(vertices);
        m_pointStart.reserve(m_wires.size() + 1);
        for (const CDisplaySignal* w : m_wires) {
            m_pointStart.push_back(static_cast<uint32_t>(all.size()));
            const auto wire = static_cast<uint32_t>(m_pointStart.size() - 1);
            const std::vector<PinRecord>& pins = w->Pins();
            for (uint32_t v = 0; v < pins.size(); ++v)
                all.push_back(Vertex{PointKey(pins[v].Point()), wire, v});
        }
        m_pointStart.push_back(static_cast<uint32_t>(all.size()));
        SortByKey(all);
        bool shared = false;
        for (size_t i = 1; i < all.size() && !shared; ++i)
            shared = all[i].key == all[i - 1].key && all[i].wire != all[i - 1].wire;
        if (!shared)
            return false;
        m_vertexPoints.resize(all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            if (i == 0 || all[i].key != all[i - 1].key) {
                m_keys.push_back(all[i].key);
                m_listStart.push_back(static_cast<uint32_t>(m_lists.size()));
            }
            if (i == 0 || all[i].key != all[i - 1].key || all[i].wire != all[i - 1].wire)
                m_lists.push_back(static_cast<int>(all[i].wire));
            m_vertexPoints[m_pointStart[all[i].wire] + all[i].vertex] =
                static_cast<uint32_t>(m_keys.size() - 1);
        }
        m_staticPoints = m_keys.size();
        m_listStart.push_back(static_cast<uint32_t>(m_lists.size()));
        m_extraHead.assign(m_keys.size(), kNone);
        m_buckets.assign(m_keys.size(), Bucket{});
        m_storedPoints.resize(m_wires.size());
        m_sortedPoints.resize(m_wires.size());
        m_loaded.assign(m_wires.size(), 0);
        if (m_budget < 0)
            m_budget = kWorkPerVertex * static_cast<int64_t>(all.size()) + kWorkAtLeast;
        m_stored.assign(m_wires.size(), 0);
        return true;
    }

    // The point ids of a wire's vertices, in order.
    std::span<const uint32_t> WirePoints(int wire) const
    {
        const auto w = static_cast<size_t>(wire);
        if (m_stored[w])
            return m_storedPoints[w];
        return std::span<const uint32_t>(m_vertexPoints)
            .subspan(m_pointStart[w], m_pointStart[w + 1] - m_pointStart[w]);
    }

    // The id of a point; a point that straightening made gets a new one.
    uint32_t PointId(CPoint point)
    {
        const uint64_t key = PointKey(point);
        const auto end = m_keys.begin() + static_cast<std::ptrdiff_t>(m_staticPoints);
        const auto at = std::lower_bound(m_keys.begin(), end, key);
        if (at != end && *at == key)
            return static_cast<uint32_t>(at - m_keys.begin());
        auto [made, fresh] = m_newPoints.try_emplace(key, static_cast<uint32_t>(m_keys.size()));
        if (fresh) {
            m_keys.push_back(key);
            m_extraHead.push_back(kNone);
            m_buckets.push_back(Bucket{});
        }
        return made->second;
    }

    void AddExtra(uint32_t point, int wire)
    {
        const uint32_t head = m_extraHead[point];
        if (head != kNone && m_extra[head].wire == wire)
            return;
        m_extra.push_back(Extra{wire, head});
        m_extraHead[point] = static_cast<uint32_t>(m_extra.size() - 1);
    }

    int LivingAtOrBelow(int w) const
    {
        while (w >= 0 && !m_alive[static_cast<size_t>(w)])
            w = m_previous[static_cast<size_t>(w)];
        return w;
    }

    // Whether a wire other than the merging one still has a vertex at the point (only a wire
    // whose junction moved can have left one of its points).
    bool WireIsAt(int wire, uint32_t point) const
    {
        const auto w = static_cast<size_t>(wire);
        return !m_moved[w] || std::binary_search(m_sortedPoints[w].begin(), m_sortedPoints[w].end(), point);
    }

    // The merging wire's lowest living vertex at a point, or kNone.
    uint32_t FirstVertexAt(uint32_t point)
    {
        Bucket& bucket = m_buckets[point];
        if (bucket.run != m_run)
            return kNone;
        uint32_t e = bucket.head;
        while (e != kNone && (m_dead[m_entries[e].vertex] || m_pointOf[m_entries[e].vertex] != point))
            e = m_entries[e].next;
        bucket.head = e;
        return e != kNone ? m_entries[e].vertex : kNone;
    }

    void AddToBucket(uint32_t point, uint32_t vertex)
    {
        const auto entry = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back(BucketEntry{vertex, kNone});
        if (FirstVertexAt(point) == kNone) {
            m_buckets[point] = Bucket{m_run, entry, entry};
            PushCandidates(point);
            return;
        }
        Bucket& bucket = m_buckets[point];
        if (m_entries[bucket.tail].vertex < vertex) {
            m_entries[bucket.tail].next = entry;
            bucket.tail = entry;
            return;
        }
        // A junction that moved here may come before vertices already here.
        if (vertex < m_entries[bucket.head].vertex) {
            m_entries[entry].next = bucket.head;
            bucket.head = entry;
            return;
        }
        uint32_t e = bucket.head;
        while (m_entries[m_entries[e].next].vertex < vertex)
            e = m_entries[e].next;
        m_entries[entry].next = m_entries[e].next;
        m_entries[e].next = entry;
    }

    // The highest earlier wire on a point the merging wire has just reached, and every wire that
    // has since taken over a vertex there.
    void PushCandidates(uint32_t point)
    {
        if (point < m_staticPoints) {
            const auto first = m_lists.begin() + m_listStart[point];
            const auto last = m_lists.begin() + m_listStart[point + 1];
            const auto below = std::lower_bound(first, last, m_current);
            if (below != first)
                m_candidates.push(
                    Candidate{*(below - 1), point, static_cast<uint32_t>(below - 1 - m_lists.begin())});
        }
        for (uint32_t e = m_extraHead[point]; e != kNone; e = m_extra[e].next)
            if (m_extra[e].wire < m_current)
                m_candidates.push(Candidate{m_extra[e].wire, point, kNone});
    }

    // The nearest earlier living wire sharing a point with the merging wire, or -1.
    int NextPartner()
    {
        while (!m_candidates.empty()) {
            const Candidate top = m_candidates.top();
            m_candidates.pop();
            --m_budget;
            if (FirstVertexAt(top.point) == kNone) {
                // The merging wire left this point; should it come back, the point's wires are
                // offered again from the top.
                m_buckets[top.point].run = 0;
                continue;
            }
            if (top.cursor != kNone && top.cursor > m_listStart[top.point])
                m_candidates.push(Candidate{m_lists[top.cursor - 1], top.point, top.cursor - 1});
            const int w = top.wire;
            if (w < m_current && m_alive[static_cast<size_t>(w)] && WireIsAt(w, top.point))
                return w;
        }
        return -1;
    }

    uint32_t Find(uint32_t v)
    {
        while (m_forward[v] != v) {
            m_forward[v] = m_forward[m_forward[v]];
            v = m_forward[v];
        }
        return v;
    }

    void AppendVertex(const PinRecord& pin, uint32_t point)
    {
        const auto v = static_cast<uint32_t>(m_pins.size());
        m_pins.push_back(pin);
        m_pointOf.push_back(point);
        m_dead.push_back(0);
        m_forward.push_back(v);
        m_adjHead.push_back(kNone);
        m_adjTail.push_back(kNone);
        m_adjCount.push_back(0);
        m_straightenerOf.push_back(kNone);
        if (pin.m_link != nullptr && pin.m_link->ToDisplaySignal() != nullptr)
            m_wireLinked.push_back(v);
        AddToBucket(point, v);
    }

    void AddAdjacent(uint32_t v, uint32_t segment)
    {
        m_adjacent.push_back(Adjacent{segment, kNone});
        const auto entry = static_cast<uint32_t>(m_adjacent.size() - 1);
        if (m_adjTail[v] == kNone)
            m_adjHead[v] = entry;
        else
            m_adjacent[m_adjTail[v]].next = entry;
        m_adjTail[v] = entry;
        ++m_adjCount[v];
    }

    void AppendSegment(const WireSegment& s)
    {
        const auto id = static_cast<uint32_t>(m_segments.size());
        m_segments.push_back(s);
        const auto n = static_cast<uint32_t>(m_pins.size());
        if (s.m_first != s.m_second && s.m_first < n && s.m_second < n) {
            AddAdjacent(s.m_first, id);
            AddAdjacent(s.m_second, id);
        }
    }

    void Load(int wire)
    {
        ++m_run;
        m_current = wire;
        if (m_loaded[static_cast<size_t>(wire)])
            m_budget -= static_cast<int64_t>(m_wires[static_cast<size_t>(wire)]->Pins().size() +
                                             m_wires[static_cast<size_t>(wire)]->Segments().size());
        m_loaded[static_cast<size_t>(wire)] = 1;
        m_wire = m_wires[static_cast<size_t>(wire)];
        m_candidates = {};
        m_pins.clear();
        m_pointOf.clear();
        m_dead.clear();
        m_forward.clear();
        m_segments.clear();
        m_adjHead.clear();
        m_adjTail.clear();
        m_adjCount.clear();
        m_adjacent.clear();
        m_wireLinked.clear();
        m_straightenerOf.clear();
        m_straighteners.clear();
        m_entries.clear();
        const std::span<const uint32_t> points = WirePoints(wire);
        for (size_t v = 0; v < points.size(); ++v)
            AppendVertex(m_wire->Pins()[v], points[v]);
        for (const WireSegment& s : m_wire->Segments())
            AppendSegment(s);
    }

    void Store()
    {
        std::vector<uint32_t> newIndex(m_pins.size(), kNone);
        std::vector<PinRecord> pins;
        pins.reserve(m_pins.size());
        std::vector<uint32_t>& points = m_storedPoints[static_cast<size_t>(m_current)];
        points.clear();
        for (uint32_t v = 0; v < m_pins.size(); ++v) {
            if (!m_dead[v]) {
                newIndex[v] = static_cast<uint32_t>(pins.size());
                pins.push_back(m_pins[v]);
                points.push_back(m_pointOf[v]);
            }
        }
        m_stored[static_cast<size_t>(m_current)] = 1;
        if (m_moved[static_cast<size_t>(m_current)]) {
            std::vector<uint32_t>& sorted = m_sortedPoints[static_cast<size_t>(m_current)];
            sorted = points;
            std::sort(sorted.begin(), sorted.end());
        }
        std::vector<WireSegment> segments;
        segments.reserve(m_segments.size());
        for (const WireSegment& s : m_segments) {
            if (s.m_first >= m_pins.size() || s.m_second >= m_pins.size()) {
                segments.push_back(s);
                continue;
            }
            const uint32_t a = newIndex[Find(s.m_first)];
            const uint32_t b = newIndex[Find(s.m_second)];
            if (a != b)
                segments.push_back(WireSegment{a, b, s.m_carried});
        }
        m_wire->Pins() = std::move(pins);
        m_wire->Segments() = std::move(segments);
        m_wire->RecomputeBounds();
    }

    CPoint NeighbourPoint(uint32_t segment, uint32_t junction, bool& degenerate)
    {
        const uint32_t a = Find(m_segments[segment].m_first);
        const uint32_t b = Find(m_segments[segment].m_second);
        degenerate = a == b;
        return m_pins[a == junction ? b : a].Point();
    }

    // The straightened place of an unlinked junction.
    CPoint Straightened(uint32_t junction)
    {
        CPoint point = m_pins[junction].Point();
        constexpr uint32_t kPairwiseLimit = 16;
        if (m_straightenerOf[junction] == kNone && m_adjCount[junction] <= kPairwiseLimit) {
            std::vector<CPoint>& near = m_near;
            near.clear();
            for (uint32_t e = m_adjHead[junction]; e != kNone; e = m_adjacent[e].next) {
                bool degenerate = false;
                const CPoint p = NeighbourPoint(m_adjacent[e].segment, junction, degenerate);
                --m_budget;
                if (!degenerate)
                    near.push_back(p);
            }
            for (size_t i = 0; i < near.size(); ++i) {
                for (size_t k = i + 1; k < near.size(); ++k) {
                    if (near[i].x == near[k].x)
                        point.x = near[i].x;
                    else if (near[i].y == near[k].y)
                        point.y = near[i].y;
                }
            }
            return point;
        }
        if (m_straightenerOf[junction] == kNone) {
            m_straightenerOf[junction] = static_cast<uint32_t>(m_straighteners.size());
            m_straighteners.emplace_back(&m_nodes);
            m_straighteners.back().Reset(m_moves);
        }
        JunctionStraightener& s = m_straighteners[m_straightenerOf[junction]];
        // A neighbour that moved since invalidates what was taken in.
        if (s.m_moves != m_moves)
            s.Reset(m_moves);
        uint32_t e = s.m_lastEntry == kNone ? m_adjHead[junction] : m_adjacent[s.m_lastEntry].next;
        for (; e != kNone; e = m_adjacent[e].next) {
            bool degenerate = false;
            const CPoint p = NeighbourPoint(m_adjacent[e].segment, junction, degenerate);
            --m_budget;
            if (!degenerate)
                s.Add(p);
            s.m_lastEntry = e;
        }
        s.Apply(point);
        return point;
    }

    // Merges wire j into the merging wire as CDisplaySignal::MergeJoinedWire does; returns the id
    // of the point the junction moved to, or kNone.
    uint32_t Absorb(int j)
    {
        CDisplaySignal& other = *m_wires[static_cast<size_t>(j)];
        CDisplayObject* self = m_wire;
        const std::span<const uint32_t> otherPoints = WirePoints(j);
        if (m_stored[static_cast<size_t>(j)])
            m_budget -= static_cast<int64_t>(otherPoints.size() + other.Segments().size());
        uint32_t mine = kNone;
        for (const uint32_t point : otherPoints)
            mine = std::min(mine, FirstVertexAt(point));
        if (mine == kNone)
            return kNone;
        const CPoint at = m_pins[mine].Point();
        if (m_pins[mine].m_direction == PIN_WIRE_JOIN) {
            bool linksOther = m_pins[mine].m_link == &other;
            for (const PinRecord& w : other.Pins())
                linksOther = linksOther || (w.IsAt(at) && w.m_link == self);
            if (linksOther) {
                if (m_pins[mine].m_link == &other)
                    m_pins[mine].m_link = nullptr;
                for (PinRecord& w : other.Pins())
                    if (w.IsAt(at) && w.m_link == self)
                        w.m_link = nullptr;
            }
        }

        // As MergeWire: the other's vertices and segments are appended, its partners relinked.
        const auto base = static_cast<uint32_t>(m_pins.size());
        std::vector<CDisplayObject*> partners;
        for (size_t k = 0; k < other.Pins().size(); ++k) {
            const PinRecord& v = other.Pins()[k];
            AppendVertex(v, otherPoints[k]);
            if (v.m_link != nullptr && v.m_link != self && v.m_link != &other)
                partners.push_back(v.m_link);
        }
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        for (CDisplayObject* partner : partners)
            for (PinRecord& pin : partner->Pins())
                if (pin.m_link == &other)
                    pin.m_link = self;
        size_t kept = 0;
        for (const uint32_t v : m_wireLinked) {
            PinRecord& pin = m_pins[v];
            if (pin.m_link == &other || pin.m_link == self)
                pin.m_link = nullptr;
            if (pin.m_link != nullptr)
                m_wireLinked[kept++] = v;
        }
        m_wireLinked.resize(kept);
        for (const WireSegment& s : other.Segments())
            AppendSegment(WireSegment{s.m_first + base, s.m_second + base, s.m_carried});
        other.Pins().clear();
        other.Segments().clear();

        uint32_t theirs = base;
        while (!m_pins[theirs].IsAt(at))
            ++theirs;
        uint32_t survivor = mine;
        uint32_t removed = theirs;
        if (m_pins[removed].m_link != nullptr)
            std::swap(survivor, removed);
        m_dead[removed] = 1;
        m_forward[removed] = survivor;
        // The survivor's segments in order: the merging wire's come before the other's.
        if (m_adjHead[mine] == kNone) {
            m_adjHead[survivor] = m_adjHead[theirs];
            m_adjTail[survivor] = m_adjTail[theirs];
        } else {
            if (m_adjHead[theirs] != kNone) {
                m_adjacent[m_adjTail[mine]].next = m_adjHead[theirs];
                m_adjTail[mine] = m_adjTail[theirs];
            }
            m_adjHead[survivor] = m_adjHead[mine];
            m_adjTail[survivor] = m_adjTail[mine];
        }
        m_adjCount[survivor] = m_adjCount[mine] + m_adjCount[theirs];
        m_straightenerOf[survivor] = m_straightenerOf[mine];
        if (survivor != mine)
            m_straightenerOf[mine] = kNone;

        uint32_t movedTo = kNone;
        // A junction that sits on a pin keeps its place: moving it would pull the wire off the pin.
        if (m_pins[survivor].m_link == nullptr && m_budget >= 0) {
            const CPoint to = Straightened(survivor);
            if (to != at) {
                m_pins[survivor].SetPoint(to);
                movedTo = PointId(to);
                m_pointOf[survivor] = movedTo;
                ++m_moves;
                // Its own move leaves the junction's neighbours where they were.
                if (m_straightenerOf[survivor] != kNone &&
                    m_straighteners[m_straightenerOf[survivor]].m_moves + 1 == m_moves)
                    m_straighteners[m_straightenerOf[survivor]].m_moves = m_moves;
                m_moved[static_cast<size_t>(m_current)] = 1;
                AddToBucket(movedTo, survivor);
                AddExtra(movedTo, m_current);
            }
        }

        Kill(j);
        for (const uint32_t point : otherPoints)
            AddExtra(point, m_current);
        ++m_merges;
        return movedTo;
    }

    void Kill(int w)
    {
        const size_t s = static_cast<size_t>(w);
        m_alive[s] = 0;
        if (m_previous[s] >= 0)
            m_next[static_cast<size_t>(m_previous[s])] = m_next[s];
        if (m_next[s] >= 0)
            m_previous[static_cast<size_t>(m_next[s])] = m_previous[s];
        // Merged-away wires stay allocated until no link can point at them any more.
        m_objects[m_positions[s]]->DisconnectAll();
        m_graveyard.push_back(std::move(m_objects[m_positions[s]]));
    }

    // The highest later living wire with a vertex at the point, or -1.
    int HigherAt(uint32_t point)
    {
        int best = -1;
        if (point < m_staticPoints) {
            for (uint32_t i = m_listStart[point + 1]; i-- > m_listStart[point];) {
                const int w = m_lists[i];
                if (w <= m_current)
                    break;
                --m_budget;
                if (m_alive[static_cast<size_t>(w)] && WireIsAt(w, point)) {
                    best = w;
                    break;
                }
            }
        }
        for (uint32_t e = m_extraHead[point]; e != kNone; e = m_extra[e].next) {
            const int w = m_extra[e].wire;
            --m_budget;
            if (w > m_current && w > best && m_alive[static_cast<size_t>(w)] && WireIsAt(w, point))
                best = w;
        }
        return best;
    }

    // False when no other wire has ever stood on a point of the wire (most wires of a file): then
    // it has no partner to merge.
    bool MayHavePartner(int wire) const
    {
        for (const uint32_t point : WirePoints(wire)) {
            if (m_extraHead[point] != kNone)
                return true;
            if (point < m_staticPoints && m_listStart[point + 1] - m_listStart[point] > 1)
                return true;
        }
        return false;
    }

    // What merging into a wire without partners does: it only costs the work of loading it again.
    int PassOver(int wire)
    {
        const auto w = static_cast<size_t>(wire);
        if (m_loaded[w])
            m_budget -= static_cast<int64_t>(m_wires[w]->Pins().size() + m_wires[w]->Segments().size());
        m_loaded[w] = 1;
        return -1;
    }

    // Merges every partner into the wire; returns a later wire that must merge it first, or -1.
    int MergeInto(int wire)
    {
        Load(wire);
        bool merged = false;
        int higher = -1;
        for (int j = NextPartner(); j >= 0; j = NextPartner()) {
            merged = true;
            const uint32_t movedTo = Absorb(j);
            if (movedTo != kNone) {
                higher = HigherAt(movedTo);
                if (higher >= 0)
                    break;
            }
        }
        if (merged)
            Store();
        return higher;
    }

    void RemoveMergedWires()
    {
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), nullptr), m_objects.end());
        CJoinedWireMerger::DropLinksToRemoved(m_objects, m_graveyard);
    }

    std::vector<std::unique_ptr<CDisplayObject>>& m_objects;
    // Work that only moved junctions cause; once it is spent, junctions stay where they merge.
    int64_t m_budget;
    std::vector<CDisplaySignal*> m_wires;
    std::vector<size_t> m_positions;
    std::vector<char> m_alive;
    std::vector<char> m_moved; // the wire's junction once left a point
    std::vector<int> m_previous;
    std::vector<int> m_next;
    std::vector<std::unique_ptr<CDisplayObject>> m_graveyard;
    size_t m_merges = 0;

    // Points: the file's, sorted, then those straightening made.
    std::vector<uint64_t> m_keys;
    std::vector<uint32_t> m_pointStart; // per wire, into m_vertexPoints
    std::vector<uint32_t> m_vertexPoints;
    std::vector<std::vector<uint32_t>> m_storedPoints; // for wires that merged since
    std::vector<std::vector<uint32_t>> m_sortedPoints; // the same sorted, for wires that moved a junction
    std::vector<char> m_loaded;
    std::vector<char> m_stored;
    size_t m_staticPoints = 0;
    std::vector<uint32_t> m_listStart;
    std::vector<int> m_lists;
    std::map<uint64_t, uint32_t> m_newPoints;
    // Per point: wires that took over a vertex there since the lists were made.
    std::vector<uint32_t> m_extraHead;
    std::vector<Extra> m_extra;
    // Per point: the merging wire's vertices there, ascending (valid for run m_run only).
    std::vector<Bucket> m_buckets;
    std::vector<BucketEntry> m_entries;
    uint32_t m_run = 0;
    uint64_t m_moves = 0;

    // The merging wire.
    int m_current = -1;
    CDisplaySignal* m_wire = nullptr;
    std::priority_queue<Candidate> m_candidates;
    std::vector<PinRecord> m_pins;
    std::vector<uint32_t> m_pointOf;
    std::vector<char> m_dead;
    std::vector<uint32_t> m_forward;
    std::vector<WireSegment> m_segments;
    std::vector<uint32_t> m_adjHead;
    std::vector<uint32_t> m_adjTail;
    std::vector<uint32_t> m_adjCount;
    std::vector<Adjacent> m_adjacent;
    std::vector<uint32_t> m_wireLinked;
    std::vector<uint32_t> m_straightenerOf;
    // Map nodes of the straighteners, kept for reuse while the merge runs.
    std::pmr::unsynchronized_pool_resource m_nodes;
    std::vector<JunctionStraightener> m_straighteners;
    std::vector<CPoint> m_near;
};
} // namespace

size_t CJoinedWireMerger::MergeAll(std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    return Merger(objects, -1).Run();
}

size_t CJoinedWireMerger::MergeAllWithinWork(std::vector<std::unique_ptr<CDisplayObject>>& objects,
                                             int64_t work)
{
    return Merger(objects, work).Run();
}

void CJoinedWireMerger::DropLinksToRemoved(const std::vector<std::unique_ptr<CDisplayObject>>& objects,
                                           const std::vector<std::unique_ptr<CDisplayObject>>& removed)
{
    std::vector<const CDisplayObject*> dead;
    bool deadAreEmpty = true;
    for (const auto& r : removed) {
        dead.push_back(r.get());
        deadAreEmpty = deadAreEmpty && r->Pins().empty();
    }
    std::sort(dead.begin(), dead.end());
    // Removed wires (merged away or without vertices) hold no vertices: a link to an object that
    // holds some needs no search.
    for (const auto& o : objects) {
        for (PinRecord& p : o->Pins()) {
            if (p.m_link != nullptr && (!deadAreEmpty || p.m_link->Pins().empty()) &&
                std::binary_search(dead.begin(), dead.end(), p.m_link))
                p.m_link = nullptr;
        }
    }
}

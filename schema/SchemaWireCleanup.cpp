#include "schema/SchemaWireCleanup.h"
#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"

#include <algorithm>
#include <unordered_set>

// After loading, wires that share a vertex point are merged. The rule: starting from the last
// wire, look for an earlier wire sharing a point (nearest earlier one first); merge it into the
// later wire, delete it, and start again from the last wire. Restarting from the last wire
// literally is quadratic; the same sequence of merges is reproduced here with an index from
// points to wires:
// - before a wire is examined, every later wire has no earlier partner;
// - a merge changes only the absorbing wire, so the only later wires that can gain a partner are
//   those sharing a point with it, and the highest of them is the next one the restart reaches;
// - when that one has no more partners, the restart walks down past wires that did not change
//   and reaches the interrupted wire again.
namespace {
uint64_t PointKey(const PinRecord& p)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.m_x)) << 32) | static_cast<uint32_t>(p.m_y);
}

bool HasVertexAt(const CDisplayObject& wire, uint64_t key)
{
    for (const PinRecord& p : wire.Pins()) {
        if (PointKey(p) == key)
            return true;
    }
    return false;
}

// True when two vertices of a wire may share a point. Short wires are checked pair by pair,
// which costs far less than the general merge; longer ones are left to it.
bool MayHaveCoincidentVertices(const CDisplayObject& wire)
{
    constexpr size_t kPairwiseLimit = 32;
    const std::vector<PinRecord>& pins = wire.Pins();
    if (pins.size() > kPairwiseLimit)
        return true;
    for (size_t i = 1; i < pins.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (pins[i].m_x == pins[j].m_x && pins[i].m_y == pins[j].m_y)
                return true;
        }
    }
    return false;
}

// True when two different wires have a vertex at one point (the common case of a file saved by
// this program is that none do, and then nothing more is needed). One open-addressing pass.
bool AnyPointShared(const std::vector<CDisplaySignal*>& wires)
{
    size_t total = 0;
    for (const CDisplaySignal* w : wires)
        total += w->Pins().size();
    size_t capacity = 16;
    while (capacity < 2 * total)
        capacity *= 2;
    struct Slot
    {
        uint64_t key;
        uint32_t wire; // 0 free, else wire index + 1
    };
    std::vector<Slot> slots(capacity, Slot{0, 0});
    int shift = 64;
    for (size_t c = capacity; c > 1; c >>= 1)
        --shift;
    for (uint32_t i = 0; i < wires.size(); ++i) {
        for (const PinRecord& p : wires[i]->Pins()) {
            const uint64_t key = PointKey(p);
            size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
            while (true) {
                Slot& slot = slots[at];
                if (slot.wire == 0) {
                    slot = Slot{key, i + 1};
                    break;
                }
                if (slot.key == key) {
                    if (slot.wire != i + 1)
                        return true;
                    break;
                }
                at = (at + 1) & (capacity - 1);
            }
        }
    }
    return false;
}

// Which wires have a vertex at a point: an open-addressing table from a point to a chain of
// entries. Entries may be stale (a merge moves a junction); callers check the wire itself.
class PointIndex
{
public:
    explicit PointIndex(const std::vector<CDisplaySignal*>& wires)
    {
        size_t total = 0;
        for (const CDisplaySignal* w : wires)
            total += w->Pins().size();
        Rehash(total * 2 + 16);
        m_entries.reserve(total);
        for (size_t i = 0; i < wires.size(); ++i) {
            for (const PinRecord& p : wires[i]->Pins())
                Add(PointKey(p), static_cast<int>(i));
        }
    }

    void Add(uint64_t key, int wire)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Rehash(m_slots.size() * 2);
        Slot& slot = m_slots[Find(key)];
        if (slot.head < 0) {
            slot.key = key;
            ++m_used;
        } else if (m_entries[static_cast<size_t>(slot.head)].wire == wire) {
            return;
        }
        m_entries.push_back(Entry{wire, slot.head});
        slot.head = static_cast<int>(m_entries.size() - 1);
    }

    template <typename F> void ForEach(uint64_t key, F&& visit) const
    {
        for (int e = m_slots[Find(key)].head; e >= 0; e = m_entries[static_cast<size_t>(e)].next)
            visit(m_entries[static_cast<size_t>(e)].wire);
    }

private:
    struct Slot
    {
        uint64_t key = 0;
        int head = -1;
    };
    struct Entry
    {
        int wire;
        int next;
    };

    // The slot holding key, or the free slot where it would go.
    size_t Find(uint64_t key) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (m_slots[at].head >= 0 && m_slots[at].key != key)
            at = (at + 1) & mask;
        return at;
    }

    void Rehash(size_t wanted)
    {
        size_t capacity = 16;
        while (capacity < wanted)
            capacity *= 2;
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(capacity, Slot{});
        for (const Slot& s : old) {
            if (s.head >= 0)
                m_slots[Find(s.key)] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    size_t m_used = 0;
};
} // namespace

void CSchemaWireCleanup::MergeJoinedWires(std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    std::vector<CDisplaySignal*> wires;
    std::vector<size_t> positions;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (CDisplaySignal* w = objects[i]->ToDisplaySignal()) {
            wires.push_back(w);
            positions.push_back(i);
        }
    }

    if (wires.size() > 1 && AnyPointShared(wires)) {
        const int count = static_cast<int>(wires.size());
        std::vector<char> alive(wires.size(), 1);
        std::vector<int> previous(wires.size());
        for (int i = 0; i < count; ++i)
            previous[static_cast<size_t>(i)] = i - 1;
        std::vector<int> next(wires.size());
        for (int i = 0; i < count; ++i)
            next[static_cast<size_t>(i)] = i + 1 < count ? i + 1 : -1;

        // Merged-away wires stay allocated until no link can point at them any more.
        std::vector<std::unique_ptr<CDisplayObject>> graveyard;
        PointIndex index(wires);
        auto indexWire = [&](int w) {
            for (const PinRecord& p : wires[static_cast<size_t>(w)]->Pins())
                index.Add(PointKey(p), w);
        };

        // The largest living wire at or below w.
        auto livingAtOrBelow = [&](int w) {
            while (w >= 0 && !alive[static_cast<size_t>(w)])
                w = previous[static_cast<size_t>(w)];
            return w;
        };
        auto kill = [&](int w) {
            const size_t s = static_cast<size_t>(w);
            alive[s] = 0;
            if (previous[s] >= 0)
                next[static_cast<size_t>(previous[s])] = next[s];
            if (next[s] >= 0)
                previous[static_cast<size_t>(next[s])] = previous[s];
            objects[positions[s]]->DisconnectAll();
            graveyard.push_back(std::move(objects[positions[s]]));
        };

        std::vector<int> candidates;
        std::vector<int> resume;
        int current = livingAtOrBelow(count - 1);
        while (current >= 0) {
            CDisplaySignal& wire = *wires[static_cast<size_t>(current)];
            candidates.clear();
            for (const PinRecord& p : wire.Pins()) {
                index.ForEach(PointKey(p), [&](int c) {
                    if (c < current && alive[static_cast<size_t>(c)])
                        candidates.push_back(c);
                });
            }
            std::sort(candidates.begin(), candidates.end(), std::greater<int>());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

            bool merged = false;
            for (const int c : candidates) {
                if (wire.MergeJoinedWire(*wires[static_cast<size_t>(c)])) {
                    kill(c);
                    indexWire(current);
                    merged = true;
                    break;
                }
            }
            if (merged) {
                int higher = -1;
                for (const PinRecord& p : wire.Pins()) {
                    const uint64_t key = PointKey(p);
                    index.ForEach(key, [&](int c) {
                        if (c > current && c > higher && alive[static_cast<size_t>(c)] &&
                            HasVertexAt(*wires[static_cast<size_t>(c)], key))
                            higher = c;
                    });
                }
                if (higher >= 0) {
                    resume.push_back(current);
                    current = higher;
                }
                continue;
            }
            if (!resume.empty()) {
                current = livingAtOrBelow(resume.back());
                resume.pop_back();
            } else {
                current = livingAtOrBelow(current - 1);
            }
        }
        objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
        // A damaged file can link a pin to a wire that does not link back; such a link to a
        // merged-away wire is dropped rather than left pointing at a deleted object.
        if (!graveyard.empty()) {
            std::unordered_set<const CDisplayObject*> dead;
            for (const auto& g : graveyard)
                dead.insert(g.get());
            for (const auto& o : objects) {
                for (PinRecord& p : o->Pins()) {
                    if (p.m_link != nullptr && dead.count(p.m_link) != 0)
                        p.m_link = nullptr;
                }
            }
        }
        wires.clear();
        for (const auto& o : objects) {
            if (CDisplaySignal* w = o->ToDisplaySignal())
                wires.push_back(w);
        }
    }

    for (CDisplaySignal* w : wires) {
        if (MayHaveCoincidentVertices(*w))
            w->MergeCoincidentVertices();
        w->SnapLinkedPoints();
    }
    for (const auto& o : objects)
        o->PullWireEndsToPins();
}

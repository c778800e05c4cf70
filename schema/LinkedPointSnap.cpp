#include "schema/LinkedPointSnap.h"

#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace {
// Objects with at most this many pins are scanned pin by pin; so are groups of links this small.
constexpr size_t kScanLimit = 16;

// A pin of an owner that links a target, sortable by target and index.
struct LinkEntry
{
    const CDisplayObject* target;
    uint32_t pin;

    bool operator<(const LinkEntry& o) const
    {
        if (target != o.target)
            return std::less<const CDisplayObject*>()(target, o.target);
        return pin < o.pin;
    }
};

// The pins of large objects grouped by the object they link, each object's sorted when first
// asked for; links must not change while a group is in use.
class LinkGroups
{
public:
    // The pins of owner (one with more than kScanLimit pins) that link target, in index order.
    std::pair<const LinkEntry*, const LinkEntry*> Group(const CDisplayObject* owner,
                                                        const CDisplayObject* target)
    {
        auto [at, fresh] = m_byOwner.try_emplace(owner);
        std::vector<LinkEntry>& links = at->second;
        if (fresh) {
            const std::vector<PinRecord>& pins = owner->Pins();
            for (uint32_t i = 0; i < pins.size(); ++i)
                if (pins[i].m_link != nullptr)
                    links.push_back(LinkEntry{pins[i].m_link, i});
            std::sort(links.begin(), links.end());
        }
        const auto range = std::equal_range(links.begin(), links.end(), LinkEntry{target, 0},
                                            [](const LinkEntry& a, const LinkEntry& b) {
                                                return std::less<const CDisplayObject*>()(a.target, b.target);
                                            });
        return {links.data() + (range.first - links.begin()), links.data() + (range.second - links.begin())};
    }

    // How many pins of owner link target, and the index of the last of them.
    size_t Count(const CDisplayObject* owner, const CDisplayObject* target, uint32_t& last)
    {
        const std::vector<PinRecord>& pins = owner->Pins();
        size_t count = 0;
        if (pins.size() <= kScanLimit) {
            for (uint32_t i = 0; i < pins.size(); ++i) {
                if (pins[i].m_link == target) {
                    last = i;
                    ++count;
                }
            }
            return count;
        }
        const auto [first, end] = Group(owner, target);
        if (first != end)
            last = (end - 1)->pin;
        return static_cast<size_t>(end - first);
    }

private:
    std::map<const CDisplayObject*, std::vector<LinkEntry>> m_byOwner;
};

uint64_t PointKey(int32_t x, int32_t y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// A snapping vertex takes the first partner pin within -2..+3 of it on both axes.
constexpr int32_t kSnapLow = -2;
constexpr int32_t kSnapHigh = 3;

bool WithinSnap(const PinRecord& pin, const PinRecord& vertex)
{
    const int64_t dx = int64_t{pin.m_x} - vertex.m_x;
    const int64_t dy = int64_t{pin.m_y} - vertex.m_y;
    return dx >= kSnapLow && dx <= kSnapHigh && dy >= kSnapLow && dy <= kSnapHigh;
}

// Calls visit for each point within the snap window of p.
template <typename F> void ForEachSnapPoint(const PinRecord& p, F&& visit)
{
    for (int64_t dx = kSnapLow; dx <= kSnapHigh; ++dx) {
        for (int64_t dy = kSnapLow; dy <= kSnapHigh; ++dy) {
            const int64_t x = int64_t{p.m_x} + dx;
            const int64_t y = int64_t{p.m_y} + dy;
            if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX)
                visit(PointKey(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        }
    }
}

void SnapWire(CDisplayObject* wire, LinkGroups& groups)
{
    std::vector<PinRecord>& vertices = wire->Pins();
    // Per partner, its pins that link this wire by point (a large group only; the partner's
    // pins do not move while this wire snaps).
    std::map<const CDisplayObject*, std::vector<std::pair<uint64_t, uint32_t>>> byPoint;
    // Vertices that link their own wire (damaged files) move as they snap.
    std::map<uint64_t, std::set<uint32_t>> selfByPoint;
    bool selfIndexed = false;
    for (uint32_t v = 0; v < vertices.size(); ++v) {
        CDisplayObject* partner = vertices[v].m_link;
        if (partner == nullptr)
            continue;
        const std::vector<PinRecord>& partnerPins = partner->Pins();
        uint32_t chosen = UINT32_MAX;
        if (partnerPins.size() <= kScanLimit) {
            for (uint32_t i = 0; i < partnerPins.size(); ++i) {
                if (partnerPins[i].m_link == wire && WithinSnap(partnerPins[i], vertices[v])) {
                    chosen = i;
                    break;
                }
            }
            if (chosen != UINT32_MAX)
                vertices[v].SetPoint(partnerPins[chosen].Point());
            continue;
        }
        const auto [first, last] = groups.Group(partner, wire);
        const size_t count = static_cast<size_t>(last - first);
        if (count <= kScanLimit) {
            for (const LinkEntry* e = first; e != last; ++e) {
                if (WithinSnap(partnerPins[e->pin], vertices[v])) {
                    chosen = e->pin;
                    break;
                }
            }
        } else if (partner != wire) {
            auto [at, fresh] = byPoint.try_emplace(partner);
            std::vector<std::pair<uint64_t, uint32_t>>& index = at->second;
            if (fresh) {
                for (const LinkEntry* e = first; e != last; ++e)
                    index.emplace_back(PointKey(partnerPins[e->pin].m_x, partnerPins[e->pin].m_y), e->pin);
                std::sort(index.begin(), index.end());
            }
            ForEachSnapPoint(vertices[v], [&](uint64_t key) {
                const auto found = std::lower_bound(index.begin(), index.end(), std::make_pair(key, 0u));
                if (found != index.end() && found->first == key)
                    chosen = std::min(chosen, found->second);
            });
        } else {
            if (!selfIndexed) {
                for (const LinkEntry* e = first; e != last; ++e)
                    selfByPoint[PointKey(vertices[e->pin].m_x, vertices[e->pin].m_y)].insert(e->pin);
                selfIndexed = true;
            }
            ForEachSnapPoint(vertices[v], [&](uint64_t key) {
                const auto found = selfByPoint.find(key);
                if (found != selfByPoint.end() && !found->second.empty())
                    chosen = std::min(chosen, *found->second.begin());
            });
        }
        if (chosen == UINT32_MAX)
            continue;
        const CPoint to = partnerPins[chosen].Point();
        if (partner == wire && count > kScanLimit && !vertices[v].IsAt(to)) {
            selfByPoint[PointKey(vertices[v].m_x, vertices[v].m_y)].erase(v);
            selfByPoint[PointKey(to.x, to.y)].insert(v);
        }
        vertices[v].SetPoint(to);
    }
}
} // namespace

void CLinkedPointSnap::SnapAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    LinkGroups groups;
    for (const auto& object : objects)
        if (object->ToDisplaySignal() != nullptr)
            SnapWire(object.get(), groups);
}

void CLinkedPointSnap::SnapWires(std::span<CDisplaySignal* const> wires)
{
    LinkGroups groups;
    for (CDisplaySignal* wire : wires)
        SnapWire(wire, groups);
}

void CLinkedPointSnap::PullAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    // Which vertices of each wire link each object; links do not change while ends are pulled.
    LinkGroups groups;
    for (const auto& object : objects) {
        for (const PinRecord& pin : object->Pins()) {
            if (pin.m_link == nullptr || pin.m_link->ToDisplaySignal() == nullptr)
                continue;
            uint32_t only = 0;
            if (groups.Count(pin.m_link, object.get(), only) == 1)
                pin.m_link->Pins()[only].SetPoint(pin.Point());
        }
    }
}

void CLinkedPointSnap::PullEndsOf(std::span<CDisplaySignal* const> wires)
{
    // A vertex is pulled only by the object it links, when no other vertex of its wire links
    // that object, onto the last of that object's pins that link the wire.
    LinkGroups groups;
    for (CDisplaySignal* wire : wires) {
        std::vector<PinRecord>& vertices = wire->Pins();
        for (PinRecord& vertex : vertices) {
            const CDisplayObject* partner = vertex.m_link;
            if (partner == nullptr)
                continue;
            uint32_t only = 0;
            uint32_t pin = 0;
            if (groups.Count(wire, partner, only) == 1 && groups.Count(partner, wire, pin) != 0)
                vertex.SetPoint(partner->Pins()[pin].Point());
        }
    }
}

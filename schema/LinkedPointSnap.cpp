#include "schema/LinkedPointSnap.h"

#include "schema/DisplayObject.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace {
// A pin (or vertex) of an owner that links a target, sortable by owner, target and index.
struct LinkEntry
{
    const CDisplayObject* owner;
    const CDisplayObject* target;
    uint32_t pin;

    bool operator<(const LinkEntry& o) const
    {
        const std::less<const CDisplayObject*> less;
        if (owner != o.owner)
            return less(owner, o.owner);
        if (target != o.target)
            return less(target, o.target);
        return pin < o.pin;
    }
};

std::vector<LinkEntry> SortedLinks(const std::vector<std::unique_ptr<CDisplayObject>>& objects,
                                   bool wiresOnly)
{
    std::vector<LinkEntry> links;
    for (const auto& o : objects) {
        if (wiresOnly && o->ToDisplaySignal() == nullptr)
            continue;
        const std::vector<PinRecord>& pins = o->Pins();
        for (uint32_t i = 0; i < pins.size(); ++i)
            if (pins[i].m_link != nullptr)
                links.push_back(LinkEntry{o.get(), pins[i].m_link, i});
    }
    std::sort(links.begin(), links.end());
    return links;
}

// The entries of one owner and target, in index order.
std::pair<const LinkEntry*, const LinkEntry*> Group(const std::vector<LinkEntry>& links,
                                                    const CDisplayObject* owner, const CDisplayObject* target)
{
    const auto range = std::equal_range(links.begin(), links.end(), LinkEntry{owner, target, 0},
                                        [](const LinkEntry& a, const LinkEntry& b) {
                                            const std::less<const CDisplayObject*> less;
                                            if (a.owner != b.owner)
                                                return less(a.owner, b.owner);
                                            return less(a.target, b.target);
                                        });
    return {links.data() + (range.first - links.begin()), links.data() + (range.second - links.begin())};
}

uint64_t PointKey(int32_t x, int32_t y)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// A snapping vertex takes the first partner pin within -2..+3 of it on both axes.
constexpr int32_t kSnapLow = -2;
constexpr int32_t kSnapHigh = 3;
constexpr size_t kScanLimit = 16;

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
} // namespace

void CLinkedPointSnap::SnapAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    const std::vector<LinkEntry> links = SortedLinks(objects, false);
    for (const auto& object : objects) {
        if (object->ToDisplaySignal() == nullptr)
            continue;
        CDisplayObject* wire = object.get();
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
            const auto [first, last] = Group(links, partner, wire);
            const size_t count = static_cast<size_t>(last - first);
            uint32_t chosen = UINT32_MAX;
            if (count <= kScanLimit) {
                for (const LinkEntry* e = first; e != last; ++e) {
                    if (WithinSnap(partner->Pins()[e->pin], vertices[v])) {
                        chosen = e->pin;
                        break;
                    }
                }
            } else if (partner != wire) {
                auto [at, fresh] = byPoint.try_emplace(partner);
                std::vector<std::pair<uint64_t, uint32_t>>& index = at->second;
                if (fresh) {
                    for (const LinkEntry* e = first; e != last; ++e)
                        index.emplace_back(PointKey(partner->Pins()[e->pin].m_x, partner->Pins()[e->pin].m_y),
                                           e->pin);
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
            const CPoint to = partner->Pins()[chosen].Point();
            if (partner == wire && count > kScanLimit && !vertices[v].IsAt(to)) {
                selfByPoint[PointKey(vertices[v].m_x, vertices[v].m_y)].erase(v);
                selfByPoint[PointKey(to.x, to.y)].insert(v);
            }
            vertices[v].SetPoint(to);
        }
    }
}

void CLinkedPointSnap::PullAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    // Which vertices of each wire link each object; links do not change while ends are pulled.
    const std::vector<LinkEntry> vertexLinks = SortedLinks(objects, true);
    for (const auto& object : objects) {
        for (const PinRecord& pin : object->Pins()) {
            if (pin.m_link == nullptr || pin.m_link->ToDisplaySignal() == nullptr)
                continue;
            const auto [first, last] = Group(vertexLinks, pin.m_link, object.get());
            if (last - first == 1)
                pin.m_link->Pins()[first->pin].SetPoint(pin.Point());
        }
    }
}

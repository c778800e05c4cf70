#include "schema/SchemaWireCleanup.h"

#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"
#include "schema/JoinedWireMerger.h"
#include "schema/LinkedPointSnap.h"

#include <algorithm>
#include <cstdint>

namespace {
// Passes after the first stop here whatever happens; every pass is close to linear, so the whole
// clean-up stays so. Each pass that changes something either merges (fewer wires or vertices)
// or moves linked vertices onto their pins' points, so a file needs more than two or three
// passes only when snapping walks a vertex from pin to pin.
constexpr int kMaxPasses = 8;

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

uint64_t PointKey(const PinRecord& p)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(p.m_x)) << 32) | static_cast<uint32_t>(p.m_y);
}

// What a pass left for the next one.
struct PassState
{
    // The schema's wires in list order (as of the last pass that merged).
    std::vector<CDisplaySignal*> wires;
    // Positions in wires of those whose vertices the pass moved, ascending.
    std::vector<uint32_t> moved;
    // Some wire vertex links a wire (older joins, damaged files): then a wire's snap and pull
    // depend on other wires, and every pass goes over the whole schema.
    bool wiresLinkWires = false;
    size_t wiresWithoutVertices = 0;
};

// Drops coincident vertices of the given wires, then snaps their linked points and pulls their
// ends (the whole schema's when snap and pull are given no wires); records which wires moved
// and fits their bounds. True when anything changed.
bool SettleWires(PassState& state, const std::vector<uint32_t>& which,
                 const std::vector<std::unique_ptr<CDisplayObject>>* objects)
{
    bool changed = false;
    std::vector<CPoint> before;
    for (const uint32_t i : which) {
        CDisplaySignal* w = state.wires[i];
        if (MayHaveCoincidentVertices(*w)) {
            const size_t count = w->Pins().size();
            w->MergeCoincidentVertices();
            changed = changed || w->Pins().size() != count;
        }
        for (const PinRecord& p : w->Pins())
            before.push_back(p.Point());
    }
    if (objects != nullptr) {
        CLinkedPointSnap::SnapAll(*objects);
        CLinkedPointSnap::PullAll(*objects);
    } else {
        std::vector<CDisplaySignal*> wires;
        wires.reserve(which.size());
        for (const uint32_t i : which)
            wires.push_back(state.wires[i]);
        CLinkedPointSnap::SnapWires(wires);
        CLinkedPointSnap::PullEndsOf(wires);
    }
    // Snapping and pulling may hand a vertex back and forth between two pins: only where it
    // ends counts. They leave the bounds where reading or merging put them, and a wire's written
    // origin is their corner: a wire that moved has them fitted again, as the next load would.
    state.moved.clear();
    size_t at = 0;
    for (const uint32_t i : which) {
        CDisplaySignal* w = state.wires[i];
        bool moved = false;
        for (const PinRecord& p : w->Pins())
            moved = before[at++] != p.Point() || moved;
        if (moved) {
            w->FitBoundsToVertices();
            state.moved.push_back(i);
            changed = true;
        }
    }
    return changed;
}

// The clean-up over the whole schema; true when it changed the schema (its result is then not yet
// what the next load of the written file would give).
bool FullPass(std::vector<std::unique_ptr<CDisplayObject>>& objects, PassState& state)
{
    bool changed = CJoinedWireMerger::MergeAll(objects) != 0;
    state.wires.clear();
    state.wiresWithoutVertices = 0;
    state.wiresLinkWires = false;
    for (const auto& o : objects) {
        if (CDisplaySignal* w = o->ToDisplaySignal()) {
            state.wires.push_back(w);
            state.wiresWithoutVertices += w->Pins().empty() ? 1 : 0;
            for (const PinRecord& p : w->Pins())
                state.wiresLinkWires =
                    state.wiresLinkWires || (p.m_link != nullptr && p.m_link->ToDisplaySignal());
        }
    }
    std::vector<uint32_t> all(state.wires.size());
    for (uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return SettleWires(state, all, &objects) || changed;
}

// Whether a vertex of a moved wire shares its point with a vertex of another wire. After a pass
// that merged, no two wires share a point, and a later pass moves only the wires it names, so
// this is the only way the merge can find work again.
bool MovedWiresMeetOthers(const PassState& state)
{
    if (state.moved.empty())
        return false;
    std::vector<std::pair<uint64_t, uint32_t>> points;
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const uint32_t i : state.moved) {
        for (const PinRecord& p : state.wires[i]->Pins()) {
            points.emplace_back(PointKey(p), i);
            left = std::min(left, p.m_x);
            right = std::max(right, p.m_x);
            top = std::min(top, p.m_y);
            bottom = std::max(bottom, p.m_y);
        }
    }
    std::sort(points.begin(), points.end());
    for (size_t k = 1; k < points.size(); ++k)
        if (points[k].first == points[k - 1].first && points[k].second != points[k - 1].second)
            return true;
    std::vector<uint64_t> keys;
    keys.reserve(points.size());
    for (const auto& p : points)
        keys.push_back(p.first);
    size_t next = 0; // the next moved wire, in list order
    for (uint32_t i = 0; i < state.wires.size(); ++i) {
        if (next < state.moved.size() && state.moved[next] == i) {
            ++next;
            continue;
        }
        for (const PinRecord& p : state.wires[i]->Pins()) {
            if (p.m_x >= left && p.m_x <= right && p.m_y >= top && p.m_y <= bottom &&
                std::binary_search(keys.begin(), keys.end(), PointKey(p)))
                return true;
        }
    }
    return false;
}

// A pass after the first: when the merge has nothing to do and no wire links a wire, only the
// wires the last pass moved can change, and only they are gone over; otherwise the whole schema.
bool NextPass(std::vector<std::unique_ptr<CDisplayObject>>& objects, PassState& state)
{
    if (state.wiresLinkWires || MovedWiresMeetOthers(state))
        return FullPass(objects, state);
    const std::vector<uint32_t> which = state.moved;
    return SettleWires(state, which, nullptr);
}

// A wire without vertices draws nothing and cannot be hit, and its written origin (the corner of
// bounds made around the origin it was read with) moves by two pixels on every load and save.
void RemoveWiresWithoutVertices(std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    std::vector<std::unique_ptr<CDisplayObject>> removed;
    for (auto& o : objects) {
        if (o->ToDisplaySignal() != nullptr && o->Pins().empty())
            removed.push_back(std::move(o));
    }
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    CJoinedWireMerger::DropLinksToRemoved(objects, removed);
}
} // namespace

void CSchemaWireCleanup::MergeJoinedWires(std::vector<std::unique_ptr<CDisplayObject>>& objects)
{
    // The first pass is the documented clean-up; it can leave wires joined, vertices coincident
    // or ends off their pins that only the next load would mend, so the passes repeat until the
    // schema is one that loads unchanged.
    PassState state;
    bool changed = FullPass(objects, state);
    for (int pass = 1; pass < kMaxPasses && changed; ++pass)
        changed = NextPass(objects, state);
    // Merging never empties a wire, and passes that do not merge keep every wire's vertices.
    if (state.wiresWithoutVertices != 0)
        RemoveWiresWithoutVertices(objects);
}

#include "schema/SchemaWireCleanup.h"

#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"
#include "schema/JoinedWireMerger.h"
#include "schema/LinkedPointSnap.h"

#include <algorithm>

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

// One pass of the clean-up; true when it changed the schema (its result is then not yet what
// the next load of the written file would give). Counts the wires without vertices it sees.
bool CleanupPass(std::vector<std::unique_ptr<CDisplayObject>>& objects, size_t& wiresWithoutVertices)
{
    bool changed = CJoinedWireMerger::MergeAll(objects) != 0;
    std::vector<CDisplaySignal*> wires;
    wiresWithoutVertices = 0;
    for (const auto& o : objects) {
        if (CDisplaySignal* w = o->ToDisplaySignal()) {
            wires.push_back(w);
            wiresWithoutVertices += w->Pins().empty() ? 1 : 0;
        }
    }
    std::vector<CPoint> before;
    for (CDisplaySignal* w : wires) {
        if (MayHaveCoincidentVertices(*w)) {
            const size_t count = w->Pins().size();
            w->MergeCoincidentVertices();
            changed = changed || w->Pins().size() != count;
        }
        for (const PinRecord& p : w->Pins())
            before.push_back(p.Point());
    }
    CLinkedPointSnap::SnapAll(objects);
    CLinkedPointSnap::PullAll(objects);
    // Snapping and pulling may hand a vertex back and forth between two pins: only where it
    // ends counts. They leave the bounds where reading or merging put them, and a wire's written
    // origin is their corner: a wire that moved has them fitted again, as the next load would.
    size_t at = 0;
    for (CDisplaySignal* w : wires) {
        bool moved = false;
        for (const PinRecord& p : w->Pins())
            moved = before[at++] != p.Point() || moved;
        if (moved) {
            w->FitBoundsToVertices();
            changed = true;
        }
    }
    return changed;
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
    size_t wiresWithoutVertices = 0;
    for (int pass = 0; pass < kMaxPasses && CleanupPass(objects, wiresWithoutVertices); ++pass) {
    }
    // Merging never empties a wire, so the last pass saw every one.
    if (wiresWithoutVertices != 0)
        RemoveWiresWithoutVertices(objects);
}

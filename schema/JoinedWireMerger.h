#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDisplayObject;

// Merges the wires of a loaded schema that share a vertex point: from the last wire, the nearest
// earlier partner is merged into it (CDisplaySignal::MergeJoinedWire) and the search starts again
// from the last wire. The result is that rule's, merge for merge, but the work stays close to
// linear in the number of vertices: points are grouped by sorting (no hash an input can defeat),
// the growing wire is never rescanned and its junctions are straightened incrementally.
class CJoinedWireMerger
{
public:
    // Merged-away wires are deleted and removed from the list; returns the number of merges.
    static size_t MergeAll(std::vector<std::unique_ptr<CDisplayObject>>& objects);
    // The same with a given allowance for the work that moved junctions cause (MergeAll allows
    // a few dozen units per vertex); once it is spent, junctions are no longer straightened.
    // A damaged file can link a pin to a wire that does not link back; such links to objects
    // taken out of the list are dropped rather than left pointing at deleted objects. Removed
    // objects must still be alive.
    static void DropLinksToRemoved(const std::vector<std::unique_ptr<CDisplayObject>>& objects,
                                   const std::vector<std::unique_ptr<CDisplayObject>>& removed);
    static size_t MergeAllWithinWork(std::vector<std::unique_ptr<CDisplayObject>>& objects, int64_t work);
};

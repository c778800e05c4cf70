#pragma once

#include <memory>
#include <span>
#include <vector>

class CDisplayObject;
class CDisplaySignal;

// SnapLinkedPoints for every wire and PullWireEndsToPins for every object, in list order, with
// the same result as calling them one by one. Done one by one, a vertex scans all of its
// partner's pins and a pin all of its wire's vertices, which a file linking many vertices to
// one large partner makes quadratic; here the links of large objects are grouped by sorting,
// object by object when first needed, and small objects are scanned as they are.
class CLinkedPointSnap
{
public:
    static void SnapAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects);
    static void PullAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects);

    // The same for the given wires only, in the order given. Exact only while no wire vertex
    // links a wire: then snapping a wire reads nothing but its own vertices and its operators'
    // pins, and only the operators a wire's vertices link pull its ends.
    static void SnapWires(std::span<CDisplaySignal* const> wires);
    static void PullEndsOf(std::span<CDisplaySignal* const> wires);
};

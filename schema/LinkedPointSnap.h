#pragma once

#include <memory>
#include <vector>

class CDisplayObject;

// SnapLinkedPoints for every wire and PullWireEndsToPins for every object, in list order, with
// the same result as calling them one by one. Done one by one, a vertex scans all of its
// partner's pins and a pin all of its wire's vertices, which a file linking many vertices to
// one large partner makes quadratic; here links are grouped by sorting first.
class CLinkedPointSnap
{
public:
    static void SnapAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects);
    static void PullAll(const std::vector<std::unique_ptr<CDisplayObject>>& objects);
};

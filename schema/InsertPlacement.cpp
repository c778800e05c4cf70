/*
 * Finds how far a new object must move to lie inside the visible area and clear of the objects
 * already there. Offset first pulls it into view, then searches rightwards and row by row for a
 * free place.
 */
#include "schema/InsertPlacement.h"

#include <algorithm>
#include <limits>

namespace {
CRect Moved(const CRect& r, CPoint by)
{
    CRect moved = r;
    moved.Offset(by.x, by.y);
    return moved;
}

// Occupied rectangles count with the gap around them, so that neighbours do not touch.
const CRect* FirstOverlap(const CRect& candidate, const std::vector<CRect>& occupied)
{
    for (const CRect& o : occupied) {
        const CRect grown{o.left - CInsertPlacement::kGap, o.top - CInsertPlacement::kGap,
                          o.right + CInsertPlacement::kGap, o.bottom + CInsertPlacement::kGap};
        if (candidate.Intersects(grown))
            return &o;
    }
    return nullptr;
}
} // namespace

// Left and top are tested last and win when the object is larger than the view: 10 to 150 in a
// view of 0 to 100 first gets -50, then -10, and so starts at 0.
CPoint CInsertPlacement::IntoView(const CRect& placed, const CRect& visible)
{
    CPoint offset;
    if (placed.right > visible.right)
        offset.x = visible.right - placed.right;
    if (placed.left + offset.x < visible.left)
        offset.x = visible.left - placed.left;
    if (placed.bottom > visible.bottom)
        offset.y = visible.bottom - placed.bottom;
    if (placed.top + offset.y < visible.top)
        offset.y = visible.top - placed.top;
    return offset;
}

CPoint CInsertPlacement::Offset(const CRect& placed, const CRect& visible, const std::vector<CRect>& occupied)
{
    const CPoint first = IntoView(placed, visible);
    const CRect start = Moved(placed, first);
    if (!FirstOverlap(start, occupied))
        return first;
    // Reading order from the first place: each step jumps past the object in the way, so every
    // step moves right or down and the walk ends.
    CRect candidate = start;
    int nextRow = std::numeric_limits<int>::max();
    while (candidate.bottom <= visible.bottom) {
        if (candidate.right > visible.right) {
            // Without a blocker in this row, which happens when the object is wider than the view,
            // the row moves down by its full height.
            const int top = nextRow == std::numeric_limits<int>::max() ? candidate.bottom + kGap : nextRow;
            candidate = Moved(candidate, CPoint{visible.left - candidate.left, top - candidate.top});
            nextRow = std::numeric_limits<int>::max();
            continue;
        }
        const CRect* blocker = FirstOverlap(candidate, occupied);
        if (!blocker)
            return CPoint{first.x + candidate.left - start.left, first.y + candidate.top - start.top};
        // The next row starts below the blocker that ends highest: bottoms at 40 and 60 give a top
        // of 41 plus the gap.
        nextRow = std::min(nextRow, blocker->bottom + kGap + 1);
        candidate = Moved(candidate, CPoint{blocker->right + kGap + 1 - candidate.left, 0});
    }
    // No free place was found before the bottom edge, so the overlap is accepted.
    return first;
}

#pragma once

#include "platform/Geometry.h"

#include <vector>

// Where a newly inserted object goes. It stands at the pointer when it fits there; it is moved
// wholly into the visible part of the document (pins and stubs included), and off the objects
// already there, so that inserts from the menu, where the pointer does not move over the schema,
// do not pile up on one spot or land cut off at the window's edge.
class CInsertPlacement
{
public:
    // The gap left between a new object and its neighbours.
    static constexpr int kGap = 10;

    // The offset that moves the object's bounds from where they were placed into the visible
    // area, then along the rows of the visible area (right, then down) to the first place that
    // touches none of the occupied rectangles. When the visible area has no free place, the
    // object stays at its first place inside the area.
    static CPoint Offset(const CRect& placed, const CRect& visible, const std::vector<CRect>& occupied);

    // The placed bounds moved into the visible area (its top-left corner first, when the object
    // is larger than the area).
    static CPoint IntoView(const CRect& placed, const CRect& visible);
};

#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <vector>

class CDisplayOperation;

// Helpers of schema processing that need no document.
class CSchemaProcessing
{
public:
    // For each operator, whether a path through wires and operators other than delays leads
    // from it back to itself (delays are never on such a path). One strongly-connected-components
    // pass over the whole schema, so the costly loop search runs only where it can succeed.
    static std::vector<bool> FindOperatorsOnLoops(const std::vector<CDisplayOperation*>& operators);

    // The scroll position that centres the located objects in a view of viewSize (each axis at
    // least 0), or nothing when it lies within 50 of the current one on both axes.
    static std::optional<CPoint> ComputeLocateScroll(const CRect& located, CPoint viewSize, CPoint current);
    static constexpr int kLocateScrollSlack = 50;
};

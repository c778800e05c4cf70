#pragma once

#include "platform/Geometry.h"

#include <string>

class CGraphAxis;
class DrawContext;
struct GraphSnapshot;

// What a graph window shows besides its data: the axes, grids and tick styles.
struct GraphViewState
{
    static constexpr int kTickLength = 5;
    int xTickStyle = 1; // 1: marks drawn into the plot; other non-zero values: outwards; 0: none
    int yTickStyle = 1;
    bool horizontalGrid = false;
    bool verticalGrid = false;
};

// The plot area of a client area of width x height: 5 from the left and top, 40 from the right
// (the y labels) and 20 from the bottom (the x labels).
CRect GraphPlotRect(int width, int height);

// Maps a value onto the plot: the plot's left (bottom) edge belongs to the data minimum and the
// axis span covers the plot's width (height). An empty axis span maps everything to the edge.
int GraphXPixel(const CRect& plot, float x, float dataMin, float axisMin, float axisMax);
int GraphYPixel(const CRect& plot, float y, float dataMin, float axisMin, float axisMax);

// "%0.2f" without the locale.
std::string FormatTickLabel(float value);

// Paints the whole client area: background, border, grid, ticks and labels, then each series as
// a polyline (samples outside the y axis left out). A null snapshot draws the empty frame.
void PaintGraph(DrawContext& dc, const CRect& client, const GraphSnapshot* data, const CGraphAxis& xAxis,
                const CGraphAxis& yAxis, const GraphViewState& view);

#pragma once

#include "platform/Geometry.h"

#include "simulation/GraphSeries.h"

#include <functional>
#include <string>
#include <vector>

class CGraphAxis;
class DrawContext;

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

// The polylines of one series inside the plot: a sample outside the y axis or the frame, or a
// step over three times the usual sample period (a paused simulation), breaks the trace.
std::vector<std::vector<CPoint>> GraphTraceRuns(const GraphSnapshot::Series& series, const CRect& plot,
                                                const std::function<int(float)>& xPixel,
                                                const std::function<int(float)>& yPixel,
                                                const CGraphAxis& yAxis);

// Paints the whole client area: background, border, grid, ticks and labels (the right margin as
// wide as the widest value label, the left one as half the widest time label), then each series
// as its runs. A null snapshot draws the empty frame.
void PaintGraph(DrawContext& dc, const CRect& client, const GraphSnapshot* data, const CGraphAxis& xAxis,
                const CGraphAxis& yAxis, const GraphViewState& view);

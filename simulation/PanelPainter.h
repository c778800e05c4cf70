#pragma once

#include "simulation/PanelGeometry.h"
#include "simulation/RearPanelLayout.h"

#include <array>
#include <string>

class DrawContext;

// Paints the panel widgets and decorations in client coordinates, without a display; the window
// classes hand them a device context.
namespace PanelPainter {

// Black background; the lit segments and the point in the colour; nothing while disabled.
void PaintSevenSegment(DrawContext& dc, int w, int h, const PanelGeometry::CSevenSegmentState& state,
                       Rgb colour);

// Sunken border, three black frames, then one cell per step from the bottom up.
void PaintBargraph(DrawContext& dc, int w, int h, const std::array<uint8_t, 6>& pattern, int minimum,
                   int maximum, int step, int fillPercent, Rgb colour);

// Button face, sunken (content shifted by 2) while pressed, raised otherwise; a caption or a triangle.
void PaintKey(DrawContext& dc, int w, int h, PanelGeometry::KeyKind kind, const std::string& caption,
              bool pressed);

// An 8 x 8 rounded lamp, filled with the on colour when on.
void PaintLamp(DrawContext& dc, int w, int h, bool on, Rgb onColour, Rgb background);

// The front panel's text background, frames and the bargraph scale.
void PaintFrontDecorations(DrawContext& dc);
// The rear panel's background, group labels and slider scales where the layout puts them.
void PaintRearDecorations(DrawContext& dc, const RearPanelLayout& layout);

} // namespace PanelPainter

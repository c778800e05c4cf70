/*
 * Draws the editing tools' cursors as line art and turns them into wxCursor objects. ToolCursor
 * builds a cursor on its first use: it has DrawToolCursorArt paint into a bitmap, masks out the
 * background colour and keeps the result in a static array indexed by the tool's value.
 */
#include "schema/ui/SchemaCursors.h"

#include "platform/ui/WxDrawContext.h"

#include <array>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {
constexpr int kSize = 32;
constexpr int kHot = 15;
constexpr Rgb kInk{0, 0, 0};
// Almost black, yet different from kInk: masking this colour removes the background and leaves the
// black lines.
const wxColour kKey(1, 2, 3);

// With kHot at 15 the arms span 8 to 14 and 17 to 23, so the spot being pointed at stays
// uncovered.
void CrossHair(DrawContext& dc)
{
    dc.DrawLine({kHot, kHot - 7}, {kHot, kHot - 1});
    dc.DrawLine({kHot, kHot + 2}, {kHot, kHot + 8});
    dc.DrawLine({kHot - 7, kHot}, {kHot - 1, kHot});
    dc.DrawLine({kHot + 2, kHot}, {kHot + 8, kHot});
}
} // namespace

void DrawToolCursorArt(DrawContext& dc, EditTool tool)
{
    dc.SetPen(kInk, PenStyle::solid, 1);
    dc.SetBrush(kInk, BrushStyle::none);
    CrossHair(dc);
    switch (tool) {
    case EditTool::newSignal: // a wire with a bend
        dc.DrawPolyline({{19, 27}, {25, 27}, {25, 20}, {31, 20}});
        break;
    case EditTool::connection: // a plug: pin and socket
        dc.DrawEllipse(CRect{20, 20, 25, 25});
        dc.DrawLine({25, 22}, {31, 22});
        dc.DrawRectangle(CRect{19, 26, 24, 31});
        break;
    case EditTool::segmentZap: // a lightning bolt
        dc.DrawPolyline({{27, 17}, {21, 24}, {26, 24}, {20, 31}});
        break;
    case EditTool::pinRotate: // a turning arrow
        dc.DrawEllipticArc(CRect{19, 19, 30, 30}, 0, 270);
        dc.DrawPolyline({{27, 21}, {29, 24}, {31, 21}});
        break;
    case EditTool::textBlock: // a letter A
        dc.DrawPolyline({{19, 31}, {23, 19}, {27, 31}});
        dc.DrawLine({21, 26}, {26, 26});
        break;
    case EditTool::select:
        break;
    }
}

const wxCursor& ToolCursor(EditTool tool)
{
    static std::array<wxCursor, 7> cursors;
    const size_t i = static_cast<size_t>(tool);
    // The range check keeps a value beyond the array from being used as an index.
    if (tool == EditTool::select || i >= cursors.size()) {
        static const wxCursor arrow(wxCURSOR_ARROW);
        return arrow;
    }
    if (!cursors[i].IsOk()) {
        wxBitmap bitmap(kSize, kSize);
        {
            // The inner block ends the memory DC's life, which releases the bitmap before
            // ConvertToImage reads it.
            wxMemoryDC mdc(bitmap);
            mdc.SetBackground(wxBrush(kKey));
            mdc.Clear();
            WxDrawContext surface(mdc, CRect{0, 0, kSize, kSize});
            DrawToolCursorArt(surface, tool);
        }
        wxImage image = bitmap.ConvertToImage();
        image.SetMaskColour(kKey.Red(), kKey.Green(), kKey.Blue());
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kHot);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kHot);
        cursors[i] = wxCursor(image);
    }
    return cursors[i];
}

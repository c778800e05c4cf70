/*
 * Paints the window pictures with drawing calls, so no image files are needed. WindowIconBitmap
 * selects a drawing by id, scales the common grid to the requested size and turns the key-coloured
 * background into transparency; WindowIconBundle repeats this for a set of sizes. The drawings
 * share one device context and depend on the pen and brush set by the step before, so the order of
 * their calls matters.
 */
#include "platform/ui/WindowIcons.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {
// The art is laid out on a 32 by 32 grid and scaled.
constexpr double kGrid = 32.0;
// No drawing may use this colour, as its pixels are cut out of the finished picture.
const wxColour kTransparent(255, 0, 255);
const wxColour kFrame(40, 60, 110);
const wxColour kPanelFace(200, 200, 200);
const wxColour kDisplay(20, 20, 20);
const wxColour kSegment(230, 30, 30);
const wxColour kTrend(250, 220, 0);

// Leaves the pen in the segment colour and the brush untouched; a caller that needs another pen
// afterwards sets it again, as DrawProgram does for its trend.
void Segments(wxDC& dc, int x, int y)
{
    // One "8" of a seven-segment display, 5 by 9 grid units.
    dc.SetPen(wxPen(kSegment, 1));
    dc.DrawLine(x, y, x + 4, y);
    dc.DrawLine(x, y + 4, x + 4, y + 4);
    dc.DrawLine(x, y + 8, x + 4, y + 8);
    dc.DrawLine(x, y, x, y + 8);
    dc.DrawLine(x + 4, y, x + 4, y + 8);
}

void DrawProgram(wxDC& dc)
{
    dc.SetPen(wxPen(kFrame, 1));
    dc.SetBrush(wxBrush(kFrame));
    dc.DrawRoundedRectangle(1, 1, 30, 30, 5);
    // A loop controller's face: a display and a trend.
    dc.SetBrush(*wxWHITE_BRUSH);
    // The outline is white too, or the display would keep an edge in the frame colour.
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(5, 5, 22, 13);
    Segments(dc, 8, 7);
    Segments(dc, 15, 7);
    dc.SetPen(wxPen(kTrend, 2));
    const wxPoint trend[] = {{5, 26}, {10, 21}, {15, 24}, {20, 20}, {27, 22}};
    dc.DrawLines(5, trend);
}

void DrawFrontPanel(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(kPanelFace));
    dc.DrawRectangle(4, 1, 24, 30);
    dc.SetBrush(wxBrush(kDisplay));
    dc.DrawRectangle(7, 4, 18, 12);
    Segments(dc, 9, 6);
    Segments(dc, 17, 6);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(8, 20, 6, 5);
    dc.DrawRectangle(18, 20, 6, 5);
}

void DrawRearPanel(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(kPanelFace));
    dc.DrawRectangle(1, 6, 30, 20);
    // A terminal strip.
    dc.SetBrush(wxBrush(wxColour(90, 140, 60)));
    // Both rows advance by 5 units, so each circle sits over its rectangle: the first centre is at
    // x = 6, above the rectangle that starts at 4 and is 4 wide.
    for (int i = 0; i < 5; ++i)
        dc.DrawCircle(5 + i * 5 + 1, 12, 2);
    for (int i = 0; i < 5; ++i)
        dc.DrawRectangle(4 + i * 5, 18, 4, 5);
}

void DrawGraph(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(1, 3, 30, 26);
    dc.SetPen(wxPen(kTrend, 1));
    // A transparent brush keeps the black face inside the plot's outline.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(4, 6, 24, 20);
    dc.SetPen(wxPen(kTrend, 2));
    const wxPoint trend[] = {{5, 22}, {10, 14}, {15, 18}, {21, 9}, {27, 12}};
    dc.DrawLines(5, trend);
}
} // namespace

wxBitmap WindowIconBitmap(int id, int size)
{
    wxBitmap bitmap(size, size, 24);
    {
        // The inner block ends the device context's life, which releases the bitmap before it is
        // converted below.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kTransparent));
        dc.Clear();
        // kGrid is a double, so 48 pixels give a scale of 1.5; integer division would give 1 and
        // leave the art too small.
        dc.SetUserScale(size / kGrid, size / kGrid);
        switch (id) {
        case window_icon::kFrontPanel:
            DrawFrontPanel(dc);
            break;
        case window_icon::kRearPanel:
            DrawRearPanel(dc);
            break;
        case window_icon::kGraph:
            DrawGraph(dc);
            break;
        default:
            DrawProgram(dc);
            break;
        }
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(kTransparent.Red(), kTransparent.Green(), kTransparent.Blue());
    // Turns the mask into an alpha channel, so the mask colour must be set first; otherwise the
    // whole square would be opaque.
    image.InitAlpha();
    return wxBitmap(image);
}

wxIconBundle WindowIconBundle(int id)
{
    wxIconBundle bundle;
    // Every size is drawn afresh from the grid, at scales from 0.5 for 16 pixels to 2 for 64,
    // instead of resampling one bitmap.
    for (int size : {16, 24, 32, 48, 64}) {
        wxIcon icon;
        icon.CopyFromBitmap(WindowIconBitmap(id, size));
        bundle.AddIcon(icon);
    }
    return bundle;
}

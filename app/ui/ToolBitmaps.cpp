/*
 * Paints the toolbar pictures in code, as vector shapes on a grid of 16 by 16 units that is scaled
 * to the wanted size. ToolBitmapForCommand tries the art provider's stock picture for a few file
 * commands and otherwise falls back to MakeToolBitmap. That one finds the command's drawing
 * function in a table and runs it with a CToolPainter over a transparent image. The drawing
 * functions speak in grid units only, and the painter does the scaling. Shapes cover what was
 * drawn before them, so the order of calls inside a drawing function matters.
 */
#include "app/ui/ToolBitmaps.h"

#include "res/CommandIds.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <wx/artprov.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

namespace {

const wxColour kInk(48, 48, 48);
const wxColour kPaper(255, 255, 255);
const wxColour kBlue(38, 104, 204);
const wxColour kLightBlue(196, 220, 248);
const wxColour kWire(20, 60, 170);
const wxColour kGreen(36, 150, 60);
const wxColour kDarkGreen(20, 100, 36);
const wxColour kRed(208, 52, 40);
const wxColour kDarkRed(140, 28, 20);
const wxColour kGrey(150, 150, 150);
const wxColour kPanel(218, 218, 214);
const wxColour kScreen(36, 40, 44);
const wxColour kFolder(236, 196, 84);
const wxColour kFolderFront(248, 220, 128);
const wxColour kFolderEdge(150, 108, 30);

// Pen and path helpers on the 16-pixel design grid. A one-unit stroke between whole grid
// points is drawn through the pixel centres with projecting caps, so that at 16 pixels it
// covers whole pixels and stays crisp.
class CToolPainter
{
public:
    // Keeps only a reference to the context, which must outlive the painter.
    CToolPainter(wxGraphicsContext& gc, double scale) : m_gc(gc), m_scale(scale) {}

    void Fill(double x, double y, double w, double h, const wxColour& colour)
    {
        // Without a pen the rectangle covers exactly its cells; an outline would spill half a
        // stroke over each side.
        m_gc.SetPen(wxNullPen);
        m_gc.SetBrush(wxBrush(colour));
        m_gc.DrawRectangle(x * m_scale, y * m_scale, w * m_scale, h * m_scale);
    }

    // A framed rectangle covering the grid cells x..x+w-1, y..y+h-1.
    void Frame(double x, double y, double w, double h, const wxColour& edge, const wxColour& fill)
    {
        // The edge is what remains of a full rectangle once the inside is painted one unit smaller
        // all round: 14 by 12 at (1, 2) leaves 12 by 10 at (2, 3). Width and height must exceed 2
        // for any fill to show.
        Fill(x, y, w, h, edge);
        Fill(x + 1, y + 1, w - 2, h - 2, fill);
    }

    void Line(std::initializer_list<wxPoint2DDouble> points, const wxColour& colour, double width = 1.0)
    {
        wxGraphicsPath path = m_gc.CreatePath();
        bool first = true;
        for (const wxPoint2DDouble& p : points) {
            // Points name cells, and the half unit moves them to the cell centres. At 16 pixels,
            // column 6 becomes x = 6.5, and a stroke one wide covers 6 to 7 exactly.
            const double x = (p.m_x + 0.5) * m_scale, y = (p.m_y + 0.5) * m_scale;
            if (first)
                path.MoveToPoint(x, y);
            else
                path.AddLineToPoint(x, y);
            first = false;
        }
        wxGraphicsPenInfo pen(colour, width * m_scale);
        // Projecting caps add half a stroke at both ends, so a line from cell 3 to cell 4 runs
        // from 3 to 5 and fills both cells.
        pen.Cap(wxCAP_PROJECTING).Join(wxJOIN_MITER);
        m_gc.SetPen(m_gc.CreatePen(pen));
        m_gc.SetBrush(wxNullBrush);
        m_gc.StrokePath(path);
    }

    // A closed shape through the given grid points (corners of cells, not their centres).
    void Shape(std::initializer_list<wxPoint2DDouble> points, const wxColour& edge, const wxColour& fill)
    {
        wxGraphicsPath path = m_gc.CreatePath();
        bool first = true;
        for (const wxPoint2DDouble& p : points) {
            if (first)
                path.MoveToPoint(p.m_x * m_scale, p.m_y * m_scale);
            else
                path.AddLineToPoint(p.m_x * m_scale, p.m_y * m_scale);
            first = false;
        }
        // Closing the path, instead of repeating the first point, gives the last corner a mitred
        // join like the others.
        path.CloseSubpath();
        m_gc.SetBrush(wxBrush(fill));
        m_gc.SetPen(m_gc.CreatePen(wxGraphicsPenInfo(edge, m_scale).Join(wxJOIN_MITER)));
        m_gc.DrawPath(path);
    }

    // The centre is a true grid position without Line's half-unit shift: a dot at (1.5, 11.5) sits
    // on the end of a line that starts at cell (1, 11).
    void Dot(double cx, double cy, double radius, const wxColour& colour)
    {
        m_gc.SetPen(wxNullPen);
        m_gc.SetBrush(wxBrush(colour));
        m_gc.DrawEllipse((cx - radius) * m_scale, (cy - radius) * m_scale, 2 * radius * m_scale,
                         2 * radius * m_scale);
    }

    // An arc around (cx, cy) from one angle to the other (degrees, clockwise on screen), with
    // an arrow head at its end.
    void ArcArrow(double cx, double cy, double radius, double fromDeg, double toDeg, const wxColour& colour)
    {
        const double from = fromDeg * std::numbers::pi / 180, to = toDeg * std::numbers::pi / 180;
        wxGraphicsPath path = m_gc.CreatePath();
        path.AddArc(cx * m_scale, cy * m_scale, radius * m_scale, from, to, true);
        m_gc.SetPen(m_gc.CreatePen(wxGraphicsPenInfo(colour, 1.4 * m_scale)));
        m_gc.SetBrush(wxNullBrush);
        m_gc.StrokePath(path);
        // The y axis points down, so growing angles turn clockwise. With centre (8, 8), radius 6
        // and an end at 330 degrees, the arc ends near (13.2, 5).
        const double ex = cx + radius * std::cos(to), ey = cy + radius * std::sin(to);
        // The tangent of a clockwise arc on screen, and its normal.
        const double tx = -std::sin(to), ty = std::cos(to);
        const double head = 3.2;
        // The base of the head is centred on the arc's end and the tip lies 3.2 units further
        // along the tangent. The base corners are 0.7 times that, about 2.2 units, to either side.
        Shape({{ex + tx * head, ey + ty * head},
               {ex - ty * head * 0.7, ey + tx * head * 0.7},
               {ex + ty * head * 0.7, ey - tx * head * 0.7}},
              colour, colour);
    }

private:
    wxGraphicsContext& m_gc;
    double m_scale;
};

// A window with a title bar, the frame of the three bar pictures.
void WindowFrame(CToolPainter& p)
{
    // The title bar takes rows 3 and 4 inside the frame, which leaves columns 2 to 13 and rows 5
    // to 12 for the callers' content.
    p.Frame(1, 2, 14, 12, kInk, kPaper);
    p.Fill(2, 3, 12, 2, kBlue);
}

void DrawWorkspaceBar(CToolPainter& p)
{
    WindowFrame(p);
    p.Fill(2, 5, 4, 8, kLightBlue);
    p.Line({{6, 5}, {6, 12}}, kInk);
    for (double y : {7.0, 9.0, 11.0})
        p.Line({{3, y}, {4, y}}, kInk);
}

void DrawMessageBar(CToolPainter& p)
{
    WindowFrame(p);
    p.Fill(2, 8, 12, 5, kLightBlue);
    p.Line({{2, 7}, {13, 7}}, kInk);
    p.Line({{4, 9}, {11, 9}}, kInk);
    p.Line({{4, 11}, {9, 11}}, kInk);
}

void DrawNetworkMonitor(CToolPainter& p)
{
    p.Frame(1, 1, 14, 11, kInk, kScreen);
    p.Line({{3, 7}, {5, 7}, {6, 3}, {8, 9}, {9, 5}, {10, 7}, {12, 7}}, kGreen);
    p.Fill(7, 12, 2, 2, kInk);
    p.Fill(4, 14, 8, 1, kInk);
}

// A page with a folded corner whose body covers cells x..x+w-1, y..y+h-1.
void Page(CToolPainter& p, double x, double y, double w, double h)
{
    // The half units centre the outline in the outermost cells: for x = 2 and w = 10 the sides lie
    // at 2.5 and 11.5, so the strokes fill columns 2 and 11.
    p.Shape({{x + 0.5, y + 0.5},
             {x + w - 3.5, y + 0.5},
             {x + w - 0.5, y + 3.5},
             {x + w - 0.5, y + h - 0.5},
             {x + 0.5, y + h - 0.5}},
            kInk, kPaper);
    // The fold uses Line's cell numbers, so x + w - 4 lands on x + w - 3.5, the very point where
    // the outline's cut corner begins.
    p.Line({{x + w - 4, y}, {x + w - 4, y + 3}, {x + w - 1, y + 3}}, kInk);
}

// The given cell is the left tip of the mark: from (6, 10) it goes down to (8, 12) and up to (13,
// 7).
void CheckMark(CToolPainter& p, double x, double y)
{
    p.Line({{x, y}, {x + 2, y + 2}, {x + 7, y - 3}}, kGreen, 2.0);
}

void DrawProcess(CToolPainter& p)
{
    Page(p, 2, 1, 10, 14);
    p.Line({{4, 5}, {7, 5}}, kGrey);
    p.Line({{4, 7}, {8, 7}}, kGrey);
    CheckMark(p, 6, 10);
}

void DrawProcessAll(CToolPainter& p)
{
    // The rear sheet comes first, so that the front page hides all but its top and right parts.
    p.Frame(6, 0, 9, 11, kInk, kPaper);
    Page(p, 1, 3, 9, 12);
    p.Line({{3, 7}, {6, 7}}, kGrey);
    CheckMark(p, 6, 11);
}

// The controller, a panel with a display and a lit LED, and the arrow that goes into it.
void DrawExportBase(CToolPainter& p)
{
    p.Frame(1, 8, 14, 7, kInk, kPanel);
    p.Fill(3, 10, 6, 3, kScreen);
    p.Fill(11, 11, 2, 2, kGreen);
    p.Fill(7, 0, 2, 4, kBlue);
    // The head starts at 3.5, above the shaft's lower end at 4, so no gap opens between them; its
    // tip at 8 touches the controller's top edge.
    p.Shape({{3.5, 3.5}, {12.5, 3.5}, {8, 8}}, kBlue, kBlue);
}

void DrawExportEnableImport(CToolPainter& p)
{
    DrawExportBase(p);
}

void DrawExportDisableImport(CToolPainter& p)
{
    DrawExportBase(p);
    // No way back: a red cross where the return arrow would be.
    p.Line({{11, 0}, {14, 3}}, kRed, 1.5);
    p.Line({{14, 0}, {11, 3}}, kRed, 1.5);
}

void DrawStart(CToolPainter& p)
{
    p.Shape({{3.5, 1.5}, {13.5, 8}, {3.5, 14.5}}, kDarkGreen, kGreen);
}

void DrawPause(CToolPainter& p)
{
    // Two bars of four columns with two free columns between them and three on either side, which
    // centres the pair.
    p.Frame(3, 2, 4, 12, kWire, kBlue);
    p.Frame(9, 2, 4, 12, kWire, kBlue);
}

void DrawStop(CToolPainter& p)
{
    p.Frame(3, 3, 10, 10, kDarkRed, kRed);
}

void DrawSelectTool(CToolPainter& p)
{
    p.Shape({{4.5, 1.5}, {4.5, 13.5}, {7.5, 10.5}, {9.5, 15}, {11.5, 14}, {9.5, 9.5}, {13.5, 9.5}}, kInk,
            kPaper);
}

void DrawNewSignalTool(CToolPainter& p)
{
    p.Line({{1, 11}, {6, 11}, {6, 3}, {14, 3}}, kWire);
    p.Dot(1.5, 11.5, 1.5, kInk);
    p.Dot(14.5, 3.5, 1.5, kInk);
    p.Line({{11, 9}, {11, 14}}, kGreen, 1.6);
    // Line's half unit puts 11.5 at y = 12, midway along the upright, which runs from 9.5 to 14.5.
    // A whole number here would leave the plus lopsided.
    p.Line({{9, 11.5}, {13, 11.5}}, kGreen, 1.6);
}

void DrawConnectionTool(CToolPainter& p)
{
    // An operator's edge with its pin, and a wire end that snaps onto the pin.
    p.Frame(11, 3, 5, 11, kInk, kPaper);
    p.Line({{8, 8}, {10, 8}}, kInk);
    p.Line({{0, 13}, {4, 13}, {4, 8}, {7, 8}}, kWire);
    // Drawn last, over the place where the wire's end in column 7 meets the pin's first cell in
    // column 8.
    p.Dot(8.5, 8.5, 2.0, kGreen);
}

void DrawSegmentZapTool(CToolPainter& p)
{
    p.Line({{1, 3}, {7, 3}, {7, 12}, {14, 12}}, kWire);
    // The strokes cross at cell (7, 8), on the upright part of the wire, the segment being
    // removed.
    p.Line({{4, 5}, {10, 11}}, kRed, 2.0);
    p.Line({{10, 5}, {4, 11}}, kRed, 2.0);
}

void DrawPinRotateTool(CToolPainter& p)
{
    p.Frame(5, 6, 6, 9, kInk, kPaper);
    p.Line({{2, 10}, {4, 10}}, kInk);
    p.Line({{11, 10}, {13, 10}}, kGrey);
    // The sweep begins at the left, a little above the dark pin, passes over the top at 270
    // degrees and ends on the side of the grey pin, the position the pin turns to.
    p.ArcArrow(8, 8, 6, 200, 330, kBlue);
}

void DrawTextBlockTool(CToolPainter& p)
{
    p.Frame(1, 1, 14, 14, kGrey, kPaper);
    p.Fill(4, 4, 8, 2, kInk);
    p.Fill(7, 6, 2, 7, kInk);
}

void DrawNew(CToolPainter& p)
{
    Page(p, 2, 1, 11, 14);
    p.Line({{12, 9}, {12, 14}}, kGreen, 1.6);
    p.Line({{9.5, 11.5}, {14.5, 11.5}}, kGreen, 1.6);
}

void DrawOpen(CToolPainter& p)
{
    p.Shape({{1.5, 3.5}, {6.5, 3.5}, {7.5, 4.5}, {13.5, 4.5}, {13.5, 13.5}, {1.5, 13.5}}, kFolderEdge,
            kFolder);
    // The front flap shares the lower edge of the back and leans two units to the right at its
    // top, so the back stays visible above it.
    p.Shape({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}, kFolderEdge, kFolderFront);
}

void DrawSave(CToolPainter& p)
{
    p.Frame(1, 1, 14, 14, kWire, kBlue);
    p.Fill(4, 2, 8, 5, kPaper);
    p.Fill(5, 10, 6, 4, kPanel);
    p.Fill(9, 11, 1, 2, kInk);
}

void DrawPrint(CToolPainter& p)
{
    p.Frame(4, 1, 8, 6, kInk, kPaper);
    // The body covers the lowest row of the sheet behind it, and the printed sheet then covers the
    // body from row 10 down; another order would lose the paper path.
    p.Frame(1, 6, 14, 6, kInk, kPanel);
    p.Fill(12, 8, 1, 1, kGreen);
    p.Frame(4, 10, 8, 5, kInk, kPaper);
    p.Line({{6, 12}, {9, 12}}, kGrey);
}

using DrawFunction = void (*)(CToolPainter&);

struct ToolPicture
{
    int command;
    DrawFunction draw;
};

// A command without a row here gets an empty bitmap from MakeToolBitmap, so a new picture needs
// both its function and a row.
constexpr ToolPicture kPictures[] = {
    {cmd::New, DrawNew},
    {cmd::Open, DrawOpen},
    {cmd::Save, DrawSave},
    {cmd::Print, DrawPrint},
    {cmd::WorkspaceBar, DrawWorkspaceBar},
    {cmd::MessageBar, DrawMessageBar},
    {cmd::NetworkMonitorBar, DrawNetworkMonitor},
    {cmd::Process, DrawProcess},
    {cmd::ProcessAll, DrawProcessAll},
    {cmd::ExportEnableImport, DrawExportEnableImport},
    {cmd::ExportDisableImport, DrawExportDisableImport},
    {cmd::StartSimulation, DrawStart},
    {cmd::PauseSimulation, DrawPause},
    {cmd::StopSimulation, DrawStop},
    {cmd::ToolSelect, DrawSelectTool},
    {cmd::ToolNewSignal, DrawNewSignalTool},
    {cmd::ToolConnection, DrawConnectionTool},
    {cmd::ToolSegmentZap, DrawSegmentZapTool},
    {cmd::ToolPinRotate, DrawPinRotateTool},
    {cmd::ToolTextBlock, DrawTextBlockTool},
};

} // namespace

wxBitmap MakeToolBitmap(int systemId, int size)
{
    DrawFunction draw = nullptr;
    // The search runs on after a match, so if a command had two rows the later one would win.
    for (const ToolPicture& picture : kPictures)
        if (picture.command == systemId)
            draw = picture.draw;
    if (!draw || size <= 0)
        return wxBitmap();
    wxImage image(size, size);
    image.InitAlpha();
    // InitAlpha makes the image opaque; zeroing its one byte per pixel makes it transparent, so
    // that only the drawn shapes show on the toolbar.
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(size) * static_cast<size_t>(size));
    {
        // The context has to be gone before the image is converted: what was drawn is sure to be
        // in the image only once the context is flushed or destroyed, hence the inner block.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (!gc)
            return wxBitmap();
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        // A size of 16 gives scale 1, 24 gives 1.5 and 32 gives 2. At whole scales cell edges fall
        // on pixel edges; at others antialiasing softens them.
        CToolPainter painter(*gc, size / 16.0);
        draw(painter);
    }
    return wxBitmap(image);
}

wxBitmap ToolBitmapForCommand(int systemId, int size)
{
    wxArtID stock;
    switch (systemId) {
    case cmd::New:
        stock = wxART_NEW;
        break;
    case cmd::Open:
        stock = wxART_FILE_OPEN;
        break;
    case cmd::Save:
        stock = wxART_FILE_SAVE;
        break;
    case cmd::Print:
        stock = wxART_PRINT;
        break;
    default:
        break;
    }
    if (!stock.empty()) {
        wxBitmap themed = wxArtProvider::GetBitmap(stock, wxART_TOOLBAR, wxSize(size, size));
        // The provider may have no picture for the id, and the drawn one below then takes its
        // place.
        if (themed.IsOk())
            return themed;
    }
    return MakeToolBitmap(systemId, size);
}

/*
 * Draws the trees' pictures in code and packs them into image lists. Each Create function fills a
 * vector of painters at the treeicon indexes; Make then runs the painters through Draw and adds
 * the bitmaps in vector order, so the position in the list equals the icon index. The painters use
 * fixed coordinates on a 16 by 16 surface and share nothing but the colour constants.
 */
#include "workspace/ui/WorkspaceTreeIcons.h"

#include "workspace/WorkspaceTree.h"

#include <functional>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>

namespace {
constexpr int kSize = 16;
// Green is the transparent colour of the trees' pictures.
const wxColour kTransparent(0, 255, 0);

using Painter = std::function<void(wxDC&)>;

// Pixels the painter leaves alone become transparent: the surface is first filled with
// kTransparent, and the mask is then made from that colour. A painter that used exactly this green
// would punch holes in its own picture.
wxBitmap Draw(const Painter& paint)
{
    wxBitmap bitmap(kSize, kSize, 24);
    {
        // The inner block ends the DC before the mask is made, because a bitmap must not be used
        // elsewhere while it is selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kTransparent));
        dc.Clear();
        paint(dc);
    }
    bitmap.SetMask(new wxMask(bitmap, kTransparent));
    return bitmap;
}

void Folder(wxDC& dc, bool open)
{
    dc.SetPen(wxPen(wxColour(128, 96, 0)));
    dc.SetBrush(wxBrush(wxColour(240, 200, 80)));
    dc.DrawRectangle(1, 3, 6, 3);
    dc.DrawRectangle(1, 5, 14, 9);
    // The flap goes over the finished closed folder, so the two pictures differ in just this
    // polygon.
    if (open) {
        dc.SetBrush(wxBrush(wxColour(255, 230, 140)));
        const wxPoint flap[] = {{3, 8}, {15, 8}, {13, 14}, {1, 14}};
        dc.DrawPolygon(4, flap);
    }
}

// A page with a folded corner and a letter, for documents and servers.
void Page(wxDC& dc, const wxColour& fill, const wxString& letter)
{
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(wxBrush(fill));
    const wxPoint outline[] = {{2, 1}, {10, 1}, {13, 4}, {13, 15}, {2, 15}};
    dc.DrawPolygon(5, outline);
    dc.DrawLine(10, 1, 10, 4);
    dc.DrawLine(10, 4, 13, 4);
    if (!letter.empty()) {
        wxFont font(wxFontInfo(wxSize(0, 9)).Family(wxFONTFAMILY_SWISS).Bold());
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(0, 0, 128));
        const wxSize extent = dc.GetTextExtent(letter);
        // Centres the letter on (8, 9), a little below the middle of the picture: a text of 7 by 9
        // pixels starts at (5, 5).
        dc.DrawText(letter, 8 - extent.x / 2, 9 - extent.y / 2);
    }
}

void Workspace(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(0, 0, 96)));
    dc.SetBrush(wxBrush(wxColour(120, 160, 220)));
    dc.DrawRectangle(1, 2, 14, 12);
    dc.SetBrush(wxBrush(wxColour(250, 250, 250)));
    dc.DrawRectangle(3, 5, 4, 3);
    dc.DrawRectangle(9, 5, 4, 3);
    dc.DrawRectangle(3, 9, 4, 3);
    dc.DrawRectangle(9, 9, 4, 3);
}

void Server(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(48, 48, 48)));
    dc.SetBrush(wxBrush(wxColour(200, 200, 210)));
    dc.DrawRectangle(3, 1, 10, 14);
    dc.SetBrush(wxBrush(wxColour(0, 160, 0)));
    for (int y : {3, 7, 11})
        dc.DrawRectangle(5, y, 6, 2);
}

void Placeholder(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(2, 2, 12, 12);
}

void Network(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(0, 0, 128), 2));
    dc.DrawLine(1, 8, 15, 8);
    dc.SetPen(wxPen(wxColour(0, 0, 128)));
    dc.SetBrush(wxBrush(wxColour(80, 140, 255)));
    // For x = 7 the box covers columns 7 to 9, and its stub joins it along column 8 to the line at
    // y 8.
    for (int x : {2, 7, 12}) {
        dc.DrawLine(x + 1, 8, x + 1, 4);
        dc.DrawRectangle(x, 1, 3, 4);
    }
    dc.DrawRectangle(6, 11, 4, 4);
}

// A signal: a coloured disc with the kind's letter.
void Signal(wxDC& dc, const wxColour& fill, const wxString& letter)
{
    // A lightness below 100 darkens, so the rim is a darker shade of the fill.
    dc.SetPen(wxPen(fill.ChangeLightness(60)));
    dc.SetBrush(wxBrush(fill));
    dc.DrawEllipse(1, 1, 14, 14);
    wxFont font(wxFontInfo(wxSize(0, 9)).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    const wxSize extent = dc.GetTextExtent(letter);
    dc.DrawText(letter, 8 - extent.x / 2, 8 - extent.y / 2);
}

// Expects a painter in every slot, since calling an empty std::function throws
// std::bad_function_call. The list keeps its own copy of each picture, so the temporary bitmaps
// can go.
wxImageList* Make(const std::vector<Painter>& painters)
{
    auto* list = new wxImageList(kSize, kSize, true, static_cast<int>(painters.size()));
    for (const Painter& paint : painters)
        list->Add(Draw(paint));
    return list;
}

const wxColour kSchemaPage(255, 255, 255);
const wxColour kFlaggedPage(255, 220, 220);
const wxColour kHmiPage(220, 240, 255);
} // namespace

// The slots are set by index, so the order of these lines is free, but a new icon index below the
// count needs a painter here.
wxImageList* CreateFileTreeImages()
{
    std::vector<Painter> painters(treeicon::FileIconCount);
    painters[treeicon::FileRoot] = Workspace;
    painters[treeicon::Folder] = [](wxDC& dc) { Folder(dc, false); };
    painters[treeicon::FolderOpen] = [](wxDC& dc) { Folder(dc, true); };
    painters[treeicon::FileSchema] = [](wxDC& dc) { Page(dc, kSchemaPage, "S"); };
    painters[treeicon::FileServer] = Server;
    painters[treeicon::FilePlaceholder] = Placeholder;
    painters[treeicon::FileHMI] = [](wxDC& dc) { Page(dc, kHmiPage, "H"); };
    painters[treeicon::FileSchemaFlagged] = [](wxDC& dc) { Page(dc, kFlaggedPage, "S"); };
    return Make(painters);
}

// The root, pages, server and placeholder use the same painters as the file tree, so a change to
// one of them shows in both trees. The three signals differ just in colour and letter.
wxImageList* CreateNetworkTreeImages()
{
    std::vector<Painter> painters(treeicon::NetIconCount);
    painters[treeicon::NetRoot] = Workspace;
    painters[treeicon::Network] = Network;
    painters[treeicon::AnalogSignal] = [](wxDC& dc) { Signal(dc, wxColour(0, 120, 200), "A"); };
    painters[treeicon::DigitalSignal] = [](wxDC& dc) { Signal(dc, wxColour(200, 60, 0), "D"); };
    painters[treeicon::NetSchema] = [](wxDC& dc) { Page(dc, kSchemaPage, "S"); };
    painters[treeicon::NetServer] = Server;
    painters[treeicon::NetPlaceholder] = Placeholder;
    painters[treeicon::NetHMI] = [](wxDC& dc) { Page(dc, kHmiPage, "H"); };
    painters[treeicon::MixedSignal] = [](wxDC& dc) { Signal(dc, wxColour(120, 0, 160), "M"); };
    painters[treeicon::NetSchemaFlagged] = [](wxDC& dc) { Page(dc, kFlaggedPage, "S"); };
    return Make(painters);
}

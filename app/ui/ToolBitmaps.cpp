#include "app/ui/ToolBitmaps.h"

#include <wx/dcmemory.h>

wxBitmap MakeToolBitmap(const wxString& label)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 16, 16);
    dc.SetFont(wxFontInfo(8).Bold());
    wxSize extent = dc.GetTextExtent(label);
    dc.DrawText(label, (16 - extent.x) / 2, (16 - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

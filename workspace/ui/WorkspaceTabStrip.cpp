/*
 * Paints a row of tabs and turns clicks into selection changes. TabRect supplies the geometry for
 * both painting and hit testing, and DoGetBestClientSize adds up the same widths, so a change to
 * the tab layout must be made in both. SetSelection switches the tab silently; a click goes
 * through it and then calls the change handler.
 */
#include "workspace/ui/WorkspaceTabStrip.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {
constexpr int kPadding = 8;
constexpr int kGap = 2;
} // namespace

CWorkspaceTabStrip::CWorkspaceTabStrip(wxWindow* parent, const std::vector<wxString>& labels)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), m_labels(labels)
{
    // wxAutoBufferedPaintDC needs this style, since OnPaint draws the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(GetBestSize());
    Bind(wxEVT_PAINT, &CWorkspaceTabStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CWorkspaceTabStrip::OnLeftDown, this);
}

void CWorkspaceTabStrip::SetSelection(int index)
{
    if (index < 0 || index >= GetTabCount() || index == m_selected)
        return;
    m_selected = index;
    Refresh();
}

// Walks the labels from the left: texts 40 and 30 pixels wide give tabs at x 2, width 56, and x
// 60, width 46. An index out of range gives an empty rectangle.
wxRect CWorkspaceTabStrip::TabRect(int index) const
{
    int x = kGap;
    const int height = GetClientSize().y > 0 ? GetClientSize().y : GetBestSize().y;
    for (int i = 0; i < GetTabCount(); ++i) {
        const int width = GetTextExtent(m_labels[static_cast<size_t>(i)]).x + 2 * kPadding;
        if (i == index)
            return wxRect(x, 0, width, height - 1);
        x += width + kGap;
    }
    return wxRect();
}

int CWorkspaceTabStrip::HitTest(const wxPoint& point) const
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (TabRect(i).Contains(point))
            return i;
    return -1;
}

// Texts 40 and 30 pixels wide need 2 + 58 + 48 = 108 pixels, the gap after the last tab included.
wxSize CWorkspaceTabStrip::DoGetBestClientSize() const
{
    int width = kGap;
    for (const wxString& label : m_labels)
        width += GetTextExtent(label).x + 2 * kPadding + kGap;
    return wxSize(width, GetCharHeight() + 10);
}

void CWorkspaceTabStrip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    dc.SetFont(GetFont());
    // The tabs hang below the views: the chosen one joins the view above it.
    dc.SetPen(wxPen(shadow));
    dc.DrawLine(0, 0, GetClientSize().x, 0);
    for (int i = 0; i < GetTabCount(); ++i) {
        const wxRect rect = TabRect(i);
        const bool chosen = i == m_selected;
        dc.SetBrush(wxBrush(chosen ? window : face));
        dc.SetPen(wxPen(shadow));
        // At a client height of 24 the chosen tab covers rows -1 to 22, so its top edge is out of
        // sight and its fill wipes out the shadow line at row 0; the others cover rows 1 to 22 and
        // leave that line.
        dc.DrawRectangle(rect.x, chosen ? -1 : 1, rect.width, rect.height + (chosen ? 1 : -1));
        dc.SetTextForeground(
            wxSystemSettings::GetColour(chosen ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_BTNTEXT));
        const wxString& label = m_labels[static_cast<size_t>(i)];
        const wxSize extent = dc.GetTextExtent(label);
        dc.DrawText(label, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
    }
}

void CWorkspaceTabStrip::OnLeftDown(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetPosition());
    if (hit < 0 || hit == m_selected)
        return;
    // The selection moves first, so a handler that calls GetSelection sees the new tab.
    SetSelection(hit);
    if (m_changed)
        m_changed(hit);
}

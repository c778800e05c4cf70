#include "app/ui/TextLinesWnd.h"

#include "platform/ui/WxText.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {
constexpr int kMargin = 2;
// A page of the horizontal scroll bar moves this many characters.
constexpr int kCharactersPerPage = 20;
} // namespace

CTextLinesWnd::CTextLinesWnd(wxWindow* parent, wxWindowID id, const wxString& name, int maxFirstCharacter)
    : wxHVScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, name),
      m_font(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)), m_maxFirstCharacter(std::max(0, maxFirstCharacter))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(m_font);
    m_lineHeight = std::max(1, GetCharHeight() * 4 / 3);
    m_charWidth = std::max(1, GetTextExtent("M").x);
    // Every scroll repaints from the model; moving pixels buys nothing for a few lines of text.
    EnablePhysicalScrolling(false, false);
    SetRowColumnCount(0, 1);
    Bind(wxEVT_PAINT, &CTextLinesWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CTextLinesWnd::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CTextLinesWnd::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &CTextLinesWnd::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &CTextLinesWnd::OnKey, this);
    auto page = [this](wxScrollWinEvent& event) {
        if (event.GetOrientation() != wxHORIZONTAL) {
            event.Skip();
            return;
        }
        const bool up = event.GetEventType() == wxEVT_SCROLLWIN_PAGEUP;
        ScrollColumns(up ? -kCharactersPerPage : kCharactersPerPage);
    };
    Bind(wxEVT_SCROLLWIN_PAGEUP, page);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, page);
}

wxCoord CTextLinesWnd::OnGetRowHeight(size_t) const
{
    return m_lineHeight;
}

wxCoord CTextLinesWnd::OnGetColumnWidth(size_t column) const
{
    // The margin before the first character rides on the first column.
    return column == 0 ? m_charWidth + kMargin : m_charWidth;
}

wxString CTextLinesWnd::ShownText(size_t line) const
{
    if (line >= LineCount())
        return wxString();
    const std::string& text = LineText(line);
    const size_t first = GetVisibleColumnsBegin();
    return first < text.size() ? ToWxText(text.substr(first)) : wxString();
}

void CTextLinesWnd::LinesChanged(size_t firstNew, bool reset)
{
    const size_t before = GetRowCount();
    const bool following = before == 0 || GetVisibleRowsEnd() >= before;
    const size_t count = LineCount();
    if (reset) {
        m_longestLine = 0;
        firstNew = 0;
    }
    for (size_t i = firstNew; i < count; ++i)
        m_longestLine = std::max(m_longestLine, LineText(i).size());
    SetRowCount(count);
    UpdateColumnCount();
    if (following && count > 0)
        ScrollToRow(count - 1);
    Refresh();
}

// The columns are the characters of the longest line, but no more than let the first one shown
// reach the window's limit.
void CTextLinesWnd::UpdateColumnCount()
{
    // Scrolled to the right, the margin has gone out of sight with the first column: the window
    // shows its whole width of characters, and the limit is reached with that many after it.
    const int width = std::max(0, GetClientSize().x);
    const size_t fitting = static_cast<size_t>(std::max(1, width / m_charWidth));
    const size_t limit = static_cast<size_t>(m_maxFirstCharacter) + fitting;
    const size_t columns = std::clamp<size_t>(m_longestLine, 1, limit);
    if (columns != GetColumnCount())
        SetColumnCount(columns);
}

void CTextLinesWnd::OnSize(wxSizeEvent& event)
{
    UpdateColumnCount();
    Refresh();
    event.Skip();
}

void CTextLinesWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    const size_t count = LineCount();
    int y = 0;
    // One more line than fit, so that a partly shown last line is drawn too.
    for (size_t line = GetVisibleRowsBegin(); line < count && y < client.y; ++line, y += m_lineHeight) {
        const bool selected = IsLineSelected(line);
        const wxColour back =
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
        if (selected) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(back));
            dc.DrawRectangle(0, y, client.x, m_lineHeight);
        }
        dc.SetTextForeground(
            wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        dc.SetTextBackground(back);
        dc.DrawText(ShownText(line), kMargin, y);
    }
}

void CTextLinesWnd::OnMouse(wxMouseEvent& event)
{
    SetFocus();
    const int row = VirtualHitTest(event.GetPosition()).GetRow();
    const int line = row >= 0 && static_cast<size_t>(row) < LineCount() ? row : -1;
    OnLineClick(line, event.GetEventType() == wxEVT_LEFT_DCLICK);
    Refresh();
}

// Arrows move a line or a character, pages a window's lines, Home and End go to the ends.
void CTextLinesWnd::OnKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
        ScrollRows(-1);
        break;
    case WXK_DOWN:
        ScrollRows(1);
        break;
    case WXK_LEFT:
        ScrollColumns(-1);
        break;
    case WXK_RIGHT:
        ScrollColumns(1);
        break;
    case WXK_PAGEUP:
        ScrollRowPages(-1);
        break;
    case WXK_PAGEDOWN:
        ScrollRowPages(1);
        break;
    case WXK_HOME:
        ScrollToRow(0);
        break;
    case WXK_END:
        if (LineCount() > 0)
            ScrollToRow(LineCount() - 1);
        break;
    default:
        event.Skip();
        return;
    }
    Refresh();
}

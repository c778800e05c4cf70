#pragma once

#include <string>
#include <wx/font.h>
#include <wx/vscroll.h>

// A window of text lines in a fixed-pitch font that scrolls by lines and by characters, the
// common part of the message window and the network monitor. The horizontal position is the
// first character drawn; it never goes past the window's limit, and the scroll bar shows only
// while some line is wider than the window.
class CTextLinesWnd : public wxHVScrolledWindow
{
public:
    CTextLinesWnd(wxWindow* parent, wxWindowID id, const wxString& name, int maxFirstCharacter);

    int LineHeight() const { return m_lineHeight; }
    int MaxFirstCharacter() const { return m_maxFirstCharacter; }
    // The part of a line that the window shows at the current horizontal position.
    wxString ShownText(size_t line) const;

protected:
    virtual size_t LineCount() const = 0;
    virtual const std::string& LineText(size_t line) const = 0;
    virtual bool IsLineSelected(size_t) const { return false; }
    // A click (or double-click) on a line, or below the last one (-1).
    virtual void OnLineClick(int, bool) {}

    // The derived window has appended lines from firstNew on (or, with reset, replaced them all).
    // A window scrolled to the last line keeps following new lines; one scrolled up stays put.
    void LinesChanged(size_t firstNew, bool reset);

private:
    wxCoord OnGetRowHeight(size_t row) const override;
    wxCoord OnGetColumnWidth(size_t column) const override;
    void UpdateColumnCount();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);

    wxFont m_font;
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_maxFirstCharacter;
    size_t m_longestLine = 0;
};

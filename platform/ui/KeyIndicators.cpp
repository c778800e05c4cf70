#include "platform/ui/KeyIndicators.h"

#include <wx/statusbr.h>
#include <wx/utils.h>

namespace key_indicators {
namespace {
const char* const kCaptions[] = {"CAP", "NUM", "SCRL"};
const wxKeyCode kKeys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
// The pane's border and the toolkit's text margins on both sides of the caption.
constexpr int kPanePadding = 16;
} // namespace

const char* Caption(int pane)
{
    return pane >= 1 && pane <= 3 ? kCaptions[pane - 1] : "";
}

void SizePanes(wxStatusBar& bar)
{
    int widths[] = {-1, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        widths[i + 1] = bar.GetTextExtent(kCaptions[i]).x + kPanePadding;
    // The size grip is drawn inside the last pane, a square as high as the bar.
    if (bar.HasFlag(wxSTB_SIZEGRIP))
        widths[3] += bar.GetSize().y;
    bar.SetFieldsCount(4, widths);
}

void Update(wxStatusBar& bar)
{
    for (int i = 0; i < 3; ++i) {
        const wxString text = wxGetKeyState(kKeys[i]) ? wxString(kCaptions[i]) : wxString();
        if (bar.GetStatusText(i + 1) != text)
            bar.SetStatusText(text, i + 1);
    }
}
} // namespace key_indicators

#include "platform/ui/TextFit.h"

#include <algorithm>
#include <dlfcn.h>
#include <wx/bookctrl.h>
#include <wx/toplevel.h>

namespace {
// The window manager's share of a title bar: the icon, the close, maximise and minimise buttons
// and the margins between them. It cannot be measured from the program.
constexpr int kTitleBarButtonsWidth = 120;
} // namespace

int ClientWidthForCaption(const wxTopLevelWindow& window)
{
    wxFont bold = window.GetFont();
    bold.MakeBold();
    int boldWidth = 0;
    window.GetTextExtent(window.GetTitle(), &boldWidth, nullptr, nullptr, nullptr, &bold);
    const int plainWidth = window.GetTextExtent(window.GetTitle()).x;
    // Title fonts run a little larger than the window's own font.
    return std::max(boldWidth, plainWidth) * 5 / 4 + kTitleBarButtonsWidth;
}

int NotebookWidthForTabs(wxBookCtrlBase& book)
{
    // The toolkit's calls, looked up in the process as elsewhere (no GTK headers). A notebook
    // that may scroll its tabs asks only for the width of one tab and its arrows; without
    // scrolling it asks for the width of all its tabs.
    using SetScrollable = void (*)(void*, int);
    using GetScrollable = int (*)(void*);
    using PreferredWidth = void (*)(void*, int*, int*);
    static const auto setScrollable =
        reinterpret_cast<SetScrollable>(dlsym(RTLD_DEFAULT, "gtk_notebook_set_scrollable"));
    static const auto getScrollable =
        reinterpret_cast<GetScrollable>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_scrollable"));
    static const auto preferredWidth =
        reinterpret_cast<PreferredWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    void* notebook = book.GetHandle();
    if (!setScrollable || !getScrollable || !preferredWidth || !notebook)
        return 0;
    const int scrollable = getScrollable(notebook);
    setScrollable(notebook, 0);
    int minimum = 0;
    int natural = 0;
    preferredWidth(notebook, &minimum, &natural);
    setScrollable(notebook, scrollable);
    return minimum;
}

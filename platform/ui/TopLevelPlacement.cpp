#include "platform/ui/TopLevelPlacement.h"

#include <algorithm>
#include <dlfcn.h>
#include <wx/display.h>
#include <wx/toplevel.h>

namespace {
constexpr int kMaxStacked = 8;
} // namespace

void RealizeBeforeFirstShow(wxTopLevelWindow& window)
{
    if (window.IsShown())
        return;
    // The toolkit's realise call, looked up in the process: the program links GTK through
    // wxWidgets and needs none of its headers for this one call. A window that is already
    // realised skips the toolkit's deferred first show and is shown at once at its size.
    using RealizeFunction = void (*)(void*);
    static const auto realize = reinterpret_cast<RealizeFunction>(dlsym(RTLD_DEFAULT, "gtk_widget_realize"));
    if (!realize || !window.GetHandle())
        return;
    // The children take their sizes first: realising allocates them as they stand.
    window.Layout();
    realize(window.GetHandle());
}

PlacementRect WorkAreaOf(const wxWindow* window)
{
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    return PlacementRect{area.x, area.y, area.width, area.height};
}

PlacementRect ClientAreaOnScreen(const wxTopLevelWindow& frame)
{
    const wxPoint topLeft = frame.ClientToScreen(wxPoint(0, 0));
    const wxSize size = frame.GetClientSize();
    return PlacementRect{topLeft.x, topLeft.y, size.x, size.y};
}

void PlaceBesideOwner(wxTopLevelWindow& window)
{
    const auto* owner = dynamic_cast<const wxTopLevelWindow*>(
        window.GetParent() ? wxGetTopLevelParent(window.GetParent()) : nullptr);
    const wxSize size = window.GetSize();
    const PlacementRect work = WorkAreaOf(owner ? static_cast<const wxWindow*>(owner) : &window);
    PlacementRect client = owner ? ClientAreaOnScreen(*owner) : work;
    PlacementRect place = CWindowPlacement::Beside(size.x, size.y, client, work);
    // Windows opened one after another stack downwards beside the owner instead of hiding each
    // other; when the column is full they overlap at the bottom.
    const PlacementRect firstPlace = place;
    for (int tries = 0; tries < kMaxStacked; ++tries) {
        int below = 0;
        for (wxWindow* other : wxTopLevelWindows) {
            if (other == &window || other == owner || !other->IsShown() ||
                other->GetParent() != window.GetParent())
                continue;
            const wxRect r = other->GetScreenRect();
            if (r.Intersects(wxRect(place.x, place.y, place.width, place.height)))
                below = std::max(below, r.GetBottom() + 1);
        }
        if (below == 0)
            break;
        client.height -= below - client.y;
        client.y = below;
        place = CWindowPlacement::Beside(size.x, size.y, client, work);
        if (place.y < below) { // no room left below: back to the first place
            place = firstPlace;
            break;
        }
    }
    window.SetSize(place.x, place.y, place.width, place.height);
    RealizeBeforeFirstShow(window);
}

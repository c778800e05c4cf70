/*
 * Saves and loads the main window's rectangle through the settings store and works out where
 * windows go in a work area. Load only limits the range of the numbers; fitting them to the screen
 * is left to Restore, which the caller runs on the loaded rectangle. Default, Restore and Beside
 * each choose a wanted place first and pass it through ClampInto last.
 */
#include "platform/WindowPlacement.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
// Coordinates beyond this are nonsense from an edited file, whatever the monitors.
constexpr long long kCoordinateLimit = 100000;

// Load and Save share these keys; renaming one makes Load ignore places that were saved under the
// old name.
const char* const kLeft = "MainWindowLeft";
const char* const kTop = "MainWindowTop";
const char* const kWidth = "MainWindowWidth";
const char* const kHeight = "MainWindowHeight";
const char* const kMaximized = "MainWindowMaximized";

std::optional<int> ReadCoordinate(ISettingsStore& store, const char* name)
{
    const std::optional<long long> value = store.ReadInt(CWindowPlacement::kSection, name);
    if (!value)
        return std::nullopt;
    // Clamped while still 64 bits wide, so the cast cannot wrap and sums such as Right() stay far
    // from the int limits.
    return static_cast<int>(std::clamp(*value, -kCoordinateLimit, kCoordinateLimit));
}

int Overlap(int a0, int a1, int b0, int b1)
{
    // Ranges that lie apart give 0. Without that floor, two negative gaps would multiply into a
    // positive visible area in Restore.
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}
} // namespace

std::optional<SavedPlacement> CWindowPlacement::Load(ISettingsStore& store)
{
    const auto x = ReadCoordinate(store, kLeft);
    const auto y = ReadCoordinate(store, kTop);
    const auto w = ReadCoordinate(store, kWidth);
    const auto h = ReadCoordinate(store, kHeight);
    if (!x || !y || !w || !h)
        return std::nullopt;
    SavedPlacement placement;
    placement.rect = PlacementRect{*x, *y, *w, *h};
    // Unlike the four numbers above, a missing maximized flag does not discard the place; it
    // counts as not maximized.
    placement.maximized = store.ReadInt(kSection, kMaximized).value_or(0) != 0;
    return placement;
}

void CWindowPlacement::Save(ISettingsStore& store, const SavedPlacement& placement)
{
    store.WriteInt(kSection, kLeft, placement.rect.x);
    store.WriteInt(kSection, kTop, placement.rect.y);
    store.WriteInt(kSection, kWidth, placement.rect.width);
    store.WriteInt(kSection, kHeight, placement.rect.height);
    store.WriteInt(kSection, kMaximized, placement.maximized ? 1 : 0);
}

PlacementRect CWindowPlacement::ClampInto(const PlacementRect& wanted, const PlacementRect& workArea)
{
    PlacementRect r = wanted;
    r.width = std::clamp(r.width, 1, std::max(workArea.width, 1));
    r.height = std::clamp(r.height, 1, std::max(workArea.height, 1));
    // The size must be settled first, because the upper bound comes from it: a width of 1024 in a
    // work area from 0 to 1920 lets x run from 0 to 896.
    r.x = std::clamp(r.x, workArea.x, workArea.Right() - r.width);
    r.y = std::clamp(r.y, workArea.y, workArea.Bottom() - r.height);
    return r;
}

PlacementRect CWindowPlacement::Default(const PlacementRect& workArea)
{
    const int width = std::min(kDefaultWidth, workArea.width);
    const int height = std::min(kDefaultHeight, workArea.height);
    return ClampInto(PlacementRect{workArea.x + (workArea.width - width) / 2,
                                   workArea.y + (workArea.height - height) / 2, width, height},
                     workArea);
}

PlacementRect CWindowPlacement::Restore(const PlacementRect& saved, const PlacementRect& workArea)
{
    if (saved.width <= 0 || saved.height <= 0)
        return Default(workArea);
    PlacementRect wanted = saved;
    wanted.width = std::max(wanted.width, std::min(kMinWidth, workArea.width));
    wanted.height = std::max(wanted.height, std::min(kMinHeight, workArea.height));
    const long long shown =
        static_cast<long long>(Overlap(wanted.x, wanted.Right(), workArea.x, workArea.Right())) *
        Overlap(wanted.y, wanted.Bottom(), workArea.y, workArea.Bottom());
    // 64 bits, since two sides at the load limit of 100000 multiply to more than an int holds.
    const long long area = static_cast<long long>(wanted.width) * wanted.height;
    // Less than half visible counts as lost. In a 1920 by 1080 work area, a 1000 by 800 window at
    // 1500,0 shows 420 columns, 42 percent, and is centred at 460,140; at x 1420 exactly half
    // shows, so it is only pushed back to x 920.
    if (shown * 2 < area) {
        // Mostly off the screen: a monitor that was unplugged. Centred at its size.
        const PlacementRect size =
            ClampInto(PlacementRect{workArea.x, workArea.y, wanted.width, wanted.height}, workArea);
        wanted = PlacementRect{workArea.x + (workArea.width - size.width) / 2,
                               workArea.y + (workArea.height - size.height) / 2, size.width, size.height};
    }
    return ClampInto(wanted, workArea);
}

PlacementRect CWindowPlacement::Beside(int width, int height, const PlacementRect& ownerClient,
                                       const PlacementRect& workArea)
{
    // With a work area from 0 to 1920 and a width of 300, an owner client from 100 to 1500 puts
    // the window at 1500; one from 100 to 1800 has no room on either side, so it goes to 1500,
    // over the client's right edge.
    const int top = std::max(ownerClient.y, workArea.y);
    PlacementRect r{0, top, width, height};
    if (ownerClient.Right() + width <= workArea.Right())
        r.x = ownerClient.Right();
    else if (ownerClient.x - width >= workArea.x)
        r.x = ownerClient.x - width;
    else
        r.x = ownerClient.Right() - width;
    // Inside the work area, and never above the client area's top where it can be helped.
    PlacementRect clamped =
        ClampInto(r, PlacementRect{workArea.x, top, workArea.width, std::max(0, workArea.Bottom() - top)});
    // The first clamp cut the height to the room below top, so the whole work area is used instead
    // and the window may start higher. With a bottom of 1080, a top of 400 and a height of 800,
    // only 680 fit, and the window moves up to 280.
    if (clamped.height < std::min(height, workArea.height)) // too tall below the menu bar
        clamped = ClampInto(r, workArea);
    return clamped;
}

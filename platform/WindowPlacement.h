#pragma once

#include <optional>
#include <string>

// Screen rectangles of top-level windows, in pixels: left, top, width, height.
struct PlacementRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    friend bool operator==(const PlacementRect&, const PlacementRect&) = default;
};

// Where the main window was when it closed, as the settings store keeps it.
struct SavedPlacement
{
    PlacementRect rect;
    bool maximized = false;
};

class ISettingsStore;

// The main window's place between runs, and the places of the windows it owns. Saved values
// come from a file the user can edit: they are read as untrusted text and always end up inside
// the work area.
class CWindowPlacement
{
public:
    static constexpr const char* kSection = "Settings";
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 240;

    // The saved place, or nothing when none was saved or a value is not a number.
    static std::optional<SavedPlacement> Load(ISettingsStore& store);
    static void Save(ISettingsStore& store, const SavedPlacement& placement);

    // A window of the wanted size inside the work area: shrunk to fit, then moved in.
    static PlacementRect ClampInto(const PlacementRect& wanted, const PlacementRect& workArea);
    // The main window at its first start: 1024 by 768 (less when the work area is smaller),
    // centred in the work area.
    static PlacementRect Default(const PlacementRect& workArea);
    // The saved place clamped into the work area; a place that lies mostly off the work area
    // (a monitor that is gone) comes back centred at its size.
    static PlacementRect Restore(const PlacementRect& saved, const PlacementRect& workArea);
    // An owned window of the given size beside the owner's client area: to the right of it when
    // it fits there, else to the left, else over the client area's top-right corner; never
    // above the client area's top (the owner's menu bar) and always inside the work area.
    static PlacementRect Beside(int width, int height, const PlacementRect& ownerClient,
                                const PlacementRect& workArea);
};

/*
 * Checks the arithmetic that places windows on a work area, using plain rectangles of x, y, width
 * and height and no real window. Restore fits a saved place into the area, Beside places an owned
 * window next to its owner's client area, and Save and Load carry a place through a settings
 * store. Expected rectangles are exact, so a change to a default or minimum size shows up here.
 */
#include "platform/WindowPlacement.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

constexpr PlacementRect kFullHd{0, 0, 1920, 1050}; // a 1080-line screen less a 30-pixel panel
// The area starts at y 24, so a window held to its top must come out at 24 and not at 0.
constexpr PlacementRect kSmall{0, 24, 800, 576};
constexpr PlacementRect kRightMonitor{1920, 0, 1280, 1024};

struct RestoreCase
{
    const char* what;
    PlacementRect saved;
    PlacementRect work;
    PlacementRect expected;
};

TEST(WindowPlacementTest, SavedPlacesComeBackInsideTheWorkArea)
{
    // Sizes are held between 320 x 240 and the work area. A window 768 high saved at y 500 would
    // end at 1268, past 1050, so y becomes 1050 - 768 = 282. A place wholly outside the area is
    // centred: (1920 - 1000) / 2 = 460 and (1050 - 700) / 2 = 175. Without a size the window gets
    // 1024 x 768, centred at 448, 141.
    const RestoreCase cases[] = {
        {"fits as it was", {100, 80, 900, 700}, kFullHd, {100, 80, 900, 700}},
        {"hangs over the bottom edge", {600, 500, 1024, 768}, kFullHd, {600, 282, 1024, 768}},
        {"negative place", {-300, -40, 1024, 768}, kFullHd, {0, 0, 1024, 768}},
        {"larger than the screen", {0, 0, 4000, 3000}, kSmall, {0, 24, 800, 576}},
        {"tiny grows to the minimum", {10, 30, 5, 5}, kFullHd, {10, 30, 320, 240}},
        {"on a monitor that is gone", {2200, 100, 1000, 700}, kFullHd, {460, 175, 1000, 700}},
        {"on the right monitor that is there", {2200, 100, 1000, 700}, kRightMonitor, {2200, 100, 1000, 700}},
        {"no size", {50, 50, 0, 0}, kFullHd, {448, 141, 1024, 768}},
        {"first start on a small screen", {0, 0, -1, -1}, kSmall, {0, 24, 800, 576}},
    };
    for (const RestoreCase& c : cases)
        EXPECT_EQ(CWindowPlacement::Restore(c.saved, c.work), c.expected) << c.what;
}

TEST(WindowPlacementTest, UntrustedSettingsAreReadAsNumbersOrNotAtAll)
{
    CMemorySettingsStore store;
    EXPECT_FALSE(CWindowPlacement::Load(store));
    CWindowPlacement::Save(store, SavedPlacement{{10, 20, 800, 600}, true});
    auto loaded = CWindowPlacement::Load(store);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rect, (PlacementRect{10, 20, 800, 600}));
    EXPECT_TRUE(loaded->maximized);

    // Huge values are cut to a sane range before any arithmetic; text is no place at all.
    store.WriteInt(CWindowPlacement::kSection, "MainWindowLeft", 9000000000000LL);
    store.WriteInt(CWindowPlacement::kSection, "MainWindowWidth", -9000000000000LL);
    loaded = CWindowPlacement::Load(store);
    ASSERT_TRUE(loaded);
    // A negative width counts as no size, so the huge left edge has no effect and the default
    // place results.
    EXPECT_EQ(CWindowPlacement::Restore(loaded->rect, kFullHd), CWindowPlacement::Default(kFullHd));
    // One value that is not a number voids the whole place, even though the others can still be
    // read.
    store.WriteString(CWindowPlacement::kSection, "MainWindowTop", "nan");
    EXPECT_FALSE(CWindowPlacement::Load(store));
}

TEST(WindowPlacementTest, OwnedWindowsStandBesideTheClientAreaBelowTheMenuBar)
{
    const PlacementRect client{100, 160, 1000, 600};
    // The right side is preferred, then the left. An owner from 900 to 1800 leaves 120 pixels on
    // the right, too few for 300, so x becomes 900 - 300 = 600. When neither side has room, the
    // window overlaps the owner at 1920 - 300 = 1620. A height of 1000 from y 160 would end at
    // 1160, so y becomes 1050 - 1000 = 50.
    struct Case
    {
        const char* what;
        int width, height;
        PlacementRect owner, work, expected;
    } cases[] = {
        {"right of the client area", 300, 400, client, kFullHd, {1100, 160, 300, 400}},
        {"left when the right is full", 300, 400, {900, 160, 900, 600}, kFullHd, {600, 160, 300, 400}},
        {"over the corner when neither fits", 300, 400, {0, 160, 1920, 600}, kFullHd, {1620, 160, 300, 400}},
        {"too tall below the client top: moved up, beside the owner",
         300,
         1000,
         client,
         kFullHd,
         {1100, 50, 300, 1000}},
        {"client off the top of the screen", 300, 400, {100, -50, 1000, 600}, kFullHd, {1100, 0, 300, 400}},
    };
    for (const Case& c : cases) {
        const PlacementRect r = CWindowPlacement::Beside(c.width, c.height, c.owner, c.work);
        EXPECT_EQ(r, c.expected) << c.what;
        // These limits hold whatever the table says, so a new row whose expected rectangle leaves
        // the work area fails here.
        EXPECT_GE(r.x, c.work.x) << c.what;
        EXPECT_LE(r.Right(), c.work.Right()) << c.what;
        EXPECT_LE(r.Bottom(), c.work.Bottom()) << c.what;
    }
}

} // namespace

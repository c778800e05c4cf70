#pragma once

#include <string>
#include <wx/gdicmn.h>
#include <wx/image.h>

// What the X server shows, read back through wxWidgets' screen device context: the pixels a
// user sees, a window that no longer paints included.
class ScreenCapture
{
public:
    // The screen rectangle's pixels; an invalid image when the screen cannot be read.
    static wxImage Grab(const wxRect& screenRect);
    // The whole screen as a PNG file in the build folder's "screenshots" folder; false (and no
    // file) when the screen cannot be read.
    static bool SaveScreen(const std::string& name);
    // Pixels that differ by more than the tolerance in any channel, over the common area.
    static int CountDifferences(const wxImage& a, const wxImage& b, int tolerance = 0);
};

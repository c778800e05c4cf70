#pragma once

#include <wx/iconbndl.h>

// The program's window pictures, drawn as vector art at the sizes desktops ask for: 110 the
// program (main window, about box), 116 the front panel, 117 the rear panel, 118 a graph.
namespace window_icon {
inline constexpr int kProgram = 110;
inline constexpr int kFrontPanel = 116;
inline constexpr int kRearPanel = 117;
inline constexpr int kGraph = 118;
} // namespace window_icon

// The picture at one size (a square of size pixels), transparent around the art.
wxBitmap WindowIconBitmap(int id, int size);
// The picture at 16, 24, 32, 48 and 64 pixels; an unknown id gives the program's.
wxIconBundle WindowIconBundle(int id);

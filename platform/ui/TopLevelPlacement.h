#pragma once

#include "platform/WindowPlacement.h"

class wxTopLevelWindow;
class wxWindow;

// Gives a top-level window its native window at its own size before its first show. Under a
// window manager that reports frame extents, the toolkit otherwise realises the window at a
// width of 2 pixels while it waits for the extents, and GTK warns about the menu bar and
// toolbar it cannot fit into that width.
void RealizeBeforeFirstShow(wxTopLevelWindow& window);

// The work area (the screen less the desktop's panels) of the display that shows the window,
// else of the primary display.
PlacementRect WorkAreaOf(const wxWindow* window);

// The main window's client area in screen coordinates, below its menu bar and toolbar.
PlacementRect ClientAreaOnScreen(const wxTopLevelWindow& frame);

// Moves a window that the main window owns (a panel, a graph, the print preview), before its
// first show, to its place beside the owner's client area, inside the work area.
void PlaceBesideOwner(wxTopLevelWindow& window);

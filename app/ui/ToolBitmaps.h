#pragma once

#include <wx/bitmap.h>

// Toolbar pictures drawn as vector art on a transparent square of the given size, designed on a
// 16-pixel grid and scaled for larger themes: the system's own commands (bars, processing,
// export, simulation, editing tools) and stand-ins for the four framework commands when the
// desktop theme has no stock picture for them. Returns an invalid bitmap for a command without a
// picture.
wxBitmap MakeToolBitmap(int systemId, int size);

// The toolbar picture of a command: the desktop's stock picture for New, Open, Save and Print
// when the theme has one, else the drawn one.
wxBitmap ToolBitmapForCommand(int systemId, int size);

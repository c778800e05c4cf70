#pragma once

#include "platform/DrawContext.h"
#include "schema/EditControllerViewport.h"

#include <wx/cursor.h>

// The tool cursors 540 to 544 (New Signal, Connection, Signal Segment Zap, Pin Rotate, Text
// Block), drawn as vector art into a 32 by 32 picture with the hot spot at (15, 15). The Select
// tool uses the standard arrow.
void DrawToolCursorArt(DrawContext& dc, EditTool tool);
const wxCursor& ToolCursor(EditTool tool);

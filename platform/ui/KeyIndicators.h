#pragma once

class wxStatusBar;

// The caps, num and scroll lock indicators of a status bar's panes 1 to 3, beside the message
// pane 0, as the workbench and the flash-repair program show them.
namespace key_indicators {
// The caption of pane 1 ("CAP"), 2 ("NUM") or 3 ("SCRL"); empty for any other pane.
const char* Caption(int pane);
// Gives the bar its four panes: the message pane takes the free width, each indicator the width
// of its caption in the bar's font, and the last one also the room of the size grip beside it.
void SizePanes(wxStatusBar& bar);
// Shows each caption while its key's lock is on and blanks it while the lock is off.
void Update(wxStatusBar& bar);
} // namespace key_indicators

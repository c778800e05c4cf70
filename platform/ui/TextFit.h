#pragma once

class wxTopLevelWindow;

// The client width a top-level window needs so that its title bar shows its whole caption: the
// caption measured in a bold title font, plus the room the window manager keeps for the window's
// icon and its buttons.
int ClientWidthForCaption(const wxTopLevelWindow& window);

class wxBookCtrlBase;

// The width a notebook needs to show every tab whole, side by side, without scroll arrows, as
// the toolkit measures its tab labels; 0 where the toolkit cannot say.
int NotebookWidthForTabs(wxBookCtrlBase& book);
